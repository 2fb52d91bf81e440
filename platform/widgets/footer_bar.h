// The summary footer under a grid or tree list: one cell per visible column,
// lined up with the column header and scrolled with it.
#pragma once

#include "platform/widgets/grid_types.h"

#include <QWidget>

#include <functional>

class QHeaderView;

class TFooterBar : public QWidget {
    Q_OBJECT
public:
    TFooterBar(QHeaderView* header, QWidget* owner = nullptr);

    // The cell of a column as it will be painted (callbacks applied).
    std::function<TFooterCell(int column)> CellOf;
    // The column whose footer cell is at x (the bar's coordinates), -1 for none.
    int ColumnAt(int x) const;
    // Where the header's viewport starts within the bar.
    void SetLeftOffset(int offset);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect CellRect(int column) const;

    QHeaderView* header_;
    int leftOffset_ = 0;
};
