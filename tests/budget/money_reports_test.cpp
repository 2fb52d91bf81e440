// The money summaries built into their data sets: the small budget of the
// fixtures with its sums worked out by hand, the demo year against sums
// computed here from the raw movements, and the filter fragment.
#include "tests/budget/cash_fixture.h"

#include "budget/money_reports.h"
#include "platform/db/ado_query.h"
#include "platform/db/client_data_set.h"

#include <QDateTime>
#include <QMap>

#include <cmath>
#include <map>
#include <optional>

namespace {

// Currency ids as the fixture data and the report columns use them: a currency's column is named
// Currency_ followed by its id, so Rouble's amounts sit in Currency_12.
constexpr int Rouble = 12;
constexpr int Dollar = 1;
constexpr int Euro = 2;
constexpr int Dong = 4;

// A report's visible and hidden values by key, amounts to two decimals.
using TReportRows = std::map<qint64, QStringList>;

TReportRows RowsOf(TClientDataSet& report, const QString& keyField, const QStringList& fields) {
    TReportRows rows;
    for (report.First(); !report.Eof(); report.Next()) {
        QStringList values;
        for (const QString& name : fields) {
            const TField* field = report.FieldByName(name);
            values << (field->DataType() == ftFloat ? QString::number(field->AsFloat(), 'f', 2)
                                                    : field->AsString());
        }
        rows[report.FieldByName(keyField)->AsInteger()] = values;
    }
    return rows;
}

// Opens the test database through TCashDatabaseTest and loads the small hand-checked data set.
// Each test builds its reports into the one Report data set, so a later Build call replaces the
// fields and records of an earlier one; the tests that build twice rely on this.
class MoneyReports : public TCashDatabaseTest {
protected:
    void SetUp() override {
        TCashDatabaseTest::SetUp();
        // The script runs after the base SetUp, which provides the connection it runs on.
        Connection.Database().executeScript(
            ReadSourceFile(QStringLiteral("tests/fixtures/report_data.sql")));
    }

