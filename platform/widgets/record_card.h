// A read-only card of the current row: one caption / value row per column of
// a grid (columns bound to a field, tag other than -1, in column order) or
// per visible field of a data set. Memo and text values show as memo rows,
// Boolean values as check rows ("True" / "False"). Rows can be dragged within
// the card to reorder them (over a grid the grid's column moves with them),
// and onto the grid's group panel to group by their column.
#pragma once

#include <QTreeWidget>

#include <functional>

class TDataGridBase;
class TDataSet;
class TDataSource;

class TRecordCard : public QTreeWidget {
    Q_OBJECT
public:
    explicit TRecordCard(QWidget* owner = nullptr);

    // Rows from the grid's columns; the card shows the grid's data source.
    void AttachGrid(TDataGridBase* grid);
    // Rows from the set's visible fields.
    void AttachDataSource(TDataSource* source);
    // Hides rows whose field is gone or invisible and adds rows for visible
    // fields that have none (names compared without regard to case).
    void Rebuild();
    // Shows the current row's values again.
    void RefreshValues();
    bool AutoHeight() const { return autoHeight_; }
    void SetAutoHeight(bool autoHeight);

    // The captions of the rows shown, top to bottom.
    QStringList Captions() const;
    QString ValueText(int row) const;
    // Moves a row as a drop does: onto a row above it goes before that row,
    // onto a row below it after it.
    void MoveRow(int from, int onto);

    std::function<void(const QString& fieldName, int position)> OnRowMoved;

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    void dropEvent(QDropEvent* event) override;

private:
    TDataSet* DataSet() const;
    void ConnectSource(TDataSource* source);
    QTreeWidgetItem* AddRow(const QString& fieldName, const QString& caption,
                            Qt::Alignment alignment);
    void SyncGridColumn(const QString& fieldName, int position);

    TDataGridBase* grid_ = nullptr;
    TDataSource* source_ = nullptr;
    bool autoHeight_ = false;
};
