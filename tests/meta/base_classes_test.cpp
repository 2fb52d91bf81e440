/*
 * Exercises the metadata classes: loading objects from in-memory rows, building expression, select
 * and join SQL, deep copying, and the prepare and working-copy batches. Helpers build tables and
 * columns in code, and TRegisteredGenerator puts a generator in database slot 0 for one test only.
 * Most expectations compare whole SQL texts, so the spaces and line breaks in the expected strings
 * are part of what is checked.
 */
#include "connect/Connect.h"
#include "meta/BaseClasses.h"
#include "sql/SQLGenerator.h"
#include "tests/support/meta_test_row.h"

#include <gtest/gtest.h>

namespace {

// The padded name checks that loading trims it, and Visible is a field a column row must have.
TMetaTestRow ColumnRow() {
    TMetaTestRow row = ObjectRow(11, QStringLiteral("  Sum "));
    row.Set(QStringLiteral("Visible"), true);
    return row;
}

// Adds a visible plain column and returns it for further setup.
TMetaColumn* AddPlain(TMetaTable& table, const QString& name) {
    TMetaColumn* column = table.AddColumn();
    column->Name = name;
    column->Visible = true;
    return column;
}

// Like AddPlain, but the column gets CalcSQL, which its expression is built from.
TMetaCalcColumn* AddCalc(TMetaTable& table, const QString& name, const QString& calcSQL) {
    TMetaCalcColumn* column = table.AddCalcColumn();
    column->Name = name;
    column->CalcSQL = calcSQL;
    column->Visible = true;
    return column;
}

// Alias is the name generated SQL puts in place of the table name, such as Table_0; an empty alias
// leaves the name in use.
void NameTable(TMetaTable& table, int id, const QString& name, const QString& alias) {
    table.Id = id;
    table.Name = name;
    table.LocalName = name;
    table.Alias = alias;
}

// Registers a generator as database 0 for one test.
class TRegisteredGenerator {
public:
    // Tests that construct it first get the default behaviour without a generator, then the
    // registered one.
    explicit TRegisteredGenerator(TSQLGenerator* generator) {
        ConnectInfo().RegisterDatabase(0, -1, nullptr, generator, nullptr);
    }
    // Registering nulls on destruction leaves slot 0 empty for the tests that follow.
    ~TRegisteredGenerator() { ConnectInfo().RegisterDatabase(0, -1, nullptr, nullptr, nullptr); }
};

} // namespace

TEST(MetaLoading, ColumnReadsRequiredOptionalAndTypedColumns) {
    TMetaTestRow row = ColumnRow();
    // A null Ord loads as 100000, as asserted below.
    row.Set(QStringLiteral("Ord"), QVariant());
    // -1 is not 1, so VisibleInGrid stays false.
    row.Set(QStringLiteral("VisibleInGrid"), -1);
    row.Set(QStringLiteral("Required"), 1);
    row.Set(QStringLiteral("Status"), 2);
    // The padded GSQL is trimmed on loading.
    row.Set(QStringLiteral("GSQL"), QStringLiteral(" select 1 "));
    TMetaColumn column;
    column.LoadFromDataSet(row);

    EXPECT_EQ(column.Name, QStringLiteral("Sum"));
    EXPECT_TRUE(column.Visible);
    EXPECT_EQ(column.Ord, 100000);
    EXPECT_FALSE(column.VisibleInGrid) << "an integer column is true only for 1";
    EXPECT_TRUE(column.Required);
    EXPECT_EQ(column.Status, 2);
    EXPECT_EQ(column.GSQL, QStringLiteral("select 1"));
    // Fields absent from the row come out as 1, true and false.
    EXPECT_EQ(column.AggType, 1);
    EXPECT_TRUE(column.Qualified);
    EXPECT_FALSE(column.VisibleInFilter);

    // The second load reuses the same object: status 7 is not accepted and 2 stays, while a real
    // Ord replaces the default.
    row.Set(QStringLiteral("Status"), 7);
    row.Set(QStringLiteral("Ord"), 5);
    row.Remove(QStringLiteral("VisibleInGrid"));
    column.LoadFromDataSet(row);
    EXPECT_EQ(column.Status, 2) << "an unknown status keeps the old one";
    EXPECT_EQ(column.Ord, 5);
    EXPECT_FALSE(column.VisibleInGrid) << "an absent column keeps the value";
}

