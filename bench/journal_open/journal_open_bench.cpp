// Opening the money journal window over N movements, offscreen, in one run:
//   - the register opened as a data set (the floor);
//   - the journal window opened by name and refreshed: its query, the grid
//     built, the footers summed and the first paint rendered with grab().
// Times are process CPU time, medians of TimedRuns runs. The last line reads
// "journal/dataset ratio: X".
//
//   journal_open_bench [--database FILE] [--movements N] [google benchmark flags]
//
// The database (default money_journal_bench.mdb in the working folder, the
// one the money journal benchmark makes) is the program's own schema with N
// movements (1,000,000 by default), made once and kept.
#include "bench/support/budget_generator.h"
#include "bench/support/journal_bench.h"
#include "bench/support/timing.h"
#include "browsers/f_RegisterBrowser.h"
#include "budget/dm_Cash.h"
#include "connect/Connect.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

const QString kJournal = QStringLiteral("regDvizhenieDeneg");

std::map<std::string, std::vector<double>> timings;

void DataSetOpen(benchmark::State& state, TADOConnection* connection) {
    TimeRegisterOpen(state, *connection, timings["dataset"]);
}

void JournalOpen(benchmark::State& state, TADOConnection*) {
    for (auto _ : state) {
        const double start = cpuSeconds();
        TFormRegisterBrowser browser;
        browser.CreateByName(kJournal);
        browser.resize(1200, 800);
        browser.show();
        browser.RefreshData();
        browser.grab();
        timings["journal"].push_back(cpuSeconds() - start);
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString path =
        takeDatabaseArgument(argc, argv, QStringLiteral("money_journal_bench.mdb"));
    const int movements = takeMovementsArgument(argc, argv);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    ensureBudgetDatabase(path, BenchSchema::Program, movements);

    DatabaseKind = dkAccess;
    TdmCash cash;
    RegisterJournalWindows();
    TProgramDatabase database(path);

    RegisterTimed("register_dataset_open", DataSetOpen, database.Connection);
    RegisterTimed("journal_window_open", JournalOpen, database.Connection);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double dataSet = median(timings["dataset"]);
    const double journal = median(timings["journal"]);
    std::printf("medians (CPU): data set %.1f ms, journal window %.1f ms\n", dataSet * 1e3,
                journal * 1e3);
    std::printf("journal/dataset ratio: %.3f\n", dataSet > 0 ? journal / dataSet : 0);
    return 0;
}
