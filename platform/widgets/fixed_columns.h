// The left-fixed columns of a grid, kept in place while the other columns
// scroll sideways: a second view of the same kind over the same model, laid
// over the left edge of the main view and showing the fixed columns only. It
// shares the main view's selection (so the focused row), vertical scroll,
// column widths and order and, for trees, the expanded rows; its header shows
// the fixed columns' captions and bands and takes clicks and drops as the main
// header does.
#pragma once

#include "platform/widgets/grid_header.h"

#include <QObject>
#include <QPointer>

#include <vector>

class QAbstractItemView;
class QModelIndex;

class TFixedColumns : public QObject {
    Q_OBJECT
public:
    // overlay: a fresh view of the main view's kind with a TGridHeader; it
    // becomes a child of the main view and is deleted with this object.
    TFixedColumns(QAbstractItemView& main, QAbstractItemView* overlay);
    ~TFixedColumns() override;

    QAbstractItemView* View() const { return overlay_; }
    TGridHeader* Header() const;
    bool Holds(int column) const;
    // The columns kept in place; the bands over them come from the main header.
    void SetColumns(const std::vector<int>& columns);
    // Takes over the main header's widths, order, hidden columns and bands and
    // the main view's size.
    void Sync();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TGridHeader* MainHeader() const;
    void Follow();
    void Place();
    void Uncover(const QModelIndex& current);

    QAbstractItemView& main_;
    QPointer<QAbstractItemView> overlay_;
    std::vector<int> columns_;
    bool syncing_ = false;
};
