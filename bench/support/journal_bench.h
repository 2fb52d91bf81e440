// What the journal benchmarks share: the program's database opened as the
// connection registry's database, the money journal's register, and a timed
// run per repetition.
#pragma once

#include "platform/db/ado_connection.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <vector>

class TRegisterQuery;

// The database file opened as the connection registry's database 0, the
// current one, logged in as user 1 "admin", until it goes out of scope.
class TProgramDatabase {
public:
    explicit TProgramDatabase(const QString& path);
    ~TProgramDatabase();
    TProgramDatabase(const TProgramDatabase&) = delete;
    TProgramDatabase& operator=(const TProgramDatabase&) = delete;

    TADOConnection Connection;
};

// Points the register query at the money journal over the connection.
void UseMoneyJournal(TRegisterQuery& journal, TADOConnection& connection);

// Registers the run as a benchmark of TimedRuns repetitions of one
// iteration each, reported in milliseconds.
void RegisterTimed(const char* name, void (*run)(benchmark::State&, TADOConnection*),
                   TADOConnection& connection);

// Every run opens the money journal's register as a data set (the floor
// the journal benchmarks compare with); its CPU time is added to times.
void TimeRegisterOpen(benchmark::State& state, TADOConnection& connection,
                      std::vector<double>& times);