    TClientDataSet Report;
};

// Articles: Доходы 1 > Зарплата 5; Расходы 2 > Продукты 4 > Овощи 7,
// Расходы 2 > Пустая 6; Перемещение 3. Rates now: dollar 95, euro 100, the
// rouble none (1). The rouble transfer 1 -> 2 and the dollar one 2 -> 1 net
// to zero; the same-account transfer and the row without accounts are left
// out.
TEST_F(MoneyReports, AnalysisSumsArticlesPerCurrencyUpTheTree) {
    // An empty extra condition counts every live movement. With Rouble as the reduction currency,
    // Currency_p is each currency's amount times its rate in roubles. For example, income is
    // 1000.30 + 10 × 95 = 1950.30, and expenses are -200.50 - 20 × 95 - 3 × 100 = -2400.50.
    const TAnalysisTotals totals =
        BuildAnalysis(Report, Connection, Scripts(), ReportCondition({}), Rouble);
    // A parent's row includes its children: Продукты carries Овощи's -20 dollars and -3 euros plus
    // its own -200.50 roubles. Расходы repeats Продукты because Пустая adds nothing.
    EXPECT_EQ(
        RowsOf(Report, "id",
               {"Parent_id", "Group", "Currency_12", "Currency_1", "Currency_2", "Currency_p"}),
        (TReportRows{
            {1, {"", "Доходы", "1000.30", "10.00", "0.00", "1950.30"}},
            {2, {"", "Расходы", "-200.50", "-20.00", "-3.00", "-2400.50"}},
            {3, {"", "Перемещение", "0.00", "0.00", "0.00", "0.00"}},
            {4, {"2", "Продукты", "-200.50", "-20.00", "-3.00", "-2400.50"}},
            {5, {"1", "Зарплата", "1000.30", "10.00", "0.00", "1950.30"}},
            {6, {"2", "Пустая", "0.00", "0.00", "0.00", "0.00"}},
            {7, {"4", "Овощи", "0.00", "-20.00", "-3.00", "-2200.00"}},
        }));
    // QMap sorts its keys, so the key check below proves which currencies are listed, not the
    // order of totals.Currencies.
    QMap<int, double> totalOf;
    QMap<int, double> cursOf;
    for (const TReportCurrency& currency : totals.Currencies) {
        totalOf[currency.Id] = currency.Total;
        cursOf[currency.Id] = currency.Curs;
    }
    EXPECT_EQ(totalOf.keys(), QList<int>({Dollar, Euro, Dong, Rouble}));
    // Rouble total 1000.30 - 200.50 = 799.8; Dollar total +10 - 20 = -10.
    EXPECT_DOUBLE_EQ(totalOf[Rouble], 799.8);
    EXPECT_DOUBLE_EQ(totalOf[Dollar], -10);
    EXPECT_DOUBLE_EQ(totalOf[Euro], -3);
    EXPECT_DOUBLE_EQ(totalOf[Dong], 0);
    EXPECT_DOUBLE_EQ(cursOf[Dollar], 95);
    // Converted reduces each total by its rate: 799.8 × 1 - 10 × 95 - 3 × 100. It is compared with
    // a tolerance because the sum is floating point.
    EXPECT_NEAR(totals.Converted, 799.8 - 950 - 300, 1e-9);

    // Dong has no amount in this data, and its column is hidden while the other currency columns
    // stay visible.
    EXPECT_FALSE(Report.FieldByName("Currency_4")->Visible());
    for (const char* shown : {"Group", "Currency_12", "Currency_1", "Currency_2", "Currency_p"})
        EXPECT_TRUE(Report.FieldByName(shown)->Visible()) << shown;
    // The key and parent fields carry the tree but are not shown.
    EXPECT_FALSE(Report.FieldByName("id")->Visible());
    EXPECT_FALSE(Report.FieldByName("Parent_id")->Visible());
    EXPECT_EQ(Report.FieldByName("Group")->DisplayLabel(), "Группа");
    EXPECT_EQ(Report.FieldByName("Currency_2")->DisplayLabel(), "Евро");
    EXPECT_EQ(Report.FieldByName("Currency_2")->DisplayFormat(), "0.00");
    EXPECT_EQ(Report.FieldByName("Currency_p")->DisplayLabel(), "Сумма в пересчёте");
}

// March holds only the row without accounts and the same-account transfer:
// an empty month. Later months come first.
TEST_F(MoneyReports, PeriodReportConvertsEveryMonthOfTheRange) {
    // Rate 1.0 keeps amounts in the base currency. The range starts on 31 January and ends on 1
    // April, and each month it touches gets a column: the 31st does not drop January, and 1 April
    // still brings April in.
    const std::vector<TPeriodColumn> months =
        BuildPeriodReport(Report, Connection, Scripts(), ReportCondition({}), 1.0,
                          QDate(2024, 1, 31), QDate(2024, 4, 1));
    QStringList names;
    for (const TPeriodColumn& month : months)
        names << month.FieldName;
    // Columns run from the latest month back to the earliest, both in the returned list and in the
    // data set after the three tree fields.
    EXPECT_EQ(names,
              QStringList({"Period_4_2024", "Period_3_2024", "Period_2_2024", "Period_1_2024"}));
    EXPECT_EQ(Report.FieldNames(),
              QStringList({"id", "Parent_ID", "Group", "Period_4_2024", "Period_3_2024",
                           "Period_2_2024", "Period_1_2024"}));
    EXPECT_EQ(RowsOf(Report, "ID",
                     {"Group", "Period_1_2024", "Period_2_2024", "Period_3_2024", "Period_4_2024"}),
              (TReportRows{
                  {1, {"Доходы", "1000.00", "950.00", "0.00", "0.30"}},
                  {2, {"Расходы", "-200.50", "-300.00", "0.00", "-1900.00"}},
                  {3, {"Перемещение", "0.00", "0.00", "0.00", "0.00"}},
                  {4, {"Продукты", "-200.50", "-300.00", "0.00", "-1900.00"}},
                  {5, {"Зарплата", "1000.00", "950.00", "0.00", "0.30"}},
                  {6, {"Пустая", "0.00", "0.00", "0.00", "0.00"}},
                  {7, {"Овощи", "0.00", "-300.00", "0.00", "-1900.00"}},
              }));
    // Rounding to cents lets the exact comparison work: April 0.30 - 1900 = -1899.7, March 0,
    // February 950 - 300 = 650, January 1000 - 200.50 = 799.5.
    std::vector<double> totals;
    for (const TPeriodColumn& month : months)
        totals.push_back(std::round(month.Total * 100) / 100);
    EXPECT_EQ(totals, std::vector<double>({-1899.7, 0, 650, 799.5}));
    // Month holds the first day of the column's month, and the last entry is the earliest month.
    EXPECT_EQ(months.back().Month, QDate(2024, 1, 1));
    EXPECT_EQ(Report.FieldByName("Period_2_2024")->DisplayLabel(), "Февраль 2024 г.");
    EXPECT_EQ(Report.FieldByName("Period_2_2024")->DisplayFormat(), "0.00");
    EXPECT_EQ(Report.FieldByName("Group")->DisplayLabel(), "Группа");
    // These lookups by ID find the field listed as id, as the RowsOf call above also relies on.
    EXPECT_FALSE(Report.FieldByName("ID")->Visible());
    EXPECT_FALSE(Report.FieldByName("Parent_ID")->Visible());
}

// A begin after the end gives no month columns, yet the report still holds the three tree fields
// and all seven articles.
TEST_F(MoneyReports, PeriodReportEndingBeforeItBeginsListsArticlesWithoutMonths) {
    EXPECT_TRUE(BuildPeriodReport(Report, Connection, Scripts(), ReportCondition({}), 1.0,
                                  QDate(2024, 3, 1), QDate(2024, 2, 29))
                    .empty());
    EXPECT_EQ(Report.FieldNames(), QStringList({"id", "Parent_ID", "Group"}));
    EXPECT_EQ(Report.RecordCount(), 7);
}

// March holds only a transfer within one account and a row without
// accounts: nothing counts, yet every article stays in the tree.
TEST_F(MoneyReports, MonthWithoutCountedMovementsListsEveryArticle) {
    // The extra condition bounds dates to March 2024, with the end exclusive.
    const QString march = ReportCondition(
        " and DD.[Date] >= CDate('01.03.2024') and DD.[Date] < CDate('01.04.2024')");
    const TAnalysisTotals totals = BuildAnalysis(Report, Connection, Scripts(), march, Rouble);
    // Nothing in March counts, yet all seven articles come back. Locate moves to article 3 to
    // check that its rouble cell is zero.
    EXPECT_EQ(Report.RecordCount(), 7);
    EXPECT_TRUE(Report.Locate("id", 3));
    EXPECT_DOUBLE_EQ(Report.FieldByName("Currency_12")->AsFloat(), 0);
    EXPECT_DOUBLE_EQ(totals.Converted, 0);
    // A one-day range in March gives a single month, and the period report also keeps every
    // article.
    BuildPeriodReport(Report, Connection, Scripts(), march, 1.0, QDate(2024, 3, 1),
                      QDate(2024, 3, 1));
    EXPECT_EQ(Report.RecordCount(), 7);
}

// A reduction currency worth 0.0001 of the base: written with two decimals
// its rate would be 0 and every amount a division by zero.
TEST_F(MoneyReports, TinyReductionRateKeepsItsDigits) {
    // The literal carries as many digits as the value needs: no trailing zeros for 95 and full
    // double precision for one third, so 0.0001 does not round to 0.
    EXPECT_EQ(RateLiteral(0.0001), "0.0001");
    EXPECT_EQ(RateLiteral(95), "95");
    EXPECT_EQ(RateLiteral(1.0 / 3), "0.3333333333333333");
    // The fixture gives Dong a current rate of 0.0001, which is used below as the reduction rate.
    const double rate = CurrentRateOf(Connection, Scripts(), Dong);
    EXPECT_DOUBLE_EQ(rate, 0.0001);
    const std::vector<TPeriodColumn> months =
        BuildPeriodReport(Report, Connection, Scripts(), ReportCondition({}), rate,
                          QDate(2024, 1, 1), QDate(2024, 2, 1));
    ASSERT_EQ(months.size(), 2u);
    // Later months come first, so months[1] is January: 799.5 / 0.0001 = 7995000. months[0] is
    // February: 650 / 0.0001 = 6500000. The tolerance allows for that magnitude.
    EXPECT_NEAR(months[1].Total, 799.5 / 0.0001, 1e-3);
    EXPECT_NEAR(months[0].Total, 650 / 0.0001, 1e-3);
}

// Balances: income and expense by the type's sign, transfers by side, the
// same-account transfer 0; the row without accounts belongs to no account.
TEST_F(MoneyReports, BalanceSumsAccountsPerCurrency) {
    // Rows are accounts keyed by id, with one column per currency and Currency_p reduced to
    // roubles: Кошелек is 499.80 - 13 × 95 = -735.20, and Карта is 300 + 3 × 95 - 3 × 100 = 285.
    const std::vector<TReportCurrency> currencies =
        BuildAccountBalance(Report, Connection, Scripts(), ReportCondition({}), Rouble);
    EXPECT_EQ(RowsOf(Report, "id",
                     {"AccountName", "Currency_12", "Currency_1", "Currency_2", "Currency_p"}),
              (TReportRows{
                  {1, {"Кошелек", "499.80", "-13.00", "0.00", "-735.20"}},
                  {2, {"Карта", "300.00", "3.00", "-3.00", "285.00"}},
              }));
    // All four currencies are returned, including Dong, whose column stays hidden.
    EXPECT_EQ(currencies.size(), 4u);
    EXPECT_FALSE(Report.FieldByName("Currency_4")->Visible());
    EXPECT_TRUE(Report.FieldByName("Currency_2")->Visible());
    EXPECT_FALSE(Report.FieldByName("id")->Visible());
    EXPECT_EQ(Report.FieldByName("AccountName")->DisplayLabel(), "Счет");

    // In euros: the euro's rate relative to itself is 1.
    BuildAccountBalance(Report, Connection, Scripts(), ReportCondition({}), Euro);
    // With Euro as the reduction currency, each rouble sum is divided by 100: -735.20 / 100 =
    // -7.352, shown as -7.35, and 285 / 100 = 2.85.
    EXPECT_EQ(RowsOf(Report, "id", {"Currency_p"}), (TReportRows{{1, {"-7.35"}}, {2, {"2.85"}}}));
}

// The account node's condition is one term: without the outer parentheses
// the month condition after it would bind to its last OR-ed term only.
TEST_F(MoneyReports, AccountAndMonthFilterMatchAHandWrittenQuery) {
    // No accounts give an empty condition, so nothing is added to the filter.
    EXPECT_EQ(AccountNodeCondition({}), "");
    // Income (PlusMinus 1) matches by the receiving account and expense (-1) by the paying one. A
    // transfer (0) matches by whichever side equals the joined account A.ID. The id list is
    // written as given, and the text uses CR LF line breaks.
    EXPECT_EQ(AccountNodeCondition({1, 3}),
              "((T.PlusMinus = 1 AND DD.AccountTo in (1,3) ) OR\r\n"
              "(T.PlusMinus = -1 AND DD.AccountFrom in (1,3)) OR\r\n"
              "(T.PlusMinus = 0 AND (((A.ID = DD.AccountFrom) AND (DD.AccountFrom  in (1,3)))) "
              "OR ((A.ID = DD.AccountTo) AND (DD.AccountTo  in (1,3)) )))");
    const QString where = ReportCondition(
        " and " + AccountNodeCondition({1}) +
        " and /*ms20240201*/DD.[Date] >= CDate('01.02.2024') and DD.[Date] < CDate('01.03.2024')");
    // ReportCondition strips that marker comment from the text it returns.
    EXPECT_FALSE(where.contains("/*"));

    // Account 1 in February: the rouble transfer leaves it, the dollar
    // transfer enters it; the dollar income and the euro expense of the card
    // are not its own.
    const QString byHand =
        "SELECT GroupBudget_ID, Currency_ID, SUM(IIF(AccountTo = 1, Summa, -Summa)) "
        "FROM DvizhenieDeneg WHERE Del = 0 AND (AccountFrom = 1 OR AccountTo = 1) "
        "AND NOT (AccountFrom = AccountTo) AND [Date] >= #2/1/2024# AND [Date] < #3/1/2024# "
        "GROUP BY GroupBudget_ID, Currency_ID";
    // Only transfers touch account 1 in February, all in article 3: 7 dollars in and 300 roubles
    // out.
    EXPECT_EQ(SortedSelect(byHand), Sorted(Rows({{"3", "1", "7"}, {"3", "12", "-300"}})));

    // The analysis under the same filter must agree with that query: only article 3 has amounts,
    // and the euro column is hidden because no euro amount is left.
    BuildAnalysis(Report, Connection, Scripts(), where, Rouble);
    EXPECT_EQ(RowsOf(Report, "id", {"Currency_12", "Currency_1", "Currency_2"}),
              (TReportRows{{1, {"0.00", "0.00", "0.00"}},
                           {2, {"0.00", "0.00", "0.00"}},
                           {3, {"-300.00", "7.00", "0.00"}},
                           {4, {"0.00", "0.00", "0.00"}},
                           {5, {"0.00", "0.00", "0.00"}},
                           {6, {"0.00", "0.00", "0.00"}},
                           {7, {"0.00", "0.00", "0.00"}}}));
    EXPECT_FALSE(Report.FieldByName("Currency_2")->Visible());

    const std::vector<TPeriodColumn> months = BuildPeriodReport(
        Report, Connection, Scripts(), where, 1.0, QDate(2024, 1, 1), QDate(2024, 3, 1));
    // The other months of the range are zero because the filter keeps February only.
    EXPECT_EQ(RowsOf(Report, "ID", {"Period_1_2024", "Period_2_2024", "Period_3_2024"})[3],
              QStringList({"0.00", "365.00", "0.00"}) /* -300 + 7 * 95 */);
    // The month's total equals the single article's value, since no other article has an amount.
    EXPECT_DOUBLE_EQ(months[1].Total, 365);
}

// The drill-down's month condition and the article list's narrowing run as
// they are written.
TEST_F(MoneyReports, MonthConditionAndLiveTypeArticlesRun) {
    // Any day of a month yields the condition for the whole month, from its first day up to the
    // next month's first day, preceded by a marker holding that first day.
    const QString month = MonthConditionText("DD.[Date]", QDate(2024, 2, 17));
    EXPECT_EQ(month, "/*ms20240201*/DD.[Date] >= CDate('01.02.2024') and DD.[Date] < "
                     "CDate('01.03.2024')");
    // mid(4) drops the first four characters of ReportCondition's result so the text can follow
    // WHERE directly; four February movements pass.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM DvizhenieDeneg AS DD WHERE " +
                    ReportCondition(" and " + month).mid(4)),
              "4");
    // With type 3 marked deleted, only articles 1 and 2 pass LiveTypeArticlesCondition.
    Connection.Execute("UPDATE TypeOper SET Del = True WHERE id = 3");
    EXPECT_EQ(Select("SELECT GB.id FROM GroupBudget AS GB WHERE 1 = 1" +
                     LiveTypeArticlesCondition("GB") + " ORDER BY GB.id"),
              Rows({{"1"}, {"2"}}));
}

