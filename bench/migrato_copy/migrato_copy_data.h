// The copier benchmark's target: a new database with the budget schema and
// its fixed rows, as the program ships it. The source comes from the budget
// generator of the query benchmark.
#pragma once

#include <QString>

void CreateEmptyBudgetDatabase(const QString& path);