TEST(MetaLoading, MissingRequiredColumnIsAnError) {
    TMetaTestRow row = ColumnRow();
    row.Remove(QStringLiteral("Visible"));
    TMetaColumn column;
    EXPECT_THROW(column.LoadFromDataSet(row), EMetaRowError);

    // ColumnRow has no CalcSQL, which a calculated column requires.
    TMetaCalcColumn calc;
    EXPECT_THROW(calc.LoadFromDataSet(ColumnRow()), EMetaRowError) << "CalcSQL is required";
}

TEST(MetaLoading, TableKeepsDefaultsForNullsAndParsesPreparation) {
    TMetaTestRow row = ObjectRow(3, QStringLiteral("Account"));
    row.Set(QStringLiteral("LineInfo"), QString());
    row.Set(QStringLiteral("IsTree"), 1);
    row.Set(QStringLiteral("HaveHistory"), false);
    row.Set(QStringLiteral("SelectOnlyChild"), false);
    // A null IdFieldName loads as "id", and a null UseDel as true.
    row.Set(QStringLiteral("IdFieldName"), QVariant());
    row.Set(QStringLiteral("UseDel"), QVariant());
    row.Set(QStringLiteral("NeedPrepare"), true);
    // NeedPrepare true with an empty PrepareSQL loads as false.
    row.Set(QStringLiteral("PrepareSQL"), QString());
    TMetaRegisterTable table;
    row.Set(QStringLiteral("Parent_Table_ID"), 4);
    row.Set(QStringLiteral("Reg_Table_ID"), 5);
    row.Set(QStringLiteral("Link_Column_ID"), 6);
    table.LoadFromDataSet(row);

    EXPECT_TRUE(table.IsTree);
    EXPECT_EQ(table.IdFieldName, QStringLiteral("id"));
    EXPECT_EQ(table.ParentIdFieldName, QStringLiteral("Parent_ID"));
    EXPECT_TRUE(table.UseDel);
    EXPECT_FALSE(table.NeedPrepare) << "nothing to prepare without a batch";
    EXPECT_EQ(table.RegTableId, 5);

    row.Set(QStringLiteral("PrepareSQL"), QStringLiteral("exec Fill /*0$Days*/"));
    row.Set(QStringLiteral("UseDel"), false);
    table.LoadFromDataSet(row);
    EXPECT_TRUE(table.NeedPrepare);
    EXPECT_FALSE(table.UseDel);
    ASSERT_EQ(table.Params.size(), 1u);
    EXPECT_EQ(table.Params[0]->Name, QStringLiteral("Days"));
}

TEST(MetaLoading, LinkAndMenuItemReadTheirColumns) {
    TMetaTestRow row = ColumnRow();
    row.Set(QStringLiteral("Link_Table_ID"), 30);
    row.Set(QStringLiteral("Selector_ID"), 0);
    row.Set(QStringLiteral("AliasForLinkTable"), QStringLiteral("Acc"));
    TMetaLink link;
    // Set before loading to show that loading resets both: IsInner to false and LinkTable to null,
    // keeping only LinkTableId.
    link.IsInner = true;
    link.CreateLinkTable();
    link.LoadFromDataSet(row);
    EXPECT_FALSE(link.IsInner);
    EXPECT_EQ(link.LinkTable, nullptr);
    EXPECT_EQ(link.LinkTableId, 30);
    EXPECT_EQ(link.AliasForLinkTable, QStringLiteral("Acc"));

    TMetaTestRow menuRow = ObjectRow(8, QStringLiteral("mnuCash"));
    for (const char* name :
         {"Module_ID", "ExecuteObject_ID", "Ord", "BrowserForm_ID", "EditForm_ID"})
        menuRow.Set(QString::fromLatin1(name), 2);
    // The lowercase key still matches, since the test row lowercases every field name.
    menuRow.Set(QStringLiteral("isDefaultItem"), 1);
    TMetaMenuItem item;
    item.LoadFromDataSet(menuRow);
    EXPECT_TRUE(item.IsDefaultItem);
    EXPECT_EQ(item.EditFormId, 2);
}

