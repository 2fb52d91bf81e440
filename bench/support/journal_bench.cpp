/*
 * Shared setup for the journal benchmarks. TProgramDatabase opens a connection and publishes it in
 * the global connection registry as database 0, the current database and the current connection,
 * logged in as user 1. Its destructor clears both connection pointers, so it must outlive every
 * query built over them.
 */
#include "bench/support/journal_bench.h"

#include "bench/support/timing.h"
#include "connect/Connect.h"
#include "meta/RegisterQuery.h"

TProgramDatabase::TProgramDatabase(const QString& path) {
    Connection.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path);
    Connection.SetLoginPrompt(false);
    Connection.Open();
    ConnectInfo().FindDatabase(0)->Connection = &Connection;
    ConnectInfo().SetCurrentDatabase(0);
    ConnectInfo().Connection = &Connection;
    ConnectInfo().UserId = 1;
    ConnectInfo().Login = QStringLiteral("admin");
}

TProgramDatabase::~TProgramDatabase() {
    ConnectInfo().Connection = nullptr;
    ConnectInfo().FindDatabase(0)->Connection = nullptr;
}

void UseMoneyJournal(TRegisterQuery& journal, TADOConnection& connection) {
    journal.SetConnection(&connection);
    journal.SetLocalName(QStringLiteral("regDvizhenieDeneg"));
}

void RegisterTimed(const char* name, void (*run)(benchmark::State&, TADOConnection*),
                   TADOConnection& connection) {
    // The connection's address is passed to run as its extra argument on each repetition.
    benchmark::RegisterBenchmark(name, run, &connection)
        ->Iterations(1)
        ->Repetitions(TimedRuns)
        ->Unit(benchmark::kMillisecond);
}

void TimeRegisterOpen(benchmark::State& state, TADOConnection& connection,
                      std::vector<double>& times) {
    for (auto _ : state) {
        const double start = cpuSeconds();
        TRegisterQuery journal;
        UseMoneyJournal(journal, connection);
        journal.Open();
        // Passing RecordCount through DoNotOptimize keeps the opened result in use.
        benchmark::DoNotOptimize(journal.RecordCount());
        times.push_back(cpuSeconds() - start);
    }
}
