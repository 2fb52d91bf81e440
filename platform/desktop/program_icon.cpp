/*
 * Builds an icon from the package's sized PNG files and sets it, along with the desktop entry
 * name, for the whole application.
 */
#include "platform/desktop/program_icon.h"

#include "platform/desktop/data_folder.h"

#include <QDir>
#include <QGuiApplication>

QIcon LoadProgramIcon(const QString& folder, const QString& name) {
    QIcon icon;
    const QDir dir(folder);
    // Files come in name order; each adds one image, and no matching file leaves the icon null.
    for (const QString& file :
         dir.entryList({name + QStringLiteral("-*.png")}, QDir::Files, QDir::Name))
        icon.addFile(dir.filePath(file));
    return icon;
}

void SetProgramIcon(const QString& package) {
    QGuiApplication::setWindowIcon(
        LoadProgramIcon(DataFolder(package) + QStringLiteral("/icons"), package));
    QGuiApplication::setDesktopFileName(package);
}