TEST(MetaExpressions, CalculatedColumnKeepsDollarNamesAndAliasesBareOnes) {
    TMetaTable table;
    NameTable(table, 1, QStringLiteral("Account"), QStringLiteral("Table_0"));
    // "$Account" keeps the table name and drops the dollar, bare "Account" becomes the alias, and
    // the whole is wrapped in parentheses.
    TMetaCalcColumn* calc =
        AddCalc(table, QStringLiteral("Rest"), QStringLiteral("$Account.Sum + Account.Sum"));
    EXPECT_EQ(calc->GetExpressionSQL(), QStringLiteral("(Account.Sum + Table_0.Sum)"));

    // Matching ignores case and stops at word edges: AccountX and a name ending in "_Account" stay
    // as they are, [Account] keeps its brackets without a generator, and $ACCOUNT takes the
    // table's own spelling.
    struct Case {
        const char* calcSQL;
        const char* expanded;
    } cases[] = {
        {"account.Sum - AccountX.Sum", "(Table_0.Sum - AccountX.Sum)"},
        {"[Account].Sum", "([Account].Sum)"},
        {"$ACCOUNT.Sum", "(Account.Sum)"},
        {"Счёт_Account + Account", "(Счёт_Account + Table_0)"},
    };
    for (const Case& c : cases) {
        calc->CalcSQL = QString::fromUtf8(c.calcSQL);
        EXPECT_EQ(calc->GetExpressionSQL(), QString::fromUtf8(c.expanded)) << c.calcSQL;
    }

    // Join text gets the same replacement of the table name by the alias.
    calc->JoinSQL = QStringLiteral(" left join X on X.id = Account.X_ID");
    EXPECT_EQ(calc->GetJoinSQL(), QStringLiteral(" left join X on X.id = Table_0.X_ID"));
    // Without an alias, JoinSQL comes back unchanged.
    table.Alias.clear();
    EXPECT_EQ(calc->GetJoinSQL(), calc->JoinSQL);
}

TEST(MetaExpressions, RegisteredGeneratorTreatsBracketsAsWordBoundaries) {
    // Declared before registered, so the generator outlives its registration.
    TSQLGenerator server;
    TRegisteredGenerator registered(&server);
    TMetaTable table;
    NameTable(table, 1, QStringLiteral("Account"), QStringLiteral("Table_0"));
    TMetaCalcColumn* calc = AddCalc(table, QStringLiteral("Rest"), QStringLiteral("[Account].Sum"));
    EXPECT_EQ(calc->GetExpressionSQL(), QStringLiteral("([Table_0].Sum)"));
    EXPECT_EQ(calc->GetFieldSQL(), QStringLiteral("[Rest]"));
}

TEST(MetaExpressions, LinkWithCalcSQLUsesTheAliasReference) {
    TMetaTable table;
    NameTable(table, 1, QStringLiteral("Oper"), QString());
    TMetaLink* link = table.AddLink();
    link->Name = QStringLiteral("Account_ID");
    // Without an alias, the bracketed table name qualifies the field.
    EXPECT_EQ(link->GetFieldSQL(), QStringLiteral("[Oper].[Account_ID]"));
    link->CalcSQL = QStringLiteral("Oper.AccountFrom_ID");
    // CalcSQL is wrapped twice in parentheses, and its table name is bracketed.
    EXPECT_EQ(link->GetFieldSQL(), QStringLiteral("(([Oper].AccountFrom_ID))"));
    // An unqualified plain link is just its bracketed name.
    link->Qualified = false;
    link->CalcSQL.clear();
    EXPECT_EQ(link->GetFieldSQL(), QStringLiteral("[Account_ID]"));
}