// Text typed into a filter stays text: a "%s" in it is no placeholder.
TEST_F(MoneyReports, PlaceholderInFilterTextIsNotFilled) {
    // The filter holds printf-style sequences inside an SQL string literal, and they must reach
    // the query unchanged.
    const QString where = ReportCondition(" and C.Name <> '%s %d'");
    BuildPeriodReport(Report, Connection, Scripts(), where, 1.0, QDate(2024, 2, 1),
                      QDate(2024, 2, 1));
    // Article 1's February value equals the unfiltered 950, so the text neither broke the query
    // nor was substituted.
    EXPECT_EQ(RowsOf(Report, "ID", {"Period_2_2024"})[1], QStringList({"950.00"}));
    BuildAccountBalance(Report, Connection, Scripts(), where, Rouble);
    EXPECT_EQ(Report.RecordCount(), 2);
}

// Levels 0 to 2 each get a lighter blue, and level 3 and deeper are white.
TEST(ReportCells, LevelColoursDrillDownColumnsAndMonthCondition) {
    EXPECT_EQ(ReportLevelColor(0), QColor(170, 170, 250));
    EXPECT_EQ(ReportLevelColor(1), QColor(198, 198, 251));
    EXPECT_EQ(ReportLevelColor(2), QColor(226, 226, 253));
    EXPECT_EQ(ReportLevelColor(3), QColor(255, 255, 255));
    EXPECT_EQ(ReportLevelColor(7), QColor(255, 255, 255));

    // Each name comes with the month PeriodColumnMonth should give and the id CurrencyColumnId
    // should give. An empty QDate means "not a period column" and 0 means "not a currency column";
    // the cases cover month 13, month 0 and year 0.
    const struct {
        const char* Name;
        QDate Month;
        int Currency;
    } columns[] = {
        {"Period_2_2024", {2024, 2, 1}, 0},
        {"Period_12_1999", {1999, 12, 1}, 0},
        {"Period_13_2024", {}, 0},
        {"Period_0_2024", {}, 0},
        {"Period_1_0", {}, 0},
        {"Currency_14", {}, 14},
        {"Currency_p", {}, 0},
        {"Group", {}, 0},
    };
    for (const auto& column : columns) {
        EXPECT_EQ(PeriodColumnMonth(column.Name), column.Month) << column.Name;
        EXPECT_EQ(CurrencyColumnId(column.Name), column.Currency) << column.Name;
    }
}

