// The item views under the grid and the tree list and their cell painter;
// they hand what is particular to the owning control back to it.
//
// Flat rows of one height are shown by a table view, which keeps no item per
// row, so a million rows open as fast as a few; nested rows (groups, tree
// nodes) and rows sized each by its own text need the tree view, which lays
// out every row it may show.
#pragma once

#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeView>

class TDataGridBase;
class TGridHeader;

// Keys, presses and the current row go through the owner first. The view,
// which takes the focus, is read to a screen reader by the owner's name.
template <typename TItemView> class TOwnedView : public TItemView {
public:
    explicit TOwnedView(TDataGridBase& owner);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

    TDataGridBase& owner_;
};

class TGridTableView : public TOwnedView<QTableView> {
public:
    explicit TGridTableView(TDataGridBase& owner);
};

class TGridTreeView : public TOwnedView<QTreeView> {
public:
    explicit TGridTreeView(TDataGridBase& owner);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
};

// The width of the state image in front of a row's first column.
inline constexpr int StateImageWidth = 18;

// The column header of a grid's table or tree view.
TGridHeader* GridHeaderOf(const QAbstractItemView& view);

// Paints cells in the colours the owner's callbacks give, check columns as
// check boxes and the state image in front of a row's first column; edits
// numbers with the decimals of their column's display format and tells the
// owner of every edit.
class TGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TGridDelegate(TDataGridBase& owner);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    TDataGridBase& owner_;
};