TEST(MetaDisplay, LineInfoOrTheFirstFourPlainColumns) {
    TMetaTable table;
    NameTable(table, 1, QStringLiteral("Account"), QStringLiteral("Table_0"));
    AddPlain(table, QStringLiteral("Name"));
    AddCalc(table, QStringLiteral("Rest"), QStringLiteral("1"));
    AddPlain(table, QStringLiteral("Code"));
    AddPlain(table, QStringLiteral("Note"));
    AddPlain(table, QStringLiteral("Fifth"));
    // Name, Code and Note, each cast to varchar with IsNull to an empty string and joined by
    // spaces; the calculated Rest and Fifth are not in the text.
    EXPECT_EQ(table.GetDisplaySQL(),
              QStringLiteral("  IsNull(cast([Table_0].[Name] as varchar), '')\r\n"
                             " + ' ' +  IsNull(cast([Table_0].[Code] as varchar), '')\r\n"
                             " + ' ' +  IsNull(cast([Table_0].[Note] as varchar), '')\r\n"));

    // Only the table's own name turns into the alias; AccountType stays.
    table.LineInfo = QStringLiteral("Account.Name + ' ' + AccountType.Name");
    EXPECT_EQ(table.GetDisplaySQL(), QStringLiteral("Table_0.Name + ' ' + AccountType.Name"));
    // A column named as its table stays a column.
    NameTable(table, 1, QStringLiteral("Course"), QStringLiteral("Table_0"));
    // Only the qualifier before the dot is replaced, not the column named like the table.
    table.LineInfo = QStringLiteral("Course.Course");
    EXPECT_EQ(table.GetDisplaySQL(), QStringLiteral("Table_0.Course"));
}

TEST(MetaDisplay, OwnSelectFollowsTheRowAndFilterFlags) {
    TMetaTable table;
    NameTable(table, 1, QStringLiteral("Article"), QStringLiteral("Table_0"));
    table.LineInfo = QStringLiteral("Article.Name");
    table.IsTree = true;
    const QString head = QStringLiteral(
        "select  [Table_0].id, [Table_0].Del, Table_0.Name AS [Name] , [Table_0].Parent_ID "
        "from [Article] AS [Table_0]");
    // With both flags false the filter mark and the Del condition are added, with both true only
    // the filter mark, and with true then false no where clause at all.
    EXPECT_EQ(table.GetSelectSQL(false, false),
              head + QStringLiteral(" where /*Filter*/ 1 = 1  and [Table_0].[Del] = 0"));
    EXPECT_EQ(table.GetSelectSQL(true, true), head + QStringLiteral(" where /*Filter*/ 1 = 1 "));
    EXPECT_EQ(table.GetSelectSQL(true, false), head);

    // Not a tree drops Parent_ID, UseDel false drops Del, the extra field comes first, and a
    // dotted name is used unbracketed; LineInfo keeps Article, which no longer equals the name.
    table.IsTree = false;
    table.UseDel = false;
    table.Name = QStringLiteral("dbo.Article");
    table.ExtraFields = QStringList{QStringLiteral("Code")};
    EXPECT_EQ(table.GetSelectSQL(false, false),
              QStringLiteral("select [Table_0].Code, [Table_0].id, Article.Name AS [Name]  "
                             "from dbo.Article AS [Table_0] where /*Filter*/ 1 = 1 "));
}

