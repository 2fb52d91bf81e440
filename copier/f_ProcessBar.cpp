/*
 * Makes a small fixed-size tool window holding one progress bar, centered on the primary screen.
 * The caller sets the maximum, shows the window and steps it once per unit of work; each of the
 * last two calls pumps the event loop so that the window repaints while the work blocks.
 */
#include "copier/f_ProcessBar.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>

TFormProcessBar::TFormProcessBar(QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      ProgressBar1(new QProgressBar(this)) {
    setObjectName(QStringLiteral("FormProcessBar"));
    setFixedSize(318, 38);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(10, 10, 297, 17);
    // A range of 0 to 0 shows a busy bar until SetMax gives a real maximum.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setValue(0);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFormProcessBar::SetMax(int max) {
    ProgressBar1->setMaximum(max);
}

void TFormProcessBar::ShowWithCaption(const QString& caption) {
    setWindowTitle(caption);
    show();
    // Lets the window paint before the caller starts its blocking work.
    QCoreApplication::processEvents();
}

void TFormProcessBar::Step() {
    ProgressBar1->setValue(ProgressBar1->value() + 1);
    QCoreApplication::processEvents();
}
