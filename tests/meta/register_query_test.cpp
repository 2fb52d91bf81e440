// The data-set components bound to journals, dictionaries and procedures.
#include "meta/RegisterQuery.h"
#include "meta/DictionaryQuery.h"
#include "meta/ProcedureQuery.h"
#include "meta/Register.h"
#include "tests/meta/budget_database_fixture.h"

namespace {

// Fills the budget database with one account and one journal row, and collects the captions a grid
// would show.
class MetaComponents : public TBudgetDatabaseTest {
protected:
    // Adds account 1 and journal row 1 with Summa 100, TypeOper_ID 2 and comment "Хлеб"; the tests
    // read and edit this row.
    void FillDatabase(jet::Database& database) override {
        database.executeScript(QStringLiteral(
            "INSERT INTO Account (id, Name) VALUES (1, 'Кошелёк')\nGO\n"
            "INSERT INTO DvizhenieDeneg (id, [Date], Summa, Currency_ID, TypeOper_ID, "
            "GroupBudget_ID, AccountFrom, Comment) "
            "VALUES (1, #2026-03-01#, 100, 12, 2, 2, 1, 'Хлеб')"));
    }

    // The captions of the fields a grid shows, in field order.
    static QStringList GridCaptions(const TDataSet& dataSet) {
        QStringList captions;
        for (const TField* field : dataSet.Fields()) {
            // A field is shown only if it is visible and its Tag is not -1.
            if (field->Visible() && field->Tag() != -1)
                captions << field->DisplayLabel();
        }
        return captions;
    }

    // Parent of the components and fields the tests create: findChild searches it, and queries
    // made with new are destroyed with it.
    QObject Owner;
};

} // namespace

TEST(MetaFieldNames, ComponentFieldNamesFollowTheResultNames) {
    // A register field name is "fld_r" plus the result name with '@' replaced by 'A' and '*' and
    // '.' replaced by '_'.
    EXPECT_EQ(RegisterFieldBaseName(QStringLiteral("Currency_ID@INF")),
              QStringLiteral("fld_rCurrency_IDAINF"));
    EXPECT_EQ(RegisterFieldBaseName(QStringLiteral("Account_ID*Currency_ID.Name")),
              QStringLiteral("fld_rAccount_ID_Currency_ID_Name"));
    EXPECT_EQ(DictionaryFieldBaseName(QStringLiteral("GroupBudget_ID@INF")),
              QStringLiteral("fld_dGroupBudget_IDAINF"));
    // A dictionary field name uses "fld_d", and a Cyrillic result name is transliterated, so
    // "Сумма" becomes "fld_dSumma".
    EXPECT_EQ(DictionaryFieldBaseName(QStringLiteral("Сумма")), QStringLiteral("fld_dSumma"));
}

TEST_F(MetaComponents, JournalQueryOpensWithCaptionsInOrderAndPostsToItsTable) {
    auto* query = new TRegisterQuery(&Owner);
    query->SetConnection(&Connection);
    query->SetLocalName(QStringLiteral("regDvizhenieDeneg"));
    // SetLocalName creates the fields before Open; each component name is the base name followed
    // by "1".
    EXPECT_TRUE(Owner.findChild<TField*>(QStringLiteral("fld_rCurrency_ID_Name1")));
    EXPECT_TRUE(Owner.findChild<TField*>(QStringLiteral("fld_rTypeOper_ID_PlusMinus1")));
    query->Open();
    // Only shown fields count, in field order.
    EXPECT_EQ(GridCaptions(*query),
              QStringList({"Дата", "Валюта", "Тип операции", "Группы бюджета", "Комментарий",
                           "Сумма", "Сумма в пересчёте", "ФИО", "Счет-Откуда", "Счет-Куда"}));
    const QString resync = query->Properties().Value(QStringLiteral("Resync Command")).toString();
    // The resync command re-reads one row by its key, and Unique Table names the journal table, so
    // Post writes only there.
    EXPECT_TRUE(resync.endsWith(QStringLiteral(" where [Table_0].id = ?")));
    EXPECT_EQ(query->Properties().Value(QStringLiteral("Unique Table")).toString(),
              QStringLiteral("DvizhenieDeneg"));

    ASSERT_EQ(query->RecordCount(), 1);
    query->Edit();
    query->FieldByName(QStringLiteral("TypeOper_ID"))->SetValue(1);
    query->FieldByName(QStringLiteral("Summa"))->SetValue(250);
    query->Post();
    // The new Summa reaches the table.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Summa FROM DvizhenieDeneg WHERE id = 1")),
              QStringLiteral("250"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM TypeOper WHERE id = 1")),
              QStringLiteral("Доход"));
    // After Post the joined type name is re-read for TypeOper_ID 1, and the calculated column is
    // recomputed.
    EXPECT_EQ(query->FieldByName(QStringLiteral("TypeOper_ID*Name"))->AsString(),
              QStringLiteral("Доход"));
    EXPECT_DOUBLE_EQ(query->FieldByName(QStringLiteral("SummaCalc"))->AsFloat(), 250);
}

