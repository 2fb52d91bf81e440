// Loading the budget's journals and dictionaries from the metadata of a new
// database, the selects generated for them and their result queries.
#include "budget/demo_data.h"
#include "meta/Dictionary.h"
#include "meta/MetaRegistrator.h"
#include "meta/Register.h"
#include "meta/print_sql.h"
#include "meta/right_constraints.h"
#include "platform/db/ado_query.h"
#include "tests/meta/budget_database_fixture.h"

#include <QDate>

namespace {

// A journal or dictionary name with column names that its generated select must return; names with
// "*" or "@" are matched as literal result column names, and the check ignores case.
struct TExpectedSelect {
    const char* Name;
    std::vector<const char*> Columns;
};

// Each name is loaded as a TRegister; the listed columns are only a subset, so extra columns in
// the select never fail the check, but a dropped or renamed one does.
const TExpectedSelect JournalSelects[] = {
    {"regDvizhenieDeneg",
     {"ID", "Date", "Summa", "SummaCalc", "SummaPeresch", "Currency_ID", "Currency_ID*Name",
      "TypeOper_ID*PlusMinus", "GroupBudget_ID*Name", "People_ID*Name", "AccountFrom*Name",
      "AccountTo*Name"}},
    {"regPrihodRashod",
     {"Summa", "GroupBudget_ID*Name", "TypeOper_ID*PlusMinus", "People_ID*Name"}},
    {"regCurrency", {"Course", "Date", "Currency_ID", "Currency_ID*Name"}},
    {"regEvent", {"Date", "Name", "Note", "TypeEvent_ID", "TypeEvent_ID*Name"}},
    {"regAccountBalance",
     {"AccountFrom*Name", "Currency_ID*Name", "TypeOper_ID*PlusMinus", "Summa"}},
};

// Each name is loaded as a TDictionary and checked the same way as the journals, against the
// select from GetSQL.
const TExpectedSelect DictionarySelects[] = {
    {"GroupBudget", {"Name", "Ord", "Parent_ID"}},
    {"Currency", {"Name", "cb_id"}},
    {"People", {"Name"}},
    {"Account", {"Name"}},
    {"TypeOper", {"Name", "PlusMinus", "GroupBudget_ID@INF"}},
    {"TypeEvent", {"Name"}},
    {"_Objects", {"LocalName", "ObjectsTypes_id@INF", "Configuration_ID@INF"}},
    {"_ReportGroups", {"Name", "Object_ID"}},
};

// Runs the statement to its end; the names of its columns.
QStringList RunAndName(jet::Database& database, const QString& sql) {
    // Stepping through every row makes the engine execute the whole select, so errors that only
    // appear while rows are read also fail the test.
    jet::Statement statement = database.prepare(sql);
    while (statement.next()) {
    }
    // Names are read after the run, in column order; duplicates are kept, which is harmless for
    // the contains checks below.
    QStringList names;
    for (int i = 0; i < statement.columnCount(); ++i)
        names << statement.column(i).name;
    return names;
}

// Journals are checked first, then dictionaries; an ASSERT inside this void helper returns from
// the helper only, so a missing definition skips every later name in this call, and the calling
// test still ends as failed.
void ExpectSelectsRun(jet::Database& database) {
    for (const TExpectedSelect& journal : JournalSelects) {
        TRegister definition(QString::fromLatin1(journal.Name));
        // An empty Root means the name was not found in the metadata; streaming the name shows
        // which entry broke.
        ASSERT_TRUE(definition.Root) << journal.Name;
        // Case-insensitive matching lets "ID" match "id" or "Id" from the engine.
        const QStringList names = RunAndName(database, definition.GetSelectSQL(false));
        for (const char* column : journal.Columns)
            EXPECT_TRUE(names.contains(QString::fromLatin1(column), Qt::CaseInsensitive))
                << journal.Name << " " << column;
    }
    // Dictionaries report a missing definition through Table rather than Root.
    for (const TExpectedSelect& dictionary : DictionarySelects) {
        TDictionary definition(QString::fromLatin1(dictionary.Name));
        ASSERT_TRUE(definition.Table) << dictionary.Name;
        const QStringList names = RunAndName(database, definition.GetSQL(false));
        for (const char* column : dictionary.Columns)
            EXPECT_TRUE(names.contains(QString::fromLatin1(column), Qt::CaseInsensitive))
                << dictionary.Name << " " << column;
    }
}

// SetUp calls FillDatabase on its own connection after the creation scripts and closes it before
// the session opens, so these rows are in place for every test below.
class MetaLoad : public TBudgetDatabaseTest {
protected:
    void FillDatabase(jet::Database& database) override {
        // Statements are separated by GO lines. Row 1 is a 100 payment with operation type 2,
        // person 1 and source account 1; row 2 moves 40 with type 3 from account 1 to account 2
        // with no person. Later tests rely on these values.
        database.executeScript(QStringLiteral(
            "INSERT INTO Account (id, Name) VALUES (1, 'Кошелёк')\nGO\n"
            "INSERT INTO Account (id, Name) VALUES (2, 'Карта')\nGO\n"
            "INSERT INTO People (id, Name) VALUES (1, 'Иван')\nGO\n"
            "INSERT INTO DvizhenieDeneg (id, [Date], Summa, Currency_ID, TypeOper_ID, "
            "GroupBudget_ID, People_ID, AccountFrom, Comment) "
            "VALUES (1, #2026-03-01#, 100, 12, 2, 2, 1, 1, 'Хлеб')\nGO\n"
            "INSERT INTO DvizhenieDeneg (id, [Date], Summa, Currency_ID, TypeOper_ID, "
            "GroupBudget_ID, AccountFrom, AccountTo) VALUES (2, #2026-03-02#, 40, 12, 3, 3, 1, "
            "2)"));
    }
};

} // namespace

