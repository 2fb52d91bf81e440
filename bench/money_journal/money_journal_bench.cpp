// The money journal over 1,000,000 movements, offscreen, in one run:
//   - opening the register as a data set (the floor);
//   - the journal's rows painted: the converted sum rewritten at the rates
//     now, the register opened and its rows shown in the journal grid;
//   - the remainders panel filled: its read on its own connection in a
//     worker thread until the rows and the footer are shown.
// Times are process CPU time (the worker thread's included), medians of
// TimedRuns runs. The last two lines read "journal rows/dataset ratio: X"
// and "remainders/dataset ratio: Y".
//
//   money_journal_bench [--database FILE] [--movements N] [google benchmark flags]
//
// The database (default money_journal_bench.mdb in the working folder) is
// the program's own schema with the engine benchmark's rows (N movements,
// 1,000,000 by default), made once and kept.
#include "bench/support/budget_generator.h"
#include "bench/support/journal_bench.h"
#include "bench/support/timing.h"
#include "budget/dm_Cash.h"
#include "budget/f_Saldo.h"
#include "budget/money_journal_sql.h"
#include "connect/Connect.h"
#include "meta/RegisterQuery.h"
#include "platform/db/data_source.h"
#include "platform/widgets/journal_grid.h"

#include <QApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

std::map<std::string, std::vector<double>> timings;

void DataSetOpen(benchmark::State& state, TADOConnection* connection) {
    TimeRegisterOpen(state, *connection, timings["dataset"]);
}

void JournalRows(benchmark::State& state, TADOConnection* connection) {
    for (auto _ : state) {
        const double start = cpuSeconds();
        TRegisterQuery journal;
        UseMoneyJournal(journal, *connection);
        TADOQuery currencies;
        currencies.SetConnection(connection);
        currencies.SQL().SetText(dmCash->Scripts->CurrencyListSql());
        currencies.Open();
        currencies.Locate(QStringLiteral("Id"), 12);
        RewriteConvertedSum(*dmCash->Scripts, journal, currencies, 12);
        journal.Rebuild();
        journal.Open();
        TDataSource source;
        source.SetDataSet(&journal);
        TJournalGrid grid;
        grid.SetLoadAll(false);
        grid.SetDataSource(&source);
        grid.BuildColumns();
        grid.SetShowFooter(true);
        grid.resize(1200, 800);
        grid.show();
        grid.grab();
        timings["journal rows"].push_back(cpuSeconds() - start);
    }
}

void RemaindersFilled(benchmark::State& state, TADOConnection* connection) {
    for (auto _ : state) {
        const double start = cpuSeconds();
        TFormSaldo panel(connection);
        panel.SetCurrency(12, QStringLiteral("Российский рубль"));
        panel.resize(800, 300);
        panel.show();
        QEventLoop loop;
        QObject::connect(&panel, &TFormSaldo::Refreshed, &loop, &QEventLoop::quit);
        panel.Refresh();
        loop.exec();
        panel.grab();
        timings["remainders"].push_back(cpuSeconds() - start);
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
    TProgramDatabase database(path);

    RegisterTimed("register_dataset_open", DataSetOpen, database.Connection);
    RegisterTimed("journal_rows_painted", JournalRows, database.Connection);
    RegisterTimed("remainders_filled", RemaindersFilled, database.Connection);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double dataSet = median(timings["dataset"]);
    const double rows = median(timings["journal rows"]);
    const double remainders = median(timings["remainders"]);
    std::printf("medians (CPU): data set %.1f ms, journal rows %.1f ms, remainders %.1f ms\n",
                dataSet * 1e3, rows * 1e3, remainders * 1e3);
    std::printf("journal rows/dataset ratio: %.3f\n", dataSet > 0 ? rows / dataSet : 0);
    std::printf("remainders/dataset ratio: %.3f\n", dataSet > 0 ? remainders / dataSet : 0);
    return 0;
}
