#pragma once

#include <QString>
#include <QTime>

#include <functional>

// Names of the files the copier makes beside the user's database, and the
// upgrade's file swap.

// The import's backup of the source: its path with the time of day as digits
// in place of ".mdb" ("Old.mdb" at 15:30:12 gives "Old153012.mdb"), then "_1",
// "_2" ... until the name is free.
QString BackupFileName(const QString& sourceFile, const QTime& timeOfDay);

// "DataOld" + n + ".mdb" in the folder, with the smallest n >= 0 still free.
QString OldDataFileName(const QString& folder);

// Renames a file without replacing another; false with the reason on failure.
using TRenameFile = std::function<bool(const QString& from, const QString& to, QString* reason)>;

// The upgrade's swap: the old database moves to the first free "DataOld" name
// of its folder and the new one takes its name. Nothing moves unless both
// files exist. Both must be closed everywhere: the swap holds them
// exclusively while it renames and refuses while another program has one
// open or while one still has its journal beside it, which would otherwise
// stay behind under the old name. When the second rename fails the first
// one is undone. Failures raise jet::Error with a message naming the files.
void SwapDatabaseFiles(const QString& sourceFile, const QString& targetFile,
                       const TRenameFile& rename = {});

// The message for a database file another program holds.
QString FileInUseMessage(const QString& path);
