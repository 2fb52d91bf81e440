/*
 * Checks the exact SQL that the Access generators write, without a database. Each test builds
 * metadata, by hand or from generator_fixture.h, calls one builder, and compares either the whole
 * text or its start or end. Row-select builders are compared character for character, line breaks
 * included. Metadata statements are compared after Collapsed squeezes runs of spaces. Both
 * generators are registered as the current database's for every test through the fixture member.
 */
#include "sql/SQLGeneratorAccess.h"
#include "tests/sql/generator_fixture.h"

#include <gtest/gtest.h>

namespace {

// Registered is declared last, so it registers both generators after they are built. Its
// destructor clears the registration before they are destroyed.
class AccessGenerator : public ::testing::Test {
protected:
    TSQLGeneratorAccess Generator;
    TSQLGeneratorAccessMD MetaGenerator;
    TRegisteredGenerators Registered{&Generator, &MetaGenerator};
};

} // namespace

// The calculated Total "Oper.Sum * Oper.Rate" becomes "(Table_0.Sum * Table_0.Rate)": the table
// name is replaced by the alias and the expression is parenthesised. The selector shows its chosen
// table's local name from _objects. Target_ID shows a switch over the offered tables, mapping 31
// to People's Name and 32 to Currency's Code. Each left join opens one more parenthesis before the
// root table, three here, which is the nesting Jet requires for several joins.
TEST_F(AccessGenerator, RegisterSelectOfTheOperExample) {
    TOperRegister journal;
    const QString sql = Generator.BuildRegisterSelect(journal.Root, false);
    EXPECT_EQ(
        sql, QStringLiteral(
                 "select  [Table_0].ID,\r\n"
                 "[Table_0].Del,\r\n"
                 "(Table_0.Sum * Table_0.Rate) AS [Total],\r\n"
                 "[Table_0].[Sum] AS [Sum],\r\n"
                 "[Table_0].[Account_ID] AS [Account_ID],\r\n"
                 "(select [_objects].LocalName from [_objects] where id = [Table_0].[TargetType]) "
                 "as [TargetType@INF],switch([Table_0].[TargetType] = 31, [Table_2].[Name],"
                 "[Table_0].[TargetType] = 32, [Table_3].[Code]) as [Target_ID@INF],\r\n"
                 "[Table_1].[Name] AS [Account_ID*Name]\r\n"
                 " from \r\n\r\n"
                 "((([Oper] [Table_0]\r\n"
                 " left join [Account] AS [Table_1] on [Table_1].id = [Table_0].[Account_ID]) "
                 "left join [People] AS [Table_2] on [Table_2].id = [Table_0].[Target_ID]) "
                 "left join [Currency] AS [Table_3] on [Table_3].id = [Table_0].[Target_ID])\r\n"));
    EXPECT_FALSE(sql.contains(QStringLiteral("/*")));
}

// With the second argument true, the root's columns come as [Table_0].*. Two plain links give two
// nested left joins, and each join closes its parenthesis before the next join starts.
TEST_F(AccessGenerator, RegisterSelectNestsEveryLinkAndThePairingSubquery) {
    TAccountRegister journal;
    TMetaRegisterTable bank;
    NameTable(bank, 70, QStringLiteral("Bank"), QStringLiteral("Table_2"));
    LinkRegisterTable(journal.Root, QStringLiteral("Bank_ID"), bank);
    const QString twoLinks = Generator.BuildRegisterSelect(journal.Root, true);
    EXPECT_TRUE(twoLinks.startsWith(QStringLiteral("select  [Table_0].*\r\n,\r\n")));
    EXPECT_TRUE(twoLinks.endsWith(QStringLiteral(
        " from \r\n\r\n(([Account] [Table_0]\r\n left join [Currency] AS [Table_1] on "
        "[Table_1].id = [Table_0].[Currency_ID])\r\n left join [Bank] AS [Table_2] on "
        "[Table_2].id = [Table_0].[Bank_ID])\r\n")))
        << twoLinks.toStdString();

    // A CalcSQL on the link Bank_ID turns it into a pairing subquery. The subquery is joined as
    // cBank_ID on Link_id equal to the root's id. Bank then joins on the subquery's id rather than
    // on a column of the root. The extra join deepens the nesting to three parentheses.
    journal.Root.Links[1]->CalcSQL = QStringLiteral("select a.id AS Link_id, b.id from A a, B b");
    EXPECT_TRUE(Generator.BuildRegisterSelect(journal.Root, true)
                    .endsWith(QStringLiteral(
                        "((([Account] [Table_0]\r\n left join [Currency] AS [Table_1] on "
                        "[Table_1].id = [Table_0].[Currency_ID]) left join ( select a.id AS "
                        "Link_id, b.id from A a, B b) as cBank_ID on cBank_ID.Link_id = "
                        "[Table_0].id)\r\n left join Bank as Table_2 on Table_2.id = "
                        "cBank_ID.id))\r\n")));
}

