// Opens the money journal's register select over the generated database of
// 1,000,000 money movements into a TADOQuery and walks every row reading
// every field, and steps the same statement through the engine alone in the
// same run. The last two lines read "dataset/engine ratio: X" (the ratio of
// the medians) and "bytes per row: Y" (the resident memory the opened set
// takes, divided by its rows). Times are the process's CPU time, so other
// programs busy on the machine do not skew the ratio.
//
//   dataset_open_bench [--database FILE] [google benchmark flags]
//
// The database is the engine benchmark's; it is generated once and kept
// (default: jet_query_bench.mdb in the working folder).
#include "bench/support/budget_generator.h"
#include "bench/support/journal_sql.h"
#include "bench/support/timing.h"
#include "platform/db/ado_query.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

namespace {

std::vector<double> engineSeconds;
std::vector<double> dataSetSeconds;

long residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// Every cell in its own type, as a window reads it.
std::int64_t readEngineRow(const jet::Statement& statement) {
    std::int64_t sum = 0;
    for (int i = 0; i < statement.columnCount(); ++i) {
        if (statement.isNull(i)) {
            continue;
        }
        switch (statement.column(i).type) {
        case jet::JetType::Text:
        case jet::JetType::Memo:
            sum += statement.text(i).size();
            break;
        case jet::JetType::DateTime:
            sum += statement.dateTime(i).date().day();
            break;
        case jet::JetType::Currency:
        case jet::JetType::Single:
        case jet::JetType::Double:
            sum += static_cast<std::int64_t>(statement.real(i));
            break;
        case jet::JetType::Boolean:
            sum += statement.boolean(i);
            break;
        default:
            sum += statement.int64(i);
            break;
        }
    }
    return sum;
}

std::int64_t readDataSetRow(const TDataSet& dataSet) {
    std::int64_t sum = 0;
    for (const TField* field : dataSet.Fields()) {
        switch (field->DataType()) {
        case ftWideString:
        case ftMemo:
            sum += field->AsString().size();
            break;
        case ftDateTime:
            sum += field->AsDateTime().date().day();
            break;
        case ftBCD:
        case ftFloat:
            sum += static_cast<std::int64_t>(field->AsFloat());
            break;
        case ftBoolean:
            sum += field->AsBoolean();
            break;
        default:
            sum += field->AsInteger();
            break;
        }
    }
    return sum;
}

void openConnection(TADOConnection& connection, const QString& path) {
    connection.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path);
    connection.SetLoginPrompt(false);
    connection.Open();
}

void walkEngine(benchmark::State& state, TADOConnection& connection) {
    for (auto _ : state) {
        const double start = cpuSeconds();
        jet::Statement statement = connection.Database().prepare(MoneyJournalSql());
        std::int64_t sum = 0;
        while (statement.next()) {
            sum += readEngineRow(statement);
        }
        benchmark::DoNotOptimize(sum);
        engineSeconds.push_back(cpuSeconds() - start);
    }
}

void openAndWalkDataSet(benchmark::State& state, TADOConnection& connection) {
    for (auto _ : state) {
        const double start = cpuSeconds();
        TADOQuery query;
        query.SetConnection(&connection);
        query.SetParamCheck(false);
        query.SQL().SetText(MoneyJournalSql());
        query.Open();
        std::int64_t sum = 0;
        for (query.First(); !query.Eof(); query.Next()) {
            sum += readDataSetRow(query);
        }
        benchmark::DoNotOptimize(sum);
        dataSetSeconds.push_back(cpuSeconds() - start);
    }
}

// Resident memory of one opened set; the engine has run the statement once
// before, so its caches are already in place.
double bytesPerRow(TADOConnection& connection) {
    jet::Statement warmUp = connection.Database().prepare(MoneyJournalSql());
    while (warmUp.next()) {
    }
    const long before = residentBytes();
    TADOQuery query;
    query.SetConnection(&connection);
    query.SetParamCheck(false);
    query.SQL().SetText(MoneyJournalSql());
    query.Open();
    const long after = residentBytes();
    return query.RecordCount() > 0 ? double(after - before) / query.RecordCount() : 0;
}

} // namespace

int main(int argc, char** argv) {
    const QString path = takeDatabaseArgument(argc, argv);
    benchmark::Initialize(&argc, argv);
    ensureBudgetDatabase(path);

    TADOConnection connection;
    openConnection(connection, path);
    const double memory = bytesPerRow(connection);
    benchmark::RegisterBenchmark("journal_engine_walk", walkEngine, std::ref(connection))
        ->Iterations(1)
        ->Repetitions(TimedRuns)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("journal_dataset_open_walk", openAndWalkDataSet,
                                 std::ref(connection))
        ->Iterations(1)
        ->Repetitions(TimedRuns)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double engine = median(engineSeconds);
    const double dataSet = median(dataSetSeconds);
    std::printf("journal: engine median %.1f ms, data set median %.1f ms (CPU)\n", engine * 1e3,
                dataSet * 1e3);
    std::printf("dataset/engine ratio: %.3f\n", engine > 0 ? dataSet / engine : 0);
    std::printf("bytes per row: %.1f\n", memory);
    return 0;
}