// The range's beginning moves by months and never past the end's month.
TEST(ReportPeriodRange, BeginStopsAtTheEndMonth) {
    // MovedMonthBegin moves Begin by Step months, clamping the day to the target month's length,
    // so 31 January moves to 29 February 2024. When the moved date lands in a month after End's,
    // whether moving forward or still after End when moving back, the result is End itself.
    const struct {
        QDate Begin, End;
        int Step;
        QDate Moved;
    } cases[] = {
        {{2024, 1, 31}, {2024, 5, 10}, 1, {2024, 2, 29}},
        {{2024, 4, 30}, {2024, 5, 10}, 1, {2024, 5, 30}}, // inside the end's month
        {{2024, 5, 10}, {2024, 5, 10}, 1, {2024, 5, 10}}, // past it: the end
        {{2024, 1, 15}, {2024, 5, 10}, -1, {2023, 12, 15}},
        {{2024, 7, 1}, {2024, 5, 10}, -1, {2024, 5, 10}}, // still after the end
    };
    for (const auto& each : cases)
        EXPECT_EQ(MovedMonthBegin(each.Begin, each.End, each.Step), each.Moved)
            << each.Begin.toString(Qt::ISODate).toStdString();
}

// ---------------------------------------------------------------- demo year

struct TMovement {
    QDate Date;
    double Summa;
    int Currency;
    // The operation type's sign: 1, -1, or 0 for a transfer, as the balance test below uses it.
    int PlusMinus;
    int Article;
    // Empty when the database column is NULL.
    std::optional<int> From;
    std::optional<int> To;
};

