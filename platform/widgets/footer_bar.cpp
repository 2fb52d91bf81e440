/*
 * Paints the footer of a grid and exposes its cells to screen readers. Each cell is lined up with
 * a header section through CellRect, using the fixed header for columns it shows and the main
 * header otherwise. Painting runs two passes so fixed cells cover scrolled ones. A factory
 * installed at program load gives each TFooterBar a TFooterAccessible, whose children are the
 * cells with non-empty SpokenText, in header order, each cached by column.
 */
#include "platform/widgets/footer_bar.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>

namespace {

// A cell of the footer as a screen reader sees it: static text named
// "caption: value".
class TFooterCellAccessible : public QAccessibleInterface {
public:
    TFooterCellAccessible(TFooterBar* footer, int column) : footer_(footer), column_(column) {}

    // footer_ is a QPointer, so it turns null once the bar is destroyed; the name, rect and state
    // below then fall back to empty and invisible.
    bool isValid() const override { return footer_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(footer_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && footer_ ? footer_->SpokenText(column_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!footer_)
            return {};
        const QRect area = footer_->CellRect(column_);
        // CellRect is in the bar's coordinates; readers work in screen coordinates, so the
        // top-left is mapped to global.
        return {footer_->mapToGlobal(area.topLeft()), area.size()};
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = footer_ == nullptr || !footer_->isVisible();
        return state;
    }
    // Lets indexOfChild match a cell interface to its column.
    int Column() const { return column_; }

private:
    QPointer<TFooterBar> footer_;
    int column_;
};

// The footer with one child per cell that shows a value, in the header's
// order. The cells' interfaces are kept by column, so that a reader finds
// the same object again.
class TFooterAccessible : public QAccessibleWidget {
public:
    explicit TFooterAccessible(TFooterBar* footer)
        : QAccessibleWidget(footer, QAccessible::Footer) {}
    // The cell interfaces were registered by Cell and are released here by their ids.
    ~TFooterAccessible() override {
        for (QAccessible::Id id : std::as_const(cells_))
            QAccessible::deleteAccessibleInterface(id);
    }

    // Counted afresh on each call, so a cell whose text turns empty or whose column is hidden
    // drops out of the children.
    int childCount() const override { return static_cast<int>(SpokenColumns().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<int> columns = SpokenColumns();
        if (index < 0 || index >= columns.size())
            return nullptr;
        return Cell(columns.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* cell = dynamic_cast<const TFooterCellAccessible*>(child);
        // Gives -1 for a foreign interface and also for a cached cell whose column is no longer
        // spoken, since indexOf finds nothing.
        return cell ? static_cast<int>(SpokenColumns().indexOf(cell->Column())) : -1;
    }
    // x and y are screen coordinates, matching the global rect each cell reports.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int column : SpokenColumns()) {
            QAccessibleInterface* cell = Cell(column);
            if (cell->rect().contains(x, y))
                return cell;
        }
        return nullptr;
    }

private:
    TFooterBar* Footer() const { return static_cast<TFooterBar*>(widget()); }
    QList<int> SpokenColumns() const {
        QList<int> spoken;
        for (int column : Footer()->VisibleColumns()) {
            if (!Footer()->SpokenText(column).isEmpty())
                spoken << column;
        }
        return spoken;
    }
    // The first request for a column registers a new interface and keeps its id; later requests
    // return the same object, which stays cached even after the column stops being spoken.
    QAccessibleInterface* Cell(int column) const {
        auto found = cells_.constFind(column);
        if (found != cells_.cend())
            return QAccessible::accessibleInterface(*found);
        auto* cell = new TFooterCellAccessible(Footer(), column);
        cells_.insert(column, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

    mutable QHash<int, QAccessible::Id> cells_;
};

// Other class names get nullptr, so their interfaces come from elsewhere.
QAccessibleInterface* FooterAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("TFooterBar"))
        return new TFooterAccessible(static_cast<TFooterBar*>(object));
    return nullptr;
}

// Installed when the program loads: with a reader on, the first footer's
// interface is made while it is being constructed and is kept for its life.
void InstallFooterAccessibleFactory() {
    QAccessible::installFactory(FooterAccessibleFactory);
}
// Runs the install during static initialisation, before any footer is built.
Q_CONSTRUCTOR_FUNCTION(InstallFooterAccessibleFactory)

} // namespace

TFooterBar::TFooterBar(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("Footer"));
    setAccessibleName(QStringLiteral("Итоги"));
}

