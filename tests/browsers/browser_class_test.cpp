/*
 * Tests the browser-class registry and the functions that open browsers. The TClassBrowser cases
 * need no database: a name and a kind resolve to a registered class, or else to a default. The
 * OpenFunctionsTest cases run on TBrowserTest's fresh demo Access database, and check how a
 * TBrowserInfo's link, extra condition and column constraint become the browser's SQL. They also
 * cover opening embedded or by object id. EditProcedureParameters is checked last, with
 * TModalAnswers answering its warning box so the test never blocks.
 */
#include "browsers/browser_class.h"

#include "browsers/f_Browser.h"
#include "meta/DictionaryQuery.h"
#include "meta/ProcedureQuery.h"
#include "platform/widgets/db_tree_list.h"
#include "tests/browsers/browser_fixture.h"
#include "tests/support/modal_answers.h"

#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// The second field separates the kinds: BrowserKind below reports bkDictionary for kAccountBrowser
// (false) and bkRegister for kJournal (true).
const TBrowserClass kAccountBrowser{QStringLiteral("TFormAccounts"), false, {}, {}};
const TBrowserClass kJournal{QStringLiteral("TFormJournal"), true, {}, {}};

TEST(ClassBrowser, FallsBackToTheDefaultsAndMatchesNamesInAnyCase) {
    TClassBrowser registry;
    EXPECT_EQ(registry.FindBrowserClass(QStringLiteral("Account"), bkDictionary),
              &FormBrowserClass());
    EXPECT_EQ(registry.FindBrowserClass(QStringLiteral("Account"), bkProcedure),
              &FormBrowserClass());
    EXPECT_EQ(registry.FindBrowserClass(QStringLiteral("regX"), bkRegister),
              FormRegisterBrowserClass())
        << "journals fall back to the register browser the journal layer registers";

    // The name is registered in lower case but found as "  ACCOUNT ", so the lookup trims blanks
    // and ignores case.
    registry.Register(QStringLiteral("account"), &kAccountBrowser);
    EXPECT_EQ(registry.FindBrowserClass(QStringLiteral("  ACCOUNT "), bkDictionary),
              &kAccountBrowser);
    EXPECT_EQ(registry.FindBrowserClass(QStringLiteral("   "), bkDictionary), &FormBrowserClass())
        << "a blank name yields the default";

    // Setting DefaultRegisterClass replaces the register fallback for any register name that has
    // no class of its own.
    registry.DefaultRegisterClass = &kJournal;
    EXPECT_EQ(registry.FindBrowserClass(QStringLiteral("regX"), bkRegister), &kJournal);
    EXPECT_EQ(BrowserKind(&kJournal), bkRegister);
    EXPECT_EQ(BrowserKind(&kAccountBrowser), bkDictionary);
    // A null class counts as a dictionary.
    EXPECT_EQ(BrowserKind(nullptr), bkDictionary);
}

using OpenFunctionsTest = TBrowserTest;

TEST_F(OpenFunctionsTest, ByNameOpensADictionaryBrowserAndAClasslessRegisterGivesNone) {
    // The caller owns the returned window; the unique_ptr deletes it when the test ends.
    std::unique_ptr<QWidget> window(OpenBrowserByName(QStringLiteral("Account")));
    auto* browser = qobject_cast<TFormBrowser*>(window.get());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Счета"));
    EXPECT_EQ(browser->tlMain->RowCount(), 4);
    // kJournal is a register class that creates nothing, so opening regX through it returns null
    // instead of a window.
    EXPECT_EQ(OpenBrowserByName(QStringLiteral("regX"), &kJournal), nullptr)
        << "a register class that cannot create makes nothing";
}

TEST_F(OpenFunctionsTest, ConditionsAreAppendedToTheBaseSelectInOrder) {
    auto info = std::make_unique<TBrowserInfo>();
    // LinkField and LinkValue become "([Table_0].[Parent_ID] = 2)" after the base select.
    // ExtraWhere is then appended verbatim, so it must start with its own " and ".
    info->LinkField = QStringLiteral("Parent_ID");
    info->LinkValue = 2;
    info->ExtraWhere = QStringLiteral(" and [Table_0].[id] <> 25");
    auto browser = std::make_unique<TFormBrowser>();
    browser->CreateByName(QStringLiteral("GroupBudget"), std::move(info));
    const QString sql = browser->DictionaryQuery->SQL().Text();
    // The executed text is BaseSQL followed by the conditions, so BaseSQL must be an exact prefix
    // of it.
    EXPECT_TRUE(sql.startsWith(browser->BaseSQL()));
    EXPECT_TRUE(sql.trimmed().endsWith(
        QStringLiteral(" and ([Table_0].[Parent_ID] = 2) and [Table_0].[id] <> 25")))
        << sql.toStdString();
    EXPECT_EQ(sql.count(QStringLiteral("where"), Qt::CaseInsensitive), 1)
        << "the Access select carries its own WHERE; no second one is added";
    EXPECT_EQ(browser->DataSet()->RecordCount(), 8) << "the expense articles but transport";
}

