#include "copier/file_names.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString databaseExtension = QStringLiteral(".mdb");

} // namespace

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
    for (int n = 0;; ++n) {
        const QString name =
            folder + QStringLiteral("/DataOld") + QString::number(n) + databaseExtension;
        if (!QFileInfo::exists(name))
            return name;
    }
}

void SwapDatabaseFiles(const QString& sourceFile, const QString& targetFile) {
    if (!QFileInfo::exists(sourceFile) || !QFileInfo::exists(targetFile))
        return;
    QFile::rename(sourceFile, OldDataFileName(QFileInfo(sourceFile).absolutePath()));
    if (QFileInfo::exists(targetFile) && !QFileInfo::exists(sourceFile))
        QFile::rename(targetFile, sourceFile);
}
