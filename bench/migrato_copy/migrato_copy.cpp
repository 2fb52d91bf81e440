// The copier's upgrade run over a budget of a million money movements (the
// query benchmark's generated budget), against the floor measured in the same
// run: the same tables and columns copied by SQLite itself (ATTACH + INSERT
// INTO ... SELECT in one transaction). The last line gives the ratio of the two, taken on the
// process's CPU time: the machine is shared, so wall-clock times swing with
// the load of others while the CPU time each copy needs does not.
#include "bench/support/budget_generator.h"
#include "copier/dm_copy.h"
#include "migrato_copy_data.h"
#include "platform/jet/runtime.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>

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
    double bestCopierSeconds = std::numeric_limits<double>::max();
    double bestFloorSeconds = std::numeric_limits<double>::max();
    double bestCopierCpuSeconds = std::numeric_limits<double>::max();
    double bestFloorCpuSeconds = std::numeric_limits<double>::max();
};

BenchFiles* files = nullptr;

// Wall-clock and process CPU time of one copy; keeps the best of each.
class Stopwatch {
public:
    Stopwatch() : cpuStart_(std::clock()) { wall_.start(); }
    void Keep(double& bestWall, double& bestCpu) const {
        bestWall = std::min(bestWall, wall_.nsecsElapsed() / 1e9);
        bestCpu = std::min(bestCpu, double(std::clock() - cpuStart_) / CLOCKS_PER_SEC);
    }

private:
    QElapsedTimer wall_;
    std::clock_t cpuStart_;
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
        stopwatch.Keep(files->bestFloorSeconds, files->bestFloorCpuSeconds);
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
        stopwatch.Keep(files->bestCopierSeconds, files->bestCopierCpuSeconds);
        state.PauseTiming();
        RemoveDatabase(files->source);
        QFile::rename(files->oldData, files->source);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * movements);
}

BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Migrato)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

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
    std::printf("wall clock (best of each): migrato %.2f s, floor %.2f s\n",
                files->bestCopierSeconds, files->bestFloorSeconds);
    std::printf("CPU time (best of each): migrato %.2f s, floor %.2f s\n",
                files->bestCopierCpuSeconds, files->bestFloorCpuSeconds);
    std::printf("migrato/floor ratio: %.2f\n",
                files->bestCopierCpuSeconds / files->bestFloorCpuSeconds);
    return 0;
}
