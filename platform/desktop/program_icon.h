// The program's icon as the desktop shows it on every window, in the task
// switcher and in the panel.
#pragma once

#include <QIcon>
#include <QString>

// The icon drawn in the files "<name>-<size>.png" of the folder, one pixmap
// per size; null when the folder holds none.
QIcon LoadProgramIcon(const QString& folder, const QString& name);

// Gives every window of the application the icon "icons/<package>-*.png" of
// the package's data folder and names the desktop entry "<package>.desktop"
// as the one the windows belong to (Wayland takes the icon from there). Call
// it right after the application object is made, before any window.
void SetProgramIcon(const QString& package);
