// The money movement editor on the demo database, as a user fills it: the
// journal's data set underneath, values chosen in the real boxes, typed
// amounts, OK and save-and-create pressed; what it wrote is read back with
// the engine.
#include "browsers/browser_hooks.h"
#include "budget/f_DvizhenieDenegEdit.h"
#include "budget/f_GroupBudget.h"
#include "edit/DictionaryLookup.h"
#include "edit/EditController.h"
#include "meta/Register.h"
#include "meta/RegisterQuery.h"
#include "platform/settings/reg_values.h"
#include "platform/settings/registry.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/db_tree_list.h"
#include "platform/widgets/number_edit.h"
#include "tests/budget/cash_fixture.h"
#include "tests/support/modal_answers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// TypeOper ids of the demo's fixed types. LastRow's first field is compared with 1 and 3 as
// literal text.
constexpr int kIncome = 1;
constexpr int kExpense = 2;
constexpr int kTransfer = 3;

class MoneyEditor : public TCashDatabaseTest {
protected:
    void SetUp() override {
        OpenBudget(TDatabaseContent::Demo);
        TRegistry settings;
        // The editor's settings key is deleted, so the first editor opened in a test has no
        // remembered account.
        settings.DeleteKey(TFormDvizhenieDenegEdit::SettingsKey());
        Journal.SetConnection(&Connection);
        Journal.SetLocalName(QStringLiteral("regDvizhenieDeneg"));
        // The editor works on this register query as its data set. Tests that edit a row must
        // Locate it here first.
        Journal.Open();
    }

    using TStep = std::function<void(TFormDvizhenieDenegEdit&)>;

    // Opens the editor as the journal does (a new row gets an expense in
    // roubles), runs the step in it and answers its message boxes.
    QStringList InEditor(int mode, const TStep& step) {
        // The class is found by its registered name, as the journal does it. EXPECT rather than
        // ASSERT, because gtest ASSERTs work only in functions returning void.
        std::unique_ptr<IEditForm> form =
            FindEditFormClass(QStringLiteral("TFormDvizhenieDenegEdit"))();
        auto* editor = dynamic_cast<TFormDvizhenieDenegEdit*>(form.get());
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return {};
        form->SetMetaTable(Journal.Register().FindTable(QStringLiteral("DvizhenieDeneg")));
        // SetMetaTable must come first, since PrepareEdit runs against that table. Mode 0 starts a
        // new row and mode 1 edits the journal's current row.
        form->PrepareEdit(mode, &Journal, 0, -1, QString(), QVariant());
        if (mode == 0)
            editor->PresetNewOperation(kExpense, 12);
        TModalAnswers answers;
        // Any dialog other than the editor, such as one it opens itself, is rejected. Message
        // boxes are answered by TModalAnswers and collected in Messages.
        answers.OnDialog = [&](QDialog* dialog) {
            if (dialog != editor) {
                dialog->reject();
                return;
            }
            // Posted with a zero timer, the step runs inside the modal loop after the editor is
            // shown. If the step leaves the editor open, reject ends ShowModal so Run returns.
            QTimer::singleShot(0, editor, [editor, &step] {
                editor->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
                step(*editor);
                if (editor->isVisible())
                    editor->reject();
            });
        };
        answers.Run([&] { form->ShowModal(); });
        return answers.Messages;
    }