// Even with UseDel false, the flags (false, false, true) add "[Table_0].[Del] = 0" after the
// marker. The link's display comes from Currency's LineInfo "Currency.Code", with the table name
// replaced by the alias. Rest's CalcSQL is parenthesised.
TEST_F(AccessGenerator, TableSelectNestsJoinsAndAlwaysFiltersDeletedRows) {
    TAccountDictionary dictionary;
    dictionary.Table.UseDel = false;
    EXPECT_EQ(Generator.BuildTableSelect(dictionary.Table, false, false, true),
              QStringLiteral("select [Table_0].*,\r\n"
                             "Table_1.Code AS [Currency_ID@INF],\r\n"
                             "(r.Sum) AS [Rest]\r\n"
                             "from ([Account] AS [Table_0]\r\n"
                             " left join [Currency] AS [Table_1] on [Table_1].id = "
                             "[Table_0].[Currency_ID])\r\n"
                             "\r\n where 'Filter'<>'' and [Table_0].[Del] = 0 "));
    // With the first flag true, the select reads Account_History and adds the system columns with
    // the @SYS suffix. DateCreate and DateEdit come directly, while Creator and Editor come as
    // logins through _users, joined as c and e. No Del filter follows the marker, and Rest is not
    // listed.
    EXPECT_EQ(Generator.BuildTableSelect(dictionary.Table, true, false, false),
              QStringLiteral("select [Table_0].*,\r\n"
                             "Table_1.Code AS [Currency_ID@INF],\r\n"
                             "[Table_0].[DateCreate] AS [DateCreate@SYS], \r\n"
                             "[Table_0].[DateEdit] AS [DateEdit@SYS], \r\n"
                             "[c].[Login] AS [Creator@SYS], \r\n"
                             "[e].[Login] AS [Editor@SYS]\r\n"
                             "from ([Account_History] AS [Table_0]\r\n"
                             " left join [Currency] AS [Table_1] on [Table_1].id = "
                             "[Table_0].[Currency_ID])\r\n"
                             " left join _users AS c on [Table_0].[Creator] = c.id "
                             " left join _users AS e on [Table_0].[Editor] = e.id \r\n"
                             " where 'Filter'<>''"));
    // The second flag alone leaves the filter at the bare marker, with no Del condition.
    EXPECT_TRUE(Generator.BuildTableSelect(dictionary.Table, false, true, false)
                    .endsWith(QStringLiteral("\r\n where 'Filter'<>''")));
}

// The only visible column, Code, becomes the display, aliased [Name]. The marker is followed by "
// 1 = 1 " and then by the Del filter on the alias.
TEST_F(AccessGenerator, DictionarySelectUsesTheAccessMarker) {
    TMetaTable table;
    NameTable(table, 1, QStringLiteral("Currency"), QStringLiteral("Table_0"));
    AddVisible(table, QStringLiteral("Code"));
    EXPECT_EQ(Generator.BuildDictionarySelect(table, false, true),
              QStringLiteral("select [Table_0].id, [Table_0].Del,  [Table_0].[Code] AS [Name]  "
                             "from [Currency] AS [Table_0] where 'Filter'<>'' and  1 = 1  and "
                             "[Table_0].[Del] = 0"));
}

