/*
 * Builds the item views and the cell delegate shared by the journal grid and the tree list.
 * TOwnedView passes keys, presses and double clicks to the owning TDataGridBase first, and the
 * view's default handling runs only when the owner returns false; every change of the current
 * index is also reported to the owner. The table view fixes one row height up front, and the tree
 * view paints group rows as one strip when the owner gives them text. TGridDelegate asks the owner
 * for each cell's style, state image and field. It uses these to paint cells and to set up numeric
 * editors.
 */
#include "platform/widgets/grid_view.h"

#include "platform/db/field.h"
#include "platform/widgets/data_grid_base.h"
#include "platform/widgets/grid_header.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

namespace {

// Shared by both view kinds: whole rows are selected, one at a time, and editing starts by double
// click, the edit key or a click on the selected cell.
template <typename TItemView> void SetUpRows(TItemView& view) {
    view.setObjectName(QStringLiteral("View"));
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::SelectedClicked);
    // The arrows walk the cells; Tab goes on to the next control, or a
    // keyboard user could never leave the grid.
    view.setTabKeyNavigation(false);
}

} // namespace

template <typename TItemView>
TOwnedView<TItemView>::TOwnedView(TDataGridBase& owner) : TItemView(&owner), owner_(owner) {
    SetUpRows(*this);
}

template <typename TItemView> void TOwnedView<TItemView>::showEvent(QShowEvent* event) {
    TItemView::showEvent(event);
    // Copied each time the view is shown, and only when the owner has a name, so a name given to
    // the owner later takes effect at the next show.
    if (!owner_.accessibleName().isEmpty())
        this->setAccessibleName(owner_.accessibleName());
}

template <typename TItemView> void TOwnedView<TItemView>::keyPressEvent(QKeyEvent* event) {
    // ViewKeyPress returns true when the owner consumed the key; the view's own navigation runs
    // otherwise.
    if (!owner_.ViewKeyPress(event)) {
        TItemView::keyPressEvent(event);
    }
}

template <typename TItemView> void TOwnedView<TItemView>::mousePressEvent(QMouseEvent* event) {
    // The owner gets the view itself so it can hit-test the press in view coordinates.
    if (!owner_.ViewMousePress(*this, event)) {
        TItemView::mousePressEvent(event);
    }
}

template <typename TItemView>
void TOwnedView<TItemView>::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!owner_.ViewDoubleClick(*this, event)) {
        TItemView::mouseDoubleClickEvent(event);
    }
}

template <typename TItemView>
void TOwnedView<TItemView>::currentChanged(const QModelIndex& current,
                                           const QModelIndex& previous) {
    // The base runs first, so the owner sees the view's new current index when it is told.
    TItemView::currentChanged(current, previous);
    owner_.ViewCurrentChanged(current, previous);
}

// The member templates are defined only in this file, so these two instantiations are the only
// ones other files can link against.
template class TOwnedView<QTableView>;
template class TOwnedView<QTreeView>;

// The rows are as tall as the tree view makes a row of text, fixed before any
// row exists: changing the height of a million rows afterwards resizes each.
TGridTableView::TGridTableView(TDataGridBase& owner) : TOwnedView<QTableView>(owner) {
    setShowGrid(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    // Measures a single-line item the way the style sizes one; "Ag" gives the text both ascender
    // and descender height.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("Ag");
    const int height =
        style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, {}, this).height();
    // Lowered to 1 so a style height below the header's usual minimum is kept as measured.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(height);
    // Fixed keeps every row at the default size and stops the user from resizing single rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

TGridTreeView::TGridTreeView(TDataGridBase& owner) : TOwnedView<QTreeView>(owner) {
    setAllColumnsShowFocus(false);
    // Double clicks reach the owner first through mouseDoubleClickEvent, so expansion happens only
    // when the owner lets them through.
    setExpandsOnDoubleClick(true);
}

// A group row is one strip across the columns: the expand mark in the
// indentation, then the group's text.
void TGridTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    // Rows without full-row text, such as data rows, are painted by the base column by column.
    const std::optional<QString> text = owner_.FullRowText(index);
    if (!text) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    int depth = 0;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
        ++depth;
    }
    // For example, a second-level group has one parent, so depth is 1; with root decoration on,
    // the indent is two indentation steps.
    const int indent = indentation() * (depth + (rootIsDecorated() ? 1 : 0));
    // The current row also counts as selected, so the row with the keyboard focus stays marked.
    const bool selected = selectionModel()->isSelected(index) || currentIndex() == index;
    const QRect row = option.rect;
    painter->fillRect(row, selected ? option.palette.highlight() : option.palette.button());
    drawBranches(painter, QRect(row.left(), row.top(), indent, row.height()), index);
    QFont font = option.font;
    font.setBold(true);
    painter->save();
    painter->setFont(font);
    painter->setPen(selected ? option.palette.highlightedText().color()
                             : option.palette.buttonText().color());
    // The text starts 4 pixels past the branch area, in bold, in the highlight or button text
    // colour that matches the fill.
    painter->drawText(row.adjusted(indent + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, *text);
    painter->restore();
}

