/*
 * Picks the read-only data folder from the program's folder and the package name.
 */
#include "platform/desktop/data_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString FindDataFolder(const QString& programFolder, const QString& package) {
    const QString installed =
        QDir::cleanPath(programFolder + QStringLiteral("/../share/") + package);
    // For "/usr/bin" and package "demo" this tests "/usr/share/demo"; if that is not a folder,
    // "/usr/bin" is used.
    return QFileInfo(installed).isDir() ? installed : QDir::cleanPath(programFolder);
}

QString DataFolder(const QString& package) {
    return FindDataFolder(QCoreApplication::applicationDirPath(), package);
}
