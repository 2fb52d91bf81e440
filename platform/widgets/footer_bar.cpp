#include "platform/widgets/footer_bar.h"

#include <QHeaderView>
#include <QPainter>

TFooterBar::TFooterBar(QHeaderView* header, QWidget* owner) : QWidget(owner), header_(header) {
    setObjectName(QStringLiteral("Footer"));
    const auto repaint = [this] { update(); };
    connect(header_, &QHeaderView::sectionResized, this, repaint);
    connect(header_, &QHeaderView::sectionMoved, this, repaint);
    connect(header_, &QHeaderView::geometriesChanged, this, repaint);
    connect(header_, &QHeaderView::sectionCountChanged, this, repaint);
}

void TFooterBar::SetLeftOffset(int offset) {
    leftOffset_ = offset;
    update();
}

QSize TFooterBar::sizeHint() const {
    return {100, fontMetrics().height() + 8};
}

QRect TFooterBar::CellRect(int column) const {
    return {leftOffset_ + header_->sectionViewportPosition(column), 0, header_->sectionSize(column),
            height()};
}

int TFooterBar::ColumnAt(int x) const {
    const int column = header_->logicalIndexAt(x - leftOffset_);
    return column >= 0 && !header_->isSectionHidden(column) ? column : -1;
}

void TFooterBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    for (int visual = 0; visual < header_->count(); ++visual) {
        const int column = header_->logicalIndex(visual);
        if (header_->isSectionHidden(column) || !CellOf) {
            continue;
        }
        const TFooterCell cell = CellOf(column);
        const QRect box = CellRect(column).adjusted(1, 2, -1, -2);
        painter.setPen(palette().mid().color());
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        QFont font = painter.font();
        font.setBold(cell.Bold);
        painter.setFont(font);
        painter.setPen(palette().windowText().color());
        const QVariant align =
            header_->model()
                ? header_->model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole)
                : QVariant();
        const auto alignment =
            align.isValid() ? align.value<Qt::Alignment>() : Qt::AlignLeft | Qt::AlignVCenter;
        painter.drawText(box.adjusted(3, 0, -3, 0), static_cast<int>(alignment), cell.Text);
    }
}
