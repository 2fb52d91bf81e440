/*
 * Starts the Qt application of a window mode so that a missing or unreachable display ends the
 * process with a Russian message and status 1, and loads Qt's Russian base translations.
 * CreateWindowApplication first quits if the environment names no display at all. Otherwise it
 * builds QApplication while a TPlatformStartWatch has replaced Qt's message handler. That handler
 * turns a fatal message into NoDisplayMessage and holds every other message. When the watch goes
 * out of scope, the previous handler comes back and receives the held messages in order.
 */
#include "platform/desktop/window_application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

QString EnvironmentValue(const char* name) {
    return qEnvironmentVariable(name);
}

void PrintAndEnd(const QString& message) {
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    std::fflush(stderr);
    // std::_Exit ends at once, without destructors or atexit handlers, so stderr is flushed by
    // hand first to keep the message.
    std::_Exit(1);
}

// While the platform starts, its messages are held back: a platform that
// cannot reach the display ends with Qt's fatal message, which becomes the
// program's own message; one that starts hands the held messages on.
class TPlatformStartWatch {
public:
    explicit TPlatformStartWatch(const QString& programName) {
        Instance = this;
        programName_ = programName;
        // Saves the handler that was installed before, so the destructor can restore it.
        previous_ = qInstallMessageHandler(&TPlatformStartWatch::Handle);
    }
    ~TPlatformStartWatch() {
        qInstallMessageHandler(previous_);
        Instance = nullptr;
        // Held messages are replayed in arrival order, with an empty context, through Qt's output,
        // which now reaches the restored handler.
        for (const auto& [type, message] : held_)
            qt_message_output(type, QMessageLogContext(), message);
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
        // Qt aborts once a fatal message returns from the handler, so PrintAndEnd exits before
        // that; any messages held until then are dropped.
        if (type == QtFatalMsg)
            PrintAndEnd(NoDisplayMessage(Instance->programName_));
        Instance->held_.emplace_back(type, message);
    }

    // Handle is a plain function pointer for Qt and reaches the watch's state only through this
    // pointer, so only one watch may be active at a time.
    static inline TPlatformStartWatch* Instance = nullptr;
    QString programName_;
    QtMessageHandler previous_ = nullptr;
    std::vector<std::pair<QtMsgType, QString>> held_;
};

} // namespace

bool DisplayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!EnvironmentValue(name).isEmpty())
            return true;
    }
    return false;
}

QString NoDisplayMessage(const QString& programName) {
    if (!DisplayNamed())
        return QStringLiteral("%1 не может показать окно: графический экран не найден "
                              "(переменные окружения DISPLAY и WAYLAND_DISPLAY не заданы). "
                              "Запустите программу в графическом сеансе.")
            .arg(programName);
    // DisplayNamed has already found at least one variable set. The message names the Wayland
    // display first, then the X display, and the Qt platform only when neither is set.
    QString display = EnvironmentValue("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = EnvironmentValue("DISPLAY");
    if (display.isEmpty())
        display = EnvironmentValue("QT_QPA_PLATFORM");
    return QStringLiteral("%1 не может показать окно: не удалось подключиться к графическому "
                          "экрану «%2». Запустите программу в графическом сеансе.")
        .arg(programName, display);
}

std::unique_ptr<QApplication> CreateWindowApplication(int& argc, char** argv,
                                                      const QString& programName) {
    if (!DisplayNamed())
        PrintAndEnd(NoDisplayMessage(programName));
    // Lives only while QApplication is constructed. Its destructor runs at the return, so messages
    // after startup go straight to the previous handler.
    const TPlatformStartWatch watch(programName);
    return std::make_unique<QApplication>(argc, argv);
}

bool InstallQtTranslations() {
    // Parented to the current application instance, so a loaded translator lives as long as the
    // application; one that fails to load is deleted here.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
