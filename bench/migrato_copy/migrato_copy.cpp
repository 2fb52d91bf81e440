// The copier's upgrade run over a budget of a million money movements (the
// query benchmark's generated budget), against the floor measured in the same
// run: the same tables and columns copied by SQLite itself (ATTACH + INSERT
// INTO ... SELECT in one transaction). The last line gives the ratio of the
// medians of the two, taken on the process's CPU time: the machine is shared,
// so wall-clock times swing with the load of others while the CPU time each
// copy needs does not.
#include "bench/support/budget_generator.h"
#include "bench/support/timing.h"
#include "copier/dm_Copy.h"
#include "migrato_copy_data.h"
#include "platform/jet/runtime.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int movements = 1000000;

struct CopiedTable {
    QString name;
    QStringList columns;
};

struct BenchFiles {
    QTemporaryDir dir;
    QString source = dir.filePath(QStringLiteral("Data.mdb"));
    QString emptyTarget = dir.filePath(QStringLiteral("Empty.mdb"));
    QString target = dir.filePath(QStringLiteral("DataNew.mdb"));
    QString oldData = dir.filePath(QStringLiteral("DataOld0.mdb"));
    std::vector<CopiedTable> copied;
    std::vector<double> copierSeconds, floorSeconds;
    std::vector<double> copierCpuSeconds, floorCpuSeconds;
};

BenchFiles* files = nullptr;

// Wall-clock and process CPU time of one copy.
class Stopwatch {
public:
    Stopwatch() : cpuStart_(cpuSeconds()) { wall_.start(); }
    void Keep(std::vector<double>& wall, std::vector<double>& cpu) const {
        wall.push_back(wall_.nsecsElapsed() / 1e9);
        cpu.push_back(cpuSeconds() - cpuStart_);
    }

private:
    QElapsedTimer wall_;
    double cpuStart_;
};

void RemoveDatabase(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

void FreshTarget() {
    RemoveDatabase(files->target);
    QFile::copy(files->emptyTarget, files->target);
}

// The tables and columns the copier carries, by its own rules.
std::vector<CopiedTable> CopiedTables() {
    jet::Database source;
    source.open(files->source);
    jet::Database target;
    target.open(files->emptyTarget);
    const TdmCopy rules({});
    std::vector<CopiedTable> copied;
    for (const jet::TableInfo& table : source.tables()) {
        const jet::TableInfo* counterpart = target.findTable(table.name);
        if (!counterpart || !rules.ShouldCopy(table.name))
            continue;
        CopiedTable entry{table.name, {}};
        for (const jet::ColumnInfo& column : MatchingColumns(table, *counterpart))
            entry.columns << QLatin1Char('"') + column.name + QLatin1Char('"');
        copied.push_back(entry);
    }
    return copied;
}

void Exec(sqlite3* db, const QString& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), message);
        sqlite3_free(message);
        std::abort();
    }
}

// SQLite alone, on a connection set up as the engine sets up its own.
void CopyWithSqlite() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(files->target).constData(), &db, SQLITE_OPEN_READWRITE,
                    nullptr);
    jet::registerRuntime(db);
    Exec(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    Exec(db, QStringLiteral("PRAGMA synchronous=FULL"));
    Exec(db, QStringLiteral("ATTACH DATABASE '%1' AS src").arg(files->source));
    Exec(db, QStringLiteral("BEGIN IMMEDIATE"));
    for (const CopiedTable& table : files->copied) {
        Exec(db, QStringLiteral("DELETE FROM main.\"%1\"").arg(table.name));
        if (table.columns.isEmpty())
            continue;
        const QString columns = table.columns.join(QStringLiteral(", "));
        Exec(db, QStringLiteral("INSERT INTO main.\"%1\" (%2) SELECT %2 FROM src.\"%1\"")
                     .arg(table.name, columns));
    }
    Exec(db, QStringLiteral("COMMIT"));
    Exec(db, QStringLiteral("DETACH DATABASE src"));
    sqlite3_close(db);
}

void BM_Floor(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        FreshTarget();
        state.ResumeTiming();
        const Stopwatch stopwatch;
        CopyWithSqlite();
        stopwatch.Keep(files->floorSeconds, files->floorCpuSeconds);
    }
    state.SetItemsProcessed(state.iterations() * movements);
}

// The whole upgrade run: open, copy, close and the file swap, after which the
// source is put back for the next round.
void BM_Migrato(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        FreshTarget();
        TdmCopy dmCopy({files->source, {}, files->target, {}, false});
        dmCopy.OnError = [](const QString& message) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
            std::abort();
        };
        state.ResumeTiming();
        const Stopwatch stopwatch;
        benchmark::DoNotOptimize(dmCopy.Run());
        stopwatch.Keep(files->copierSeconds, files->copierCpuSeconds);
        state.PauseTiming();
        RemoveDatabase(files->source);
        QFile::rename(files->oldData, files->source);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * movements);
}

BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->Iterations(TimedRuns)->UseRealTime();
BENCHMARK(BM_Migrato)->Unit(benchmark::kMillisecond)->Iterations(TimedRuns)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchFiles benchFiles;
    files = &benchFiles;
    ensureBudgetDatabase(files->source);
    CreateEmptyBudgetDatabase(files->emptyTarget);
    files->copied = CopiedTables();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("wall clock (median of each): migrato %.2f s, floor %.2f s\n",
                median(files->copierSeconds), median(files->floorSeconds));
    const double copierCpu = median(files->copierCpuSeconds);
    const double floorCpu = median(files->floorCpuSeconds);
    std::printf("CPU time (median of each): migrato %.2f s, floor %.2f s\n", copierCpu, floorCpu);
    std::printf("migrato/floor ratio: %.2f\n", floorCpu > 0 ? copierCpu / floorCpu : 0);
    return 0;
}
