// Jet's value semantics: booleans, NULL rules, operators, text comparison,
// dates, functions, names and result types.
#include "jet_fixture.h"

#include <QRegularExpression>

#include <ctime>

namespace {

// SetUp adds the tables of tests/fixtures/semantics.sql to the fixture's database. The cases below
// expect One to hold one row with Num 7, Name Ёлка, Amount 5 and Born 2024-12-31 10:30.
class SemanticsTest : public JetDatabaseTest {
protected:
    void SetUp() override {
        JetDatabaseTest::SetUp();
        runScript(QStringLiteral("tests/fixtures/semantics.sql"));
    }
    // The expression is placed in a SELECT over One, so column names in it resolve against that
    // table's row.
    QString eval(const QString& expression) { return value("SELECT " + expression + " FROM One"); }
};

// An expression and the text value() is expected to give for it; a NULL result is given as the
// word NULL.
struct Case {
    const char* expression;
    const char* expected;
};

// True is -1, and NOT, AND and OR work bitwise on numbers: NOT 0 = -1, NOT 1 = -2, 5 AND 3 = 1
// (101 with 011), 5 OR 3 = 7. The + operator turns NULL into NULL, while & treats a single NULL as
// empty text, and 1 & 2 joins into 12. -2 ^ 2 = -4 shows that ^ binds tighter than the sign.
const Case valueCases[] = {
    // booleans and logic
    {"True", "-1"},
    {"False", "0"},
    {"1 = 1", "-1"},
    {"1 = 2", "0"},
    {"NULL = 1", "NULL"},
    {"NOT 0", "-1"},
    {"NOT 1", "-2"},
    {"NOT True", "0"},
    {"NOT (1 = 1)", "0"},
    {"5 AND 3", "1"},
    {"5 OR 3", "7"},
    {"True AND False", "0"},
    {"True OR NULL", "-1"},
    {"False AND NULL", "0"},
    {"True XOR True", "0"},
    {"Flag", "-1"},
    // NULL, + and &
    {"NULL + 1", "NULL"},
    {"'a' + 'b'", "ab"},
    {"'a' + NULL", "NULL"},
    {"'a' & NULL", "a"},
    {"NULL & NULL", "NULL"},
    {"1 & 2", "12"},
    {"Name & '!'", "Ёлка!"},
    // IIF and SWITCH
    {"IIF(NULL, 1, 2)", "2"},
    {"IIF(1 = 2, 1)", "NULL"},
    {"IIF(Num > 5, 'big', 'small')", "big"},
    {"SWITCH(Num = 1, 'one', Num = 7, 'seven')", "seven"},
    {"SWITCH(False, 1)", "NULL"},
    {"Nz(NULL, 3)", "3"},
    {"IsNull(NULL)", "-1"},
    {"IsNull(Num)", "0"},
    // arithmetic
    {"7 / 2", "3.5"},
    {"6 / 3", "2"},
    {"Num / Num", "1"},
    {"7 \\ 2", "3"},
    {"7 MOD 3", "1"},
    {"2 ^ 3", "8"},
    {"-2 ^ 2", "-4"},
    {"0.1 + 0.2", "0.3"},
    {"Amount * 3", "15"},
    // text comparison ignores case in every alphabet, on expressions too
    {"'abc' = 'ABC'", "-1"},
    {"'ёлка' = 'ЁЛКА'", "-1"},
    {"Name = 'ЁЛКА'", "-1"},
    {"LTrim(RTrim('  Яблоко ')) = 'яблоко'", "-1"},
    {"IIF(True, 'Груша') = 'ГРУША'", "-1"},
    {"'а' < 'Б'", "-1"},
    {"'аб' < 'АБВ'", "-1"},
    {"'абв' < 'абГ'", "-1"},
    {"'Ёж' > 'ёж'", "0"},
    // LIKE with Jet's wildcards
    {"'Яблоко' LIKE 'я%'", "-1"},
    {"'abc' LIKE 'a_c'", "-1"},
    {"'abc' LIKE '[a-b]bc'", "-1"},
    {"'xbc' LIKE '[!x]bc'", "0"},
    {"'ЁЛКА' LIKE '%лк%'", "-1"},
    {"Name NOT LIKE 'Ё%'", "0"},
    // dates
    {"#12/31/2024#", "2024-12-31 00:00:00"},
    {"#2024-01-05 10:20:30#", "2024-01-05 10:20:30"},
    {"CDate('31.12.2024')", "2024-12-31 00:00:00"},
    {"Born + 1", "2025-01-01 10:30:00"},
    {"Born - #12/30/2024#", "1.4375"},
    {"DateAdd('m', 1, #1/31/2024#)", "2024-02-29 00:00:00"},
    {"DateAdd('d', -1, Born)", "2024-12-30 10:30:00"},
    {"DateDiff('d', #1/1/2024#, #3/1/2024#)", "60"},
    {"DateDiff('m', #12/31/2023#, #1/1/2024#)", "1"},
    {"DateSerial(2024, 13, 1)", "2025-01-01 00:00:00"},
    {"Year(Born)", "2024"},
    {"Month(Born)", "12"},
    {"Day(Born)", "31"},
    {"Hour(Born)", "10"},
    {"Weekday(#12/29/2024#)", "1"},
    {"Born > #12/31/2024#", "-1"},
    {"Born > '31.12.2024'", "-1"},
    {"Format(Born, 'yyyy.mm.dd')", "2024.12.31"},
    {"Format(Born, 'dd.mm.yyyy hh:nn')", "31.12.2024 10:30"},
    {"Format(1234.5, '0.00')", "1234,50"},
    {"Year(Date()) = Year(Now())", "-1"},
    {"NOW > #1/1/2020#", "-1"},
    // conversions and text functions
    {"CStr(5)", "5"},
    {"'tbi' + CStr(id)", "tbi1"},
    {"CLng(2.5)", "2"},
    {"CLng(3.5)", "4"},
    {"CInt('7')", "7"},
    {"CDbl('2,5')", "2.5"},
    {"CCur(1.23456)", "1.2346"},
    {"CBool(5)", "-1"},
    {"Len(Name)", "4"},
    {"Left('abcdef', 2)", "ab"},
    {"Right('abcdef', 2)", "ef"},
    {"Mid('abcdef', 2, 3)", "bcd"},
    {"UCase(Name)", "ЁЛКА"},
    {"LCase('ABC')", "abc"},
    {"InStr('abcABC', 'C')", "3"},
    {"InStr(4, 'abcABC', 'a')", "4"},
    {"Trim('  a  ')", "a"},
    {"Round(2.5)", "2"},
    {"Round(3.5)", "4"},
    {"Round(1.005, 2)", "1"},
    {"Int(-2.5)", "-3"},
    {"Fix(-2.5)", "-2"},
    {"Abs(-3)", "3"},
    {"Val('12.5abc')", "12.5"},
    {"Note", "123"},
};

TEST_F(SemanticsTest, ExpressionsGiveJetValues) {
    for (const Case& c : valueCases) {
        try {
            EXPECT_EQ(eval(QString::fromUtf8(c.expression)), QString::fromUtf8(c.expected))
                << c.expression;
        } catch (const jet::Error& error) {
            ADD_FAILURE() << c.expression << ": " << error.message().toStdString();
        }
    }
}

TEST_F(SemanticsTest, DivisionByZeroIsAnError) {
    for (const char* expression : {"1 / 0", "Num / 0", "Num / (Num - 7)", "5 \\ 0", "5 MOD 0"}) {
        try {
            eval(QString::fromUtf8(expression));
            ADD_FAILURE() << expression;
        } catch (const jet::Error& error) {
            // The whole message is compared, not a fragment.
            EXPECT_EQ(error.message(), QStringLiteral("Деление на ноль")) << expression;
        }
    }
}

TEST_F(SemanticsTest, ErrorsNameTheConstructAndItsPosition) {
    struct ErrorCase {
        const char* sql;
        const char* fragment;
        int position;
    };
    // Positions count characters from 1. Nope starts at 8, after the seven characters of "SELECT
    // ". Missing starts at 15, and the CDate error at 14, the quote that opens its argument. An
    // unknown function is named in upper case, and id is ambiguous because both One and Words have
    // it.
    const ErrorCase cases[] = {
        {"SELECT FROM One", "Синтаксическая ошибка", 8},
        {"SELECT Nope FROM One", "«Nope»", 8},
        {"SELECT o.Nope FROM One AS o", "«o.Nope»", 8},
        {"SELECT 1 FROM Missing", "«Missing»", 15},
        {"SELECT Foo(1) FROM One", "«FOO»", 8},
        {"SELECT TOP 10 PERCENT * FROM One", "TOP ... PERCENT", 23},
        {"SELECT id FROM One, Words", "«id»", 8},
        {"SELECT 'abc FROM One", "незакрытая строка", 8},
        {"SELECT IIF(1) FROM One", "IIF", 8},
        {"SELECT CDate('31.13.2024') FROM One", "не является датой", 14},
    };
    for (const ErrorCase& c : cases) {
        try {
            rows(QString::fromUtf8(c.sql));
            ADD_FAILURE() << c.sql;
        } catch (const jet::Error& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.fragment)))
                << c.sql << ": " << error.message().toStdString();
            // The position is both a field of the error and part of its text.
            EXPECT_EQ(error.position(), c.position) << c.sql;
            EXPECT_TRUE(error.message().contains(QStringLiteral("позиция %1").arg(c.position)))
                << c.sql;
        }
    }
}