    int Id(const QString& table, const QString& name) {
        // The name is pasted between quotes, so a name containing a quote would break the query.
        return Value("SELECT id FROM " + table + " WHERE Name = '" + name + "'").toInt();
    }
    // Chooses the row of that name as a user picks it from the drop-down.
    static void Choose(TDictionaryLookup* box, const QString& name) {
        QComboBox* combo = box->ComboBox();
        const int index = combo->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt emits only for user picks, so it is
        // emitted here to run the handlers a real choice would.
        emit combo->activated(index);
    }
    static void TypeSum(TFormDvizhenieDenegEdit& editor, const QString& text) {
        editor.edSumma->setFocus();
        // Selecting all first makes the typed text replace the old amount. Tab leaves the box,
        // which commits the typed value.
        editor.edSumma->Editor()->selectAll();
        QTest::keyClicks(editor.edSumma->Editor(), text);
        QTest::keyClick(editor.edSumma->Editor(), Qt::Key_Tab);
    }
    QString LastRow() {
        // The newest row is the one with the greatest id. Its fields are joined with "|", and
        // nulls come back as the text NULL.
        return Select("SELECT TypeOper_ID, Summa, Currency_ID, AccountFrom, AccountTo, "
                      "GroupBudget_ID FROM DvizhenieDeneg WHERE id = (SELECT MAX(id) "
                      "FROM DvizhenieDeneg)")
            .front()
            .join(u'|');
    }
    QString Count() { return Value(QStringLiteral("SELECT COUNT(*) FROM DvizhenieDeneg")); }
    // The article ids the embedded tree shows.
    static QStringList Articles(TFormDvizhenieDenegEdit& editor) {
        QStringList ids;
        // Collects the keys of every row in the embedded article tree, sorted for comparison with
        // Subtree.
        editor.GroupBudget->tlMain->WalkRows([&](const QModelIndex&, const TGridRow& row) {
            ids << editor.GroupBudget->tlMain->KeyOf(row).toString();
        });
        ids.sort();
        return ids;
    }
    QStringList Subtree(int article) {
        // SubtreeIds returns the ids separated by comma and space; they are split and sorted to
        // match Articles.
        QStringList ids = TFormGroupBudget::SubtreeIds(article).split(QStringLiteral(", "));
        ids.sort();
        return ids;
    }

    TRegisterQuery Journal;
};

// First use: nothing remembered, so the expense's source stays empty; a
// type change moves the chosen account to where the new type needs it, and
// that account is offered next time.
TEST_F(MoneyEditor, RemembersTheAccountAndMovesItOnATypeChange) {
    // Typed as "1500,25" with a comma, the amount is stored as 1500.25. The income's account ends
    // up in AccountTo, and AccountFrom is null.
    const int card = Id("Account", "Зарплатная карта");
    const QString before = Count();
    InEditor(0, [&](TFormDvizhenieDenegEdit& editor) {
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Деньги редактирование"));
        EXPECT_EQ(editor.edDate->Value().toDateTime(), QDateTime(QDate::currentDate(), QTime()));
        EXPECT_TRUE(editor.cbAccountFrom->isEnabled());
        EXPECT_FALSE(editor.cbAccountTo->isEnabled());
        EXPECT_FALSE(editor.lbAccountTo->isEnabled());
        EXPECT_TRUE(editor.cbAccountFrom->KeyValue().isNull()) << "nothing remembered yet";
        EXPECT_EQ(Articles(editor), Subtree(2)) << "only the expense articles";

        Choose(editor.cbAccountFrom, QStringLiteral("Зарплатная карта"));
        Choose(editor.cbTypeOper_ID, QStringLiteral("Доход"));
        // Switching to income disables the source box and moves the chosen card into the
        // destination.
        EXPECT_FALSE(editor.cbAccountFrom->isEnabled());
        EXPECT_TRUE(editor.cbAccountFrom->KeyValue().isNull());
        EXPECT_EQ(editor.cbAccountTo->KeyValue().toInt(), card);
        EXPECT_TRUE(editor.cbPeople->isEnabled()) << "an income has a payer";
        EXPECT_EQ(Articles(editor), Subtree(1)) << "only the income articles";
        // The article must be focused, or the row would be saved with another article.
        ASSERT_TRUE(editor.GroupBudget->tlMain->FocusKey(Id("GroupBudget", "Зарплата")));
        TypeSum(editor, QStringLiteral("1500,25"));
        editor.btnOK->click();
        EXPECT_FALSE(editor.isVisible());
    });
    EXPECT_EQ(Count().toInt(), before.toInt() + 1);
    EXPECT_EQ(
        LastRow(),
        QStringLiteral("1|1500.25|12|NULL|%1|%2").arg(card).arg(Id("GroupBudget", "Зарплата")));
    // Reads -1 if the value is missing, so an unwritten setting cannot pass as the card's id.
    EXPECT_EQ(ReadRegInt(HKEY_CURRENT_USER, TFormDvizhenieDenegEdit::SettingsKey(),
                         QStringLiteral("DefaultAccountID"), -1),
              card);

    InEditor(0, [&](TFormDvizhenieDenegEdit& editor) {
        // The new row is an expense again, so the remembered account is offered as its source.
        EXPECT_EQ(editor.cbAccountFrom->KeyValue().toInt(), card) << "the remembered account";
        EXPECT_TRUE(editor.cbAccountTo->KeyValue().isNull());
    });
}

