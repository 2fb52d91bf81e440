// The program's start once a window application exists: the budget module,
// the edit forms, journal windows and filters registered, the session
// connected as the command line asks, and the main window made with its
// start tabs. main() shows that window and runs the event loop.
#pragma once

#include <QStringList>

#include <memory>
#include <optional>

class TdmCash;
class TdmMain;
class TFormMain;

class TProgramStart {
public:
    // Registers the modules; the session is made but not yet connected, so
    // a caller may still change how it connects.
    TProgramStart();
    ~TProgramStart();

    // Connects and makes the main window. The exit code when the program
    // ends here: 1 when the start failed (the user was told why), 0 when no
    // connection was chosen.
    std::optional<int> Start();

    TdmMain& Session() { return *session_; }
    TFormMain* MainForm() { return form_.get(); }

private:
    std::unique_ptr<TdmCash> cash_;
    std::unique_ptr<TdmMain> session_;
    std::unique_ptr<TFormMain> form_;
};