TEST(MetaTable, FindColumnPrefersPlainColumnsAndIgnoresCase) {
    TMetaTable table;
    TMetaLink* link = table.AddLink();
    link->Name = QStringLiteral("Account_ID");
    TMetaSelector* selector = table.AddSelector();
    selector->Name = QStringLiteral("TargetType");
    // Case is ignored, and with no plain column yet the link is found.
    EXPECT_EQ(table.FindColumn(QStringLiteral("account_id")), link);
    // A plain column of the same name now wins over the link.
    TMetaColumn* column = AddPlain(table, QStringLiteral("ACCOUNT_ID"));
    EXPECT_EQ(table.FindColumn(QStringLiteral("Account_ID")), column);
    EXPECT_EQ(table.FindColumn(QStringLiteral("targettype")), selector);
    EXPECT_EQ(table.FindColumn(QStringLiteral("Missing")), nullptr);
}

TEST(MetaLinks, BuiltInJoinsFieldsAndDisplay) {
    TMetaTable oper;
    NameTable(oper, 1, QStringLiteral("Oper"), QStringLiteral("Table_0"));
    TMetaLink* account = oper.AddLink();
    account->Name = QStringLiteral("Account_ID");
    TMetaTable* accounts = account->CreateLinkTable();
    NameTable(*accounts, 2, QStringLiteral("Account"), QStringLiteral("Table_1"));
    accounts->LineInfo = QStringLiteral("Account.Name");
    // The join compares the linked table's id with the link column.
    EXPECT_EQ(account->GetLinkJoinSQL(),
              QStringLiteral(" left join [Account] AS [Table_1] on [Table_1].id = "
                             "[Table_0].[Account_ID]"));
    // A custom id field is bracketed in place of id.
    accounts->IdFieldName = QStringLiteral("Account_Key");
    EXPECT_EQ(account->GetLinkJoinSQL(),
              QStringLiteral(" left join [Account] AS [Table_1] on [Table_1].[Account_Key] = "
                             "[Table_0].[Account_ID]"));
    // An inner join starts with two spaces and moves Del = 0 into a parenthesised on-clause.
    account->IsInner = true;
    EXPECT_EQ(account->GetLinkJoinSQL(),
              QStringLiteral("  inner join [Account] AS [Table_1] on ([Table_1].id = "
                             "[Table_0].[Account_ID] and [Table_1].Del = 0)"));
    // The display text of the linked row is named "<link>@INF".
    EXPECT_EQ(account->GetLinkFieldsSQL(0), QStringLiteral("Table_1.Name AS [Account_ID@INF]"));

    TMetaSelector* type = oper.AddSelector();
    type->Name = QStringLiteral("TargetType");
    // Table id 31 is the value the case expression below tests the selector column against.
    NameTable(*type->AddTable(), 31, QStringLiteral("People"), QStringLiteral("Table_2"));
    type->Tables[0]->LineInfo = QStringLiteral("People.Name");
    TMetaLink* target = oper.AddLink();
    target->Name = QStringLiteral("Target_ID");
    target->Selector = type;
    EXPECT_EQ(target->GetLinkJoinSQL(),
              QStringLiteral(" left join [People] AS [Table_2] on [Table_2].id = "
                             "[Table_0].[Target_ID]"));
    const QString selectorName = QStringLiteral(
        "(select [_objects].LocalName from [_objects] where id = [Table_0].[TargetType])");
    const QString display =
        QStringLiteral(" case  when [Table_0].[TargetType] = 31 then Table_2.Name end ");
    // With 1 the raw selector column is left out; the selector's name and the display text follow,
    // each as @INF.
    EXPECT_EQ(target->GetLinkFieldsSQL(1), selectorName + QStringLiteral(" AS [TargetType@INF],") +
                                               display + QStringLiteral(" AS [Target_ID@INF]"));
    // With 0 the raw [Table_0].[TargetType] comes first.
    EXPECT_EQ(target->GetLinkFieldsSQL(0), QStringLiteral("[Table_0].[TargetType],") +
                                               selectorName +
                                               QStringLiteral(" AS [TargetType@INF],") + display +
                                               QStringLiteral(" AS [Target_ID@INF]"));
    // The selector's select lists the ids of its tables, here only 31.
    EXPECT_EQ(type->GetExpressionSQL(),
              QStringLiteral("select [_objects].id, [_objects].LocalName as [Name], "
                             "[_objects].Del from [_objects] where id in (31)"));
}