TEST_F(SemanticsTest, DeepNestingIsRefusedNotOverflowingTheStack) {
    // Builds 5000 levels each of parentheses, of a + chain and of NOT.
    QString parentheses = QString(5000, u'(') + "1" + QString(5000, u')');
    QString chain = QStringLiteral("1") + QStringLiteral(" + 1").repeated(5000);
    for (const QString& expression :
         {parentheses, chain, QStringLiteral("NOT ").repeated(5000) + "1"}) {
        try {
            eval(expression);
            ADD_FAILURE() << expression.left(20).toStdString();
        } catch (const jet::Error& error) {
            // Either wording is accepted; what matters is a jet::Error rather than a crash.
            EXPECT_TRUE(error.message().contains(u"вложенность") ||
                        error.message().contains(u"сложное"))
                << error.message().toStdString();
        }
    }
    // 100 levels still work, so the limit lies between 100 and 5000.
    EXPECT_EQ(eval(QString(100, u'(') + "2" + QString(100, u')')), QStringLiteral("2"));
}

// Chains that people and generated filters write: long ones must run.
TEST_F(SemanticsTest, LongChainsOfOneOperatorRun) {
    // 120 terms, Num = 0 through Num = 119. Only Num = 7 holds, so OR gives true and one row,
    // while AND gives none.
    QStringList terms;
    for (int i = 0; i < 120; ++i)
        terms << QStringLiteral("Num = %1").arg(i);
    EXPECT_EQ(eval(terms.join(" OR ")), QStringLiteral("-1"));
    EXPECT_EQ(value("SELECT Count(*) FROM One WHERE " + terms.join(" OR ")), QStringLiteral("1"));
    EXPECT_EQ(value("SELECT Count(*) FROM One WHERE " + terms.join(" AND ")), QStringLiteral("0"));
    EXPECT_EQ(eval(QStringLiteral("1") + QStringLiteral(" + 1").repeated(150)),
              QStringLiteral("151"));
    // 100 minus 150 ones is -50, so a long chain of - is still taken from the left.
    EXPECT_EQ(eval(QStringLiteral("100") + QStringLiteral(" - 1").repeated(150)),
              QStringLiteral("-50"));
    EXPECT_EQ(eval(QStringLiteral("Name") + QStringLiteral(" + 'ы'").repeated(150)),
              QStringLiteral("Ёлка") + QStringLiteral("ы").repeated(150));
    EXPECT_EQ(eval(QStringLiteral("1") + QStringLiteral(" * 1").repeated(150)),
              QStringLiteral("1"));
    // 150 NOTs cancel in pairs and keep the row; 151 invert the comparison and drop it.
    EXPECT_EQ(
        value("SELECT Count(*) FROM One WHERE " + QStringLiteral("NOT ").repeated(150) + "Num = 7"),
        QStringLiteral("1"));
    EXPECT_EQ(
        value("SELECT Count(*) FROM One WHERE " + QStringLiteral("NOT ").repeated(151) + "Num = 7"),
        QStringLiteral("0"));
    // Bitwise NOT applied an even number of times gives back 7.
    EXPECT_EQ(eval(QStringLiteral("NOT ").repeated(150) + "Num"), QStringLiteral("7"));
    // Grouping of mixed operators is kept.
    EXPECT_EQ(eval("10 - (2 - 1) - 3"), QStringLiteral("6"));
    EXPECT_EQ(eval("(1 = 0 OR 1 = 1) AND 1 = 0"), QStringLiteral("0"));
}

