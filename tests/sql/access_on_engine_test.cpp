// Runs the Access dialect's statements on the Jet engine against a database
// holding the framework tables (resources/database/framework.sql) and a small
// journal: operations on accounts whose counterpart is a person or a currency.
#include "platform/jet/database.h"
#include "sql/SQLGeneratorAccess.h"
#include "tests/sql/generator_fixture.h"
#include "tests/support/rows.h"
#include "tests/support/source_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Metadata of the journal regOper (object 60): Oper (30) is its root table,
// Account (40) hangs on the link Account_ID, the selector TargetType offers
// People (31) and Currency (32) to the link Target_ID.
const char* const JournalScript = R"(
CREATE TABLE Oper (id COUNTER PRIMARY KEY, [Sum] CURRENCY, Rate DOUBLE, Account_ID LONG,
    TargetType LONG, Target_ID LONG, Del LONG DEFAULT 0)
GO
CREATE TABLE Account (id COUNTER PRIMARY KEY, Name TEXT(50), Currency_ID LONG, Del LONG DEFAULT 0,
    Creator LONG, Editor LONG, DateCreate DATETIME, DateEdit DATETIME)
GO
CREATE TABLE Account_History (id LONG, Name TEXT(50), Currency_ID LONG, Del LONG,
    Creator LONG, Editor LONG, DateCreate DATETIME, DateEdit DATETIME)
GO
CREATE TABLE People (id COUNTER PRIMARY KEY, Name TEXT(50), Del LONG DEFAULT 0)
GO
CREATE TABLE Currency (id COUNTER PRIMARY KEY, Code TEXT(3), Del LONG DEFAULT 0)
GO
INSERT INTO People (id, Name) VALUES (1, 'Иван')
GO
INSERT INTO Currency (id, Code) VALUES (1, 'RUB')
GO
INSERT INTO Account (id, Name, Currency_ID, Creator, Editor) VALUES (1, 'Кошелёк', 1, 1, 2)
GO
INSERT INTO Account (id, Name, Currency_ID, Del) VALUES (2, 'Карта', 1, 1)
GO
INSERT INTO Account_History (id, Name, Currency_ID, Del, Creator, Editor)
    VALUES (1, 'Кошелёк', 1, 0, 2, 1)
