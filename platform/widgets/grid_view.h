// The item view under the grid and the tree list and its cell painter; both
// hand what is particular to the owning control back to it.
#pragma once

#include <QStyledItemDelegate>
#include <QTreeView>

class TDataGridBase;

class TGridView : public QTreeView {
    Q_OBJECT
public:
    explicit TGridView(TDataGridBase& owner);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    TDataGridBase& owner_;
};

// Paints cells in the colours the owner's callbacks give, check columns as
// check boxes and the state image in front of a row's first column.
class TGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TGridDelegate(TDataGridBase& owner);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TDataGridBase& owner_;
};
