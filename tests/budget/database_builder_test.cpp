/*
 * Exercises CreateBudgetDatabase and FillDemoData against real Jet files in a temporary folder.
 * The fixture's Create builds a file, reopens the shared jet::Database on it and returns its path.
 * Value reads one scalar back as text, so every test creates a file and then queries it. The tests
 * cover the table set, the fixed rows, and the refusal to overwrite an existing file or write into
 * a missing folder. They also check that the demo year follows the movement rules and comes out
 * identical when rebuilt for the same end date.
 */
#include "budget/database_builder.h"

#include "budget/demo_data.h"
#include "platform/jet/database.h"
#include "tests/support/rows.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// folder_ is a QTemporaryDir, which removes itself with the fixture, so each test's files go away
// afterwards. database_ is shared by all calls: after a second Create, queries see only the newer
// file.
class DatabaseBuilderTest : public ::testing::Test {
protected:
    // If CreateBudgetDatabase throws, the exception leaves before database_ is closed, so the
    // connection stays on the previous file. content defaults to an empty database.
    QString Create(const QString& name, TDatabaseContent content = TDatabaseContent::Empty) {
        const QString path = folder_.filePath(name);
        CreateBudgetDatabase(path, content);
        database_.close();
        database_.open(path);
        return path;
    }

    QString Value(const QString& sql) {
        // Every result comes back as text, so numbers, booleans and dates are compared as the
        // engine renders them.
        return SelectValue(database_, sql, QStringLiteral("no row"));
    }

    QTemporaryDir folder_;
    jet::Database database_;
};

TEST_F(DatabaseBuilderTest, NewDatabaseHoldsEveryTableTheProgramReads) {
    Create(QStringLiteral("Data.mdb"));
    const QStringList tables = database_.tableNames();
    // Names are compared without regard to case. Each missing table is reported by the name
    // streamed after the check.
    for (const char* name : {"_objects",
                             "_ObjectsTypes",
                             "_Configuration",
                             "_tables",
                             "_columns",
                             "_ColumnAutoGenerate",
                             "_SelectorsTables",
                             "_Registers",
                             "_RegistersTables",
                             "_RegistersColumns",
                             "_RegistersColumnsUserSettings",
                             "_Right_Objects",
                             "_Right_Object_Line",
                             "_Right_Objects_Filters",
                             "_Forms",
                             "_FormClasses",
                             "_MenuItems",
                             "_procedures",
                             "_users",
                             "_usergroups",
                             "_GlobalOptions",
                             "_FilterData",
                             "_RegistersFilters",
                             "_RegisterView",
                             "_UserView",
                             "_Note",
                             "_Images",
                             "_Files",
                             "_HelpDesk",
                             "_LegendColors",
                             "_ConstraintByColumn",
                             "_ColumnsTypes",
                             "_Reports",
                             "_ReportGroups",
                             "_ReportsGroups",
                             "_Indicators",
                             "_IndicatorUsers",
                             "_IndicatorsHidden",
                             "_ConfirmLevels",
                             "_ConfirmLevelStatuses",
                             "_ConfirmLevelUsers",
                             "_Confirms",
                             "_ConfirmStatuses",
                             "DvizhenieDeneg",
                             "TypeOper",
                             "GroupBudget",
                             "Account",
                             "People",
                             "Currency",
                             "Course",
                             "Events",
                             "TypeEvent"})
        EXPECT_TRUE(tables.contains(QString::fromLatin1(name), Qt::CaseInsensitive)) << name;
}

TEST_F(DatabaseBuilderTest, NewDatabaseHoldsTheFixedRows) {
    Create(QStringLiteral("Data.mdb"));
    EXPECT_EQ(Value(QStringLiteral("SELECT PlusMinus FROM TypeOper WHERE id = 2")),
              QStringLiteral("-1"));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Currency WHERE id = 12")),
              QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM TypeEvent WHERE id = 3")),
              QStringLiteral("1"));
    // Each direction has its type, booked to a root article; the transfer
    // type and its article are both named "Перемещение".
    for (const char* sign : {"1", "-1", "0"}) {
        EXPECT_EQ(Value(QStringLiteral("SELECT IIF(G.Parent_ID IS NULL, 'root', 'child') FROM "
                                       "TypeOper T INNER JOIN GroupBudget G ON G.id = "
                                       "T.GroupBudget_ID WHERE T.PlusMinus = %1")
                            .arg(QLatin1String(sign))),
                  QStringLiteral("root"))
            << sign;
    }
    EXPECT_EQ(
        Value(QStringLiteral("SELECT T.Name & '/' & G.Name FROM TypeOper T INNER JOIN "
                             "GroupBudget G ON G.id = T.GroupBudget_ID WHERE T.PlusMinus = 0")),
        QStringLiteral("Перемещение/Перемещение"));
    // Jet stores a true Yes/No value as -1, hence the expected "-1".
    EXPECT_EQ(Value(QStringLiteral("SELECT IsAdmin FROM _users WHERE Login = 'ADMIN' AND Del = 0")),
              QStringLiteral("-1"));
    // The query at 338 matches Login = 'ADMIN', while this one reads back 'admin': Jet string
    // comparison ignores case, so both find the same user.
    EXPECT_EQ(Value(QStringLiteral("SELECT U.Login FROM _users U WHERE U.id IN (SELECT I FROM "
                                   "_GlobalOptions WHERE Name LIKE 'idUserDefault')")),
              QStringLiteral("admin"));
}