GO
INSERT INTO Oper (id, [Sum], Rate, Account_ID, TargetType, Target_ID) VALUES (1, 100, 2, 1, 31, 1)
GO
INSERT INTO Oper (id, [Sum], Rate, Account_ID, TargetType, Target_ID) VALUES (2, 50, 1, 2, 32, 1)
GO
INSERT INTO Oper (id, [Sum], Rate) VALUES (3, 10, 1)
GO
INSERT INTO _users (id, Login, IsAdmin) VALUES (1, 'admin', True)
GO
INSERT INTO _users (id, Login, IsAdmin) VALUES (2, 'ivan', False)
GO
INSERT INTO _objects (id, Parent_ID, Name, LocalName, ObjectsTypes_id) VALUES (30, 0, 'Oper', 'Операции', 1)
GO
INSERT INTO _objects (id, Parent_ID, Name, LocalName, ObjectsTypes_id) VALUES (31, 0, 'People', 'Люди', 1)
GO
INSERT INTO _objects (id, Parent_ID, Name, LocalName, ObjectsTypes_id) VALUES (32, 0, 'Currency', 'Валюты', 1)
GO
INSERT INTO _objects (id, Parent_ID, Name, LocalName, ObjectsTypes_id) VALUES (40, 0, 'Account', 'Счета', 1)
GO
INSERT INTO _objects (id, Parent_ID, Name, LocalName, ObjectsTypes_id) VALUES (60, 0, 'regOper', 'Журнал', 4)
GO
INSERT INTO _objects (id, Parent_ID, Name, LocalName, ObjectsTypes_id) VALUES (70, 30, 'Report1', 'Отчёт', 11)
GO
INSERT INTO _tables (object_id, IsTree, HaveHistory, LineInfo, SelectOnlyChild) VALUES (30, False, False, '', False)
GO
INSERT INTO _tables (object_id, IsTree, HaveHistory, LineInfo, SelectOnlyChild) VALUES (31, False, False, '', False)
GO
INSERT INTO _tables (object_id, IsTree, HaveHistory, LineInfo, SelectOnlyChild) VALUES (32, False, False, '', False)
GO
INSERT INTO _tables (object_id, IsTree, HaveHistory, LineInfo, SelectOnlyChild) VALUES (40, False, True, 'Account.Name', False)
GO
INSERT INTO _objects (id, Parent_ID, Name, LocalName) VALUES (101, 30, 'Sum', 'Сумма')
GO
INSERT INTO _objects (id, Parent_ID, Name, LocalName) VALUES (102, 30, 'Total', 'Итого')
GO
INSERT INTO _objects (id, Parent_ID, Name, LocalName) VALUES (103, 30, 'Account_ID', 'Счёт')
GO
INSERT INTO _objects (id, Parent_ID, Name, LocalName) VALUES (104, 30, 'TargetType', 'Вид')
GO
INSERT INTO _objects (id, Parent_ID, Name, LocalName) VALUES (105, 30, 'Target_ID', 'Кому')
GO
INSERT INTO _objects (id, Parent_ID, Name, LocalName) VALUES (106, 30, 'Rate', 'Курс')
GO
INSERT INTO _objects (id, Parent_ID, Name, LocalName) VALUES (111, 31, 'Name', 'Имя')
GO
INSERT INTO _objects (id, Parent_ID, Name, LocalName) VALUES (121, 32, 'Code', 'Код')
GO
INSERT INTO _objects (id, Parent_ID, Name, LocalName) VALUES (141, 40, 'Name', 'Счёт')
GO
INSERT INTO _columns (object_id) VALUES (101)
GO
INSERT INTO _columns (object_id, IsCalc, CalcSQL) VALUES (102, True, 'Oper.Sum * Oper.Rate')
GO
INSERT INTO _columns (object_id, IsLink, Link_Table_ID) VALUES (103, True, 40)
GO
INSERT INTO _columns (object_id, IsSelector) VALUES (104, True)
GO
INSERT INTO _columns (object_id, IsLink, Selector_ID) VALUES (105, True, 104)
GO
INSERT INTO _columns (object_id) VALUES (106)
GO
INSERT INTO _columns (object_id) VALUES (111)
GO
INSERT INTO _columns (object_id) VALUES (121)
GO
INSERT INTO _columns (object_id) VALUES (141)
GO
INSERT INTO _SelectorsTables (Selector_id, Table_id) VALUES (104, 31)
GO
INSERT INTO _SelectorsTables (Selector_id, Table_id) VALUES (104, 32)
GO
INSERT INTO _Registers (object_id) VALUES (60)
GO
INSERT INTO _RegistersTables (id, Register_id, Table_id, Parent_id, Link_Column_ID) VALUES (1, 60, 30, 0, 0)
GO
INSERT INTO _RegistersTables (id, Register_id, Table_id, Parent_id, Link_Column_ID) VALUES (2, 60, 40, 1, 103)
GO
INSERT INTO _RegistersColumns (ID, RegisterTable_ID, Column_ID, Visible, Ord, Status) VALUES (1, 1, 101, True, 1, NULL)
GO
INSERT INTO _RegistersColumns (ID, RegisterTable_ID, Column_ID, Visible, Ord, Status) VALUES (2, 1, 102, True, 2, 1)
GO
INSERT INTO _RegistersColumns (ID, RegisterTable_ID, Column_ID, Visible, Ord, Status) VALUES (3, 1, 103, True, 3, 2)
GO
INSERT INTO _RegistersColumns (ID, RegisterTable_ID, Column_ID, Visible, Ord, Status) VALUES (4, 1, 105, True, 4, 3)
GO
INSERT INTO _RegistersColumns (ID, RegisterTable_ID, Column_ID, Visible, Ord, Status) VALUES (5, 1, 106, False, 5, 2)
GO
INSERT INTO _RegistersColumns (ID, RegisterTable_ID, Column_ID, Visible, Ord, Status) VALUES (6, 2, 141, True, 1, 0)
GO
INSERT INTO _RegistersColumnsUserSettings (RegisterColumn_ID, User_ID, Visible) VALUES (2, 1, True)
GO
INSERT INTO _RegistersColumnsUserSettings (RegisterColumn_ID, User_ID, Visible) VALUES (6, 1, False)
GO
INSERT INTO _Note (type_id, object_id, note_text, Creator) VALUES (30, 1, 'заметка', 2)
GO
INSERT INTO _ReportGroups (id, Object_ID, Name) VALUES (5, 30, 'Пакет')
GO
INSERT INTO _Reports (object_id) VALUES (70)
GO
INSERT INTO _ReportsGroups (Report_ID, Group_ID) VALUES (70, 5)
)";

