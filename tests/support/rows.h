// Reading results back in tests: the rows of a statement in the plain text
// form jetsql prints ("NULL" for a null), and their printing in failures.
#pragma once

#include "platform/jet/database.h"

#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

using Rows = std::vector<QStringList>;

// Runs the prepared (and bound) statement to its end.
Rows SelectRows(jet::Statement& statement);
Rows SelectRows(jet::Database& database, const QString& sql);
// The first column of the first row; `none` when there is no row.
QString SelectValue(jet::Database& database, const QString& sql,
                    const QString& none = QStringLiteral("<no rows>"));
// In order of their joined text, for results whose order is not defined.
Rows Sorted(Rows rows);

// Rows and texts in test failure messages.
void PrintTo(const QStringList& row, std::ostream* out);
void PrintTo(const QString& text, std::ostream* out);