// Each period becomes one "select top 1 ... FROM _Objects", and the periods are joined with union,
// so each period yields one row as long as _Objects holds any row. The label prints dates as
// yyyy.MM.dd and shows its end as the day before the end date: 01.02.2024 prints 2024.01.31, and
// 01.01.2024 prints 2023.12.31. An empty bound becomes NULL and leaves that side of the label
// blank. CDate receives the input as given.
TEST_F(AccessGenerator, PeriodListRowsReadFromObjects) {
    EXPECT_EQ(Generator.PeriodListSQL(
                  {QStringLiteral("01.01.2024"), QStringLiteral("01.02.2024"), QString()},
                  {QStringLiteral("01.02.2024"), QString(), QStringLiteral("01.01.2024")}),
              QStringLiteral(" select top 1 '2024.01.01 - 2024.01.31' as range, "
                             "CDate('01.01.2024') as DateFrom, CDate('01.02.2024') as DateTo  "
                             "FROM _Objects \r\n union \r\n"
                             " select top 1 '2024.02.01 - ' as range, CDate('01.02.2024') as "
                             "DateFrom, NULL as DateTo  FROM _Objects \r\n union \r\n"
                             " select top 1 ' - 2023.12.31' as range, NULL as DateFrom, "
                             "CDate('01.01.2024') as DateTo  FROM _Objects "));
    // A date that does not exist, such as 31 February, throws instead of producing text.
    EXPECT_THROW(Generator.PeriodListSQL({QStringLiteral("31.02.2024")}, {QString()}),
                 std::invalid_argument);
}

