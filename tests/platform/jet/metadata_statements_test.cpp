// The framework's metadata statements, run as the Access SQL generator writes
// them, over a small register.
#include "jet_fixture.h"

namespace {

// Joins the parts with CRLF, the line breaks these statements are written with, decoding each part
// as UTF-8.
QString lines(std::initializer_list<const char*> parts) {
    QStringList list;
    for (const char* part : parts)
        list << QString::fromUtf8(part);
    return list.join(QStringLiteral("\r\n"));
}

// Keeps rows whose Configuration_ID is -1 or NULL. Other aliases reuse it by rewriting the "o."
// prefix.
const QString configO = QStringLiteral("(o.Configuration_ID = -1 OR o.Configuration_ID IS NULL)");

class MetadataStatementsTest : public JetDatabaseTest {
protected:
    // Each test reads the register data that the metadata.sql fixture script loads into the fresh
    // database.
    void SetUp() override {
        JetDatabaseTest::SetUp();
        runScript(QStringLiteral("tests/fixtures/metadata.sql"));
    }

    // user goes into the correlated subquery SV and registerId into the last condition. SWITCH
    // gives 0 when not Visible. A NULL status counts as 0. Status 0 uses SV or 1 when the user has
    // no setting, status 1 uses SV or 0, status 2 gives 1 and status 3 gives 0.
    QString registerColumnsSql(int user, int registerId) {
        QString sv =
            QStringLiteral("(SELECT IIF(US.Visible, 1, 0) FROM _RegistersColumnsUserSettings AS US "
                           "WHERE US.RegisterColumn_ID = RC.Id AND US.User_ID = %1) AS SV, ")
                .arg(user);
        QString configO1 = QString(configO).replace(QStringLiteral("o."), QStringLiteral("o1."));
        return QStringList{
            " select rt.id AS TID, o.*, c.IsInner, c.IsCustom, c.Required, c.JoinSQL, c.WhereSQL, "
            "\r\n "
            "c.ConstraintByColumn, c.IsSelector, c.MinValue, c.MaxValue, c.DisplayFormat, "
            "c.AllowChange,\r\n c.IsLink, c.IsCalc, c.CalcSQL, c.Link_Table_ID, c.Selector_ID, "
            "\r\n "
            "rc.Visible AS Visible, rc.Ord AS Ord, rc.VisibleInGrid, rt.table_id,  \r\n " +
                sv + " SWITCH( NOT Visible, 0, ",
            "         IIF(RC.Status IS NULL, 0, RC.Status) = 0, IIF(SV IS NULL, 1, SV), ",
            "         IIF(RC.Status IS NULL, 0, RC.Status) = 1, IIF(SV IS NULL, 0, SV), ",
            "         IIF(RC.Status IS NULL, 0, RC.Status) = 2, 1, ",
            "         IIF(RC.Status IS NULL, 0, RC.Status) = 3, 0) AS VisibleInFilter, RC.Status, "
            "RC.DisplayLabel ",
            " from ",
            " ((((_objects AS o  ",
            " inner join _RegistersTables AS rt on rt.table_id = o.parent_id)  ",
            " inner join _objects AS o1 on o1.id = rt.Table_id )",
            " INNER join _columns c on o.id = c.object_id) ",
            " left join _RegistersColumns rc on rc.Column_ID = o.id ) ",
            " where o.Del = 0 and o1.del=0 AND " + configO + " AND " + configO1 +
                " and RegisterTable_ID = rt.id  and rt.Register_id = " +
                QString::number(registerId)}
            .join(QStringLiteral("\r\n"));
    }

