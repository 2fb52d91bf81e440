// Copies of the open database file. They are taken through the engine, which
// copies one consistent state of the database while the program keeps it
// open, and appear under their name only once complete.
#pragma once

#include <QDateTime>
#include <QString>

namespace jet {
class Database;
}

// Writes a copy of the open database to the file, replacing a file of that
// name. Raises jet::Error with a message for the user; the open database
// itself is refused as the target.
void CopyOpenDatabase(const jet::Database& database, const QString& target);

// The name of the copy kept before an import: beside the database, its name
// followed by "_до_импорта_" and the moment, "_1", "_2"... added while such a
// file exists.
QString CopyBeforeImportName(const QString& databasePath, const QDateTime& moment);

// Makes the copy kept before an import and returns its path; raises
// jet::Error with a message for the user.
QString CopyBeforeImport(const jet::Database& database);