// A transfer needs two different accounts; an expense with one saves.
TEST_F(MoneyEditor, RefusesTransfersWithoutTwoDifferentAccounts) {
    // The refusals come in order. First the same account is given twice; after clearing the
    // source, only one account is left; after clearing the destination, none is left and the input
    // focus goes to the destination box. Two different accounts then save.
    const QString before = Count();
    const QStringList messages = InEditor(0, [&](TFormDvizhenieDenegEdit& editor) {
        Choose(editor.cbTypeOper_ID, QStringLiteral("Доход"));
        Choose(editor.cbAccountTo, QStringLiteral("Наличные"));
        Choose(editor.cbTypeOper_ID, QStringLiteral("Перемещение"));
        EXPECT_EQ(editor.cbAccountFrom->KeyValue(), editor.cbAccountTo->KeyValue())
            << "the destination is copied into the source";
        EXPECT_FALSE(editor.cbPeople->isEnabled());
        TypeSum(editor, QStringLiteral("300"));
        editor.btnOK->click();
        EXPECT_TRUE(editor.isVisible()) << "the same account twice";
        editor.cbAccountFrom->SetKeyValue(QVariant());
        editor.btnOK->click();
        EXPECT_TRUE(editor.isVisible()) << "one account only";
        editor.cbAccountTo->SetKeyValue(QVariant());
        editor.btnOK->click();
        EXPECT_TRUE(editor.isVisible()) << "no account";
        EXPECT_TRUE(editor.cbAccountTo->isAncestorOf(editor.focusWidget()));
        Choose(editor.cbAccountFrom, QStringLiteral("Зарплатная карта"));
        Choose(editor.cbAccountTo, QStringLiteral("Накопительный счёт"));
        editor.btnOK->click();
        EXPECT_FALSE(editor.isVisible());
    });
    EXPECT_EQ(messages,
              QStringList({"WarningBox: Для операции \"Перемещение\" нельзя указывать два "
                           "одинаковых счета!",
                           "WarningBox: Для операции \"Перемещение\" необходимо указать оба счета!",
                           "InfoBox: Введите счёт."}));
    EXPECT_EQ(Count().toInt(), before.toInt() + 1);
    EXPECT_EQ(LastRow(), QStringLiteral("3|300|12|%1|%2|3")
                             .arg(Id("Account", "Зарплатная карта"))
                             .arg(Id("Account", "Накопительный счёт")));
}

