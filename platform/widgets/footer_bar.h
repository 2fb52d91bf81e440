// The summary footer under a grid or tree list: one cell per visible column,
// lined up with the column header and scrolled with it. Screen readers see
// the cells that show a value, each named with its column's caption.
#pragma once

#include "platform/widgets/grid_types.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QHeaderView;

class TFooterBar : public QWidget {
    Q_OBJECT
public:
    explicit TFooterBar(QWidget* owner = nullptr);

    // The header the cells line up with; the bar follows its changes.
    void SetHeader(QHeaderView* header);

    // The cell of a column as it will be painted (callbacks applied).
    std::function<TFooterCell(int column)> CellOf;
    // The column whose footer cell is at x (the bar's coordinates), -1 for none.
    int ColumnAt(int x) const;
    // The header of the columns that stay in place while the rest scroll
    // (nullptr: none); their cells stay in place too.
    void SetFixedHeader(QHeaderView* header);
    // Where the header's viewport starts within the bar.
    void SetLeftOffset(int offset);

    QSize sizeHint() const override;

    // The visible columns in the order the header shows them.
    QList<int> VisibleColumns() const;
    // What a screen reader reads for a column's cell: "caption: value",
    // empty when the cell shows nothing.
    QString SpokenText(int column) const;
    QRect CellRect(int column) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool IsFixed(int column) const;
    void PaintCell(QPainter& painter, int column);

    QHeaderView* header_ = nullptr;
    QPointer<QHeaderView> fixedHeader_;
    int leftOffset_ = 0;
};