// Each test builds its own Jet database in a fresh temporary directory and registers the Access
// generators as the current database's. Members are built in declaration order, so the generators
// exist before Registered passes their addresses to ConnectInfo, and Registered is destroyed
// first, clearing that registration before the generators go away.
class AccessOnEngine : public ::testing::Test {
protected:
    // The framework script must run first, because the journal script fills _users, _objects and
    // the other framework tables without creating them. A fatal failure here means the test body
    // is not run.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        const QString path = Dir.filePath(QStringLiteral("framework.mdb"));
        jet::Database::create(path);
        Db.open(path);
        Db.executeScript(ReadSourceFile(QStringLiteral("resources/database/framework.sql")));
        Db.executeScript(QString::fromUtf8(JournalScript));
    }

    // Binds object_id only when a value is passed. The default QVariant is invalid, so statements
    // without that parameter run unbound.
    Rows Query(const QString& sql, const QVariant& objectId = {}) {
        jet::Statement statement = Db.prepare(sql);
        if (objectId.isValid())
            statement.bind(QStringLiteral("object_id"), objectId);
        return SelectRows(statement);
    }

    // Reads one named column over all rows as plain text, in the order the statement returns them.
    // An unknown name gives a negative index, which is reported as a failure naming the column.
    QStringList Column(const QString& sql, const QString& name) {
        jet::Statement statement = Db.prepare(sql);
        const int index = statement.columnIndex(name);
        EXPECT_GE(index, 0) << name.toStdString();
        QStringList values;
        while (statement.next())
            values << statement.plainText(index);
        return values;
    }

    // Declared before Db, so the open database is destroyed before the directory and its file are
    // removed.
    QTemporaryDir Dir;
    jet::Database Db;
    TSQLGeneratorAccess Generator;
    TSQLGeneratorAccessMD MetaGenerator;
    TRegisteredGenerators Registered{&Generator, &MetaGenerator};
};

// Builds "<sql> where <marker> <condition>", with the condition's block comments removed by
// CleanSQL. The Access marker "'Filter'<>'' and " compares two constant texts and is always true,
// so the condition alone decides which rows pass.
QString WithFilter(const TSQLGenerator& generator, const QString& sql, const QString& filter) {
    return sql + QStringLiteral(" where ") + generator.FilterMarker() + u' ' +
           generator.CleanSQL(filter);
}

} // namespace

// Each row holds ID, Del, Total, Sum, Account_ID, the selector's name, the target and the
// account's name. In operation 1, Sum 100 times Rate 2 gives 200, type 31 reads 'Люди' and target
// 1 is 'Иван'. Operation 2 has type 32, so it shows the code 'RUB'. Operation 3 has no links, so
// its joined values are NULL.
TEST_F(AccessOnEngine, RegisterSelectReadsTheJournal) {
    TOperRegister journal;
    const QString sql = Generator.BuildRegisterSelect(journal.Root, false);
    const Rows expected = {
        {"1", "0", "200", "100", "1", "Люди", "Иван", "Кошелёк"},
        {"2", "0", "50", "50", "2", "Валюты", "RUB", "Карта"},
        {"3", "0", "10", "10", "NULL", "NULL", "NULL", "NULL"},
    };
    // The generated select has no order of its own.
    EXPECT_EQ(Query(sql + QStringLiteral(" order by [Table_0].ID")), expected);
    // All three operations come back, the one without an account too, because every link is a left
    // join.
    EXPECT_EQ(Column(sql, QStringLiteral("Account_ID*Name")).size(), 3);

    TResultIDs ids;
    ids.Add(1);
    // The upper-case pattern still matches 'Кошелёк', so only operation 1 passes.
    const QString like = Generator.LikeCondition(QStringLiteral("[Table_1].[Name]"),
                                                 QStringLiteral("КОШ"), false, false, false);
    EXPECT_EQ(Column(WithFilter(Generator, sql, like), QStringLiteral("ID")), QStringList{"1"});
    // With both flags set, only operation 2 passes. Account 1 is in the list, and operation 3's
    // NULL account does not match either.
    const QString inList =
        Generator.InListCondition(QStringLiteral("[Table_0].[Account_ID]"), ids, true, true);
    EXPECT_EQ(Column(WithFilter(Generator, sql, inList), QStringLiteral("ID")), QStringList{"2"});

    const QString typed = Generator.LikeCondition(QStringLiteral("[Table_1].[Name]"),
                                                  QStringLiteral("x/*"), true, false, false);
    EXPECT_EQ(Column(WithFilter(Generator, sql, typed), QStringLiteral("ID")),
              (QStringList{"1", "2"}));
}