// Runs on the demo database, with expected sums computed from its raw rows instead of written by
// hand.
class MoneyReportsOnDemo : public TCashDatabaseTest {
protected:
    // The base SetUp is not called; OpenBudget opens the demo content instead.
    void SetUp() override { OpenBudget(TDatabaseContent::Demo); }

    // The live movements of live types, articles and currencies.
    std::vector<TMovement> Movements() {
        TADOQuery query;
        query.SetConnection(&Connection);
        // The inner joins and the live filters on type, article and currency drop a movement whose
        // type, article or currency is deleted.
        query.SQL().SetText(
            "SELECT DD.[Date], DD.Summa, DD.Currency_ID, T.PlusMinus, DD.GroupBudget_ID, "
            "DD.AccountFrom, DD.AccountTo FROM ((DvizhenieDeneg AS DD INNER JOIN TypeOper AS T "
            "ON T.id = DD.TypeOper_ID) INNER JOIN GroupBudget AS GB ON GB.id = "
            "DD.GroupBudget_ID) INNER JOIN [Currency] AS C ON C.id = DD.Currency_ID "
            "WHERE DD.Del = 0 AND T.Del = 0 AND GB.Del = 0 AND C.Del = 0");
        query.Open();
        std::vector<TMovement> movements;
        auto account = [&query](const char* name) -> std::optional<int> {
            const TField* field = query.FieldByName(name);
            return field->IsNull() ? std::nullopt : std::optional<int>(int(field->AsInteger()));
        };
        // Fields 0 to 4 are read by position in SELECT order, and the account columns by name.
        for (query.First(); !query.Eof(); query.Next())
            movements.push_back({query.Fields()[0]->AsDateTime().date(),
                                 query.Fields()[1]->AsFloat(), int(query.Fields()[2]->AsInteger()),
                                 int(query.Fields()[3]->AsInteger()),
                                 int(query.Fields()[4]->AsInteger()), account("AccountFrom"),
                                 account("AccountTo")});
        return movements;
    }