TEST_F(MetaComponents, JournalQueryReplacesAFieldOfAnotherClass) {
    auto* query = new TRegisterQuery(&Owner);
    query->SetConnection(&Connection);
    // A field of the wrong type with the same object name and field name is attached before the
    // journal is chosen.
    TField* stale = CreateField(ftInteger, &Owner);
    stale->setObjectName(QStringLiteral("fld_rComment1"));
    stale->SetFieldName(QStringLiteral("Comment"));
    stale->SetDataSet(query);
    query->SetLocalName(QStringLiteral("regDvizhenieDeneg"));
    // SetLocalName replaces it with a memo field that keeps the object name.
    EXPECT_EQ(query->FieldByName(QStringLiteral("Comment"))->DataType(), ftMemo);
    EXPECT_EQ(query->FieldByName(QStringLiteral("Comment"))->objectName(),
              QStringLiteral("fld_rComment1"));
    // The same name is set again, then cleared; LocalName reads empty afterwards.
    query->SetLocalName(QStringLiteral("regDvizhenieDeneg"));
    query->SetLocalName({});
    EXPECT_EQ(query->LocalName(), QString());
    // With the name cleared, Open still reads the comment through the fields already built.
    query->Open();
    EXPECT_EQ(query->FieldByName(QStringLiteral("Comment"))->AsString(), QStringLiteral("Хлеб"));
}

TEST_F(MetaComponents, GroupedJournalQueryTakesTheFieldsOfTheGroupedResult) {
    auto* query = new TRegisterQuery(&Owner);
    query->SetConnection(&Connection);
    query->SetLocalName(QStringLiteral("regDvizhenieDeneg"));
    const QString plainSQL = query->SQL().Text();
    TMetaColumn* summa = query->Register().FindColumn(QStringLiteral("Summa"));
    // Summa with GroupType 2 and AggType 1 becomes the field "Summa@SUM", and the type name with
    // GroupType 1 stays as it is.
    summa->GroupType = 2;
    summa->AggType = 1;
    query->Register().FindColumn(QStringLiteral("TypeOper_ID*Name"))->GroupType = 1;

    query->SetGrouped(true);
    query->Rebuild();
    // Grouping leaves the SQL text unchanged; only the fields follow the grouped result.
    EXPECT_EQ(query->SQL().Text(), plainSQL);
    EXPECT_TRUE(query->FindField(QStringLiteral("Summa@SUM")));
    EXPECT_TRUE(query->FindField(QStringLiteral("TypeOper_ID*Name")));
    // A column with no group type, such as Comment, is left out of the grouped fields.
    EXPECT_FALSE(query->FindField(QStringLiteral("Comment")));

    // Turning grouping off and rebuilding restores the plain fields.
    query->SetGrouped(false);
    query->Rebuild();
    EXPECT_FALSE(query->FindField(QStringLiteral("Summa@SUM")));
    EXPECT_TRUE(query->FindField(QStringLiteral("Comment")));
}

TEST_F(MetaComponents, QuickFilterTableMustBeAJournalTable) {
    TRegisterQuery query;
    query.SetLocalName(QStringLiteral("regCurrency"));
    // A name that is not a table of the journal is rejected, leaving the quick filter table empty;
    // the caption "Валюта" is accepted.
    query.SetQuickFilterTable(QStringLiteral("Нет такой"));
    EXPECT_EQ(query.QuickFilterTable(), QString());
    query.SetQuickFilterTable(QStringLiteral("Валюта"));
    EXPECT_EQ(query.QuickFilterTable(), QStringLiteral("Валюта"));
}

TEST_F(MetaComponents, DictionaryQueryEditsItsTableAndRereadsTheRow) {
    auto* query = new TDictionaryQuery(&Owner);
    query->SetConnection(&Connection);
    query->SetLocalName(QStringLiteral("TypeOper"));
    // The dictionary also builds its fields when the name is set, with '@' turned into 'A'.
    EXPECT_TRUE(Owner.findChild<TField*>(QStringLiteral("fld_dGroupBudget_IDAINF1")));
    query->Open();
    const QString resync = query->Properties().Value(QStringLiteral("Resync Command")).toString();
    // The resync command contains exactly one where.
    EXPECT_EQ(resync.count(QStringLiteral("where"), Qt::CaseInsensitive), 1);
    ASSERT_TRUE(query->Locate(QStringLiteral("id"), 2));
    query->Edit();
    query->FieldByName(QStringLiteral("GroupBudget_ID"))->SetValue(3);
    query->Post();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT GroupBudget_ID FROM TypeOper WHERE id = 2")),
              QStringLiteral("3"));
    // After Post the looked-up group name is re-read for the new GroupBudget_ID 3.
    EXPECT_EQ(query->FieldByName(QStringLiteral("GroupBudget_ID@INF"))->AsString(),
              QStringLiteral("Перемещение"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM GroupBudget WHERE id = 3")),
              QStringLiteral("Перемещение"));
}

TEST_F(MetaComponents, ProceduresAreReportedMissing) {
    TProcedureQuery query;
    // An unknown procedure name adds one warning, leaves ProcedureName empty and sets no
    // procedure.
    query.SetLocalName(QStringLiteral("spRecalc"));
    EXPECT_EQ(Warnings, QStringList{QStringLiteral("Процедура не найдена")});
    EXPECT_EQ(query.ProcedureName(), QString());
    EXPECT_EQ(query.Procedure().Procedure, nullptr);
}
