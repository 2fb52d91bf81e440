/*
 * Tests for TSQLGenerator and TSQLGeneratorMD that compare the SQL they build with exact expected
 * text, so any change in spacing or CRLF line breaks makes them fail. The fixture holds one
 * generator of each kind and registers both through TRegisteredGenerators, which lets metadata
 * objects reach them; GetSelectSQL in the dictionary test depends on it. TAccountRegister and
 * TAccountDictionary supply ready-made tables with a linked Currency table, while NameTable and
 * LinkRegisterTable build extra tables and links.
 */
#include "sql/SQLGenerator.h"
#include "tests/sql/generator_fixture.h"

#include <gtest/gtest.h>

namespace {

class ServerGenerator : public ::testing::Test {
protected:
    TSQLGenerator Generator;
    TSQLGeneratorMD MetaGenerator;
    // Declared after both generators, so it is constructed after them and destroyed before them
    // while it holds their addresses.
    TRegisteredGenerators Registered{&Generator, &MetaGenerator};
};

const QString CRLF = QStringLiteral("\r\n");

} // namespace

// The root table is aliased Table_0. Del is read because the root uses soft deletion. Rest is the
// calculated column, Name and Currency_ID are the root's visible columns, and Code comes from the
// linked Currency table through a left join aliased Table_1, named by its path Currency_ID.Code.
TEST_F(ServerGenerator, RegisterSelectOfTheAccountExample) {
    TAccountRegister journal;
    EXPECT_EQ(Generator.BuildRegisterSelect(journal.Root, false),
              QStringLiteral("select  [Table_0].id,\r\n"
                             "[Table_0].Del,\r\n"
                             "(Table_0.Sum - Table_0.Spent) AS [Rest],\r\n"
                             "[Table_0].[Name] AS [Name],\r\n"
                             "[Table_0].[Currency_ID] AS [Currency_ID],\r\n"
                             "[Table_1].[Code] AS [Currency_ID.Code]\r\n"
                             " from \r\n/*Join_b*/\r\n"
                             "[Account] [Table_0]\r\n"
                             " left join [Currency] AS [Table_1] on [Table_1].id = "
                             "[Table_0].[Currency_ID]\r\n"
                             "/*Join_e*/"));
    // With UseDel off, the calculated Rest column comes right after id.
    journal.Root.UseDel = false;
    EXPECT_TRUE(Generator.BuildRegisterSelect(journal.Root, false)
                    .startsWith(QStringLiteral("select  [Table_0].id,\r\n(Table_0.Sum")))
        << "a table without soft deletion has no Del to read";
}

// With no alias, the table name prefixes every reference, including the calculated expression.
// Selecting all reads the root through [Account].*, so only its calculated column and the linked
// columns are still listed. The hidden column changes nothing here.
TEST_F(ServerGenerator, RegisterSelectAllKeepsOnlyCalculatedRootColumns) {
    TAccountRegister journal;
    journal.Root.Alias.clear();
    journal.Root.Columns[1]->Visible = false;
    EXPECT_EQ(Generator.BuildRegisterSelect(journal.Root, true),
              QStringLiteral("select  [Account].*\r\n,\r\n"
                             "(Account.Sum - Account.Spent) AS [Rest],\r\n"
                             "[Table_1].[Code] AS [Currency_ID.Code]\r\n"
                             " from \r\n/*Join_b*/\r\n"
                             "[Account]\r\n"
                             " left join [Currency] AS [Table_1] on [Table_1].id = "
                             "[Account].[Currency_ID]\r\n"
                             "/*Join_e*/"));
}

// Marks both a root link and a deeper link as inner, and swaps the root's table name for a
// substitute.
TEST_F(ServerGenerator, RegisterSelectKeepsInnerJoinsOnTheRootOnlyAndSubstitutesTheRoot) {
    TAccountRegister journal;
    TMetaRegisterTable country;
    NameTable(country, 60, QStringLiteral("Country"), QStringLiteral("Table_2"));
    TMetaLink* deep = LinkRegisterTable(journal.Currency, QStringLiteral("Country_ID"), country);
    deep->IsInner = true;
    journal.Root.Links[0]->IsInner = true;
    journal.Root.SubstituteName = QStringLiteral("#Account_Doc_ID");

    // The substitute name takes the root's place and keeps alias Table_0. The root's inner link
    // becomes an inner join that also requires [Table_1].Del = 0. The deeper link comes out as a
    // left join.
    const QString sql = Generator.BuildRegisterSelect(journal.Root, false);
    // Building changes the metadata: the deeper link's IsInner flag is cleared.
    EXPECT_FALSE(deep->IsInner);
    EXPECT_TRUE(sql.contains(QStringLiteral(
        "[#Account_Doc_ID] [Table_0]\r\n  inner join [Currency] AS [Table_1] on ([Table_1].id = "
        "[Table_0].[Currency_ID] and [Table_1].Del = 0)\r\n left join [Country] AS [Table_2] on "
        "[Table_2].id = [Table_1].[Country_ID]\r\n")))
        << sql.toStdString();
    // Columns of the deeper table are named by their path from the root, through the Currency
    // link.
    EXPECT_TRUE(sql.contains(QStringLiteral("[Table_1].[Country_ID] AS [Currency_ID.Country_ID]")));
}

