// The benchmark's database: the budget schema with 20 accounts, 5 currencies
// with a year of daily rates, 200 articles, 50 counterparties and 1,000,000
// money movements over 2024.
#pragma once

#include <QString>

// The budget tables alone, or the whole program's database: the framework's
// tables and the journals' metadata too, so that journals open over it.
enum class BenchSchema { Budget, Program };

// Creates and fills the database at `path` unless a complete one is there;
// the money movements number `movements`.
void ensureBudgetDatabase(const QString& path, BenchSchema schema = BenchSchema::Budget,
                          int movements = 1000000);

// The database path given as "--database PATH" (removed from the arguments,
// so the benchmark library does not see it), else the default file name.
QString takeDatabaseArgument(int& argc, char** argv,
                             const QString& defaultPath = QStringLiteral("jet_query_bench.mdb"));

// The movement count given as "--movements N" (removed from the arguments),
// else 1,000,000.
int takeMovementsArgument(int& argc, char** argv);