TEST_F(OpenFunctionsTest, ASelectWithoutRegeneratingKeepsOneWhere) {
    auto browser = std::make_unique<TFormBrowser>();
    // doBuildGrid is set before CreateByName, so the browser keeps the select without regenerating
    // it; that select must still hold exactly one WHERE.
    browser->DictionaryQuery->SetDictionaryOptions(doBuildGrid);
    browser->CreateByName(QStringLiteral("Currency"), nullptr);
    EXPECT_EQ(browser->BaseSQL().count(QStringLiteral("where"), Qt::CaseInsensitive), 1);
    EXPECT_EQ(browser->DataSet()->RecordCount(), 3);
}

TEST_F(OpenFunctionsTest, AColumnConstraintRunsInTheAccessDialect) {
    // Three constraint rows for object 500: source value 7 allows columns 12 and 14, and source
    // value 8 allows 13. With ConstraintValue 7 the browser should show two currencies.
    Execute(QStringLiteral("INSERT INTO _ConstraintByColumn (object_id, Source_column_id, "
                           "column_id) VALUES (500, 7, 12)"));
    Execute(QStringLiteral("INSERT INTO _ConstraintByColumn (object_id, Source_column_id, "
                           "column_id) VALUES (500, 7, 14)"));
    Execute(QStringLiteral("INSERT INTO _ConstraintByColumn (object_id, Source_column_id, "
                           "column_id) VALUES (500, 8, 13)"));
    // The _objects row with id 500 is added next to the constraint rows that refer to it.
    Execute(QStringLiteral("INSERT INTO _objects (id, Name, Del) VALUES (500, 'Limit', 0)"));
    auto info = std::make_unique<TBrowserInfo>();
    info->ConstraintColumnId = 500;
    info->ConstraintValue = 7;
    auto browser = std::make_unique<TFormBrowser>();
    browser->CreateByName(QStringLiteral("Currency"), std::move(info));
    EXPECT_FALSE(browser->DictionaryQuery->SQL().Text().contains(QStringLiteral("dbo.")));
    EXPECT_EQ(Names(*browser),
              QStringList({QStringLiteral("Российский рубль"), QStringLiteral("Евро")}));
}

TEST_F(OpenFunctionsTest, EmbeddedBrowserHidesItsBarsAndFollowsTheMasterLink) {
    QWidget host;
    host.resize(400, 300);
    host.show();
    // The browser is embedded with Parent_ID as its master link field and no value yet. LinkValue
    // stays 0 and the tree stays empty until SetBrowserMasterLink supplies 21.
    QWidget* window = OpenEmbeddedBrowser(QStringLiteral("GroupBudget"), nullptr, &host,
                                          QStringLiteral("Parent_ID"));
    auto* browser = qobject_cast<TFormBrowser*>(window);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->parentWidget(), &host);
    // An embedded browser has its main toolbar both hidden and disabled.
    EXPECT_FALSE(browser->tbxTool->isVisible());
    EXPECT_FALSE(browser->tbxTool->isEnabled());
    EXPECT_EQ(browser->Info().LinkValue, 0);
    EXPECT_EQ(browser->DataSet()->RecordCount(), 0) << "no master row yet";
    SetBrowserMasterLink(browser, QStringLiteral("Parent_ID"), 21);
    EXPECT_EQ(Names(*browser),
              QStringList({QStringLiteral("Квартплата"), QStringLiteral("Электричество"),
                           QStringLiteral("Интернет и связь")}));
}

TEST_F(OpenFunctionsTest, ObjectIdOpensTheDictionaryOfThatObject) {
    // The object id of the Currency dictionary is read from the metadata table, not written into
    // the test.
    const int id =
        Scalar(QStringLiteral("select id from _objects where Name = 'Currency'")).toInt();
    auto browser = std::make_unique<TFormBrowser>();
    browser->CreateByObjectId(id, nullptr);
    EXPECT_EQ(browser->Info().LocalName, QStringLiteral("Currency"));
    EXPECT_EQ(browser->DataSet()->RecordCount(), 3);
    auto none = std::make_unique<TFormBrowser>();
    // An id with no object leaves the browser without a main table and with the default title
    // "Browser"; the call does not fail.
    none->CreateByObjectId(999999, nullptr);
    EXPECT_EQ(none->MainTable(), nullptr);
    EXPECT_EQ(none->windowTitle(), QStringLiteral("Browser"));
}

TEST(EditProcedureParameters, RunsWithoutInputsAndSaysWhyItCannotAskForThem) {
    TProcedureQuery procedure;
    // With no parameters to ask for, the call returns mrOk and shows nothing.
    EXPECT_EQ(EditProcedureParameters(procedure, QString(), nullptr), mrOk);
    // Once there is one parameter, the call shows one warning and returns mrCancel. It runs under
    // TModalAnswers so the box does not block.
    procedure.Parameters().AddParameter(QStringLiteral("DateFrom"));
    TModalAnswers answers;
    int result = -1;
    answers.Run([&] { result = EditProcedureParameters(procedure, QString(), nullptr); });
    EXPECT_EQ(result, mrCancel);
    ASSERT_EQ(answers.Messages.size(), 1);
    EXPECT_TRUE(answers.Messages[0].startsWith(QStringLiteral("WarningBox: Параметры процедуры")));
}

} // namespace
