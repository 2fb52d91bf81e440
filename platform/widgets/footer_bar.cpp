#include "platform/widgets/footer_bar.h"

#include <QHeaderView>
#include <QPainter>

TFooterBar::TFooterBar(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("Footer"));
}

void TFooterBar::SetHeader(QHeaderView* header) {
    if (header_ != nullptr) {
        disconnect(header_, nullptr, this, nullptr);
    }
    header_ = header;
    const auto repaint = [this] { update(); };
    connect(header_, &QHeaderView::sectionResized, this, repaint);
    connect(header_, &QHeaderView::sectionMoved, this, repaint);
    connect(header_, &QHeaderView::geometriesChanged, this, repaint);
    connect(header_, &QHeaderView::sectionCountChanged, this, repaint);
    update();
}

void TFooterBar::SetLeftOffset(int offset) {
    leftOffset_ = offset;
    update();
}

QSize TFooterBar::sizeHint() const {
    return {100, fontMetrics().height() + 8};
}

void TFooterBar::SetFixedHeader(QHeaderView* header) {
    fixedHeader_ = header;
    update();
}

bool TFooterBar::IsFixed(int column) const {
    return fixedHeader_ != nullptr && !fixedHeader_->isSectionHidden(column);
}

QRect TFooterBar::CellRect(int column) const {
    const QHeaderView* header = IsFixed(column) ? fixedHeader_.data() : header_;
    return {leftOffset_ + header->sectionViewportPosition(column), 0, header->sectionSize(column),
            height()};
}

int TFooterBar::ColumnAt(int x) const {
    if (fixedHeader_ != nullptr) {
        const int fixed = fixedHeader_->logicalIndexAt(x - leftOffset_);
        if (fixed >= 0 && IsFixed(fixed)) {
            return fixed;
        }
    }
    const int column = header_->logicalIndexAt(x - leftOffset_);
    return column >= 0 && !header_->isSectionHidden(column) ? column : -1;
}

// The fixed cells are painted last, over the scrolled cells that pass under
// them.
void TFooterBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (!CellOf) {
        return;
    }
    for (bool fixed : {false, true}) {
        for (int visual = 0; visual < header_->count(); ++visual) {
            const int column = header_->logicalIndex(visual);
            if (!header_->isSectionHidden(column) && IsFixed(column) == fixed) {
                PaintCell(painter, column);
            }
        }
    }
}

void TFooterBar::PaintCell(QPainter& painter, int column) {
    const TFooterCell cell = CellOf(column);
    const QRect area = CellRect(column);
    painter.fillRect(area, palette().window());
    const QRect box = area.adjusted(1, 2, -1, -2);
    painter.setPen(palette().mid().color());
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    QFont font = painter.font();
    font.setBold(cell.Bold);
    painter.setFont(font);
    painter.setPen(palette().windowText().color());
    const QVariant align = header_->model() ? header_->model()->headerData(column, Qt::Horizontal,
                                                                           Qt::TextAlignmentRole)
                                            : QVariant();
    const auto alignment =
        align.isValid() ? align.value<Qt::Alignment>() : Qt::AlignLeft | Qt::AlignVCenter;
    painter.drawText(box.adjusted(3, 0, -3, 0), static_cast<int>(alignment), cell.Text);
}
