// Every Access script text on the engine against a query written by hand
// another way, over the small budget and over the demo year.
#include "tests/budget/cash_fixture.h"

#include "meta/Register.h"
#include "meta/RegisterQuery.h"
#include "platform/db/ado_query.h"
#include "sql/SQLGenerator.h"

#include <QDate>

#include <cmath>

namespace {

// A live currency's rate now, written another way than the scripts do.
QString RateNow(const QString& currency) {
    // Takes the largest live rate on the latest live date not after NOW, so rates in the future
    // and deleted rows never count, and two live rates on one date still give one value. NZ turns
    // a currency with no such rate into rate 1.
    return "NZ((SELECT MAX(R.Course) FROM Course AS R WHERE R.Del = 0 AND R.Currency_ID = " +
           currency +
           " AND R.Date = (SELECT MAX(M.Date) FROM Course AS M WHERE M.Del = 0 AND "
           "M.Currency_ID = " +
           currency + " AND M.Date <= NOW)), 1)";
}

// Every live movement as legs: + into the account it enters, - out of the
// one it leaves; a transfer within one account has no legs.
const QString Legs =
    "SELECT D.AccountTo AS Acc, D.Currency_ID AS Cur, D.GroupBudget_ID AS Art, D.[Date] AS Day, "
    "D.Summa AS Amount FROM DvizhenieDeneg AS D INNER JOIN TypeOper AS T ON T.id = "
    "D.TypeOper_ID WHERE D.Del = 0 AND T.Del = 0 AND NZ(D.AccountFrom, -1) <> D.AccountTo "
    "UNION ALL SELECT D.AccountFrom, D.Currency_ID, D.GroupBudget_ID, D.[Date], -D.Summa FROM "
    "DvizhenieDeneg AS D INNER JOIN TypeOper AS T ON T.id = D.TypeOper_ID WHERE D.Del = 0 AND "
    "T.Del = 0 AND NZ(D.AccountTo, -1) <> D.AccountFrom";

// Cells equal as text, or as numbers to 1e-6 (sums taken in another order).
void ExpectSameRows(Rows script, Rows hand) {
    // Both sides are sorted first, so neither the scripts nor the hand queries have to fix a row
    // order.
    script = Sorted(script);
    hand = Sorted(hand);
    ASSERT_EQ(script.size(), hand.size());
    // An empty result on both sides would otherwise pass without comparing anything.
    ASSERT_FALSE(script.empty());
    for (size_t row = 0; row < script.size(); ++row) {
        ASSERT_EQ(script[row].size(), hand[row].size());
        for (qsizetype column = 0; column < script[row].size(); ++column) {
            const QString& a = script[row][column];
            const QString& b = hand[row][column];
            bool numbers = false, other = false;
            const double x = a.toDouble(&numbers), y = b.toDouble(&other);
            if (numbers && other)
                EXPECT_NEAR(x, y, 1e-6 * std::max(1.0, std::abs(y)));
            else
                EXPECT_EQ(a, b);
        }
    }
}

// Indexes shift after a removal, so calling this twice with column 2 drops the original columns 2
// and 3.
Rows WithoutColumn(Rows rows, int column) {
    for (QStringList& row : rows)
        row.removeAt(column);
    return rows;
}

// Each test runs once per database content given at the instantiation below.
class CashScriptsAgainstHandQueries : public TCashDatabaseTest,
                                      public ::testing::WithParamInterface<TDatabaseContent> {
protected:
    // Replaces the fixture's SetUp, which would always open the small budget.
    void SetUp() override { OpenBudget(GetParam()); }

    // Rows come in the engine's order, which fixes the order of the generated columns on both
    // sides alike.
    QStringList LiveCurrencies() {
        QStringList ids;
        for (const QStringList& row : Select("SELECT id FROM [Currency] WHERE Del = 0"))
            ids << row[0];
        return ids;
    }

    // A currency other than the base one, so that rates divide.
    QString ReductionCurrency() { return Value("SELECT MIN(id) FROM [Currency] WHERE Del = 0"); }
};

TEST_P(CashScriptsAgainstHandQueries, RatesNow) {
    const QString hand =
        "SELECT C.Id, C.Name, " + RateNow("C.Id") + " FROM [Currency] AS C WHERE C.Del = 0";
    // The Access current-rate and list texts return Id, Name, the raw subquery CC and Course;
    // dropping column 2 leaves Id, Name and the rate-or-one, which is the hand query's shape.
    ExpectSameRows(WithoutColumn(Select(Scripts().CurrencyCurrentRatesSql()), 2), Select(hand));
    ExpectSameRows(WithoutColumn(Select(Scripts().CurrencyListSql()), 2), Select(hand));
    const QString reduction = ReductionCurrency();
    // The relative text has id, Name, C1, C2 and Curs; two removals at index 2 drop C1 and C2. Its
    // %d takes the reduction currency's id.
    ExpectSameRows(
        WithoutColumn(
            WithoutColumn(Select(Scripts().CurrencyRatesRelativeSql().replace("%d", reduction)), 2),
            2),
        Select("SELECT C.Id, C.Name, " + RateNow("C.Id") + " / " + RateNow(reduction) +
               " FROM [Currency] AS C WHERE C.Del = 0"));
    // CourseOrOneSql begins with a space, so it can follow the comma directly. It is checked on
    // every Course row, deleted and future ones included.
    ExpectSameRows(Select("SELECT id, Course," + Scripts().CourseOrOneSql() + " FROM Course"),
                   Select("SELECT id, Course, NZ(Course, 1) FROM Course"));
}

// The hand side sums each account's legs per currency: positive legs as income, negative legs as
// spending, all legs as the balance. A second branch gives, per currency, the movements with
// neither account, signed by the type's PlusMinus.
TEST_P(CashScriptsAgainstHandQueries, AccountRemainders) {
    const QString hand =
        "SELECT A.id, A.Name, C.id, C.Name, SUM(IIF(L.Amount > 0, L.Amount, 0)), "
        "SUM(IIF(L.Amount < 0, -L.Amount, 0)), SUM(L.Amount) FROM (Account AS A INNER JOIN (" +
        Legs +
        ") AS L ON L.Acc = A.id) INNER JOIN [Currency] AS C ON C.id = L.Cur WHERE A.Del = 0 AND "
        "C.Del = 0 GROUP BY A.id, A.Name, C.id, C.Name "
        "UNION ALL SELECT NULL, 'Без счета', C.id, C.Name, SUM(IIF(T.PlusMinus > 0, D.Summa, 0)), "
        "SUM(IIF(T.PlusMinus < 0, D.Summa, 0)), SUM(D.Summa * T.PlusMinus) FROM (DvizhenieDeneg "
        "AS D INNER JOIN TypeOper AS T ON T.id = D.TypeOper_ID) INNER JOIN [Currency] AS C ON "
        "C.id = D.Currency_ID WHERE D.Del = 0 AND T.Del = 0 AND C.Del = 0 AND D.AccountFrom IS "
        "NULL AND D.AccountTo IS NULL GROUP BY C.id, C.Name";
    ExpectSameRows(Select(Scripts().AccountRemaindersSql()), Select(hand));
}

// Each live currency adds one script column and one hand column in the same order. The script's %s
// takes all of them at once, and the empty condition leaves the WHERE clause as the script writes
// it.
TEST_P(CashScriptsAgainstHandQueries, AccountBalance) {
    QString columns, handColumns;
    for (const QString& id : LiveCurrencies()) {
        columns += Scripts().AccountBalanceColumnSql(id.toInt());
        handColumns += ", SUM(IIF(L.Cur = " + id + ", L.Amount, 0))";
    }
    ExpectSameRows(Select(Scripts().AccountBalanceSql(QString()).replace("%s", columns)),
                   Select("SELECT A.id, A.Name, L.Cur" + handColumns +
                          " FROM Account AS A INNER "
                          "JOIN (" +
                          Legs +
                          ") AS L ON L.Acc = A.id WHERE A.Del = 0 GROUP BY "
                          "A.id, A.Name, L.Cur"));
}

// The script columns sum every live movement per currency; the hand side writes each column as its
// own scalar subquery. The hand FROM clause serves only to give those subqueries a row to sit in.
TEST_P(CashScriptsAgainstHandQueries, SumsPerCurrency) {
    QString columns, handColumns;
    for (const QString& id : LiveCurrencies()) {
        columns += Scripts().CurrencySumColumnSql().replace("%d", id);
        handColumns += ", NZ((SELECT SUM(D.Summa * T.PlusMinus) FROM DvizhenieDeneg AS D INNER "
                       "JOIN TypeOper AS T ON T.id = D.TypeOper_ID WHERE D.Del = 0 AND T.Del = 0 "
                       "AND D.Currency_ID = " +
                       id + "), 0)";
    }
    ExpectSameRows(Select("SELECT 1" + columns +
                          " FROM (DvizhenieDeneg AS DD INNER JOIN TypeOper AS T ON T.Id = "
                          "DD.TypeOper_ID) INNER JOIN [Currency] AS C ON C.Id = DD.Currency_ID "
                          "WHERE DD.Del = 0 AND T.Del = 0"),
                   Select("SELECT 1" + handColumns + " FROM [Currency] WHERE id = 12"));
}

// The article tree, by currency and by month in the base currency. An
// article whose movements all fall outside a month reads NULL there in the
// tree and 0 by hand.
TEST_P(CashScriptsAgainstHandQueries, ArticleTree) {
    // The join to Account drops every leg without an account, and only legs in a live currency
    // remain.
    const QString liveLegs = "SELECT L.* FROM (Account AS A INNER JOIN (" + Legs +
                             ") AS L ON L.Acc = A.id) INNER JOIN [Currency] AS K ON K.id = "
                             "L.Cur WHERE K.Del = 0";
    QString columns, handColumns;
    for (const QString& id : LiveCurrencies()) {
        // QString::replace changes every occurrence, so %0:d is filled both in the condition and
        // in the column alias.
        columns += Scripts().AccountCurrencySumColumnSql().replace("%0:d", id);
        handColumns += ", NZ((SELECT SUM(X.Amount) FROM (" + liveLegs +
                       ") AS X WHERE X.Art = GB.id AND X.Cur = " + id + "), 0)";
    }
    // The tree's second %s sits in the branch for articles without movements, which needs one zero
    // per currency column to match the first branch.
    const QString zeros = QStringLiteral(", 0").repeated(int(LiveCurrencies().size()));
    const QString hand = "SELECT GB.id, GB.Parent_ID, GB.Name" + handColumns +
                         " FROM GroupBudget AS GB WHERE GB.Del = 0";
    QString tree = Scripts().BudgetTreeSql(QStringLiteral("AND ((1=1))"));
    // Each indexOf finds the first %s still left, so the first call fills the head's select list
    // and the second fills the union branch. The order of these two calls matters.
    tree.replace(tree.indexOf("%s"), 2, columns);
    tree.replace(tree.indexOf("%s"), 2, zeros);
    ExpectSameRows(Select(tree), Select(hand));

    TRegisterQuery journal;
    journal.SetConnection(&Connection);
    journal.SetLocalName(QStringLiteral("regPrihodRashod"));
    // The period columns read the rate switch, so it must be prepared from a journal before
    // PeriodColumnSql is called.
    Scripts().PrepareRateSwitch(journal);
    const QDate last =
        QDate::fromString(Value("SELECT MAX([Date]) FROM DvizhenieDeneg"), Qt::ISODate);
    TSQLGenerator* generator = ConnectInfo().CurrentSQLGenerator();
    QString months, handMonths;
    for (int back = 0; back < 3; ++back) {
        // Months count back from the month of the last movement; for a last date of 2024-02-17
        // they start on 2024-02-01, 2024-01-01 and 2023-12-01, each running up to the next first
        // day, not included.
        const QDate first = QDate(last.year(), last.month(), 1).addMonths(-back);
        const QString from = generator->FormatDate(first.startOfDay());
        const QString to = generator->FormatDate(first.addMonths(1).startOfDay());
        // Dividing by 1.00 keeps the sums in rate units, matching the hand side's bare rate. %d_%d
        // becomes month_year, as in Period_2_2024.
        months +=
            Scripts()
                .PeriodColumnSql(from, to)
                .replace("%f", "1.00")
                .replace("%d_%d", QStringLiteral("%1_%2").arg(first.month()).arg(first.year()));
        handMonths += ", NZ((SELECT SUM(X.Amount * " + RateNow("X.Cur") + ") FROM (" + liveLegs +
                      ") AS X WHERE X.Art = GB.id AND X.Day >= " + from + " AND X.Day < " + to +
                      "), 0)";
    }
    // A fresh tree text is needed because the previous one has already lost its %s markers.
    tree = Scripts().BudgetTreeSql(QStringLiteral("AND ((1=1))"));
    tree.replace(tree.indexOf("%s"), 2, months);
    tree.replace(tree.indexOf("%s"), 2, QStringLiteral(", 0, 0, 0"));
    Rows treeRows = Select(tree);
    for (QStringList& row : treeRows) {
        // Starting at column 3 keeps the NULL Parent_ID of root articles, which the hand query
        // returns as NULL too.
        for (qsizetype month = 3; month < row.size(); ++month) {
            if (row[month] == QStringLiteral("NULL"))
                row[month] = QStringLiteral("0");
        }
    }
    ExpectSameRows(treeRows, Select("SELECT GB.id, GB.Parent_ID, GB.Name" + handMonths +
                                    " FROM GroupBudget AS GB WHERE GB.Del = 0"));
}

TEST_P(CashScriptsAgainstHandQueries, ConvertedSumOfTheJournal) {
    TRegisterQuery journal;
    journal.SetConnection(&Connection);
    journal.SetLocalName(QStringLiteral("regDvizhenieDeneg"));
    // The expression reads the journal's table aliases, and the rate switch must already be
    // prepared for them.
    Scripts().PrepareRateSwitch(journal);
    const QString reduction = ReductionCurrency();
    TADOQuery currencies;
    currencies.SetConnection(&Connection);
    currencies.SQL().SetText(Scripts().CurrencyListSql());
    currencies.Open();
    // ConvertedSumExpression takes its divisor from the current row of the currency list, so the
    // list must be positioned on the reduction currency.
    ASSERT_TRUE(currencies.Locate(QStringLiteral("Id"), reduction.toInt()));
    const QString main = journal.Register().FindTable(QStringLiteral("DvizhenieDeneg"))->Alias;
    const QString type = journal.Register().FindTable(QStringLiteral("TypeOper"))->Alias;
    const QString from = " FROM DvizhenieDeneg AS " + main + " INNER JOIN TypeOper AS " + type +
                         " ON " + type + ".id = " + main + ".TypeOper_ID";
    // On the hand side, a type with PlusMinus 0 counts +1, as a transfer does in the script.
    ExpectSameRows(Select("SELECT " + main + ".id, SUMMA * " +
                          Scripts().ConvertedSumExpression(journal, currencies) + from),
                   Select("SELECT " + main + ".id, SUMMA * " + RateNow(main + ".Currency_ID") +
                          " / " + RateNow(reduction) + " * IIF(" + type + ".PlusMinus = 0, 1, " +
                          type + ".PlusMinus)" + from));
}

INSTANTIATE_TEST_SUITE_P(SmallBudgetAndDemoYear, CashScriptsAgainstHandQueries,
                         ::testing::Values(TDatabaseContent::Empty, TDatabaseContent::Demo),
                         [](const auto& info) {
                             // Names the instances Small and Demo instead of their index.
                             return std::string(info.param == TDatabaseContent::Empty ? "Small"
                                                                                      : "Demo");
                         });

} // namespace