// Connections to an earlier header are dropped first, so only the current header triggers
// repaints.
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
    // The font height plus room for the 2-pixel inset above and below the box and the box's
    // border; a 16-pixel font gives 24.
    return {100, fontMetrics().height() + 8};
}

void TFooterBar::SetFixedHeader(QHeaderView* header) {
    fixedHeader_ = header;
    update();
}

// A column counts as fixed whenever the fixed header shows it.
bool TFooterBar::IsFixed(int column) const {
    return fixedHeader_ != nullptr && !fixedHeader_->isSectionHidden(column);
}

// x is the offset plus the section's position in its header's viewport: offset 20, section at 100
// scrolled by 30 gives 20 + 70 = 90. A fixed column's position comes from the fixed header, so its
// cell does not shift with the main header's scrolling.
QRect TFooterBar::CellRect(int column) const {
    const QHeaderView* header = IsFixed(column) ? fixedHeader_.data() : header_;
    return {leftOffset_ + header->sectionViewportPosition(column), 0, header->sectionSize(column),
            height()};
}

// The fixed header is checked first because its cells are painted over the scrolled ones at the
// same x; logicalIndexAt gives -1 outside any section.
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

QList<int> TFooterBar::VisibleColumns() const {
    QList<int> columns;
    if (header_ == nullptr)
        return columns;
    for (int visual = 0; visual < header_->count(); ++visual) {
        const int column = header_->logicalIndex(visual);
        if (!header_->isSectionHidden(column))
            columns << column;
    }
    return columns;
}

// The value is trimmed, so whitespace-only cells count as empty and stay hidden from readers; with
// no caption the value alone is spoken.
QString TFooterBar::SpokenText(int column) const {
    const QString text = CellOf ? CellOf(column).Text.trimmed() : QString();
    if (text.isEmpty() || header_ == nullptr || header_->model() == nullptr)
        return text;
    const QString caption =
        header_->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    return caption.isEmpty() ? text : caption + QStringLiteral(": ") + text;
}

// The fixed cells are painted last, over the scrolled cells that pass under
// them.
void TFooterBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Without CellOf only the background is drawn.
    painter.fillRect(rect(), palette().window());
    if (!CellOf) {
        return;
    }
    // Scrolled cells first, then fixed ones, so a fixed cell is drawn on top of any scrolled cell
    // under it.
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
    // Filling the cell's own area hides text of a scrolled cell painted earlier beneath a fixed
    // one.
    painter.fillRect(area, palette().window());
    const QRect box = area.adjusted(1, 2, -1, -2);
    painter.setPen(palette().mid().color());
    // A 1-pixel pen draws the outline one pixel past the rect's right and bottom, so shrinking by
    // one keeps it inside the box: a 100-pixel box is drawn with width 99.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    QFont font = painter.font();
    font.setBold(cell.Bold);
    painter.setFont(font);
    painter.setPen(palette().windowText().color());
    const QVariant align = header_->model() ? header_->model()->headerData(column, Qt::Horizontal,
                                                                           Qt::TextAlignmentRole)
                                            : QVariant();
    // The column's header alignment is reused; with none set the text is left-aligned and
    // vertically centred, 3 pixels inside the border.
    const auto alignment =
        align.isValid() ? align.value<Qt::Alignment>() : Qt::AlignLeft | Qt::AlignVCenter;
    painter.drawText(box.adjusted(3, 0, -3, 0), static_cast<int>(alignment), cell.Text);
}