    // Every currency's rate now: the latest live rate not after now, else 1.
    std::map<int, double> RatesNow() {
        TADOQuery query;
        query.SetConnection(&Connection);
        query.SQL().SetText("SELECT Currency_ID, [Date], Course FROM Course WHERE Del = 0");
        query.Open();
        // For each currency, the latest date seen so far and its rate. Dates after now are
        // skipped, so a future rate does not count.
        std::map<int, std::pair<QDateTime, double>> latest;
        const QDateTime now = QDateTime::currentDateTime();
        for (query.First(); !query.Eof(); query.Next()) {
            const int currency = int(query.Fields()[0]->AsInteger());
            const QDateTime date = query.Fields()[1]->AsDateTime();
            if (date <= now && (!latest.count(currency) || latest[currency].first < date))
                latest[currency] = {date, query.Fields()[2]->AsFloat()};
        }
        std::map<int, double> rates;
        // Currencies without any live past rate are absent; callers fall back to 1.
        for (const auto& [currency, rate] : latest)
            rates[currency] = rate.second;
        return rates;
    }

    std::map<int, std::optional<int>> ArticleParents() {
        std::map<int, std::optional<int>> parents;
        // Select returns a NULL column as the text NULL, which becomes an empty parent.
        for (const QStringList& row : Select("SELECT id, Parent_ID FROM GroupBudget WHERE Del = 0"))
            parents[row[0].toInt()] =
                row[1] == "NULL" ? std::nullopt : std::optional<int>(row[1].toInt());
        return parents;
    }