// What SQLite itself refuses is told in Russian.
TEST_F(SemanticsTest, EngineLimitsAreToldInRussian) {
    // 2100 result columns and 600 UNION ALL members, each large enough that SQLite refuses the
    // statement.
    QStringList columns;
    for (int i = 0; i < 2100; ++i)
        columns << QStringLiteral("%1 AS C%1").arg(i);
    QStringList members;
    for (int i = 0; i < 600; ++i)
        members << QStringLiteral("SELECT %1 FROM One").arg(i);
    for (const QString& sql :
         {"SELECT " + columns.join(", ") + " FROM One", members.join(" UNION ALL ")}) {
        try {
            rows(sql);
            ADD_FAILURE() << sql.left(40).toStdString();
        } catch (const jet::Error& error) {
            EXPECT_TRUE(
                error.message().contains(QStringLiteral("слишком много"), Qt::CaseInsensitive))
                << error.message().toStdString();
            // A run of four lower-case Latin letters would mean SQLite's own text passed through
            // untranslated.
            EXPECT_FALSE(error.message().contains(QRegularExpression("[a-z]{4}")))
                << error.message().toStdString();
        }
    }
}

// "Ё" is a letter of its own between "Е" and "Ж", case ignored.
TEST_F(SemanticsTest, YoSortsBetweenYeAndZhe) {
    // GO lines split the script into single statements, and the index is built after the rows.
    db.executeScript("CREATE TABLE Ru (Word TEXT(20))\nGO\n"
                     "INSERT INTO Ru (Word) VALUES ('ёж')\nGO\n"
                     "INSERT INTO Ru (Word) VALUES ('Жук')\nGO\n"
                     "INSERT INTO Ru (Word) VALUES ('яма')\nGO\n"
                     "INSERT INTO Ru (Word) VALUES ('Ель')\nGO\n"
                     "INSERT INTO Ru (Word) VALUES ('Ёлка')\nGO\n"
                     "INSERT INTO Ru (Word) VALUES ('ежи')\nGO\n"
                     "CREATE INDEX ByWord ON Ru (Word)");
    QStringList order;
    for (const QStringList& row : rows("SELECT Word FROM Ru ORDER BY Word"))
        order << row[0];
    // ежи sorts before Ель because ж comes before л, and both ё words follow every е word.
    EXPECT_EQ(order.join(u','), QStringLiteral("ежи,Ель,ёж,Ёлка,Жук,яма"));
    EXPECT_EQ(value("SELECT Count(*) FROM Ru WHERE Word = 'ЁЖ'"), QStringLiteral("1"));
    // е and ё do not match each other.
    EXPECT_EQ(value("SELECT Count(*) FROM Ru WHERE Word = 'еж'"), QStringLiteral("0"));
    // ежи, Ель, ёж and Ёлка are below ж.
    EXPECT_EQ(value("SELECT Count(*) FROM Ru WHERE Word < 'ж'"), QStringLiteral("4"));
    // Word & '' is an expression, not the indexed column, and gives the same order: ёж, Ёлка, Жук
    // and яма sort above ЕЯ.
    EXPECT_EQ(value("SELECT Count(*) FROM Ru WHERE Word & '' > 'ЕЯ'"), QStringLiteral("4"));
    EXPECT_EQ(value("SELECT Max(Word) FROM Ru WHERE Word < 'Ж'"), QStringLiteral("Ёлка"));
}

