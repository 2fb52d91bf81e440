// A new budget database: the framework's tables, the budget tables, the
// metadata of the journals and dictionaries and the rows every database
// starts with, optionally with a year of demo data.
#pragma once

#include <QString>

enum class TDatabaseContent { Empty, Demo };

// The creation script: every statement, separated by lines holding only GO.
QString DatabaseCreationScript();

// Creates the file, which must not exist yet; raises jet::Error with a
// message for the user. The file appears complete or not at all: it is
// built under a temporary name beside it, and a failure leaves no file.
void CreateBudgetDatabase(const QString& path, TDatabaseContent content = TDatabaseContent::Empty);