    // Pairs of two named columns of every row, sorted.
    Rows pairs(const QString& sql, const QString& first, const QString& second) {
        // Column positions are found by name. EXPECT rather than ASSERT is used because gtest's
        // ASSERT macros cannot be used in a function that returns a value.
        jet::Statement query = db.prepare(sql);
        int a = query.columnIndex(first), b = query.columnIndex(second);
        EXPECT_GE(a, 0) << first.toStdString();
        EXPECT_GE(b, 0) << second.toStdString();
        Rows result;
        while (query.next())
            result.push_back({query.plainText(a), query.plainText(b)});
        // Sorting makes the result independent of the row order the statement produces.
        std::sort(result.begin(), result.end());
        return result;
    }
};

TEST_F(MetadataStatementsTest, RegisterColumnsOfferFilterColumnsByStatusAndUserSetting) {
    EXPECT_EQ(pairs(registerColumnsSql(1, 1), "id", "VisibleInFilter"),
              Rows({{"21", "1"}, {"22", "1"}, {"23", "1"}, {"24", "0"}}));
    // Only the user differs from the line above, so column 22 changing to 0 comes from that user's
    // setting.
    EXPECT_EQ(pairs(registerColumnsSql(2, 1), "id", "VisibleInFilter"),
              Rows({{"21", "1"}, {"22", "0"}, {"23", "1"}, {"24", "0"}}));
}

TEST_F(MetadataStatementsTest, TableColumnsNameTheStarColumnsThatAliasesShadow) {
    QString sql =
        "select 0 AS TID, o.*, c.*,\r\n0 AS Visible, -1 AS Ord\r\nfrom _objects AS o\r\n"
        "  inner join _columns AS c on o.id = c.object_id\r\nwhere o.Del = 0 and o.parent_id = "
        "20 and " +
        configO;
    QStringList names = columnNames(sql);
    // Star columns whose names clash get their table alias, as with o.id, c.id and c.Visible. The
    // alias Visible keeps its bare name, and a unique name like LocalName stays bare too.
    for (const char* name : {"TID", "o.id", "c.id", "c.Visible", "Visible", "Ord", "LocalName"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name;
    // c.Visible is the stored flag, -1 for true, while Visible is the constant 0 from the select
    // list.
    EXPECT_EQ(pairs(sql, "c.Visible", "Visible"),
              Rows({{"-1", "0"}, {"-1", "0"}, {"0", "0"}, {"0", "0"}}));
}

TEST_F(MetadataStatementsTest, DictionaryColumnsReachLinkAndSelectorTables) {
    QString configOt = QString(configO).replace(QStringLiteral("o."), QStringLiteral("ot."));
    // The alias o is reused inside the subqueries. They add tables reached through link columns
    // and through selectors to the direct children of 20.
    QString sql =
        " select o.*, c.*, true AS Visible \r\n from _objects AS o \r\n inner join _columns AS c "
        "on o.id = c.object_id \r\n where o.Del = 0 and " +
        configO + " and (o.Parent_id = 20 or o.Parent_ID in " +
        " (select Link_Table_id from _objects AS o " +
        " inner join _columns c on o.id = c.object_id " + " where " + configO +
        " and parent_id = 20 and c.IsLink = -1 and c.Selector_id is NULL) OR " +
        " (o.Parent_id = 20 or o.Parent_ID in " + " (select st.Table_id from ((_objects AS o " +
        " inner join _columns AS c on o.id = c.object_id) " +
        " inner join _SelectorsTables AS st on st.Selector_id = o.id) " +
        " inner join _objects AS ot on (ot.id = st.Table_id and ot.Del= 0 AND " + configOt +
        ")\r\n" + " where o.parent_id = 20 and c.IsSelector <> 0))) ";
    // Rows 21 to 24 come from parent 20 and rows 33 and 34 through the subqueries, and true prints
    // as -1.
    EXPECT_EQ(
        pairs(sql, "o.id", "Visible"),
        Rows({{"21", "-1"}, {"22", "-1"}, {"23", "-1"}, {"24", "-1"}, {"33", "-1"}, {"34", "-1"}}));
}

TEST_F(MetadataStatementsTest, RegisterHeaderAndSmallStatements) {
    // The statement uses bracketed names, joins _Users on the inequality u.id <> -o.id, and trims
    // Name on both sides.
    QString header =
        "select o.*, r.*,  2 AS [Level],  u.IsAdmin AS [IsAdmin]  from ((([_objects] AS  o "
        "inner join [_Registers] AS r on o.id = r.object_id)  left join [_Right_Objects] AS ro "
        "on ro.object_id = o.id) left join [_Users] AS u ON u.id <> -o.id)  where o.Del = 0 and "
        "LTrim(RTrim(Name)) = 'REGOPER'\r\n       AND (user_id = 1 or user_id is null) AND "
        "(u.id = 1 or u.id is NULL) AND " +
        configO;
    EXPECT_EQ(pairs(header, "o.id", "IsAdmin"), Rows({{"10", "-1"}}));
    // Each SWITCH matches only one of the two rows, and Max keeps that match, so the two logins
    // come back in a single row.
    EXPECT_EQ(rows(lines({" select ", " Max(SWITCH(id = 1, Login)) as Creator,",
                          " Max(SWITCH(id = 2, Login)) as Editor", " from _users",
                          " where id in (1,2)"})),
              Rows({{"admin", "Гость"}}));
    EXPECT_EQ(rows(lines({"SELECT RC.ID, IIF(RC.Status IS NULL, 0, RC.Status) AS Status", " FROM ",
                          "   _RegistersColumns RC", " WHERE ", "   (RegisterTable_ID = 1) AND ",
                          "   (Column_Id = 21)"})),
              Rows({{"1", "0"}}));
    // A WHERE that is never true gives zero rows, not an error.
    EXPECT_EQ(rows("    SELECT * FROM _Objects O WHERE 1 = 0").size(), 0u);
    // A select with no FROM returns one row of constants, with NULL printed as NULL.
    EXPECT_EQ(rows("select 2 AS [Level], 1 AS IsAdmin, NULL AS RFI "), Rows({{"2", "1", "NULL"}}));
    // 'ГОСТЬ' matches the stored 'Гость', so the comparison ignores case, and trailing spaces
    // before the CRLF are accepted.
    EXPECT_EQ(rows(" SELECT id, Login, -1 AS Staff_ID FROM _Users                 \r\n WHERE Login "
                   "= 'ГОСТЬ'"),
              Rows({{"2", "Гость", "-1"}}));
}

TEST_F(MetadataStatementsTest, ReportsMenuUnitesGroupsSeparatorAndReports) {
    QString sql =
        lines({"SELECT 1 AS type, id, Name AS LocalName, 'GroupReport' AS Name, "
               "'tbiGroup'+CSTR(id) AS tbiName FROM _ReportGroups ",
               "WHERE Del = 0 AND Object_ID = 10", "UNION ",
               "SELECT TOP 1 2 AS type, -1, '', '', 'tbiSep9559' FROM _Objects", "UNION ",
               "SELECT 3 AS type, o.id, o.LocalName, Name, 'tbiReport'+CSTR(id) AS tbiName FROM "
               "(_Reports r ",
               "INNER JOIN _Objects o ON r.object_id = o.id )",
               "WHERE o.Del = 0 AND Parent_ID = 10", "ORDER BY Type, LocalName"});
    // Names come from the first select, but the second one comes out as ID, not as spelled in the
    // select list.
    EXPECT_EQ(columnNames(sql).join(u','), QStringLiteral("type,ID,LocalName,Name,tbiName"));
    EXPECT_EQ(rows(sql), Rows({{"1", "1", "Пакет", "GroupReport", "tbiGroup1"},
                               {"2", "-1", "", "", "tbiSep9559"},
                               {"3", "40", "Отчет", "rep1", "tbiReport40"}}));
}

TEST_F(MetadataStatementsTest, RegisterSelectWithNestedJoinsAndSwitch) {
    // Bracketed aliases hold '@' and '*', a correlated subquery gives the type name, and SWITCH
    // picks a name from one of two left-joined tables by TargetType.
    QString sql =
        "select  [Table_0].ID,\r\n[Table_0].[Sum] AS [Sum],\r\n[Table_0].[Account_ID] AS "
        "[Account_ID],\r\n"
        "(select [_objects].LocalName from [_objects] where id = [Table_0].[TargetType]) as "
        "[TargetType@INF],switch([Table_0].[TargetType] = 31, "
        "[Table_2].[Name],[Table_0].[TargetType] = 32, "
        "[Table_3].[Code]) as [Target_ID@INF],\r\n[Table_1].[Name] AS [Account_ID*Name]\r\n from "
        "\r\n\r\n"
        "((([Oper] [Table_0]\r\n left join [Account] AS [Table_1] on [Table_1].id = "
        "[Table_0].[Account_ID]) "
        "left join [People] AS [Table_2] on [Table_2].id = [Table_0].[Target_ID]) left join "
        "[Currency] AS "
        "[Table_3] on [Table_3].id = [Table_0].[Target_ID])\r\n where 'Filter'<>'' and  "
        "[Table_0].[Del] = 0";
    EXPECT_EQ(rows(sql), Rows({{"1", "10", "1", "Люди", "Иван", "Кошелек"},
                               {"2", "20", "1", "Валюты", "USD", "Кошелек"}}));
    jet::Statement query = db.prepare(sql);
    // The alias keeps its '*', the base table is the real table Account rather than the alias
    // Table_1, and Sum keeps its Currency type.
    EXPECT_EQ(query.column(5).name, QStringLiteral("Account_ID*Name"));
    EXPECT_EQ(query.column(5).baseTable, QStringLiteral("Account"));
    EXPECT_EQ(query.column(1).type, jet::JetType::Currency);
}

TEST_F(MetadataStatementsTest, ReportStatementsChangeRowsInOneStatement) {
    EXPECT_EQ(rows(lines({"select *,",
                          "(select LocalName from _Objects as o where o.id = r.object_id) as Name",
                          "from _reports as r", "where r.object_id = 40"})),
              Rows({{"40", "NULL", "-1", "Отчет"}}));
    // A bare JOIN acts as an inner join.
    EXPECT_EQ(
        rows(" SELECT Report_ID, Group_ID FROM _ReportsGroups RG \r\n JOIN _Objects R ON R.ID = "
             "RG.Report_ID \r\n WHERE R.ObjectsTypes_ID =11 AND RG.Del = 0 AND R.Del = 0 AND "
             "R.Parent_ID = 10\r\n AND RG.Group_ID = 1"),
        Rows({{"40", "1"}}));
    // delete * with an IN subquery removes the one link row.
    EXPECT_EQ(
        db.execute(
            "delete * from _ReportsGroups\r\nwhere (Report_ID = 40) and\r\n(Group_ID in (select "
            "rg2.ID from _ReportGroups as rg2 where rg2.Object_ID = 10))"),
        1);
    // The row is restored so the two-FROM delete below has a row to remove.
    db.execute("INSERT INTO _ReportsGroups (Report_ID, Group_ID) VALUES (40, 1)");
    EXPECT_EQ(
        db.execute(
            "delete from _ReportsGroups \r\nFROM _ReportsGroups JOIN _ReportGroups G ON G.ID = "
            "_ReportsGroups.Group_ID \r\nwhere _ReportsGroups.Report_ID = 40 AND G.Object_ID = 10"),
        1);
    // Date() gives today's date, so the stored value reads as today at midnight.
    EXPECT_EQ(
        db.execute("INSERT INTO _Right_Objects ([Creator], [DateCreate], [Object_ID], [User_ID], "
                   "[Level]) \r\nVALUES(1, Date(), 40, 1, 2)"),
        1);
    EXPECT_EQ(value("SELECT DateCreate FROM _Right_Objects"),
              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                  QStringLiteral(" 00:00:00"));
    // The IN subquery joins two tables and picks the columns of register 1, and one of this user's
    // settings is deleted.
    EXPECT_EQ(
        db.execute(
            " DELETE FROM _RegistersColumnsUserSettings \r\n WHERE \r\n   RegisterColumn_ID IN "
            "(SELECT RC.[ID] FROM _RegistersTables AS RT \r\n                         INNER "
            "JOIN _RegistersColumns AS RC ON RC.RegisterTable_ID = RT.ID WHERE RT.Register_ID = "
            "1) AND \r\n   User_ID = 1 "),
        1);
}

} // namespace