// A file that already exists must survive byte for byte. A path inside missing folders must throw
// and must not leave a file behind.
TEST_F(DatabaseBuilderTest, ExistingFileIsNeverTouchedAndFailuresLeaveNoFile) {
    const QString path = folder_.filePath(QStringLiteral("mine.mdb"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("my notes");
    file.close();
    EXPECT_THROW(CreateBudgetDatabase(path), jet::Error);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("my notes"));

    const QString nowhere = folder_.filePath(QStringLiteral("no/such/folder/Data.mdb"));
    EXPECT_THROW(CreateBudgetDatabase(nowhere), jet::Error);
    EXPECT_FALSE(QFile::exists(nowhere));
}

TEST_F(DatabaseBuilderTest, DemoYearIsConsistentAndRepeatable) {
    Create(QStringLiteral("Demo.mdb"));
    // The fixed end date makes the results repeatable. The movements span 2024-07-01 to
    // 2025-06-30, which is 365 days, since February 2025 has 28 days; that matches the
    // per-currency rate counts below.
    FillDemoData(database_, QDate(2025, 6, 30));
    const QString movements = QStringLiteral("SELECT COUNT(*), SUM(Summa) FROM DvizhenieDeneg");
    EXPECT_GT(Value(QStringLiteral("SELECT COUNT(*) FROM DvizhenieDeneg")).toInt(), 400);
    // Every row follows the direction rule of its type.
    EXPECT_EQ(
        Value(QStringLiteral(
            "SELECT COUNT(*) FROM DvizhenieDeneg D INNER JOIN TypeOper T ON T.id = "
            "D.TypeOper_ID WHERE NOT ((T.PlusMinus = 1 AND D.AccountFrom IS NULL AND "
            "D.AccountTo IS NOT NULL) OR (T.PlusMinus = -1 AND D.AccountTo IS NULL AND "
            "D.AccountFrom IS NOT NULL) OR (T.PlusMinus = 0 AND D.AccountFrom <> D.AccountTo))")),
        QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("SELECT MIN([Date]) FROM DvizhenieDeneg")),
              QStringLiteral("2024-07-01 00:00:00"));
    EXPECT_EQ(Value(QStringLiteral("SELECT MAX([Date]) FROM DvizhenieDeneg")),
              QStringLiteral("2025-06-30 00:00:00"));
    // A rate for each day of the two foreign currencies; roubles have none.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Course WHERE Currency_ID = 13")),
              QStringLiteral("365"));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Course WHERE Currency_ID = 14")),
              QStringLiteral("365"));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Course WHERE Currency_ID = 12")),
              QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM DvizhenieDeneg WHERE Currency_ID <> 12")),
              QStringLiteral("12"));
    // The debt lent comes back in full.
    EXPECT_EQ(Value(QStringLiteral("SELECT SUM(IIF(G.Name = 'Дал в долг', -Summa, Summa)) FROM "
                                   "DvizhenieDeneg D INNER JOIN GroupBudget G ON G.id = "
                                   "D.GroupBudget_ID WHERE D.People_ID = (SELECT id FROM People "
                                   "WHERE Name = 'Сергей Петров')")),
              QStringLiteral("0"));

    // first holds the count and the sum of all movements. Rebuilding into Again.mdb with the same
    // end date must give the same text, which shows the fill depends only on that date.
    const QString first = Value(movements);
    Create(QStringLiteral("Again.mdb"));
    FillDemoData(database_, QDate(2025, 6, 30));
    EXPECT_EQ(Value(movements), first);
}

TEST_F(DatabaseBuilderTest, DemoDatabaseFromTheBuilderEndsToday) {
    Create(QStringLiteral("Today.mdb"), TDatabaseContent::Demo);
    // Built through the builder's Demo option, the data ends on the current date. Jet renders the
    // date with a midnight time, so the expected text carries 00:00:00.
    EXPECT_EQ(Value(QStringLiteral("SELECT MAX([Date]) FROM Course")),
              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
}

} // namespace