// With an empty alias, LiveRowCondition and TableRef use the bracketed table name. FormatDate
// writes only the date at midnight and appends HH:mm:ss otherwise. The Access boolean literals are
// -1 and 0. CleanSQL follows the first rules of RemoveSQLComments: comments do not nest, and an
// unclosed one removes the rest of the text.
TEST_F(AccessGenerator, SmallFragments) {
    TMetaTable table;
    NameTable(table, 5, QStringLiteral("Account"), QString());
    EXPECT_EQ(Generator.FilterMarker(), QStringLiteral("'Filter'<>'' and "));
    EXPECT_EQ(Generator.BoolLiteral(true), QStringLiteral("-1"));
    EXPECT_EQ(Generator.BoolLiteral(false), QStringLiteral("0"));
    EXPECT_EQ(Generator.LiveRowCondition(table), QStringLiteral(" and [Account].Del = 0"));
    EXPECT_EQ(Generator.TableRef(table), QStringLiteral("[Account]"));
    EXPECT_EQ(Generator.FormatDate(QDateTime(QDate(2024, 12, 31), QTime(0, 0))),
              QStringLiteral("CDate('31.12.2024')"));
    EXPECT_EQ(Generator.FormatDate(QDateTime(QDate(2024, 12, 31), QTime(14, 30))),
              QStringLiteral("CDate('31.12.2024 14:30:00')"));
    struct Case {
        const char* text;
        const char* clean;
    } cases[] = {
        {"a /*b*/ c", "a  c"},
        {"x/*b*//*c*/ like 'a%'/*c*/ or y /*e*/ is null", "x like 'a%' or y  is null"},
        {"/* /* nested */ */ tail", " */ tail"},
        {"open /* never closed", "open "},
        {"no comment", "no comment"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Generator.CleanSQL(QString::fromLatin1(c.text)), QString::fromLatin1(c.clean))
            << c.text;
}

// With no configuration set, every statement that filters by configuration ends in the IS NULL
// test. Names are trimmed and their quotes doubled, so " reg'Oper " becomes 'reg''Oper'. UserSQL
// looks a user up by login when the id is 0, and otherwise by id, ignoring the login.
// RightCondition adds nothing. InsertRightSQL is a printf template with three %d.
TEST_F(AccessGenerator, FixedMetadataTexts) {
    const QString config = QStringLiteral("o.Configuration_ID IS NULL");
    struct Case {
        QString actual;
        QString expected;
    } cases[] = {
        {MetaGenerator.PathSeparator(), QStringLiteral("*")},
        {MetaGenerator.RegisterHeaderSQL(7, QStringLiteral(" reg'Oper ")),
         QStringLiteral("select o.*, r.*, 2 AS [Level], u.IsAdmin AS [IsAdmin] from ((([_objects] "
                        "AS o inner join [_Registers] AS r on o.id = r.object_id) left join "
                        "[_Right_Objects] AS ro on ro.object_id = o.id) left join [_Users] AS u "
                        "ON u.id <> -o.id) where o.Del = 0 and LTrim(RTrim(Name)) = "
                        "'reg''Oper'\r\n AND (user_id = 7 or user_id is null) AND (u.id = 7 or "
                        "u.id is NULL) AND ") +
             config},
        {MetaGenerator.RegisterTablesSQL(3),
         QStringLiteral(" select o.*, t.*, rt.Parent_id AS Parent_Table_ID, rt.id AS "
                        "Reg_Table_ID, rt.Link_Column_ID from (_RegistersTables AS rt inner join "
                        "_objects AS o on o.id = rt.Table_id) inner join _tables AS t on "
                        "t.object_id = o.id where o.Del = 0 and Register_id = 3 and ") +
             config},
        {MetaGenerator.RegisterColumnStatusSQL(4, 9),
         QStringLiteral("SELECT RC.ID, IIF(RC.Status IS NULL, 0, RC.Status) AS Status\r\n FROM "
                        "\r\n _RegistersColumns RC\r\n WHERE \r\n (RegisterTable_ID = 4) AND "
                        "\r\n (Column_Id = 9)")},
        {MetaGenerator.DeleteUserColumnSettingsSQL(5, 3),
         QStringLiteral(" DELETE FROM _RegistersColumnsUserSettings \r\n WHERE \r\n "
                        "RegisterColumn_ID IN (SELECT RC.[ID] FROM _RegistersTables AS RT \r\n "
                        "INNER JOIN _RegistersColumns AS RC ON RC.RegisterTable_ID = RT.ID WHERE "
                        "RT.Register_ID = 3) AND \r\n User_ID = 5 ")},
        {MetaGenerator.SelectorTableListSQL(6),
         QStringLiteral(" select * from _objects as o left join _tables as t on o.id = "
                        "t.object_id where ") +
             config +
             QStringLiteral(" and o.ID in (select Table_id from _SelectorsTables where "
                            "Selector_id = 6)")},
        {MetaGenerator.SingleTableSQL(4),
         QStringLiteral(" select o.*, t.*, 0 Parent_Table_ID, 0 Reg_Table_ID, 0 Link_Column_ID "
                        "from _objects o inner join _tables t on t.object_id = o.id where o.ID = "
                        "4 and ") +
             config},
        {MetaGenerator.TableColumnsSQL(4),
         QStringLiteral("select 0 AS TID, o.*, c.*,\r\n0 AS Visible, -1 AS Ord\r\nfrom _objects "
                        "AS o\r\n inner join _columns AS c on o.id = c.object_id\r\nwhere o.Del = "
                        "0 and o.parent_id = 4 and ") +
             config},
        {MetaGenerator.DictionaryHeaderSQL(7, QStringLiteral("Account ")),
         QStringLiteral(" select o.*, t.*, 2 AS [Level], u.IsAdmin from (((_objects AS o inner "
                        "join _tables AS t on o.id = t.object_id) left join _Right_Objects AS ro "
                        "on ro.object_id = o.id) left join _users AS u on u.id <> -o.id) where "
                        "o.Del = 0 and LTrim(RTrim(Name)) = 'Account' and (user_id = 7 or "
                        "user_id is null) and (u.id is NULL or u.id = 7) and ") +
             config},
        {MetaGenerator.LinkTablesSQL(4),
         QStringLiteral("select * from _objects AS o \r\n inner join _tables AS t on o.id = "
                        "t.object_id \r\nwhere o.id in \r\n\t(select Link_table_id from _objects "
                        "as o \r\n inner join _columns as c on o.id = c.object_id \r\n where ") +
             config + QStringLiteral(" and o.parent_id = 4 and c.IsLink = -1)")},
        {MetaGenerator.MenuItemsSQL(QStringLiteral("kavrel")),
         QStringLiteral(" SELECT * FROM _Objects O WHERE 1 = 0")},
        {MetaGenerator.CreatorEditorSQL(1, 2),
         QStringLiteral(" select \r\n Max(SWITCH(id = 1, Login)) as Creator,\r\n Max(SWITCH(id = "
                        "2, Login)) as Editor\r\n from _users\r\n where id in (1,2)")},
        {MetaGenerator.UserSQL(0, QStringLiteral("o'neil")),
         QStringLiteral(" SELECT id, Login, -1 AS Staff_ID FROM _Users \r\n WHERE Login = "
                        "'o''neil'")},
        {MetaGenerator.UserSQL(3, QStringLiteral("x")),
         QStringLiteral(" SELECT id, Login, -1 AS Staff_ID FROM _Users \r\n WHERE id =3")},
        {MetaGenerator.ObjectRightsSQL(3),
         QStringLiteral(" select ObjectsTypes_id, Name, LocalName, 2 AS [Level] \r\n from "
                        "_objects o \r\n where o.del = 0 and o.ObjectsTypes_id not in (2,3,8,9) ")},
        {MetaGenerator.RightInfoSQL(1, 2),
         QStringLiteral("select 2 AS [Level], 1 AS IsAdmin, NULL AS RFI ")},
        {MetaGenerator.RightCondition(QStringLiteral("o"), 2), QString()},
        {MetaGenerator.NotesSQL(10, 20),
         QStringLiteral(" select [_Note].*, u.Login as UserName \r\n from [_Note] \r\n inner join "
                        "_Users as u on u.id = [_Note].Creator \r\n where [_Note].type_id = 10 "
                        "and [_Note].object_id = 20\r\n order by [_Note].DateCreate desc ")},
        {MetaGenerator.ReportsMenuSQL(8),
         QStringLiteral("SELECT 1 AS type, id, Name AS LocalName, 'GroupReport' AS Name, "
                        "'tbiGroup'+CSTR(id) AS tbiName FROM _ReportGroups \r\nWHERE Del = 0 AND "
                        "Object_ID = 8\r\nUNION \r\nSELECT TOP 1 2 AS type, -1, '', '', "
                        "'tbiSep9559' FROM _Objects\r\nUNION \r\nSELECT 3 AS type, o.id, "
                        "o.LocalName, Name, 'tbiReport'+CSTR(id) AS tbiName FROM (_Reports r "
                        "\r\nINNER JOIN _Objects o ON r.object_id = o.id )\r\nWHERE o.Del = 0 AND "
                        "Parent_ID = 8\r\nORDER BY Type, LocalName")},
        {MetaGenerator.ReportsOfObjectSQL(),
         QStringLiteral("select *,\r\n(select LocalName from _Objects as o where o.id = "
                        "r.object_id) as Name\r\nfrom _reports as r\r\nwhere r.object_id = "
                        ":object_id")},
        {MetaGenerator.DeleteReportGroupsSQL(4, 8),
         QStringLiteral("delete * from _ReportsGroups\r\nwhere (Report_ID = 4) and\r\n(Group_ID "
                        "in (select rg2.ID from _ReportGroups as rg2 where rg2.Object_ID = 8))")},
        {MetaGenerator.InsertRightSQL(),
         QStringLiteral("INSERT INTO _Right_Objects ([Creator], [DateCreate], [Object_ID], "
                        "[User_ID], [Level]) \r\nVALUES(%d, Date(), %d, %d, 2)")},
    };
    // Collapsed squeezes only runs of spaces, so line breaks and single blanks must still match
    // exactly.
    for (const Case& c : cases)
        EXPECT_EQ(Collapsed(c.actual), Collapsed(c.expected));
}

// The status expression is repeated in each SWITCH branch, so a NULL status counts as 0. SV, the
// setting of user 7, is NULL when that user has none, and IIF then gives the branch's default.
// Both the column's object and its table's object must be undeleted and outside any configuration.
TEST_F(AccessGenerator, RegisterColumnsAndDictionaryColumnsTexts) {
    const QString status = QStringLiteral("IIF(RC.Status IS NULL, 0, RC.Status)");
    EXPECT_EQ(
        Collapsed(MetaGenerator.RegisterColumnsSQL(7, 3)),
        Collapsed(
            QStringLiteral(
                " select rt.id AS TID, o.*, c.IsInner, c.IsCustom, c.Required, c.JoinSQL, "
                "c.WhereSQL, \r\n c.ConstraintByColumn, c.IsSelector, c.MinValue, c.MaxValue, "
                "c.DisplayFormat, c.AllowChange,\r\n c.IsLink, c.IsCalc, c.CalcSQL, "
                "c.Link_Table_ID, c.Selector_ID, \r\n rc.Visible AS Visible, rc.Ord AS Ord, "
                "rc.VisibleInGrid, rt.table_id,  \r\n (SELECT TOP 1 IIF(US.Visible, 1, 0) FROM "
                "_RegistersColumnsUserSettings AS US WHERE US.RegisterColumn_ID = RC.Id AND "
                "US.User_ID = 7) AS SV, \r\n SWITCH( NOT Visible, 0, \r\n") +
            QStringLiteral(" ") + status + QStringLiteral(" = 0, IIF(SV IS NULL, 1, SV), \r\n ") +
            status + QStringLiteral(" = 1, IIF(SV IS NULL, 0, SV), \r\n ") + status +
            QStringLiteral(" = 2, 1, \r\n ") + status +
            QStringLiteral(
                " = 3, 0) AS VisibleInFilter, RC.Status, RC.DisplayLabel \r\n from \r\n "
                "((((_objects "
                "AS o \r\n inner join _RegistersTables AS rt on rt.table_id = o.parent_id) \r\n "
                "inner join _objects AS o1 on o1.id = rt.Table_id )\r\n INNER join _columns c on "
                "o.id = c.object_id) \r\n left join _RegistersColumns rc on rc.Column_ID = o.id ) "
                "\r\n where o.Del = 0 and o1.del=0 AND o.Configuration_ID IS NULL AND "
                "o1.Configuration_ID IS NULL and RegisterTable_ID = rt.id and rt.Register_id = "
                "3")));

    // The statement lists the columns of table 4, of the tables named by its plain links (links
    // with no selector), and of the tables its selectors offer. Each offered table must itself be
    // undeleted and outside any configuration.
    EXPECT_EQ(
        Collapsed(MetaGenerator.DictionaryColumnsSQL(4)),
        Collapsed(QStringLiteral(
            " select o.*, c.*, true AS Visible \r\n from _objects AS o \r\n inner join _columns "
            "AS c on o.id = c.object_id \r\n where o.Del = 0 and o.Configuration_ID IS NULL and "
            "(o.Parent_id = 4 or o.Parent_ID in  (select Link_Table_id from _objects AS o  inner "
            "join _columns c on o.id = c.object_id  where o.Configuration_ID IS NULL and "
            "parent_id = 4 and c.IsLink = -1 and c.Selector_id is NULL) OR  (o.Parent_id = 4 or "
            "o.Parent_ID in  (select st.Table_id from ((_objects AS o  inner join _columns AS c "
            "on o.id = c.object_id)  inner join _SelectorsTables AS st on st.Selector_id = o.id)  "
            "inner join _objects AS ot on (ot.id = st.Table_id and ot.Del= 0 AND "
            "ot.Configuration_ID IS NULL)\r\n where o.parent_id = 4 and c.IsSelector <> 0))) ")));
}

// A table with no columns has no display. Otherwise the first column, calculated or not, is shown
// by its bracketed name, " [Full]". Once LineInfo is set it takes over, with "People." replaced by
// the alias "Table_2." while the bracketed "[People]." stays. DefaultDisplaySQL instead casts
// Table_2's Name to varchar inside IsNull with an empty text.
TEST_F(AccessGenerator, DisplayOfATableIsItsFirstColumnOrLineInfo) {
    TMetaTable table;
    NameTable(table, 1, QStringLiteral("People"), QStringLiteral("Table_2"));
    EXPECT_EQ(table.GetDisplaySQL(), QString());
    AddVisibleCalc(table, QStringLiteral("Full"), QStringLiteral("People.A & People.B"));
    AddVisible(table, QStringLiteral("Name"));
    EXPECT_EQ(table.GetDisplaySQL(), QStringLiteral(" [Full]"));
    table.LineInfo = QStringLiteral("People.Name & ' ' & [People].Family");
    EXPECT_EQ(table.GetDisplaySQL(), QStringLiteral("Table_2.Name & ' ' & [People].Family"));
    EXPECT_EQ(MetaGenerator.DefaultDisplaySQL(table),
              QStringLiteral("  IsNull(cast([Table_2].[Name] as varchar), '')\r\n"));
}