// The flags of BuildTableSelect work as follows in this test. (false, false, true) drops rows
// whose Del is set, (false, true, false) keeps them, and (true, false, false) reads
// Account_History with the creator's and editor's logins.
TEST_F(AccessOnEngine, TableAndDictionarySelectsRun) {
    TAccountDictionary dictionary;
    // Drops the entry at index 1, the calculated Rest, whose join needs a Rests table that the
    // script never creates. The link Currency_ID stays.
    dictionary.Table.Columns.erase(dictionary.Table.Columns.begin() + 1);
    // Only account 1 passes the Del filter, so 'RUB' appears once, taken through the currency's
    // LineInfo.
    EXPECT_EQ(Column(Generator.BuildTableSelect(dictionary.Table, false, false, true),
                     QStringLiteral("Currency_ID@INF")),
              QStringList{"RUB"});
    EXPECT_EQ(Query(Generator.BuildTableSelect(dictionary.Table, false, true, false)).size(), 2u);
    // The one history row has Creator 2, whose login is 'ivan'.
    EXPECT_EQ(Column(Generator.BuildTableSelect(dictionary.Table, true, false, false),
                     QStringLiteral("Creator@SYS")),
              QStringList{"ivan"});
    // With LineInfo set, the display is the account's name. The first flag false leaves out the
    // deleted 'Карта', and the next call, with that flag true, lists both accounts.
    dictionary.Table.LineInfo = QStringLiteral("Account.Name");
    EXPECT_EQ(Column(Generator.BuildDictionarySelect(dictionary.Table, false, false),
                     QStringLiteral("Name")),
              QStringList{"Кошелёк"});
    EXPECT_EQ(Query(Generator.BuildDictionarySelect(dictionary.Table, true, false)).size(), 2u);
}

// The label ends on the day before the period's end. An end of 01.02.2024 therefore prints
// 2024.01.31, while DateTo keeps 2024-02-01. An empty end gives NULL in DateTo and nothing after
// the dash.
TEST_F(AccessOnEngine, PeriodListRuns) {
    const Rows expected = {
        {"2024.01.01 - 2024.01.31", "2024-01-01 00:00:00", "2024-02-01 00:00:00"},
        {"2024.02.01 - ", "2024-02-01 00:00:00", "NULL"},
    };
    EXPECT_EQ(Query(Generator.PeriodListSQL({"01.01.2024", "01.02.2024"}, {"01.02.2024", ""})),
              expected);
    // The engine reads the time back as 14:30. Selecting the single _Objects row with id 30 makes
    // the value appear exactly once.
    EXPECT_EQ(Query(QStringLiteral("select ") +
                    Generator.FormatDate(QDateTime(QDate(2024, 12, 31), QTime(14, 30))) +
                    QStringLiteral(" from _Objects where id = 30")),
              (Rows{{"2024-12-31 14:30:00"}}));
}

TEST_F(AccessOnEngine, RegisterMetadataStatementsRun) {
    const Rows header = Query(MetaGenerator.RegisterHeaderSQL(1, QStringLiteral("regOper")));
    ASSERT_EQ(header.size(), 1u);
    // Register 60's tables are Oper as the root (register table 1) and Account under the link
    // Account_ID (register table 2).
    EXPECT_EQ(Column(MetaGenerator.RegisterTablesSQL(60), QStringLiteral("Reg_Table_ID")),
              QStringList({"1", "2"}));
    // Sorting by register column ID lines the flags up with register columns 1 to 6.
    const QString columns =
        MetaGenerator.RegisterColumnsSQL(1, 60) + QStringLiteral(" order by rc.ID");
    // Status NULL/0 defaults to shown, 1 follows the user's "shown", 2 always,
    // 3 never, a hidden column never; the user hid the account's name.
    EXPECT_EQ(Column(columns, QStringLiteral("VisibleInFilter")),
              QStringList({"1", "1", "1", "0", "0", "0"}));
    EXPECT_EQ(Column(MetaGenerator.SelectorColumnsSQL(60), QStringLiteral("Name")).size(), 2);
    // Register column 1 belongs to register table 1 and column 101. Its NULL Status comes back as
    // 0.
    EXPECT_EQ(Query(MetaGenerator.RegisterColumnStatusSQL(1, 101)), (Rows{{"1", "0"}}));
    // _SelectorsTables offers People and Currency to selector 104, so two local names come back.
    EXPECT_EQ(Column(MetaGenerator.SelectorTableListSQL(104), QStringLiteral("LocalName")).size(),
              2);
    // User 1 has settings for register columns 2 and 6, both on tables of register 60, so both
    // rows are deleted.
    EXPECT_EQ(Db.execute(MetaGenerator.DeleteUserColumnSettingsSQL(1, 60)), 2);
}