TEST_F(SemanticsTest, SelectItemsNameEarlierAliases) {
    // Twice is Num * 2 = 14, and the next item reads it back to give 15.
    EXPECT_EQ(rows("SELECT Num * 2 AS Twice, Twice + 1 AS Next FROM One"), Rows({{"14", "15"}}));
    // An earlier alias beats a column of the same name ...
    EXPECT_EQ(rows("SELECT 10 AS Num, Num + 1 AS X FROM One"), Rows({{"10", "11"}}));
    // ... and a later one is not visible.
    EXPECT_EQ(rows("SELECT Name AS LocalName, 'GroupReport' AS Name FROM One"),
              Rows({{"Ёлка", "GroupReport"}}));
    // A bracketed alias with a dot in it can be referred to the same way.
    EXPECT_EQ(rows("SELECT Num AS [Odd.Name], [Odd.Name] * 2 AS [x] FROM One"),
              Rows({{"7", "14"}}));
}

TEST_F(SemanticsTest, ResultColumnsAreNamedAsJetNamesThem) {
    // A column is qualified only where its name repeats: o.id and w.id both exist, and w.Word
    // clashes with the alias Word.
    EXPECT_EQ(columnNames("SELECT o.*, w.*, 1 AS Word FROM One AS o, Words AS w WHERE w.id = 1")
                  .join(u','),
              QStringLiteral("o.id,Name,Flag,Amount,Note,Born,Num,Ratio,w.id,w.Word,Word"));
    // Sum(Num) becomes SumOfNum, other unnamed expressions are numbered from Expr1000, and an
    // alias is kept.
    EXPECT_EQ(columnNames("SELECT Sum(Num), Count(*), Num + 1, Max(Num) AS M FROM One").join(u','),
              QStringLiteral("SumOfNum,Expr1000,Expr1001,M"));
}

