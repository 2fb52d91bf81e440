/*
 * Picks the file names the copier needs and swaps the databases after an upgrade. BackupFileName
 * and OldDataFileName choose the first name not yet on disk. SwapDatabaseFiles locks both files
 * exclusively and refuses when either has a non-empty journal beside it. It then moves the old
 * database aside under a DataOld name and the new one into its place, putting the old one back
 * when the second move fails.
 */
#include "copier/file_names.h"

#include "platform/files/complete_file.h"
#include "platform/jet/database.h"
#include "platform/jet/file_lock.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString databaseExtension = QStringLiteral(".mdb");

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// A journal beside a closed database holds rows the file itself lacks.
void RequireNoJournal(const QString& path) {
    // An empty or absent journal has size 0 and passes.
    for (const char* suffix : {"-wal", "-journal"}) {
        if (QFileInfo(path + QLatin1String(suffix)).size() > 0)
            throw jet::Error(FileInUseMessage(path));
    }
}

void HoldExclusively(jet::FileLock& lock, const QString& path) {
    if (!lock.acquire(path, true))
        throw jet::Error(FileInUseMessage(path));
}

} // namespace

// Example: "C:/x/Data.mdb" at 14:05:09 gives "C:/x/Data140509.mdb", or "Data140509_1.mdb", "_2"
// and so on when that exists; the extension check ignores case, and a name without ".mdb" gets it
// added.
QString BackupFileName(const QString& sourceFile, const QTime& timeOfDay) {
    QString stem = sourceFile;
    if (stem.endsWith(databaseExtension, Qt::CaseInsensitive))
        stem.chop(databaseExtension.size());
    stem += timeOfDay.toString(QStringLiteral("HHmmss"));
    QString name = stem + databaseExtension;
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = stem + QLatin1Char('_') + QString::number(n) + databaseExtension;
    return name;
}

QString OldDataFileName(const QString& folder) {
    // Tries DataOld0.mdb, DataOld1.mdb and so on, and returns the first that does not exist.
    for (int n = 0;; ++n) {
        const QString name =
            folder + QStringLiteral("/DataOld") + QString::number(n) + databaseExtension;
        if (!QFileInfo::exists(name))
            return name;
    }
}

QString FileInUseMessage(const QString& path) {
    return QStringLiteral("Файл «%1» используется другой программой. Закройте её и "
                          "повторите копирование.")
        .arg(Native(path));
}

void SwapDatabaseFiles(const QString& sourceFile, const QString& targetFile,
                       const TRenameFile& rename) {
    // With either file gone there is nothing to swap, and the call returns without an error.
    if (!QFileInfo::exists(sourceFile) || !QFileInfo::exists(targetFile))
        return;
    const TRenameFile move = rename ? rename : TRenameFile(RenameWithoutReplacing);
    // The locks follow the files through their renames and keep every
    // program of ours from opening either of them half-way.
    jet::FileLock sourceLock;
    jet::FileLock targetLock;
    // Both locks are taken before the journal checks, so no journal can be started between the
    // check and the renames.
    HoldExclusively(sourceLock, sourceFile);
    HoldExclusively(targetLock, targetFile);
    RequireNoJournal(sourceFile);
    RequireNoJournal(targetFile);

    const QString oldFile = OldDataFileName(QFileInfo(sourceFile).absolutePath());
    QString reason;
    // A failure here leaves both files untouched.
    if (!move(sourceFile, oldFile, &reason))
        throw jet::Error(QStringLiteral("Не удалось переименовать базу данных «%1» в «%2»: %3. "
                                        "Файлы остались на своих местах.")
                             .arg(Native(sourceFile), Native(oldFile), reason));
    if (move(targetFile, sourceFile, &reason))
        return;
    QString undoReason;
    const QString kept =
        move(oldFile, sourceFile, &undoReason)
            ? QStringLiteral("Файлы остались на своих местах.")
            : QStringLiteral("Старая база данных сохранена под именем «%1».").arg(Native(oldFile));
    throw jet::Error(QStringLiteral("Не удалось переименовать базу данных «%1» в «%2»: %3. %4")
                         .arg(Native(targetFile), Native(sourceFile), reason, kept));
}