TEST(MetaCopy, AssignMakesAnIndependentDeepCopy) {
    TMetaRegisterTable source;
    NameTable(source, 1, QStringLiteral("Oper"), QStringLiteral("Table_0"));
    source.RegTableId = 9;
    AddCalc(source, QStringLiteral("Total"), QStringLiteral("Oper.Sum * 2"));
    TMetaSelector* selector = source.AddSelector();
    selector->Id = 40;
    NameTable(*selector->AddTable(), 31, QStringLiteral("People"), QStringLiteral("Table_2"));
    AddPlain(*selector->Tables[0], QStringLiteral("Name"));
    TMetaLink* target = source.AddLink();
    target->SelectorId = 40;
    target->Selector = selector;
    TMetaLink* account = source.AddLink();
    TMetaRegisterTable accounts;
    NameTable(accounts, 2, QStringLiteral("Account"), QStringLiteral("Table_1"));
    AddPlain(accounts, QStringLiteral("Name"));
    account->SetLinkTable(&accounts);
    source.PrepareSQL = QStringLiteral("exec Fill /*$Days*/");
    source.NeedPrepare = true;

    TMetaRegisterTable copy;
    copy.Assign(source);
    // Clearing the source and the outside table after Assign shows that the copy shares none of
    // their children.
    source.Columns.clear();
    source.Selectors.clear();
    accounts.Columns.clear();

    EXPECT_EQ(copy.RegTableId, 9);
    ASSERT_EQ(copy.Columns.size(), 1u);
    EXPECT_NE(dynamic_cast<TMetaCalcColumn*>(copy.Columns[0].get()), nullptr);
    // Back pointers are re-aimed into the copy.
    EXPECT_EQ(copy.Columns[0]->Table, &copy);
    ASSERT_EQ(copy.Selectors.size(), 1u);
    EXPECT_EQ(copy.Selectors[0]->Tables[0]->Selector, copy.Selectors[0].get());
    EXPECT_EQ(copy.Selectors[0]->Tables[0]->Columns[0]->Table, copy.Selectors[0]->Tables[0].get());
    // The link's selector points at the copied selector, not the source's.
    EXPECT_EQ(copy.Links[0]->Selector, copy.Selectors[0].get());
    auto* copiedAccounts = dynamic_cast<TMetaRegisterTable*>(copy.Links[1]->LinkTable);
    ASSERT_NE(copiedAccounts, nullptr);
    EXPECT_NE(copiedAccounts, &accounts);
    // The table the source link only pointed at is copied, and the copy owns it.
    EXPECT_TRUE(copy.Links[1]->OwnsLinkTable);
    EXPECT_EQ(copiedAccounts->Link, copy.Links[1].get());
    EXPECT_EQ(copiedAccounts->ParentTable, &copy);
    EXPECT_EQ(copiedAccounts->Columns.size(), 1u);
    // The parameters are rebuilt from the copied PrepareSQL.
    ASSERT_EQ(copy.Params.size(), 1u);
    EXPECT_TRUE(copy.NeedPrepare);
}