TEST_F(SemanticsTest, TextIgnoresCaseInGroupingSortingAndUnion) {
    // Four distinct words remain once case is ignored.
    EXPECT_EQ(rows("SELECT DISTINCT Word FROM Words WHERE Word IS NOT NULL").size(), 4u);
    // The four words plus the NULL row make 5, because ЯБЛОКО merges into яблоко.
    EXPECT_EQ(rows("SELECT Word FROM Words UNION SELECT 'ЯБЛОКО' FROM One").size(), 5u);
    // Only the apple and яблоко groups occur more than once.
    EXPECT_EQ(rows("SELECT IIF(Word IS NULL, '-', Word) AS W, Count(*) AS N FROM Words "
                   "GROUP BY IIF(Word IS NULL, '-', Word) HAVING Count(*) > 1 ORDER BY 2")
                  .size(),
              2u);
    Rows minMax =
        rows("SELECT LCase(Min(Word)), LCase(Max(Word)), LCase(Max(Word & '')) FROM Words");
    EXPECT_EQ(minMax, Rows({{"apple", "яблоко", "яблоко"}}));
    QStringList sorted;
    for (const QStringList& row :
         rows("SELECT LCase(Word) FROM Words WHERE Word IS NOT NULL ORDER BY Word"))
        sorted << row[0];
    EXPECT_EQ(sorted.join(u','), QStringLiteral("apple,apple,банан,груша,яблоко,яблоко,яблоко"));
    sorted.clear();
    // Sorting on the expression ignores case just as sorting on the column does.
    for (const QStringList& row : rows("SELECT Word & '' AS W FROM Words WHERE Word IS NOT NULL "
                                       "ORDER BY Word & '' DESC"))
        sorted << row[0].toLower();
    EXPECT_EQ(sorted.join(u','), QStringLiteral("яблоко,яблоко,яблоко,груша,банан,apple,apple"));
}

TEST_F(SemanticsTest, TopGivesExactlyNRows) {
    // Three яблоко rows match and tie, yet only two come back.
    EXPECT_EQ(rows("SELECT TOP 2 Word FROM Words WHERE Word LIKE 'я%' ORDER BY Word").size(), 2u);
    // Each TOP limits its own member, so one row comes from each.
    EXPECT_EQ(rows("SELECT TOP 1 Word FROM Words UNION SELECT TOP 1 Name FROM One").size(), 2u);
}

TEST_F(SemanticsTest, YesNoColumnsHoldMinusOneOrZeroAndNeverNull) {
    db.execute("INSERT INTO One (Name) VALUES ('omitted')");
    db.execute("INSERT INTO One (Name, Flag) VALUES ('null', NULL)");
    db.execute("INSERT INTO One (Name, Flag) VALUES ('true', True)");
    // An omitted flag and an explicit NULL both store 0.
    EXPECT_EQ(rows("SELECT Name, Flag FROM One WHERE id > 1 ORDER BY id"),
              Rows({{"omitted", "0"}, {"null", "0"}, {"true", "-1"}}));
    db.execute("UPDATE One SET Flag = 3 WHERE Name = 'omitted'");
    // Any nonzero value is stored as -1.
    EXPECT_EQ(value("SELECT Flag FROM One WHERE Name = 'omitted'"), QStringLiteral("-1"));
    // A bound bool false stores 0.
    db.execute("UPDATE One SET Flag = ? WHERE Name = 'omitted'", {QVariant(false)});
    EXPECT_EQ(value("SELECT Flag FROM One WHERE Name = 'omitted'"), QStringLiteral("0"));
}

