// A Qt plugin that a test loads into a program it starts, through Qt's own
// QT_QPA_GENERIC_PLUGINS=windowprobe, so the program carries no switch for
// it. It writes down every window the program shows, with the window's icon
// as the window system gets it, into the folder WINDOW_PROBE_FOLDER:
// "windows.txt" holds one line "object name <TAB> title <TAB> icon widths" per
// window, "<object name>.png" the icon at 32 pixels. When the window named by
// WINDOW_PROBE_QUIT_ON is shown, the program is asked to quit.
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGenericPlugin>
#include <QIcon>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

// The widths of the icon's pixmaps, smallest first: "16,32".
QString SizesText(const QIcon& icon) {
    QList<int> widths;
    for (const QSize& size : icon.availableSizes())
        widths.append(size.width());
    std::sort(widths.begin(), widths.end());
    QStringList texts;
    for (int width : widths)
        texts.append(QString::number(width));
    return texts.join(u',');
}

class WindowProbe : public QObject {
public:
    WindowProbe()
        : folder_(qEnvironmentVariable("WINDOW_PROBE_FOLDER")),
          quitOn_(qEnvironmentVariable("WINDOW_PROBE_QUIT_ON")) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* window = qobject_cast<QWindow*>(watched))
                Record(window);
        }
        return false;
    }

private:
    void Record(const QWindow* window) {
        const QString name = window->objectName();
        const QIcon icon = window->icon();
        QFile list(folder_.filePath(QStringLiteral("windows.txt")));
        if (list.open(QIODevice::Append | QIODevice::Text))
            list.write((name + u'\t' + window->title() + u'\t' + SizesText(icon) + u'\n').toUtf8());
        if (!icon.isNull())
            icon.pixmap(QSize(32, 32), 1.0).save(folder_.filePath(name + QStringLiteral(".png")));
        if (!quitOn_.isEmpty() && name == quitOn_)
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    }

    QDir folder_;
    QString quitOn_;
};

} // namespace

class WindowProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "window_probe.json")

public:
    QObject* create(const QString&, const QString&) override {
        // Qt keeps the object for the life of the application.
        auto* probe = new WindowProbe;
        QCoreApplication::instance()->installEventFilter(probe);
        return probe;
    }
};

#include "window_probe.moc"
