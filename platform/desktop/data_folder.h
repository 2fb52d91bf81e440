// Where a program finds its read-only data (the manual, icons). An installed
// program keeps it in <prefix>/share/<package>, next to the <prefix>/bin
// that holds the executable; a program started from its build tree has it
// beside the executable. Writable files (ConnectInfo.ini) never live here.
#pragma once

#include <QString>

// <programFolder>/../share/<package> when that folder exists, otherwise
// programFolder itself.
QString FindDataFolder(const QString& programFolder, const QString& package);

// The data folder of the running program.
QString DataFolder(const QString& package);