TEST_F(SemanticsTest, CurrencyIsExactToFourPlaces) {
    db.execute("CREATE TABLE Pay (id COUNTER PRIMARY KEY, Amount CURRENCY)");
    for (int i = 0; i < 3; ++i)
        db.execute("INSERT INTO Pay (Amount) VALUES (?)", {QVariant(0.1)});
    db.execute("INSERT INTO Pay (Amount) VALUES (1.23456)");
    jet::Statement sum =
        db.prepare("SELECT Sum(Amount) AS S, Sum(Amount) * 2 AS D FROM Pay WHERE Amount < 1");
    ASSERT_TRUE(sum.next());
    // The exact comparison of doubles holds because the currency sum is exact.
    EXPECT_EQ(sum.real(0), 0.3);
    EXPECT_EQ(sum.column(0).type, jet::JetType::Currency);
    EXPECT_EQ(sum.real(1), 0.6);
    // 1.23456 is kept to four places as 1.2346.
    EXPECT_EQ(value("SELECT Amount FROM Pay WHERE Amount > 1"), QStringLiteral("1.2346"));
    jet::Statement five = db.prepare("SELECT Amount, Note FROM One");
    ASSERT_TRUE(five.next());
    // One's Amount comes back as the double 5.0.
    EXPECT_EQ(five.value(0).typeId(), QMetaType::Double);
    EXPECT_EQ(five.value(0).toDouble(), 5.0);
    // A memo holding digits stays text.
    EXPECT_EQ(five.value(1).typeId(), QMetaType::QString);
}

TEST_F(SemanticsTest, ResultColumnsCarryTypesAndBaseColumns) {
    jet::Statement query = db.prepare(
        "SELECT d.id, d.Name, d.Num * 2 AS X, d.Born, d.Flag, d.Amount + 1 AS A, 1 = 1 AS B "
        "FROM One AS d");
    ASSERT_EQ(query.columnCount(), 7);
    EXPECT_EQ(query.column(0).type, jet::JetType::Counter);
    EXPECT_TRUE(query.column(0).autoIncrement);
    EXPECT_EQ(query.column(0).baseTable, QStringLiteral("One"));
    EXPECT_EQ(query.column(0).baseColumn, QStringLiteral("id"));
    EXPECT_EQ(query.column(1).type, jet::JetType::Text);
    EXPECT_EQ(query.column(1).size, 50);
    EXPECT_EQ(query.column(2).type, jet::JetType::Long);
    // A computed column has no base table.
    EXPECT_TRUE(query.column(2).baseTable.isEmpty());
    EXPECT_EQ(query.column(3).type, jet::JetType::DateTime);
    EXPECT_EQ(query.column(4).type, jet::JetType::Boolean);
    EXPECT_EQ(query.column(5).type, jet::JetType::Currency);
    EXPECT_EQ(query.column(6).type, jet::JetType::Boolean);
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(3).toDateTime(), QDateTime(QDate(2024, 12, 31), QTime(10, 30)));
    // Flag is stored as -1 yet read as true.
    EXPECT_EQ(query.value(4), QVariant(true));
    jet::Statement united = db.prepare("SELECT Num FROM One UNION SELECT Ratio FROM One");
    // A union of a Long and a Double column is typed Double.
    EXPECT_EQ(united.column(0).type, jet::JetType::Double);
}