// The header installed on either view must be a TGridHeader, because both casts are unchecked. Any
// view that is not a tree view is taken to be a table view.
TGridHeader* GridHeaderOf(const QAbstractItemView& view) {
    if (const auto* tree = qobject_cast<const QTreeView*>(&view)) {
        return static_cast<TGridHeader*>(tree->header());
    }
    return static_cast<TGridHeader*>(static_cast<const QTableView&>(view).horizontalHeader());
}

TGridDelegate::TGridDelegate(TDataGridBase& owner) : QStyledItemDelegate(&owner), owner_(owner) {}

namespace {

void DrawCheck(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
               bool checked) {
    // Styles draw the box only for a button's option.
    QStyleOptionButton box;
    // A fixed 13×13 box centred in the given rect, whatever the cell's height.
    box.rect = QRect(0, 0, 13, 13);
    box.rect.moveCenter(rect.center());
    box.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    box.palette = option.palette;
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter);
}

} // namespace

void TGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    TGridRow row = owner_.RowInfo(index);
    // Taken from the paint option, so the owner's callbacks see the row as selected exactly when
    // it is drawn highlighted.
    row.Selected = option.state & QStyle::State_Selected;
    const TCellStyle style = owner_.CellStyle(row, index.column());
    // A selected row keeps the theme's highlight; a callback background would hide it.
    if (style.Background.isValid() && !row.Selected) {
        painter->fillRect(option.rect, style.Background);
    }
    if (style.TextColor.isValid()) {
        cell.palette.setColor(QPalette::Text, style.TextColor);
    } else if (style.Background.isValid() && !row.Selected) {
        // A row colour is chosen for a light grid; under a dark theme the
        // theme's light text would vanish on it.
        cell.palette.setColor(QPalette::Text,
                              style.Background.lightnessF() < 0.5 ? Qt::white : Qt::black);
    }
    // Group footer rows are always bold, whatever the callback says.
    cell.font.setBold(style.Bold || row.IsGroupFooter);
    const TStateImage image = owner_.StateImageOf(index);
    if (image != TStateImage::None) {
        // The first StateImageWidth pixels of the cell hold the box, and the cell's own content is
        // shifted right past them.
        const QRect box(option.rect.topLeft(), QSize(StateImageWidth, option.rect.height()));
        DrawCheck(painter, option, box, image == TStateImage::Checked);
        cell.rect.setLeft(cell.rect.left() + StateImageWidth);
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    }
    const QVariant check = index.data(Qt::CheckStateRole);
    // A state image takes precedence: a check column that also shows a state image is painted as
    // text after the image.
    if (check.isValid() && image == TStateImage::None) {
        // A check column shows the box alone, centred.
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        cell.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
        DrawCheck(painter, option, cell.rect, check.toInt() == Qt::Checked);
        return;
    }
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
}

namespace {

// The decimals a display format such as ",0.0000" shows; two without one.
int DecimalsOf(const QString& format) {
    const qsizetype point = format.indexOf(u'.');
    if (format.isEmpty())
        return 2;
    int decimals = 0;
    for (qsizetype at = point + 1; point >= 0 && at < format.size(); ++at)
        if (format[at] == u'0' || format[at] == u'#')
            ++decimals;
    return decimals;
}

} // namespace

// A number is typed with the decimals its column shows, and in any amount:
// Qt's own spin box would stop at 99.99.
QWidget* TGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The default editor factory gives a QDoubleSpinBox for double values, so only numeric cells
    // are adjusted. A column with no field takes the two-decimal default.
    if (auto* number = qobject_cast<QDoubleSpinBox*>(editor)) {
        const TField* field = owner_.ColumnField(index.column());
        number->setDecimals(DecimalsOf(field ? field->DisplayFormat() : QString()));
        number->setRange(-1e15, 1e15);
        // Without arrows, digits are typed directly; there are no step buttons.
        number->setButtonSymbols(QAbstractSpinBox::NoButtons);
    }
    return editor;
}

void TGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                 const QModelIndex& index) const {
    // Tells the owner only after the value reached the model, and only when OnEdited is set.
    QStyledItemDelegate::setModelData(editor, model, index);
    if (owner_.OnEdited)
        owner_.OnEdited(index.column());
}

QSize TGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Keeps the sizeHint in step with paint, which takes StateImageWidth pixels for the image.
    if (owner_.StateImageOf(index) != TStateImage::None) {
        size.setWidth(size.width() + StateImageWidth);
    }
    return size;
}
