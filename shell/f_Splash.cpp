/*
 * Builds the splash window at the product picture's size, puts the version and title labels in
 * white along its bottom edge, and centres it on the free area of the primary screen. Showing it
 * starts a single-shot timer whose timeout closes the window; because the window deletes itself on
 * close, closing also frees it. An event filter installed on the whole application watches every
 * Show event and closes the splash once any other modal top-level window appears.
 */
#include "shell/f_Splash.h"

#include "connect/Connectors.h"
#include "shell/product_picture.h"
#include "shell/version.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

TFormSplash::TFormSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FormSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(ProductPictureSize);

    lbVersion = new QLabel(QStringLiteral("Version ") + GetVersionText(), this);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    lbVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label is a 200-pixel strip that ends 16 pixels from the right edge and sits 8 pixels
    // above the bottom.
    lbVersion->setGeometry(width() - 216, height() - 28, 200, 20);
    lbTitle = new QLabel(ApplicationTitle(), this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbTitle->setGeometry(16, height() - 28, 280, 20);
    for (QLabel* label : {lbVersion, lbTitle})
        label->setStyleSheet(QStringLiteral("color: white"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(ShowTime);
    connect(Timer1, &QTimer::timeout, this, &QWidget::close);

    qApp->installEventFilter(this);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool TFormSplash::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched != this && isVisible()) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isWindow() && widget->isModal())
            close();
    }
    // Returning false passes every event on to its target, so the filter only watches.
    return false;
}

void TFormSplash::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintProductPicture(painter, rect());
}

void TFormSplash::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Timer1->start();
}