// Save and create writes the row and starts the next with the same date,
// type, currency and accounts; the amount starts empty.
TEST_F(MoneyEditor, SaveAndCreateKeepsTheFiveValues) {
    const QString before = Count();
    InEditor(0, [&](TFormDvizhenieDenegEdit& editor) {
        Choose(editor.cbCurrent_ID, QStringLiteral("Евро"));
        editor.edDate->SetValue(QDateTime(QDate(2024, 5, 6), QTime()));
        Choose(editor.cbAccountFrom, QStringLiteral("Наличные"));
        TypeSum(editor, QStringLiteral("12"));
        editor.btnSaveAndCreate->click();
        EXPECT_TRUE(editor.isVisible());
        // After save-and-create the editor is on a fresh row, so the second OK inserts a second
        // row instead of updating the first.
        EXPECT_FALSE(editor.EditController->Options.EditMode);
        EXPECT_EQ(editor.edDate->Value().toDateTime().date(), QDate(2024, 5, 6));
        EXPECT_EQ(editor.cbTypeOper_ID->Text(), QStringLiteral("Расход"));
        EXPECT_EQ(editor.cbCurrent_ID->Text(), QStringLiteral("Евро"));
        EXPECT_EQ(editor.cbAccountFrom->Text(), QStringLiteral("Наличные"));
        EXPECT_TRUE(editor.cbAccountTo->KeyValue().isNull());
        // The amount is an empty optional: the next row starts without a sum.
        EXPECT_FALSE(editor.edSumma->Value().has_value());
        TypeSum(editor, QStringLiteral("13"));
        editor.btnOK->click();
    });
    EXPECT_EQ(Count().toInt(), before.toInt() + 2);
    // Ids greater than the maximum minus 2 select the last two rows, ordered so the first saved
    // comes first.
    EXPECT_EQ(
        Select("SELECT Summa, Currency_ID, AccountFrom, [Date] FROM DvizhenieDeneg WHERE id "
               "> (SELECT MAX(id) - 2 FROM DvizhenieDeneg) ORDER BY id"),
        Rows({{"12", "14", QString::number(Id("Account", "Наличные")), "2024-05-06 00:00:00"},
              {"13", "14", QString::number(Id("Account", "Наличные")), "2024-05-06 00:00:00"}}));
}

// Changing a row shows its own article focused; a type whose article has no
// children offers that one article, and a change between two expense types
// keeps the source account.
TEST_F(MoneyEditor, ArticlesOfTheTypeAndTheRowsOwnArticle) {
    // Adds type 9, whose article is a leaf. The test then picks the newest expense row with a
    // different article, so the type change visibly moves the article.
    const int leaf = Id("GroupBudget", "Продукты");
    Connection.Execute(QStringLiteral("INSERT INTO TypeOper (id, Name, PlusMinus, GroupBudget_ID) "
                                      "VALUES (9, 'Еда', -1, %1)")
                           .arg(leaf));
    const int row = Value("SELECT MAX(id) FROM DvizhenieDeneg WHERE GroupBudget_ID <> " +
                          QString::number(leaf) + " AND TypeOper_ID = 2")
                        .toInt();
    const QString article =
        Value("SELECT GroupBudget_ID FROM DvizhenieDeneg WHERE id = " + QString::number(row));
    const QString account =
        Value("SELECT AccountFrom FROM DvizhenieDeneg WHERE id = " + QString::number(row));
    // Edit mode reads the journal's current row, so it must be located first.
    ASSERT_TRUE(Journal.Locate(QStringLiteral("id"), row));
    const QStringList messages = InEditor(1, [&](TFormDvizhenieDenegEdit& editor) {
        EXPECT_EQ(editor.GroupBudget->tlMain->FocusedKey().toString(), article);
        Choose(editor.cbTypeOper_ID, QStringLiteral("Еда"));
        // The leaf has no children, so the tree offers only it. Saving stores the leaf, type 9 and
        // the unchanged source account.
        EXPECT_EQ(Articles(editor), QStringList({QString::number(leaf)}));
        editor.btnOK->click();
        EXPECT_FALSE(editor.isVisible());
    });
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(Value("SELECT TypeOper_ID & '|' & GroupBudget_ID & '|' & AccountFrom FROM "
                    "DvizhenieDeneg WHERE id = " +
                    QString::number(row)),
              "9|" + QString::number(leaf) + '|' + account);
}

} // namespace
