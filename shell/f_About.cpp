/*
 * Builds the frameless about dialog at the size of the product picture. White labels and two link
 * labels sit in fixed places measured from the bottom edge, and a close button sits at the top
 * right. The picture is painted behind them on every paint event. A left click outside the child
 * widgets rejects the dialog, and so does the close button.
 */
#include "shell/f_About.h"

#include "shell/help_links.h"
#include "shell/product_picture.h"
#include "shell/version.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {

QLabel* AddLabel(QWidget* parent, const QString& name, const QString& text, const QRect& place) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setStyleSheet(QStringLiteral("color: white"));
    return label;
}

// The address and the text are both HTML-escaped before going into the anchor, so characters such
// as & or < show as written; the link opens through the desktop.
QLabel* AddLink(QWidget* parent, const QString& name, const QString& url, const QString& text,
                const QRect& place) {
    QLabel* label = AddLabel(parent, name,
                             QStringLiteral("<a style=\"color: white\" href=\"%1\">%2</a>")
                                 .arg(url.toHtmlEscaped(), text.toHtmlEscaped()),
                             place);
    label->setOpenExternalLinks(true);
    return label;
}

} // namespace

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("О программе Zolan"));
    setFixedSize(ProductPictureSize);
    // Rows stack upward from 30 pixels above the bottom edge: the site at bottom, the support link
    // 24 above it, the version 48 above. With a 400-pixel-high picture, bottom is 370 and the
    // version row starts at y 322.
    const int bottom = height() - 30;
    lbVersionCaption = AddLabel(this, QStringLiteral("lbVersionCaption"), QStringLiteral("Версия:"),
                                QRect(30, bottom - 48, 60, 20));
    lbVersion = AddLabel(this, QStringLiteral("lbVersion"), GetVersionText(),
                         QRect(92, bottom - 48, 120, 20));
    lbSupport =
        AddLink(this, QStringLiteral("lbSupport"), SupportMailUrl().toString(),
                QStringLiteral("Служба технической поддержки"), QRect(30, bottom - 24, 260, 20));
    const QString site = MakerSiteUrl().toString();
    lbSite = AddLink(this, QStringLiteral("lbSite"), site, site, QRect(30, bottom, 260, 20));
    btnClose = new QPushButton(QStringLiteral("Закрыть"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(width() - 100, 12, 88, 26);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFormAbout::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintProductPicture(painter, rect());
}

void TFormAbout::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        reject();
}