// With arguments (false, false, true), the query reads the base table, filters out deleted rows
// and adds Rest through a left join on Rests. Lookup columns get the @INF suffix.
TEST_F(ServerGenerator, TableSelectWithCalculatedColumnsHistoryAndDeletedRows) {
    TAccountDictionary dictionary;
    EXPECT_EQ(Generator.BuildTableSelect(dictionary.Table, false, false, true),
              QStringLiteral("select [Table_0].*,\r\n"
                             "Table_1.Code AS [Currency_ID@INF],\r\n"
                             "(r.Sum) AS [Rest]\r\n"
                             "from [Account] AS [Table_0]\r\n"
                             " left join [Currency] AS [Table_1] on [Table_1].id = "
                             "[Table_0].[Currency_ID]\r\n"
                             " left join Rests r on r.Account_ID = Table_0.id\r\n"
                             "\r\n where /*Filter*/ 1 = 1  and [Table_0].[Del] = 0 "));
    // With the first argument true, it reads Account_History instead. It adds the @SYS audit
    // columns, with creator and editor logins from _users joined as c and e. Rest and the Del
    // filter are both absent here, although the last argument is still true.
    EXPECT_EQ(Generator.BuildTableSelect(dictionary.Table, true, false, true),
              QStringLiteral("select [Table_0].*,\r\n"
                             "Table_1.Code AS [Currency_ID@INF],\r\n"
                             "[Table_0].[DateCreate] AS [DateCreate@SYS], \r\n"
                             "[Table_0].[DateEdit] AS [DateEdit@SYS], \r\n"
                             "[c].[Login] AS [Creator@SYS], \r\n"
                             "[e].[Login] AS [Editor@SYS]\r\n"
                             "from [Account_History] AS [Table_0]\r\n"
                             " left join [Currency] AS [Table_1] on [Table_1].id = "
                             "[Table_0].[Currency_ID]\r\n"
                             " left join _users AS c on [Table_0].[Creator] = c.id "
                             " left join _users AS e on [Table_0].[Editor] = e.id \r\n"
                             " where /*Filter*/ 1 = 1 "));
    // With arguments (false, true, false), neither the Del filter nor the calculated Rest column
    // appears.
    const QString deleted = Generator.BuildTableSelect(dictionary.Table, false, true, false);
    EXPECT_TRUE(deleted.endsWith(QStringLiteral(" where /*Filter*/ 1 = 1 ")));
    EXPECT_FALSE(deleted.contains(QStringLiteral("[Rest]")));
    // A table with an empty LocalName yields an empty query.
    dictionary.Table.LocalName.clear();
    EXPECT_EQ(Generator.BuildTableSelect(dictionary.Table, false, false, false), QString());
}

// LineInfo "Article.Name" becomes the Name column, and IsTree adds parent_id. The where clause
// differs by arguments: (false, false) gives the filter marker plus the Del filter, (true, true)
// gives the marker only, and (true, false) gives no where clause at all.
TEST_F(ServerGenerator, DictionarySelectForLookups) {
    TMetaTable table;
    NameTable(table, 1, QStringLiteral("Article"), QStringLiteral("Table_0"));
    table.LineInfo = QStringLiteral("Article.Name");
    table.IsTree = true;
    const QString head = QStringLiteral("select [Table_0].id, [Table_0].Del, Table_0.Name AS "
                                        "[Name] , [Table_0].parent_id from [Article] AS [Table_0]");
    EXPECT_EQ(Generator.BuildDictionarySelect(table, false, false),
              head + QStringLiteral(" where /*Filter*/ 1 = 1  and [Table_0].[Del] = 0"));
    EXPECT_EQ(Generator.BuildDictionarySelect(table, true, true),
              head + QStringLiteral(" where /*Filter*/ 1 = 1 "));
    EXPECT_EQ(Generator.BuildDictionarySelect(table, true, false), head);
    // Goes through the generator that the fixture registered.
    EXPECT_EQ(table.GetSelectSQL(true, false), head) << "the table asks the registered generator";
}