TEST(MetaPrepare, ParametersComeFromCommentsWithADollar) {
    TMetaTable table;
    table.PrepareSQL = QStringLiteral(
        "exec Fill /*10$Days*/, /*no parameter*/, /*$Owner*/, /*$days*/, /*5$*/ /*$Days*/");
    table.LoadFromDataSet([] {
        TMetaTestRow row = ObjectRow(1, QStringLiteral("Oper"));
        row.Set(QStringLiteral("LineInfo"), QString());
        for (const char* name : {"IsTree", "HaveHistory", "SelectOnlyChild", "NeedPrepare"})
            row.Set(QString::fromLatin1(name), true);
        row.Set(QStringLiteral("PrepareSQL"),
                QStringLiteral("exec Fill /*10$Days*/, /*no parameter*/, /*$Owner*/, /*$days*/, "
                               "/*5$*/"));
        return row;
    }());
    ASSERT_EQ(table.Params.size(), 2u);
    EXPECT_EQ(table.Params[0]->Name, QStringLiteral("Days"));
    EXPECT_EQ(table.Params[0]->Macro, QStringLiteral("/*10$Days*/"));
    EXPECT_EQ(table.Params[0]->DefaultValue, QVariant(QStringLiteral("10")));
    EXPECT_EQ(table.Params[1]->Name, QStringLiteral("Owner"));
    EXPECT_FALSE(table.Params[1]->DefaultValue.isValid());

    // No value and no default gives NULL.
    EXPECT_EQ(table.Params[1]->GetSQLValue(), QStringLiteral("NULL"));
    table.Params[0]->Value = QStringLiteral("'x'");
    EXPECT_EQ(table.Params[0]->GetSQLValue(), QStringLiteral("'x'")) << "inserted as it is";

    bool prepared = false;
    // Called while building the batch with its flag; the value set here, 30, is what replaces the
    // Days macro.
    table.OnPrepare = [&](TMetaTable& self, bool isEmpty) {
        prepared = isEmpty;
        self.Params[0]->Value = 30;
    };
    // The flag becomes @IsEmpty = 1 at the head of the batch, and Owner, without a value, becomes
    // NULL.
    EXPECT_EQ(table.BuildPrepareBatch(true),
              QStringLiteral("declare @IsEmpty bit\r\nset @IsEmpty = 1\r\n"
                             "exec Fill 30, /*no parameter*/, NULL, /*$days*/, /*5$*/"));
    EXPECT_TRUE(prepared);
}

// Without NeedPrepare, Prepare returns false and executes nothing.
TEST(MetaPrepare, PrepareRunsOnlyWhenNeededAndDropsTemporaryTables) {
    TMetaTable table;
    table.Name = QStringLiteral("#Rest");
    table.PrepareSQL = QStringLiteral("select 1 into #Rest");
    QStringList executed;
    const TSQLExecutor execute = [&](const QString& sql) { executed << sql; };
    EXPECT_FALSE(table.Prepare(execute, false));
    EXPECT_TRUE(executed.isEmpty());

    table.NeedPrepare = true;
    QString batch;
    // A name starting with # is dropped as a temporary table before the batch runs, and the batch
    // pointer receives the text that ran last.
    EXPECT_TRUE(table.Prepare(execute, false, &batch));
    EXPECT_EQ(executed,
              QStringList({QStringLiteral("IF EXISTS (SELECT 1 FROM tempdb..sysobjects where id = "
                                          "object_id('tempdb..#Rest')) DROP TABLE #Rest"),
                           QStringLiteral("declare @IsEmpty bit\r\nset @IsEmpty = 0\r\n"
                                          "select 1 into #Rest")}));
    EXPECT_EQ(batch, executed.last());
}

