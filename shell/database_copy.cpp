/*
 * Copies the open database through the engine's backup into a temporary file beside the target,
 * then moves that file to its final name. CopyOpenDatabase replaces an existing file but refuses
 * the database's own file. CopyBeforeImport picks an unused name and never replaces. Every failure
 * removes the partial file and its journal and raises jet::Error naming the target.
 */
#include "shell/database_copy.h"

#include "platform/files/complete_file.h"
#include "platform/jet/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// An empty canonical path means the first file does not exist, and a missing target cannot be the
// open database; without this test two missing files would compare equal.
bool SameFile(const QString& a, const QString& b) {
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

void RemoveUnfinished(const QString& building) {
    QFile::remove(building);
    // The "-journal" file beside the temporary copy goes with it, so a broken-off copy leaves
    // neither behind.
    QFile::remove(building + QStringLiteral("-journal"));
}

QString CopyFailure(const QString& target, const QString& reason) {
    return QStringLiteral("Не удалось создать копию базы данных «%1»: %2")
        .arg(QDir::toNativeSeparators(target), reason);
}

// The copy is built under a temporary name beside the target, so that a
// failure half-way leaves the target as it was.
void BuildCopy(const jet::Database& database, const QString& target, bool replace) {
    const QString building = TemporarySiblingPath(target);
    try {
        database.backupTo(building);
    } catch (const jet::Error& error) {
        RemoveUnfinished(building);
        throw jet::Error(CopyFailure(target, error.message()));
    }
    QString reason;
    const bool placed = replace ? ReplaceFile(building, target, &reason)
                                : RenameWithoutReplacing(building, target, &reason);
    if (!placed) {
        RemoveUnfinished(building);
        throw jet::Error(CopyFailure(target, reason));
    }
}

} // namespace

void CopyOpenDatabase(const jet::Database& database, const QString& target) {
    if (SameFile(target, database.path()))
        throw jet::Error(QStringLiteral("Копию нельзя записать на место открытой базы данных «%1».")
                             .arg(QDir::toNativeSeparators(target)));
    BuildCopy(database, target, true);
}

QString CopyBeforeImportName(const QString& databasePath, const QDateTime& moment) {
    const QFileInfo database(databasePath);
    const QString stem = database.absolutePath() + u'/' + database.completeBaseName() +
                         QStringLiteral("_до_импорта_") +
                         moment.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    // A database without an extension gives its copy the .mdb extension.
    const QString suffix =
        database.suffix().isEmpty() ? QStringLiteral(".mdb") : u'.' + database.suffix();
    QString name = stem + suffix;
    // Numbering starts at 1 and takes the first free name: with the plain name and "_1" both
    // taken, the name ends in "_2" before the extension.
    for (int number = 1; QFileInfo::exists(name); ++number)
        name = stem + u'_' + QString::number(number) + suffix;
    return name;
}

QString CopyBeforeImport(const jet::Database& database) {
    const QString name = CopyBeforeImportName(database.path(), QDateTime::currentDateTime());
    BuildCopy(database, name, false);
    return name;
}