// Both the selects and the silent load are checked; joining the collected warnings prints them all
// if any appeared.
TEST_F(MetaLoad, EveryJournalAndDictionarySelectRunsWithItsColumnNames) {
    ExpectSelectsRun(Connection.Database());
    EXPECT_TRUE(Warnings.isEmpty()) << Warnings.join(u'\n').toStdString();
}

// The movement journal has 7 tables under its root, each with its own alias, since no alias is
// left out after removing duplicates.
TEST_F(MetaLoad, JournalTablesFormATreeWithAliases) {
    TRegister journal(QStringLiteral("regDvizhenieDeneg"));
    ASSERT_TRUE(journal.Root);
    EXPECT_EQ(journal.Root->Name, QStringLiteral("DvizhenieDeneg"));
    EXPECT_EQ(journal.Tables.size(), 7u);
    QStringList aliases;
    for (const auto& table : journal.Tables)
        aliases << table->Alias;
    aliases.removeDuplicates();
    EXPECT_EQ(aliases.size(), 7);

    // Table lookup ignores the case of both the table name and the link column, and the two links
    // to Account give two separate tables.
    TMetaTable* from = journal.FindTable(QStringLiteral("account"), QStringLiteral("AccountFrom"));
    TMetaTable* to = journal.FindTable(QStringLiteral("Account"), QStringLiteral("accountto"));
    ASSERT_TRUE(from && to);
    EXPECT_NE(from, to);
    EXPECT_EQ(journal.FindTable(QStringLiteral("DvizhenieDeneg")), journal.Root);

    // A column path is found despite different case and a trailing @INF, and GetColumnPath gives
    // it back in stored case without the suffix.
    TMetaColumn* name = journal.FindColumn(QStringLiteral("AccountTo*NAME@INF"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->Table, to);
    EXPECT_EQ(journal.GetColumnPath(*name), QStringLiteral("AccountTo*Name"));
    EXPECT_TRUE(dynamic_cast<TMetaLink*>(journal.FindColumn(QStringLiteral("Currency_ID"))));
    EXPECT_TRUE(dynamic_cast<TMetaCalcColumn*>(journal.FindColumn(QStringLiteral("SummaCalc"))));
    // An unknown path gives nullptr rather than throwing.
    EXPECT_EQ(journal.FindColumn(QStringLiteral("Nothing*Name")), nullptr);
    EXPECT_EQ(journal.FindTableByRegTableId(journal.Root->RegTableId), journal.Root);
}

// An unknown name leaves an empty definition with empty SQL and one warning per load, in load
// order; the quote in the name shows up unchanged in the message.
TEST_F(MetaLoad, UnknownNamesWarnAndLeaveTheDefinitionEmpty) {
    TRegister journal(QStringLiteral("regNothing"));
    EXPECT_EQ(journal.Root, nullptr);
    EXPECT_TRUE(journal.Tables.empty());
    EXPECT_EQ(journal.GetSelectSQL(false), QString());
    TDictionary dictionary(QStringLiteral("O'Brien"));
    EXPECT_EQ(dictionary.Table, nullptr);
    EXPECT_EQ(dictionary.GetSQL(false), QString());
    EXPECT_EQ(Warnings, QStringList({QStringLiteral("Журнал \"regNothing\" не найден"),
                                     QStringLiteral("Справочник \"O'Brien\" не найден")}));
    // Opening the result of an empty journal gives an inactive query instead of throwing.
    EXPECT_EQ(journal.OpenResult({}, false, false).Active(), false);
}

TEST_F(MetaLoad, SecondLoadTakesTheCachedCopyWithoutReadingMetadata) {
    // Evicting first makes the next load read the metadata tables rather than a cached copy left
    // by an earlier test.
    MetaRegistrator().Remove(QStringLiteral("regCurrency"), TMetaClass::Register);
    TRegister first(QStringLiteral("regCurrency"));
    const QString sql = first.GetSelectSQL(false);
    // With the journal metadata deleted, a second load can only succeed from the cache.
    Connection.Execute(QStringLiteral("DELETE FROM _RegistersTables"));
    Connection.Execute(QStringLiteral("DELETE FROM _Registers"));
    TRegister second(QStringLiteral("regCurrency"));
    ASSERT_TRUE(second.Root);
    EXPECT_EQ(second.GetSelectSQL(false), sql);
    EXPECT_EQ(second.Tables.size(), first.Tables.size());
    // The copy's root link points into the copy's own tables, not into those of the first load;
    // here that link's target is the last table.
    EXPECT_EQ(second.Root->Links.front()->LinkTable, second.Tables.back().get());
    EXPECT_TRUE(Warnings.isEmpty());
}

TEST_F(MetaLoad, BrokenCalculatedColumnIsRejectedByTheEngine) {
    // The calculated column is changed only in the database after eviction; loading it succeeds,
    // and evicting again keeps the broken definition out of later loads.
    MetaRegistrator().Remove(QStringLiteral("regDvizhenieDeneg"), TMetaClass::Register);
    Connection.Execute(QStringLiteral(
        "UPDATE _columns SET CalcSQL = 'DvizhenieDeneg.Summa +* (' WHERE object_id = 10010"));
    TRegister journal(QStringLiteral("regDvizhenieDeneg"));
    MetaRegistrator().Remove(QStringLiteral("regDvizhenieDeneg"), TMetaClass::Register);
    ASSERT_TRUE(journal.Root);
    // The failure must come from the engine when opening, as a std::exception with a non-empty
    // message.
    try {
        journal.OpenResult({}, false, false);
        ADD_FAILURE() << "the broken select opened";
    } catch (const std::exception& error) {
        EXPECT_FALSE(QString::fromUtf8(error.what()).isEmpty());
    }
}

TEST_F(MetaLoad, ResultFieldsCarryLabelsFormatsAndOrder) {
    TRegister journal(QStringLiteral("regDvizhenieDeneg"));
    TADOQuery& result = journal.OpenResult({}, false, false);
    ASSERT_EQ(result.RecordCount(), 2);
    const TField* raw = result.FieldByName(QStringLiteral("Currency_ID"));
    // The raw link id is hidden yet carries the same label as its visible name column.
    EXPECT_FALSE(raw->Visible());
    EXPECT_EQ(raw->DisplayLabel(), QStringLiteral("Валюта"));
    const TField* shown = result.FieldByName(QStringLiteral("Currency_ID*Name"));
    EXPECT_TRUE(shown->Visible());
    EXPECT_EQ(shown->DisplayLabel(), QStringLiteral("Валюта"));
    // A column reached through a link is labelled with the link label and the column label joined
    // by a dot.
    EXPECT_EQ(result.FieldByName(QStringLiteral("TypeOper_ID*PlusMinus"))->DisplayLabel(),
              QStringLiteral("Тип операции.ПлюсМинус"));
    EXPECT_EQ(result.FieldByName(QStringLiteral("TypeOper_ID*PlusMinus"))->Tag(), -1);
    EXPECT_EQ(result.FieldByName(QStringLiteral("Summa"))->Tag(), -1);
    EXPECT_EQ(result.FieldByName(QStringLiteral("SummaCalc"))->DisplayFormat(),
              QStringLiteral(",0.00"));
    EXPECT_FALSE(result.FieldByName(QStringLiteral("ID"))->Visible());
    EXPECT_EQ(result.Fields().front()->FieldName(), QStringLiteral("Date"));
    // The key and the deletion mark are no columns of the metadata: last and hidden.
    const std::vector<TField*> fields = result.Fields();
    ASSERT_GE(fields.size(), 2u);
    // The key comes second to last and the deletion mark last, after all metadata columns.
    EXPECT_EQ(fields[fields.size() - 2]->FieldName().toUpper(), QStringLiteral("ID"));
    EXPECT_EQ(fields.back()->FieldName().toUpper(), QStringLiteral("DEL"));
    EXPECT_FALSE(fields.back()->Visible());

    result.Locate(QStringLiteral("ID"), 1);
    // SummaCalc follows the operation type: row 1 (type 2) gives -100 while row 2 (type 3) keeps
    // 40.
    EXPECT_DOUBLE_EQ(result.FieldByName(QStringLiteral("SummaCalc"))->AsFloat(), -100);
    result.Locate(QStringLiteral("ID"), 2);
    EXPECT_DOUBLE_EQ(result.FieldByName(QStringLiteral("SummaCalc"))->AsFloat(), 40);
    EXPECT_EQ(result.FieldByName(QStringLiteral("AccountTo*Name"))->AsString(),
              QStringLiteral("Карта"));
}

TEST_F(MetaLoad, SameFilterKeepsTheOpenResultAndANewOneRequeries) {
    TRegister journal(QStringLiteral("regDvizhenieDeneg"));
    // Journal filters are plain conditions on the root alias Table_0, without WHERE.
    const QString filter = QStringLiteral("[Table_0].[Summa] > 10");
    EXPECT_EQ(journal.OpenResult(filter, false, false).RecordCount(), 2);
    Connection.Execute(QStringLiteral("UPDATE DvizhenieDeneg SET Summa = 5 WHERE id = 1"));
    // The identical filter reuses the open query, so the update of row 1 to 5 is not seen and 2
    // rows remain.
    EXPECT_EQ(journal.OpenResult(filter, false, false).RecordCount(), 2);
    // A trailing space makes the filter text differ, so it requeries: row 1 now has 5, which fails
    // "> 10", leaving 1 row.
    EXPECT_EQ(journal.OpenResult(filter + QStringLiteral(" "), false, false).RecordCount(), 1);
}

TEST_F(MetaLoad, GroupedSelectAggregatesAndGroups) {
    TRegister journal(QStringLiteral("regDvizhenieDeneg"));
    // With no column grouped or aggregated the group select is empty, whatever base select is
    // given.
    EXPECT_EQ(journal.GetGroupSQL(QStringLiteral("select 1")), QString());
    TMetaColumn* summa = journal.FindColumn(QStringLiteral("Summa"));
    summa->GroupType = 2;
    // AggType 5 gives both SUM and MIN of Summa; with no grouped column the base select is wrapped
    // as Base__ and no GROUP BY is added.
    summa->AggType = 5;
    const QString aggregatesOnly = journal.GetGroupSQL(QStringLiteral("base"));
    EXPECT_EQ(aggregatesOnly,
              QStringLiteral("select \r\nSUM(Base__.[Summa]) AS [Summa@SUM],\r\n"
                             "MIN(Base__.[Summa]) AS [Summa@MIN] from (base) Base__ "));
    // Grouping by the operation type name splits the two rows into two groups; the "Расход" group
    // holds only row 1, so its SUM and MIN are both 100.
    journal.FindColumn(QStringLiteral("TypeOper_ID*Name"))->GroupType = 1;
    TADOQuery& grouped = journal.OpenResult({}, false, true);
    EXPECT_EQ(grouped.RecordCount(), 2);
    EXPECT_TRUE(grouped.FindField(QStringLiteral("TypeOper_ID*Name")));
    ASSERT_TRUE(grouped.Locate(QStringLiteral("TypeOper_ID*Name"), QStringLiteral("Расход")));
    EXPECT_DOUBLE_EQ(grouped.FieldByName(QStringLiteral("Summa@SUM"))->AsFloat(), 100);
    EXPECT_DOUBLE_EQ(grouped.FieldByName(QStringLiteral("Summa@MIN"))->AsFloat(), 100);
}

// The open result is kept only for the same filter, select-all flag and
// plain rows: a plain request after a grouped one must not get the groups.
TEST_F(MetaLoad, SameFilterRequeriesWhenGroupingOrSelectAllChanges) {
    TRegister journal(QStringLiteral("regDvizhenieDeneg"));
    journal.FindColumn(QStringLiteral("Summa"))->GroupType = 2;
    // AggType 1 with no grouped column sums everything into one row.
    journal.FindColumn(QStringLiteral("Summa"))->AggType = 1;
    const QString filter = QStringLiteral("[Table_0].[Summa] > 0");
    EXPECT_EQ(journal.OpenResult(filter, false, true).RecordCount(), 1);
    EXPECT_TRUE(journal.Grouped);

    // Same filter but plain rows: the grouped query is not reused, so Grouped is cleared and both
    // rows return without aggregate fields.
    TADOQuery& plain = journal.OpenResult(filter, false, false);
    EXPECT_FALSE(journal.Grouped);
    EXPECT_EQ(plain.RecordCount(), 2);
    EXPECT_FALSE(plain.FindField(QStringLiteral("Summa@SUM")));
    EXPECT_FALSE(plain.FindField(QStringLiteral("DateCreate")));

    // Select-all brings the root table's own columns.
    EXPECT_TRUE(journal.OpenResult(filter, true, false).FindField(QStringLiteral("DateCreate")));
    // Turning select-all off again also requeries, so DateCreate disappears.
    EXPECT_FALSE(journal.OpenResult(filter, false, false).FindField(QStringLiteral("DateCreate")));
}

TEST_F(MetaLoad, DictionaryResultHidesKeysAndShowsLinkNames) {
    TDictionary types(QStringLiteral("TypeOper"));
    // Dictionary filters are passed with their own WHERE; two operation types have a nonzero
    // PlusMinus.
    TADOQuery& result = types.OpenResult(QStringLiteral("WHERE [Table_0].[PlusMinus] <> 0"), false);
    EXPECT_EQ(result.RecordCount(), 2);
    EXPECT_FALSE(result.FieldByName(QStringLiteral("id"))->Visible());
    EXPECT_FALSE(result.FieldByName(QStringLiteral("GroupBudget_ID"))->Visible());
    const TField* article = result.FieldByName(QStringLiteral("GroupBudget_ID@INF"));
    EXPECT_TRUE(article->Visible());
    EXPECT_EQ(article->DisplayLabel(), QStringLiteral("Группа бюджета"));
    EXPECT_EQ(result.Fields().front()->FieldName(), QStringLiteral("Name"));
    // The resync command has exactly one where, keyed on the row id, so the result filter is not
    // copied into it.
    const QString resync = result.Properties().Value(QStringLiteral("Resync Command")).toString();
    EXPECT_EQ(resync.count(QStringLiteral("where"), Qt::CaseInsensitive), 1)
        << resync.toStdString();
    EXPECT_TRUE(resync.endsWith(QStringLiteral(" where [Table_0].id = ?")));

    TDictionary articles(QStringLiteral("GroupBudget"));
    // The tree dictionary hides its parent link.
    EXPECT_TRUE(articles.IsTree());
    EXPECT_FALSE(
        articles.OpenResult({}, false).FieldByName(QStringLiteral("Parent_ID"))->Visible());
    TDictionary rates(QStringLiteral("Course"));
    // With the second argument true, system columns such as Creator@SYS appear with their labels.
    TADOQuery& history = rates.OpenResult({}, true);
    EXPECT_EQ(history.FieldByName(QStringLiteral("Creator@SYS"))->DisplayLabel(),
              QStringLiteral("Создал"));
}

TEST_F(MetaLoad, HistoryRowCopiesTheStoredRow) {
    // Writing history twice for row 1 leaves a single history row, holding row 1's stored comment.
    WriteHistoryRow(100, 1);
    WriteHistoryRow(103, 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DvizhenieDeneg_History")),
              QStringLiteral("1"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Comment FROM DvizhenieDeneg_History WHERE id = 1")),
              QStringLiteral("Хлеб"));
}

// On an Access database the loaded rights are full with administrator status, and no row filters
// apply.
TEST_F(MetaLoad, RightsAreFullOnAnAccessDatabase) {
    TRightConstraints constraints;
    constraints.ObjectID = 200;
    constraints.Mode = rmRegister;
    constraints.LoadObjectInfo();
    EXPECT_EQ(constraints.ObjectLevel, rlFull);
    EXPECT_TRUE(constraints.IsAdmin);
    EXPECT_TRUE(constraints.FilterIDs.empty());
    constraints.LoadByName(QStringLiteral("Account"));
    EXPECT_EQ(constraints.RightLevel, rlFull);
    // Full rights add no row condition.
    EXPECT_EQ(constraints.RowCondition(QStringLiteral("T"), QStringLiteral("id")), QString());
    constraints.RightLevel = rlRead;
    constraints.RightName = QStringLiteral("O'Brien");
    // Read rights restrict rows through a subquery; the quote in the right name is doubled.
    EXPECT_EQ(constraints.RowCondition(QStringLiteral("T"), QStringLiteral("id")),
              QStringLiteral(" and T.id in  (select id from dbo._GetRightRows ('O''Brien', 1))"));
    constraints.RightLevel = rlNone;
    // No rights add a condition that is always false, even with an empty alias.
    EXPECT_EQ(constraints.RowCondition({}, QStringLiteral("id")), QStringLiteral(" and 1 = 0"));
}

TEST_F(MetaLoad, LinkWithARightObjectCarriesItsRowRightsIntoTheCachedCopy) {
    Connection.Execute(
        QStringLiteral("UPDATE _columns SET LineRight_id = 105 WHERE object_id = 10601"));
    MetaRegistrator().Remove(QStringLiteral("Course"), TMetaClass::Dictionary);
    // Eviction happens only before the loop, so the first pass reads metadata and the second uses
    // the cache; both must carry the link's row rights.
    for (int load = 0; load < 2; ++load) {
        TDictionary rates(QStringLiteral("Course"));
        ASSERT_TRUE(rates.Table);
        auto* currency =
            dynamic_cast<TMetaLink*>(rates.Table->FindColumn(QStringLiteral("Currency_ID")));
        ASSERT_TRUE(currency);
        EXPECT_EQ(currency->LineRightId, 105);
        EXPECT_EQ(currency->Constraints.RightName, QStringLiteral("Currency")) << load;
        EXPECT_EQ(currency->Constraints.RightLevel, rlFull);
        EXPECT_TRUE(currency->Constraints.RowIDs.empty());
    }
    Connection.Execute(
        QStringLiteral("UPDATE _columns SET LineRight_id = 0 WHERE object_id = 10601"));
    // After clearing the right and evicting, a fresh load carries no right name; the last Remove
    // keeps this definition out of later tests.
    MetaRegistrator().Remove(QStringLiteral("Course"), TMetaClass::Dictionary);
    TDictionary without(QStringLiteral("Course"));
    auto* currency =
        dynamic_cast<TMetaLink*>(without.Table->FindColumn(QStringLiteral("Currency_ID")));
    ASSERT_TRUE(currency);
    EXPECT_EQ(currency->Constraints.RightName, QString());
    MetaRegistrator().Remove(QStringLiteral("Course"), TMetaClass::Dictionary);
}

TEST_F(MetaLoad, PrintSQLOptionPrintsOrReports) {
    // The program name is put first, as in a real argument list.
    const auto run = [this](QStringList arguments) {
        arguments.prepend(QStringLiteral("kavrel"));
        return RunPrintSQLOption(arguments, Generator, MetaGenerator);
    };
    const QString option = QStringLiteral("--print-sql");
    // Without the option the result is nullopt; the option alone gives 2, a known name 0, and an
    // unknown name or missing file 1.
    EXPECT_EQ(run({}), std::nullopt);
    EXPECT_EQ(run({option}), 2);
    EXPECT_EQ(run({option, Path, QStringLiteral("Currency")}), 0);
    EXPECT_EQ(run({option, Path, QStringLiteral("regNothing")}), 1);
    EXPECT_EQ(
        run({option, Dir.filePath(QStringLiteral("missing.mdb")), QStringLiteral("regEvent")}), 1);
}

// Same database, filled with generated demo data instead of the handwritten rows.
class DemoMetaLoad : public TBudgetDatabaseTest {
protected:
    void FillDatabase(jet::Database& database) override {
        FillDemoData(database, QDate(2026, 6, 30));
    }
};

TEST_F(DemoMetaLoad, EveryJournalAndDictionarySelectRunsOnTheDemoData) {
    ExpectSelectsRun(Connection.Database());
    TRegister journal(QStringLiteral("regDvizhenieDeneg"));
    // The demo data yields over 100 movement rows.
    EXPECT_GT(journal.OpenResult({}, false, false).RecordCount(), 100);
}
