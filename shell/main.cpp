#include "shell/version.h"

#include <QApplication>
#include <QLocale>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kavrel"));
    QApplication::setApplicationVersion(GetVersionText());
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Kavrel : Семейный бюджет"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