TEST_F(SemanticsTest, ParametersArePositionalOrNamed) {
    jet::Statement query =
        db.prepare("SELECT Num FROM One WHERE Num > :low AND Num < :high AND Name <> ?");
    ASSERT_EQ(query.parameterCount(), 3);
    EXPECT_EQ(query.parameterName(0), QStringLiteral("low"));
    // Names are looked up ignoring case.
    EXPECT_EQ(query.parameterIndex(QStringLiteral("HIGH")), 1);
    query.bind(QStringLiteral("low"), 1);
    query.bind(QStringLiteral("high"), 10);
    query.bind(2, QStringLiteral("x"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.int64(0), 7);
    query.bind(QStringLiteral("high"), 5);
    // With high at 5, the row with Num 7 no longer qualifies.
    EXPECT_FALSE(query.next());
    // A name used twice is one parameter, and the comment adds none.
    jet::Statement twice = db.prepare("SELECT :v + :v AS s FROM One /* a comment */");
    EXPECT_EQ(twice.parameterCount(), 1);
    twice.bind(0, 4);
    ASSERT_TRUE(twice.next());
    EXPECT_EQ(twice.int64(0), 8);
}

// Stored dates have no time zone: in a zone with daylight saving, a wall
// clock inside the spring-forward gap (02:00-03:00 on 2021-03-28 in Berlin)
// is kept as written, and date arithmetic counts no hour twice or never.
class DaylightSavingTest : public SemanticsTest {
protected:
    // Both the value and whether TZ was set at all are kept, so TearDown can restore an unset
    // variable as unset.
    void SetUp() override {
        savedZone = qgetenv("TZ");
        hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "Europe/Berlin");
        // tzset makes the C library read the new TZ before the fixture creates anything.
        tzset();
        SemanticsTest::SetUp();
    }
    void TearDown() override {
        // The base teardown runs while the test zone is still in force; the zone is restored
        // afterwards.
        SemanticsTest::TearDown();
        if (hadZone)
            qputenv("TZ", savedZone);
        else
            qunsetenv("TZ");
        tzset();
    }

    QByteArray savedZone;
    bool hadZone = false;
};

TEST_F(DaylightSavingTest, DateFunctionsKeepWallClocksAcrossTheChange) {
    // 2:30 on March 28 lies in the gap and is kept. One hour after 1:30 is 2:30 on the wall clock.
    // A day after 2:30 on the 27th counts 24 hours. 1:59 to 3:01 counts 62 minutes, though only
    // two pass in real time.
    const Case cases[] = {
        {"CDate('2021-03-28 02:30:00')", "2021-03-28 02:30:00"},
        {"#3/28/2021 2:30# + 1", "2021-03-29 02:30:00"},
        {"DateValue(#3/28/2021 2:30#)", "2021-03-28 00:00:00"},
        {"Hour(#3/28/2021 2:30#)", "2"},
        {"DateAdd('h', 1, #3/28/2021 1:30#)", "2021-03-28 02:30:00"},
        {"DateAdd('d', 1, #3/27/2021 2:30#)", "2021-03-28 02:30:00"},
        {"DateDiff('h', #3/27/2021 2:30#, DateAdd('d', 1, #3/27/2021 2:30#))", "24"},
        {"DateDiff('n', #3/28/2021 1:59#, #3/28/2021 3:01#)", "62"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(QString::fromUtf8(c.expression)), QString::fromUtf8(c.expected))
            << c.expression;
}

// Qt 6.4 holds a local time inside the gap as invalid yet keeps its date and
// time; binding stores them rather than NULL, and reading gives them back.
TEST_F(DaylightSavingTest, BoundAndReadDateTimesKeepTheirWallClock) {
    const QDateTime inGap(QDate(2021, 3, 28), QTime(2, 30));
    // Guards that the value really falls in the gap, as the test needs.
    ASSERT_FALSE(inGap.isValid());
    jet::Statement insert = db.prepare("UPDATE One SET Born = ?");
    insert.bind(0, inGap);
    insert.execute();
    // Stored as written, neither moved out of the gap nor turned into NULL.
    EXPECT_EQ(value("SELECT Born FROM One"), QStringLiteral("2021-03-28 02:30:00"));

    jet::Statement read = db.prepare("SELECT Born, DateAdd('h', -2, Born) FROM One");
    ASSERT_TRUE(read.next());
    EXPECT_EQ(read.dateTime(0).date(), QDate(2021, 3, 28));
    EXPECT_EQ(read.dateTime(0).time(), QTime(2, 30));
    // Two hours earlier is 0:30, outside the gap, so it is a valid local time.
    EXPECT_EQ(read.dateTime(1), QDateTime(QDate(2021, 3, 28), QTime(0, 30)));
    EXPECT_EQ(read.dateTime(1).timeSpec(), Qt::LocalTime);
    // The two values still order by wall clock.
    EXPECT_LT(read.dateTime(1), read.dateTime(0));
}

} // namespace
