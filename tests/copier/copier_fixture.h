// Database files for copier tests: made from Jet SQL scripts in a temporary
// folder, read back in the plain text form jetsql prints.
#pragma once

#include "platform/jet/database.h"
#include "tests/support/rows.h"

#include <QStringList>

// Creates the database file from a script of statements separated by "GO"
// lines, with a database password when one is given.
void CreateDatabase(const QString& path, const QString& script, const QString& password = {});

// Rows of a query on the file, every value in plain text ("NULL" for a null).
Rows SelectRows(const QString& path, const QString& sql, const QString& password = {});

// Every table with its rows, so that two states of a file compare equal
// only when nothing in it changed.
QStringList DumpDatabase(const QString& path, const QString& password = {});