    // Adds every article's amount to it and to each article above it.
    static void AddUpTheTree(std::map<std::pair<int, int>, double>& sums,
                             const std::map<int, std::optional<int>>& parents, int article,
                             int column, double amount) {
        // Walks from the article up through its parents until one has no parent. Each ancestor
        // must be in parents, or at throws.
        for (std::optional<int> at = article; at; at = parents.at(*at))
            sums[{*at, column}] += amount;
    }

    TClientDataSet Report;
};

// Each movement counts once per account it touches, signed by the side; a
// transfer within one account and a movement without accounts not at all.
TEST_F(MoneyReportsOnDemo, ArticleSumsMatchTheMovements) {
    const std::vector<TMovement> movements = Movements();
    // More than 300 movements show that the demo data was loaded.
    ASSERT_GT(movements.size(), 300u);
    const std::map<int, std::optional<int>> parents = ArticleParents();
    const std::map<int, double> rates = RatesNow();
    auto rateOf = [&rates](int currency) {
        return rates.count(currency) ? rates.at(currency) : 1.0;
    };
    // Monthly values are reduced to currency 14: each amount times its currency's rate, divided by
    // currency 14's rate.
    const int reduction = 14;
    QDate earliest = movements.front().Date;
    QDate latest = earliest;
    for (const TMovement& move : movements) {
        earliest = std::min(earliest, move.Date);
        latest = std::max(latest, move.Date);
    }
    // Month indexes count from the earliest movement's year: index = (year - first year) × 12 +
    // month. March of the following year is 15, so months of different years never collide.
    const QDate first(earliest.year(), earliest.month(), 1);
    std::map<std::pair<int, int>, double> byCurrency;
    std::map<std::pair<int, int>, double> byMonth;
    for (const TMovement& move : movements) {
        // A transfer within one account counts nowhere, as in the analysis.
        if (move.From && move.To && *move.From == *move.To)
            continue;
        for (const std::optional<int>& account : {move.From, move.To}) {
            if (!account)
                continue;
            // The paying side counts negative and the receiving side positive, whatever the
            // operation type. So an income with only a receiving account adds, and an expense with
            // only a paying one subtracts.
            const double amount = (account == move.From ? -1 : 1) * move.Summa;
            AddUpTheTree(byCurrency, parents, move.Article, move.Currency, amount);
            const int month = (move.Date.year() - first.year()) * 12 + move.Date.month();
            AddUpTheTree(byMonth, parents, move.Article, month,
                         amount * rateOf(move.Currency) / rateOf(reduction));
        }
    }

    BuildAnalysis(Report, Connection, Scripts(), ReportCondition({}), reduction);
    // Every live article is one row.
    ASSERT_EQ(Report.RecordCount(), int(parents.size()));
    int checked = 0;
    for (Report.First(); !Report.Eof(); Report.Next()) {
        const int article = int(Report.FieldByName("id")->AsInteger());
        // Only currencies 12, 13 and 14 are compared; a pair with no movements reads as 0.
        for (int currency : {12, 13, 14}) {
            const double expected = byCurrency[{article, currency}];
            EXPECT_NEAR(Report.FieldByName("Currency_" + QString::number(currency))->AsFloat(),
                        expected, 1e-6)
                << article << " " << currency;
            checked += expected != 0;
        }
    }
    // At least 21 nonzero expected cells keep the check from passing on an empty report.
    EXPECT_GT(checked, 20);

    // The report takes its reduction rate from CurrentRateOf, while the expected sums used
    // RatesNow, so both ways of finding the current rate must agree.
    const std::vector<TPeriodColumn> months =
        BuildPeriodReport(Report, Connection, Scripts(), ReportCondition({}),
                          CurrentRateOf(Connection, Scripts(), reduction), first, latest);
    // The demo spans at least twelve months.
    ASSERT_GE(months.size(), 12u);
    for (Report.First(); !Report.Eof(); Report.Next()) {
        const int article = int(Report.FieldByName("ID")->AsInteger());
        for (const TPeriodColumn& column : months) {
            const int month = (column.Month.year() - first.year()) * 12 + column.Month.month();
            const double expected = byMonth[{article, month}];
            EXPECT_NEAR(Report.FieldByName(column.FieldName)->AsFloat(), expected, 1e-6)
                << article << " " << column.FieldName.toStdString();
        }
    }
}

