// Times the three money summaries (the analysis, the period report over
// twelve months and the account balance), each built whole into its data
// set, against its own statement stepped through the engine alone in the
// same run, over the generated database of 1,000,000 money movements. The
// last line reads "reports/sql ratio: X", X the worst ratio of the medians.
// Times are the process's CPU time.
//
//   reports_bench [--database FILE] [--print-sql] [google benchmark flags]
//
// --print-sql writes the three statements to the standard output and stops,
// for reading them with the engine shell (jetsql --translate).
//
// The database is the engine benchmark's; it is generated once and kept
// (default: jet_query_bench.mdb in the working folder).
#include "bench/support/budget_generator.h"
#include "bench/support/timing.h"
#include "budget/dm_Cash.h"
#include "budget/money_reports.h"
#include "connect/Connect.h"
#include "platform/db/ado_connection.h"
#include "platform/db/client_data_set.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace {

constexpr int Rouble = 12;

struct TSamples {
    std::vector<double> Report;
    std::vector<double> Sql;
};

std::map<std::string, TSamples> samples;

// Reads every cell in its own type, as a data set does when it fetches.
std::int64_t DrainEngine(jet::Database& database, const QString& sql) {
    jet::Statement statement = database.prepare(sql);
    std::int64_t sum = 0;
    while (statement.next())
        for (int i = 0; i < statement.columnCount(); ++i)
            if (!statement.isNull(i))
                sum += statement.column(i).type == jet::JetType::Text
                           ? statement.text(i).size()
                           : std::int64_t(statement.real(i));
    return sum;
}

// The report and its statement alternate, so neither always runs on a
// warmer cache.
void RegisterComparison(const std::string& name, TADOConnection& connection,
                        std::function<QString()> sql, std::function<void()> build) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [name, &connection, sql, build](benchmark::State& state) {
                                     for (auto _ : state) {
                                         TSamples& taken = samples[name];
                                         const bool reportFirst = taken.Report.size() % 2 == 0;
                                         for (int side = 0; side < 2; ++side) {
                                             const double start = cpuSeconds();
                                             if ((side == 0) == reportFirst) {
                                                 build();
                                                 taken.Report.push_back(cpuSeconds() - start);
                                             } else {
                                                 benchmark::DoNotOptimize(
                                                     DrainEngine(connection.Database(), sql()));
                                                 taken.Sql.push_back(cpuSeconds() - start);
                                             }
                                         }
                                     }
                                 })
        ->Iterations(1)
        ->Repetitions(TimedRuns)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
}

bool takeFlag(int& argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == flag) {
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QString path = takeDatabaseArgument(argc, argv);
    const bool printSql = takeFlag(argc, argv, "--print-sql");
    benchmark::Initialize(&argc, argv);
    ensureBudgetDatabase(path);

    DatabaseKind = dkAccess;
    TdmCash cash;
    TADOConnection connection;
    connection.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                   path);
    connection.SetLoginPrompt(false);
    connection.Open();
    ConnectInfo().FindDatabase(0)->Connection = &connection;
    TMSSQLScripts& scripts = *cash.Scripts;

    const QString where = ReportCondition({});
    const std::vector<TReportCurrency> currencies =
        ReadReportCurrencies(connection, scripts, Rouble);
    const double rate = CurrentRateOf(connection, scripts, Rouble);
    const QDate first(2024, 1, 1);
    const QDate last(2024, 12, 1);
    TClientDataSet report;
    if (printSql) {
        std::vector<TPeriodColumn> months;
        for (const QString& sql :
             {AnalysisQuerySql(scripts, currencies, where),
              PeriodReportSql(scripts, connection, where, rate, first, last, months),
              AccountBalanceQuerySql(scripts, currencies, where)})
            std::printf("%s\n;\n", qPrintable(QString(sql).replace(QStringLiteral("\r\n"),
                                                                   QStringLiteral("\n"))));
        ConnectInfo().FindDatabase(0)->Connection = nullptr;
        return 0;
    }

    RegisterComparison(
        "analysis", connection, [&] { return AnalysisQuerySql(scripts, currencies, where); },
        [&] { BuildAnalysis(report, connection, scripts, where, Rouble); });
    RegisterComparison(
        "period_report_12_months", connection,
        [&] {
            std::vector<TPeriodColumn> months;
            return PeriodReportSql(scripts, connection, where, rate, first, last, months);
        },
        [&] { BuildPeriodReport(report, connection, scripts, where, rate, first, last); });
    RegisterComparison(
        "account_balance", connection,
        [&] { return AccountBalanceQuerySql(scripts, currencies, where); },
        [&] { BuildAccountBalance(report, connection, scripts, where, Rouble); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    double worst = 0;
    for (const auto& [name, taken] : samples) {
        const double built = median(taken.Report);
        const double alone = median(taken.Sql);
        const double ratio = alone > 0 ? built / alone : 0;
        worst = std::max(worst, ratio);
        std::printf("%s: report median %.1f ms, its SQL alone median %.1f ms, ratio %.3f\n",
                    name.c_str(), built * 1e3, alone * 1e3, ratio);
    }
    ConnectInfo().FindDatabase(0)->Connection = nullptr;
    std::printf("reports/sql ratio: %.3f\n", worst);
    return 0;
}