TEST_F(AccessOnEngine, DictionaryMetadataStatementsRun) {
    EXPECT_EQ(Query(MetaGenerator.DictionaryHeaderSQL(1, QStringLiteral("Account"))).size(), 1u);
    EXPECT_EQ(Query(MetaGenerator.SingleTableSQL(40)).size(), 1u);
    // Oper's columns are the objects 101 to 106, all of them with parent 30.
    EXPECT_EQ(Query(MetaGenerator.TableColumnsSQL(30)).size(), 6u);
    // Oper's six columns, the account's name and the names of both selectable tables.
    EXPECT_EQ(Query(MetaGenerator.DictionaryColumnsSQL(30)).size(), 9u);
    // Only column 103 names a link table (40, 'Счета'). The link 105 reaches its tables through
    // the selector and names no link table, so it adds nothing.
    EXPECT_EQ(Column(MetaGenerator.LinkTablesSQL(30), QStringLiteral("LocalName")),
              QStringList{"Счета"});
}

TEST_F(AccessOnEngine, SessionAndReportStatementsRun) {
    // The Access text ends in "WHERE 1 = 0", so no login has menu items.
    EXPECT_TRUE(Query(MetaGenerator.MenuItemsSQL(QStringLiteral("kavrel"))).empty());
    // Max over SWITCH folds the two users' rows into one row: the Creator's login, then the
    // Editor's.
    EXPECT_EQ(Query(MetaGenerator.CreatorEditorSQL(1, 2)), (Rows{{"admin", "ivan"}}));
    // With id 0 the user is found by login, and 'IVAN' still finds 'ivan'. With a non-zero id the
    // login is not read, so an empty login still gives 'admin'.
    EXPECT_EQ(Column(MetaGenerator.UserSQL(0, QStringLiteral("IVAN")), QStringLiteral("id")),
              QStringList{"2"});
    EXPECT_EQ(Column(MetaGenerator.UserSQL(1, {}), QStringLiteral("Login")), QStringList{"admin"});
    // The statement excludes four object types by number. The journal's objects are of other
    // types, so rows remain.
    EXPECT_FALSE(Query(MetaGenerator.ObjectRightsSQL(1)).empty());
    // The Access text is a constant row, whatever object and user are passed.
    EXPECT_EQ(Query(MetaGenerator.RightInfoSQL(30, 1)), (Rows{{"2", "1", "NULL"}}));
    EXPECT_EQ(Column(MetaGenerator.NotesSQL(30, 1), QStringLiteral("UserName")),
              QStringList{"ivan"});
    // Rows sort by type: first group 5 of object 30, then the fixed separator row, then report 70,
    // whose parent is 30.
    EXPECT_EQ(Column(MetaGenerator.ReportsMenuSQL(30), QStringLiteral("tbiName")),
              QStringList({"tbiGroup5", "tbiSep9559", "tbiReport70"}));
    // Left unbound, :object_id selects no report. Bound to 70, the one report comes back.
    EXPECT_EQ(Column(MetaGenerator.ReportsOfObjectSQL(), QStringLiteral("Name")).size(), 0);
    EXPECT_EQ(Query(MetaGenerator.ReportsOfObjectSQL(), 70).size(), 1u);
    // Report 70's only group is 5, and group 5 belongs to object 30, so exactly that one link is
    // deleted.
    EXPECT_EQ(Db.execute(MetaGenerator.DeleteReportGroupsSQL(70, 30)), 1);
    // The template's three %d fill Creator, Object_ID and User_ID, in that order. Here creator 1
    // gives user 2 a right on object 30.
    EXPECT_EQ(Db.execute(QString::asprintf(MetaGenerator.InsertRightSQL().toLatin1().constData(), 1,
                                           30, 2)),
              1);
}

// The selector link's display switches on TargetType. Type 31 shows the person 'Иван', type 32
// shows the code 'RUB', and operation 3, which has no type, shows NULL.
TEST_F(AccessOnEngine, TableSelectWithASelectorLinkRuns) {
    TOperRegister journal;
    journal.Root.LocalName = QStringLiteral("Операции");
    const QString sql = Generator.BuildTableSelect(journal.Root, false, false, false);
    EXPECT_EQ(Column(sql, QStringLiteral("Target_ID@INF")), QStringList({"Иван", "RUB", "NULL"}));
}