TEST(MetaWorkingCopy, CopyAndWriteBackBatches) {
    TMetaTable table;
    NameTable(table, 1, QStringLiteral("Oper"), QStringLiteral("Table_0"));
    AddPlain(table, QStringLiteral("Sum"));
    AddCalc(table, QStringLiteral("Total"), QStringLiteral("1"));
    table.AddLink()->Name = QStringLiteral("Account_ID");
    TMetaLink* computed = table.AddLink();
    computed->Name = QStringLiteral("Owner_ID");
    computed->CalcSQL = QStringLiteral("1");
    table.AddSelector()->Name = QStringLiteral("TargetType");

    const QString drop = QStringLiteral("IF EXISTS (SELECT 1 FROM tempdb..sysobjects where id = "
                                        "object_id('tempdb..[#Oper_Doc_ID]')) DROP TABLE "
                                        "[#Oper_Doc_ID]\r\n");
    // Field Doc_ID with value 7 names the copy #Oper_Doc_ID, fills it with undeleted rows of that
    // value plus IsOldRow = 1, and sets NeedPrepare.
    table.MakeWorkingCopy(QStringLiteral("Doc_ID"), 7, QString());
    EXPECT_EQ(table.SubstituteName, QStringLiteral("#Oper_Doc_ID"));
    EXPECT_TRUE(table.NeedPrepare);
    EXPECT_EQ(table.PrepareSQL,
              drop + QStringLiteral(" select *, CAST(1 AS BIT) AS IsOldRow into [#Oper_Doc_ID] "
                                    "from [Oper] where [Oper].Del = 0 and [Oper].[Doc_ID] = 7\r\n"
                                    " alter table [#Oper_Doc_ID] add primary key (id), default 0 "
                                    "for del "));
    // A null value copies no rows (where 1 = 0), and the given field list replaces the star and
    // IsOldRow.
    table.MakeWorkingCopy(QStringLiteral("Doc_ID"), QVariant(), QStringLiteral("id, Sum"));
    EXPECT_TRUE(table.PrepareSQL.contains(
        QStringLiteral(" select id, Sum into [#Oper_Doc_ID] from [Oper] where 1 = 0 \r\n")));
    // Without a field, the copy is named #Oper and filtered only by Del.
    table.MakeWorkingCopy(QString(), QVariant(), QString());
    EXPECT_EQ(table.SubstituteName, QStringLiteral("#Oper"));
    EXPECT_TRUE(table.PrepareSQL.contains(QStringLiteral("from [Oper] where [Oper].Del = 0 \r\n")));

    // The temporary name comes from the field passed here, not from the last SubstituteName. With
    // true, every row is first marked new; old rows are updated and undeleted new rows inserted,
    // with the calculated Total and the computed Owner_ID left out.
    EXPECT_EQ(
        table.SaveWorkingCopySQL(QStringLiteral("Doc_ID"), true, 7),
        QStringLiteral(
            " update [#Oper_Doc_ID] set IsOldRow = 0  update [#Oper_Doc_ID] set \r\n"
            "[Doc_ID] = 7\r\n"
            " UPDATE [Oper] SET \r\n"
            "[Sum] = [#Oper_Doc_ID].[Sum],[Account_ID] = [#Oper_Doc_ID].[Account_ID],"
            "[TargetType] = [#Oper_Doc_ID].[TargetType],[Editor]=[#Oper_Doc_ID].[Editor],"
            "[Creator]=[#Oper_Doc_ID].[Creator],[DateEdit]=[#Oper_Doc_ID].[DateEdit],"
            "[DateCreate]=[#Oper_Doc_ID].[DateCreate]\r\n"
            " FROM [Oper] JOIN [#Oper_Doc_ID] ON [Oper].id = [#Oper_Doc_ID].id\r\n"
            " WHERE ISNULL(IsOldRow, 0) = 1 \r\n"
            " insert into [Oper] ([Sum],[Account_ID],[TargetType],[Editor], [Creator], "
            "[DateEdit], [DateCreate])\r\n"
            " select [Sum],[Account_ID],[TargetType],[Editor], [Creator], [DateEdit], "
            "[DateCreate] from [#Oper_Doc_ID] where IsNull(del,0) = 0 AND ISNULL(IsOldRow, 0) = "
            "0"));

    QString executed;
    // The executor's exception reaches the caller unchanged.
    EXPECT_THROW(table.SaveWorkingCopy(
                     [&](const QString& sql) {
                         executed = sql;
                         throw std::runtime_error("нет соединения");
                     },
                     QStringLiteral("Doc_ID"), false, 7),
                 std::runtime_error)
        << "a failed write-back reaches the caller";
    // With false, the batch begins with the Doc_ID update, without the IsOldRow reset.
    EXPECT_TRUE(executed.startsWith(QStringLiteral(" update [#Oper_Doc_ID] set \r\n")));
}
