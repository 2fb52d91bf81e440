// Files that appear complete or not at all. A file that takes a while to
// build is written under a temporary name in the folder of its final name and
// renamed once complete, so that a program killed half-way leaves nothing
// under the final name, and a later run is not told that the file exists.
#pragma once

#include <QString>

// A free name beside the final one for the file while it is built:
// "." + its name + "." + random letters + ".part" (hidden, in the same folder,
// so the rename stays on one file system).
QString TemporarySiblingPath(const QString& finalPath);

// Renames a file without ever replacing an existing one, and makes the
// folder's new state durable. On failure returns false and, when asked, the
// reason in Russian in `reason`.
bool RenameWithoutReplacing(const QString& from, const QString& to, QString* reason = nullptr);

// Puts a finished file in the place of another one, replacing it in one step:
// readers see the old file or the new one, never a mix. On failure returns
// false and, when asked, the reason in Russian in `reason`.
bool ReplaceFile(const QString& from, const QString& to, QString* reason = nullptr);
