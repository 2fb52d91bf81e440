// A new budget database: the framework's tables, the budget tables, the
// metadata of the journals and dictionaries and the rows every database
// starts with, optionally with a year of demo data.
#pragma once

#include <QString>

enum class TDatabaseContent { Empty, Demo };

// The creation script: every statement, separated by lines holding only GO.
QString DatabaseCreationScript();

// Creates the file, which must not exist yet; raises jet::Error with a
// message for the user. A failure leaves no file behind.
void CreateBudgetDatabase(const QString& path, TDatabaseContent content = TDatabaseContent::Empty);
