/*
 * Builds the grid's column header, which lets a column be dragged out of the header and draws an
 * optional band row above the captions. A press inside a caption records the section; a move past
 * the drag distance starts a QDrag carrying the field name that FieldOf gives. Drops of that
 * format are accepted here and passed to OnHeaderDropped with the visual position under the
 * cursor. When bands are set, the header is made taller by BandRowHeight. paintSection draws each
 * caption below that strip, and paintEvent then paints each band across its span of sections.
 */
#include "platform/widgets/grid_header.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

QMimeData* CreateColumnMimeData(const QString& fieldName) {
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(ColumnMimeType), fieldName.toUtf8());
    return mime;
}

// An empty result stands for "not a column drag", both for a null mime and for any other format;
// the header and the group panel reject such drags.
QString ColumnFieldFromMime(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasFormat(QString::fromLatin1(ColumnMimeType))) {
        return {};
    }
    return QString::fromUtf8(mime->data(QString::fromLatin1(ColumnMimeType)));
}

TGridHeader::TGridHeader(QWidget* owner) : QHeaderView(Qt::Horizontal, owner) {
    setSectionsClickable(true);
    setSectionsMovable(false); // moved by our own drag, so a header can leave the header too
    // Qt's own section moving stays off because it could only reorder inside the header; the QDrag
    // started in mouseMoveEvent can end anywhere.
    setHighlightSections(false);
    setAcceptDrops(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Only the band row's presence changes the header's height, so the layout is asked again only when
// the list turns empty or non-empty; a caption or span change just repaints.
void TGridHeader::SetBands(const std::vector<TBandSpan>& bands) {
    const bool heightChanged = bands.empty() != bands_.empty();
    bands_ = bands;
    if (heightChanged) {
        updateGeometry();
    }
    viewport()->update();
}

int TGridHeader::BandRowHeight() const {
    // Font height plus 8 pixels of padding, and zero without bands, so sizeHint, hit tests and
    // caption offsets all shift by the same amount.
    return bands_.empty() ? 0 : fontMetrics().height() + 8;
}

QSize TGridHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    size.setHeight(size.height() + BandRowHeight());
    return size;
}

// Spans from the left edge of the first visual section to the right edge of the last. For example,
// sections at 0–100 and 100–180 give a 180-pixel-wide rect as tall as the band row.
QRect TGridHeader::BandRect(const TBandSpan& band) const {
    const int left = sectionViewportPosition(logicalIndex(band.FirstVisual));
    const int last = logicalIndex(band.LastVisual);
    const int right = sectionViewportPosition(last) + sectionSize(last);
    return {left, 0, right - left, BandRowHeight()};
}

int TGridHeader::BandAt(const QPoint& pos) const {
    // Points below the band strip are caption area and never a band.
    if (pos.y() >= BandRowHeight()) {
        return -1;
    }
    for (std::size_t i = 0; i < bands_.size(); ++i) {
        if (BandRect(bands_[i]).contains(pos)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TGridHeader::paintEvent(QPaintEvent* event) {
    // The base paints every section first, and each caption already leaves the top strip free, so
    // the bands are drawn into the empty space left for them.
    QHeaderView::paintEvent(event);
    if (bands_.empty()) {
        return;
    }
    QPainter painter(viewport());
    for (const TBandSpan& band : bands_) {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = BandRect(band);
        option.text = band.Caption;
        option.textAlignment = Qt::AlignCenter;
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
    }
}

void TGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // Drops the caption down by the band row, leaving the top strip for paintEvent's bands.
    const QRect captionRect = rect.adjusted(0, BandRowHeight(), 0, 0);
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = captionRect;
    option.section = logicalIndex;
    option.text =
        model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    option.textAlignment = defaultAlignment();
    // With no SortOf callback every column shows no sort mark.
    const TSortDirection sort = SortOf ? SortOf(logicalIndex) : TSortDirection::None;
    option.sortIndicator = sort == TSortDirection::None        ? QStyleOptionHeader::None
                           : sort == TSortDirection::Ascending ? QStyleOptionHeader::SortUp
                                                               : QStyleOptionHeader::SortDown;
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
}

void TGridHeader::mousePressEvent(QMouseEvent* event) {
    pressPos_ = event->position().toPoint();
    pressModifiers_ = event->modifiers();
    const int section = logicalIndexAt(pressPos_);
    // A press on a section edge resizes; only a press inside a caption drags.
    const int edge = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    const int x = pressPos_.x();
    const bool onEdge =
        section >= 0 && (x - sectionViewportPosition(section) < edge ||
                         sectionViewportPosition(section) + sectionSize(section) - x < edge);
    // Only a left press inside a caption, below the band row, arms a drag; every other press
    // clears it.
    pressedSection_ =
        event->button() == Qt::LeftButton && !onEdge && pressPos_.y() >= BandRowHeight() ? section
                                                                                         : -1;
    QHeaderView::mousePressEvent(event);
}

void TGridHeader::mouseMoveEvent(QMouseEvent* event) {
    if (pressedSection_ < 0 || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressPos_).manhattanLength() <
            QApplication::startDragDistance() ||
        !FieldOf) {
        QHeaderView::mouseMoveEvent(event);
        return;
    }
    const int section = pressedSection_;
    // Cleared before exec, which runs its own event loop until the drop, so one press starts at
    // most one drag.
    pressedSection_ = -1;
    auto* drag = new QDrag(this);
    drag->setMimeData(CreateColumnMimeData(FieldOf(section)));
    drag->exec(Qt::MoveAction);
}

void TGridHeader::mouseReleaseEvent(QMouseEvent* event) {
    pressedSection_ = -1;
    QHeaderView::mouseReleaseEvent(event);
}

void TGridHeader::dragEnterEvent(QDragEnterEvent* event) {
    if (!ColumnFieldFromMime(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void TGridHeader::dragMoveEvent(QDragMoveEvent* event) {
    // Qt sends moves only after dragEnterEvent accepted the drag, so every move seen here already
    // carries a column.
    event->acceptProposedAction();
}

int TGridHeader::DropPosition(int x) const {
    const int visual = visualIndexAt(x);
    if (visual < 0) {
        // Left of every section lands on 0; right of them all lands on the last position, count()
        // - 1.
        return x < 0 ? 0 : count() - 1;
    }
    const int logical = logicalIndex(visual);
    // The nearer edge decides. For a section at visual 2 spanning 200–300, x=260 is past the
    // middle at 250 and gives 3, while x=240 gives 2.
    const bool rightHalf = x > sectionViewportPosition(logical) + sectionSize(logical) / 2;
    return rightHalf ? visual + 1 : visual;
}

void TGridHeader::dropEvent(QDropEvent* event) {
    const QString field = ColumnFieldFromMime(event->mimeData());
    if (field.isEmpty() || !OnHeaderDropped) {
        return;
    }
    event->acceptProposedAction();
    OnHeaderDropped(field, DropPosition(event->position().toPoint().x()));
}
