// The application object of a program's window modes: where no window can be
// shown the program says so in Russian and ends with status 1 instead of
// Qt's abort, and Qt's own dialogs, buttons and context menus speak Russian.
#pragma once

#include <QString>

#include <memory>

class QApplication;

// Whether the environment names a display for windows (DISPLAY,
// WAYLAND_DISPLAY) or a Qt platform of its own choice (QT_QPA_PLATFORM).
bool DisplayNamed();

// The message of a window mode started where no window can be shown: no
// display named, or the named one cannot be reached.
QString NoDisplayMessage(const QString& programName);

// The QApplication of a window mode. Where no window can be shown it prints
// NoDisplayMessage on standard error and ends the process with status 1.
std::unique_ptr<QApplication> CreateWindowApplication(int& argc, char** argv,
                                                      const QString& programName);

// Loads Qt's Russian translations into the application (file dialogs,
// message box buttons, context menus of edit fields); false when the
// translation files are not installed.
bool InstallQtTranslations();
