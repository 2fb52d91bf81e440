#pragma once

#include <QString>
#include <QTime>

// Names of the files the copier makes beside the user's database, and the
// upgrade's file swap.

// The import's backup of the source: its path with the time of day as digits
// in place of ".mdb" ("Old.mdb" at 15:30:12 gives "Old153012.mdb"), then "_1",
// "_2" ... until the name is free.
QString BackupFileName(const QString& sourceFile, const QTime& timeOfDay);

// "DataOld" + n + ".mdb" in the folder, with the smallest n >= 0 still free.
QString OldDataFileName(const QString& folder);

// The upgrade's swap: the old database moves to the first free "DataOld" name
// of its folder and the new one takes its name. Nothing moves unless both
// files exist.
void SwapDatabaseFiles(const QString& sourceFile, const QString& targetFile);
