// The part of the grid and tree-list models that deals with cells: columns
// bound to fields of a data set, the values and texts of data rows read
// straight from the set's storage, and in-place edits written through the
// set's Edit / field value (posted when the user leaves the row).
#pragma once

#include "platform/widgets/grid_types.h"

#include <QAbstractItemModel>

#include <functional>

#include <optional>
#include <vector>

class TDataSet;
class TField;

class TDataModelBase : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TDataModelBase(QObject* owner = nullptr);

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);

    std::vector<TGridColumn>& Columns() { return columns_; }
    const std::vector<TGridColumn>& Columns() const { return columns_; }
    // The field of a column (nullptr when the set has none of that name).
    TField* ColumnField(int column) const;
    TField* SummaryField(int column, const TGridSummary& summary) const;

    // Reads the rows of the data set again (columns, order, grouping, nodes).
    virtual void Rebuild() = 0;
    virtual TGridRow RowInfo(const QModelIndex& index) const = 0;
    // The data row of a record; invalid when it is not shown.
    virtual QModelIndex IndexOfRecord(quint32 record, int column = 0) const = 0;
    virtual bool IsDataRow(const QModelIndex& index) const = 0;

    // The cursor position (RecNo) of a record in the data set, 0 when it is
    // not among the set's visible rows.
    int RecNoOfRecord(quint32 record) const;
    // The record under the data set's cursor, if any.
    std::optional<quint32> CurrentRecord() const;
    QString CellText(quint32 record, int column) const;
    // The footer total of a column over all rows, computed once per change.
    std::optional<double> FooterValue(int column) const;

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The state image the control shows in a cell (TStateImage::None for
    // none); such a cell answers as a check box that the control toggles,
    // so that screen readers read the mark as a checked state.
    std::function<TStateImage(const QModelIndex& index)> StateImageOf;

    // Tells the views that the columns' captions, alignment or totals changed.
    void ColumnsChanged();

protected:
    void ResolveFields();
    void ForgetRecNos() { recNos_.clear(); }
    QVariant DataRowData(quint32 record, int column, int role) const;

private:
    bool CanEdit(int column) const;
    bool HasStateImage(const QModelIndex& index) const;
    void WriteCell(quint32 record, int column, const QVariant& value);

    TDataSet* dataSet_ = nullptr;
    std::vector<TGridColumn> columns_;
    std::vector<TField*> fields_;
    mutable std::vector<int> recNos_;                         // by physical row, built on first use
    mutable std::vector<std::optional<double>> footerTotals_; // empty until computed
};
