// The product picture of the splash and about windows, painted rather than
// shipped as a bitmap so that it stays sharp at any screen scale.
#pragma once

#include <QSize>

class QPainter;
class QRect;

inline constexpr QSize ProductPictureSize(505, 245);

void PaintProductPicture(QPainter& painter, const QRect& area);
