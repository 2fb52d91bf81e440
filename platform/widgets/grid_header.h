// The column header of the grid and the tree list: sort marks for every
// sorted column (several when sorted by more than one), an optional band row
// above the captions, and columns moved by dragging their header, either
// within the header or out of it (onto the group panel).
#pragma once

#include "platform/widgets/grid_types.h"

#include <QHeaderView>

#include <functional>

class QMimeData;

// The drag of a column header carries the column's field name in this format;
// the group panel and the header accept it, and the record card drags its
// rows in the same format.
inline constexpr const char* ColumnMimeType = "application/x-kavrel-grid-column";
QMimeData* CreateColumnMimeData(const QString& fieldName);
QString ColumnFieldFromMime(const QMimeData* mime);

class TGridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TGridHeader(QWidget* owner = nullptr);

    // Supplied by the control.
    std::function<TSortDirection(int column)> SortOf;
    std::function<QString(int column)> FieldOf;
    // A header dropped within the header (column, field name of the drop,
    // target visual position).
    std::function<void(const QString& fieldName, int position)> OnHeaderDropped;

    // Band captions over runs of visual sections; empty for no band row.
    struct TBandSpan {
        QString Caption;
        int FirstVisual = 0;
        int LastVisual = 0;
    };
    void SetBands(const std::vector<TBandSpan>& bands);
    const std::vector<TBandSpan>& Bands() const { return bands_; }
    bool ShowsBands() const { return !bands_.empty(); }
    int BandRowHeight() const;
    // The band under a point of the header, -1 when there is none.
    int BandAt(const QPoint& pos) const;
    // The visual position a drop at x lands on.
    int DropPosition(int x) const;

    // The keys held when the last section was pressed (Shift adds a sort
    // column, Ctrl removes one).
    Qt::KeyboardModifiers PressModifiers() const { return pressModifiers_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QRect BandRect(const TBandSpan& band) const;

    std::vector<TBandSpan> bands_;
    QPoint pressPos_;
    int pressedSection_ = -1;
    Qt::KeyboardModifiers pressModifiers_;
};
