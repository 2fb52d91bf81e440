/*
 * Paints the product picture into the given area with QPainter: a vertical blue gradient sky, a
 * translucent hill curve along the bottom, a stack of coins near the bottom right, and the program
 * name with its subtitle at the top left. The painter's state is saved and restored around the
 * drawing, so the caller's pen, brush, font and render hints come back unchanged.
 */
#include "shell/product_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// A stack of coins, the program's emblem.
void PaintCoins(QPainter& painter, const QPointF& base) {
    const QColor rim(176, 124, 18);
    // Coins are drawn from the bottom up, each 13 px higher than the last. Each coin is a 9 px
    // band from the middle of its face downward, which is its edge, with the 92×30 face drawn over
    // it. Later coins cover earlier ones, so coin 4, at base.y − 52, is the top.
    for (int coin = 0; coin < 5; ++coin) {
        const QRectF face(base.x(), base.y() - coin * 13, 92, 30);
        QLinearGradient gold(face.topLeft(), face.bottomRight());
        gold.setColorAt(0, QColor(255, 226, 120));
        gold.setColorAt(1, QColor(222, 165, 40));
        painter.setPen(QPen(rim, 1.5));
        painter.setBrush(gold);
        painter.drawRect(QRectF(face.x(), face.center().y(), face.width(), 9));
        painter.drawEllipse(face);
    }
    painter.setPen(QPen(rim, 2));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 14, QFont::Bold));
    // This rectangle is the top coin's face (base.y − 4·13), so the ruble sign sits centred on it.
    painter.drawText(QRectF(base.x(), base.y() - 52, 92, 30), Qt::AlignCenter,
                     QStringLiteral("₽"));
}

} // namespace

void PaintProductPicture(QPainter& painter, const QRect& area) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0, QColor(31, 78, 121));
    sky.setColorAt(1, QColor(88, 160, 200));
    painter.fillRect(area, sky);

    QPainterPath hills;
    hills.moveTo(area.left(), area.bottom());
    hills.cubicTo(area.left() + 140, area.bottom() - 90, area.left() + 300, area.bottom() - 10,
                  area.right(), area.bottom() - 70);
    hills.lineTo(area.right(), area.bottom());
    painter.fillPath(hills, QColor(255, 255, 255, 40));

    PaintCoins(painter, QPointF(area.right() - 140, area.bottom() - 70));

    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 34, QFont::Bold));
    painter.drawText(area.adjusted(28, 24, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("Kavrel"));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 13));
    painter.drawText(area.adjusted(30, 84, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("Семейный бюджет"));
    painter.restore();
}