// The ids print in sorted order, so adding 7 then 3 gives "in (3,7)". An empty list gives an empty
// condition, unless null is allowed; then only the is null check remains.
TEST_F(ServerGenerator, InListCondition) {
    TResultIDs ids;
    const QString field = QStringLiteral("[Table_0].[id]");
    EXPECT_EQ(Generator.InListCondition(field, ids, false, false), QString());
    EXPECT_EQ(Generator.InListCondition(field, ids, false, true),
              QStringLiteral("( [Table_0].[id] is null  )"));
    ids.Add(7);
    ids.Add(3);
    EXPECT_EQ(Generator.InListCondition(field, ids, false, false),
              QStringLiteral("( [Table_0].[id] in (3,7) )"));
    // With negation and null allowed, the in-list and the null check are grouped in parentheses
    // and negated together.
    EXPECT_EQ(Generator.InListCondition(field, ids, true, true),
              QStringLiteral(" not ( ([Table_0].[id] in (3,7)) or [Table_0].[id] is null  )"));
}

TEST_F(ServerGenerator, LikeConditionQuotesAndMarksItsParts) {
    const QString field = QStringLiteral("[Table_0].[Name]");
    struct Case {
        const char* text;
        bool negate, orNull, prefixOnly;
        const char* expected;
    } cases[] = {
        {"  ", false, false, false, ""},
        {" O'Hara ", false, false, false, "( [Table_0].[Name]/*c*/ like '%O''Hara%'/*c*/ )"},
        {"Ива", false, false, true, "( [Table_0].[Name]/*b*//*c*/ like 'Ива%'/*c*/ )"},
        {"a", true, true, false,
         " /*n*/ not ( ([Table_0].[Name]/*c*/ like '%a%'/*c*/) or [Table_0].[Name] /*e*/ is null  "
         ")"},
        {"", false, true, false, "( [Table_0].[Name] /*e*/ is null  )"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Generator.LikeCondition(field, QString::fromUtf8(c.text), c.negate, c.orNull,
                                          c.prefixOnly),
                  QString::fromUtf8(c.expected))
            << c.text;
    }
}

TEST_F(ServerGenerator, SmallFragments) {
    TMetaTable table;
    NameTable(table, 5, QStringLiteral("Account"), QStringLiteral("Table_0"));
    EXPECT_EQ(Generator.FilterMarker(), QStringLiteral("/*Filter*/"));
    EXPECT_EQ(Generator.BoolLiteral(true), QStringLiteral("1"));
    EXPECT_EQ(Generator.LiveRowCondition(table), QStringLiteral("[Table_0].Del = 0"));
    EXPECT_EQ(Generator.KeyRef(table, QStringLiteral("select")),
              QStringLiteral("select [Table_0].id"));
    // KeyRef still writes id after IdFieldName is cleared. An empty prefix leaves the leading
    // space.
    table.IdFieldName.clear();
    EXPECT_EQ(Generator.KeyRef(table, QString()), QStringLiteral(" [Table_0].id"));
    // The 5 is the table's id given to NameTable.
    EXPECT_EQ(Generator.EqualsIdCondition(QStringLiteral("x"), table), QStringLiteral("x = 5"));
    EXPECT_EQ(Generator.CleanSQL(QStringLiteral("a /*b*/")), QStringLiteral("a /*b*/"));
    // A midnight time gives an ODBC date literal; any other time gives a timestamp literal.
    EXPECT_EQ(Generator.FormatDate(QDateTime(QDate(2024, 12, 31), QTime(0, 0))),
              QStringLiteral("{ d '2024-12-31' }"));
    EXPECT_EQ(Generator.FormatDate(QDateTime(QDate(2024, 12, 31), QTime(12, 0))),
              QStringLiteral("{ ts '2024-12-31 12:00:00' }"));
    // The start date "01.01.2024" becomes the label "2024.01.01 - " and the literal { d
    // '2024-01-01' }. The empty end date becomes NULL.
    EXPECT_EQ(Generator.PeriodListSQL({QStringLiteral("01.01.2024")}, {QString()}),
              QStringLiteral(" select '2024.01.01 - ' as range, { d '2024-01-01' } as DateFrom, "
                             "NULL as DateTo "));
}

// The name is trimmed first. Latin text is compared with Name, and Cyrillic text with LocalName.
TEST_F(ServerGenerator, RegisterHeaderOpensByNameOrByLocalName) {
    EXPECT_TRUE(MetaGenerator.RegisterHeaderSQL(7, QStringLiteral(" regOper "))
                    .endsWith(QStringLiteral(
                        " where o.Del = 0 and o.Configuration_ID IS NULL AND  LTrim(RTrim(Name)) "
                        "= 'regOper'")));
    EXPECT_TRUE(MetaGenerator.RegisterHeaderSQL(7, QStringLiteral("Движение"))
                    .endsWith(QStringLiteral(" LTrim(RTrim(LocalName)) = 'Движение'")));
    // Once ConfigurationId is set, this Cyrillic name containing a quote is compared with Name,
    // and the quote is doubled.
    MetaGenerator.ConfigurationId = 2;
    EXPECT_TRUE(MetaGenerator.RegisterHeaderSQL(7, QStringLiteral("Д'вижение"))
                    .endsWith(QStringLiteral(" LTrim(RTrim(Name)) = 'Д''вижение'")));
}