// Income and expense by the type's sign, a transfer by its side.
TEST_F(MoneyReportsOnDemo, AccountBalancesMatchTheMovements) {
    std::map<std::pair<int, int>, double> expected;
    for (const TMovement& move : Movements()) {
        // Only a transfer within one account is skipped here; income and expense count on each
        // account they name.
        if (move.PlusMinus == 0 && move.From && move.To && *move.From == *move.To)
            continue;
        for (const std::optional<int>& account : {move.From, move.To}) {
            if (!account)
                continue;
            // A nonzero type sign applies to both sides; only a transfer takes its sign from the
            // side, -1 for paying and +1 for receiving.
            const int sign = move.PlusMinus != 0 ? move.PlusMinus : account == move.From ? -1 : 1;
            expected[{*account, move.Currency}] += sign * move.Summa;
        }
    }
    const std::vector<TReportCurrency> currencies =
        BuildAccountBalance(Report, Connection, Scripts(), ReportCondition({}), 12);
    // The demo has four accounts.
    ASSERT_EQ(Report.RecordCount(), 4);
    for (Report.First(); !Report.Eof(); Report.Next()) {
        const int account = int(Report.FieldByName("id")->AsInteger());
        double converted = 0;
        for (const TReportCurrency& currency : currencies) {
            const double value = expected[{account, currency.Id}];
            EXPECT_NEAR(Report.FieldByName("Currency_" + QString::number(currency.Id))->AsFloat(),
                        value, 1e-6)
                << account << " " << currency.Id;
            // Currency_p must equal each currency's expected amount times the rate the report
            // returned, with Rouble, id 12, as the reduction currency.
            converted += value * currency.Curs;
        }
        EXPECT_NEAR(Report.FieldByName("Currency_p")->AsFloat(), converted, 1e-6);
    }
}

} // namespace