TEST_F(ServerGenerator, FixedMetadataTexts) {
    EXPECT_EQ(MetaGenerator.PathSeparator(), QStringLiteral("."));
    EXPECT_EQ(MetaGenerator.RegisterColumnStatusSQL(4, 9),
              QStringLiteral("SELECT RC.ID, ISNULL(RC.Status, 0) AS Status\r\n FROM \r\n   "
                             "_RegistersColumns RC\r\n WHERE \r\n   (RegisterTable_ID = 4) AND "
                             "\r\n   (Column_Id = 9)"));
    EXPECT_EQ(MetaGenerator.CreatorEditorSQL(1, 2),
              QStringLiteral(" select \r\n Max(case when id = 1 then Login else NULL end) "
                             "Creator, \r\n Max(case when id = 2 then Login else NULL end) Editor "
                             "  \r\n from _users \r\n where id in (1,2)"));
    EXPECT_EQ(MetaGenerator.ObjectRightsSQL(5),
              QStringLiteral("select ObjectsTypes_id, Name, LocalName, \r\n"
                             "dbo._GetRightForObject(o.id, 5) Level \r\nfrom _objects o \r\n"
                             "where o.del = 0 and o.ObjectsTypes_id not in (2,3,8,9)"));
    EXPECT_EQ(MetaGenerator.RightInfoSQL(4, 5),
              QStringLiteral("select Level, IsAdmin, RFI from _GetObjectRightInfo(4,5)"));
    EXPECT_EQ(MetaGenerator.RightCondition(QStringLiteral("Table_0"), 5),
              QStringLiteral(" AND dbo._GetRightForObject( Table_0.ID, 5) > 0"));
    EXPECT_EQ(MetaGenerator.SingleTableSQL(4),
              QStringLiteral(" select o.*, t.*, 0 Parent_Table_ID, 0 Reg_Table_ID, 0 "
                             "Link_Column_ID from _objects o    inner join _tables t on "
                             "t.object_id = o.id  where o.ID = 4 and o.Configuration_ID IS NULL"));
    // Gives a printf-style template whose three %d placeholders the caller fills in.
    EXPECT_EQ(MetaGenerator.InsertRightSQL(),
              QStringLiteral("INSERT INTO _Right_Objects ([Creator], [DateCreate], [Object_ID], "
                             "[User_ID], [Level]) \r\nVALUES(%d, GetDate(), %d, %d, 2)"));
}

// TResultIDs keeps its ids sorted and ignores duplicates: the second 5 raises no event. Events
// carry kind 0 for each add and 1 for a remove, and Clear sends kind 2 with id -1. Removing an
// absent id raises nothing. An empty list prints as an empty string.
TEST(ResultIDs, SortedSetWithTextFormAndChangeEvents) {
    TResultIDs ids;
    std::vector<std::pair<int, int>> changes;
    ids.OnChange = [&](int id, TResultIDs::TChangeKind kind) { changes.emplace_back(id, kind); };
    for (int id : {5, 1, 9, 5, 250})
        ids.Add(id);
    EXPECT_EQ(ids.AsText(), QStringLiteral("(1,5,9,250)"));
    EXPECT_EQ(ids.IndexOf(9), 2);
    EXPECT_EQ(ids.IndexOf(4), -1);
    ids.Remove(5);
    ids.Remove(6);
    EXPECT_EQ(ids.Count(), 3);
    EXPECT_EQ(ids.Item(1), 9);
    ids.Clear();
    EXPECT_EQ(ids.AsText(), QString());
    const std::vector<std::pair<int, int>> expected = {{5, 0},   {1, 0}, {9, 0},
                                                       {250, 0}, {5, 1}, {-1, 2}};
    EXPECT_EQ(changes, expected);

    ids.LoadFromText(QStringLiteral("(30,10,20)"));
    EXPECT_EQ(ids.AsText(), QStringLiteral("(10,20,30)"));
    // Each malformed text leaves the list empty, even though the previous load had filled it.
    for (const char* bad : {"(1,x,3)", "()", "", "(1,,2)"}) {
        ids.LoadFromText(QString::fromLatin1(bad));
        EXPECT_EQ(ids.Count(), 0) << bad;
    }

    TResultIDs many;
    // Adds 1000 ids in descending order. The copy is sorted ascending, so its last item is 1000.
    for (int id = 1000; id > 0; --id)
        many.Add(id);
    TResultIDs copy;
    copy.Assign(many);
    EXPECT_EQ(copy.Count(), 1000);
    EXPECT_EQ(copy.Item(999), 1000);
}
