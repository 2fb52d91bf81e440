/*
 * Binds the grid's columns to fields of the data set and answers Qt's item-model questions for
 * data rows. Three lazy caches sit behind it: fields_ holds one resolved field per column, recNos_
 * maps stored records to their 1-based position among the visible rows, and footerTotals_ holds
 * one total per column. ResolveFields empties all three, so they are rebuilt on next use after the
 * set or the columns change. Cell edits do not post at once: they go through setData into the data
 * set's edit buffer for the row under the cursor.
 */
#include "platform/widgets/data_model_base.h"

#include "platform/db/data_set.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/record_values.h"
#include "platform/widgets/summary.h"

TDataModelBase::TDataModelBase(QObject* owner) : QAbstractItemModel(owner) {}

void TDataModelBase::SetDataSet(TDataSet* dataSet) {
    dataSet_ = dataSet;
    Rebuild();
}

TField* TDataModelBase::ColumnField(int column) const {
    return column >= 0 && column < static_cast<int>(fields_.size()) ? fields_[column] : nullptr;
}

// A summary with no field name, or a set that is not active, totals the column's own field;
// otherwise the named field of the set is used.
TField* TDataModelBase::SummaryField(int column, const TGridSummary& summary) const {
    if (summary.FieldName.isEmpty() || dataSet_ == nullptr || !dataSet_->Active()) {
        return ColumnField(column);
    }
    return dataSet_->FindField(summary.FieldName);
}

void TDataModelBase::ResolveFields() {
    // fields_ is always sized to the column count, so ColumnField can index it by column. Entries
    // stay null while there is no active set, or where FindField yields none.
    fields_.assign(columns_.size(), nullptr);
    recNos_.clear();
    footerTotals_.clear();
    if (dataSet_ == nullptr || !dataSet_->Active()) {
        return;
    }
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        fields_[i] = dataSet_->FindField(columns_[i].FieldName);
    }
}

// Returns the record's 1-based position among the visible rows, or 0 when it is hidden or there is
// no active set. For example, visible rows {7, 2, 5} give recNos_[7]=1, recNos_[2]=2 and
// recNos_[5]=3, while record 4 gives 0.
int TDataModelBase::RecNoOfRecord(quint32 record) const {
    if (dataSet_ == nullptr || !dataSet_->Active()) {
        return 0;
    }
    if (recNos_.empty()) {
        recNos_.assign(dataSet_->Store().RowCount(), 0);
        const std::vector<quint32>& rows = dataSet_->VisibleRows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            recNos_[rows[i]] = static_cast<int>(i) + 1;
        }
    }
    return record < recNos_.size() ? recNos_[record] : 0;
}

std::optional<quint32> TDataModelBase::CurrentRecord() const {
    if (dataSet_ == nullptr || !dataSet_->Active() || dataSet_->IsEmpty()) {
        return std::nullopt;
    }
    // RecNo is 1-based into VisibleRows, so RecNo 3 maps to rows[2]. A value outside 1..size has
    // no record.
    const int recNo = dataSet_->RecNo();
    const std::vector<quint32>& rows = dataSet_->VisibleRows();
    if (recNo < 1 || recNo > static_cast<int>(rows.size())) {
        return std::nullopt;
    }
    return rows[recNo - 1];
}

QString TDataModelBase::CellText(quint32 record, int column) const {
    const TField* field = ColumnField(column);
    return field ? RecordDisplayText(*field, record) : QString();
}

// All totals are computed together on the first call after the cache was emptied. Later calls just
// read them back. With no active set, every summary runs over an empty range.
std::optional<double> TDataModelBase::FooterValue(int column) const {
    if (footerTotals_.empty()) {
        const std::vector<quint32> none;
        const std::vector<quint32>& rows =
            dataSet_ != nullptr && dataSet_->Active() ? dataSet_->VisibleRows() : none;
        footerTotals_.resize(columns_.size());
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const TGridSummary& summary = columns_[i].Footer;
            footerTotals_[i] = ComputeSummary(summary.Kind, SummaryField(int(i), summary),
                                              rows.data(), rows.data() + rows.size());
        }
    }
    return footerTotals_[column];
}

int TDataModelBase::columnCount(const QModelIndex&) const {
    return static_cast<int>(columns_.size());
}

QVariant TDataModelBase::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
        return {};
    }
    const TGridColumn& column = columns_[section];
    switch (role) {
    case Qt::DisplayRole:
        return column.Caption;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.Alignment | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TDataModelBase::DataRowData(quint32 record, int column, int role) const {
    const TField* field = ColumnField(column);
    if (field == nullptr) {
        return {};
    }
    const bool check = columns_[column].Kind == TColumnKind::Check;
    // The row being edited shows the values typed so far.
    const bool editing = dataSet_->State() == dsEdit && CurrentRecord() == record;
    switch (role) {
    case Qt::DisplayRole:
        if (check) {
            return {};
        }
        return editing ? field->DisplayText() : RecordDisplayText(*field, record);
    case Qt::EditRole:
        return editing ? field->Value() : RecordValue(*field, record);
    case Qt::CheckStateRole:
        if (!check) {
            return {};
        }
        // A check column shows the field's value as a box: a true value is Checked, and anything
        // else is Unchecked.
        return (editing ? field->Value() : RecordValue(*field, record)).toBool() ? Qt::Checked
                                                                                 : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columns_[column].Alignment | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TDataModelBase::data(const QModelIndex& index, int role) const {
    if (!IsDataRow(index)) {
        return {};
    }
    // A row mark takes the check role before the cell's own value. HasStateImage excludes check
    // columns, so a check column always keeps its own box.
    if (role == Qt::CheckStateRole && HasStateImage(index)) {
        return StateImageOf(index) == TStateImage::Checked ? Qt::Checked : Qt::Unchecked;
    }
    return DataRowData(RowInfo(index).Record, index.column(), role);
}

// A check column keeps its own box; the mark of the row goes elsewhere.
bool TDataModelBase::HasStateImage(const QModelIndex& index) const {
    // When the StateImageOf callback is unassigned, no cell has a state image.
    return StateImageOf && index.column() < columnCount() &&
           columns_[index.column()].Kind != TColumnKind::Check &&
           StateImageOf(index) != TStateImage::None;
}

bool TDataModelBase::CanEdit(int column) const {
    const TField* field = ColumnField(column);
    return field != nullptr && columns_[column].Editable && !field->ReadOnly();
}

Qt::ItemFlags TDataModelBase::flags(const QModelIndex& index) const {
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!index.isValid() || index.column() >= columnCount()) {
        return result;
    }
    // Saying so spares the view a look-up per row when it lays out a million.
    if (!hasChildren(index)) {
        result |= Qt::ItemNeverHasChildren;
    }
    // Check boxes say they are check boxes (screen readers then read their
    // state), editable or not; setData refuses what may not be edited.
    const bool check = columns_[index.column()].Kind == TColumnKind::Check;
    if (HasStateImage(index) || (check && IsDataRow(index))) {
        result |= Qt::ItemIsUserCheckable;
    }
    // Check columns never get an editor. They change through setData with CheckStateRole, and that
    // path still refuses them unless CanEdit allows it.
    if (check || !columns_[index.column()].Editable || !IsDataRow(index) ||
        !CanEdit(index.column())) {
        return result;
    }
    return result | Qt::ItemIsEditable;
}

bool TDataModelBase::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (HasStateImage(index)) {
        return false; // the control toggles its marks itself
    }
    if (!IsDataRow(index) || !CanEdit(index.column()) ||
        (role != Qt::EditRole && role != Qt::CheckStateRole)) {
        return false;
    }
    const QVariant stored =
        role == Qt::CheckStateRole ? QVariant(value.toInt() == Qt::Checked) : value;
    try {
        // A database error is shown to the user and setData returns false. In that case
        // dataChanged is not emitted.
        WriteCell(RowInfo(index).Record, index.column(), stored);
    } catch (const EDatabaseError& error) {
        ShowError(error.Message());
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

// The value goes into the data set's edit buffer; the row is posted when the
// user leaves it, as the cursor moves on.
void TDataModelBase::WriteCell(quint32 record, int column, const QVariant& value) {
    // A record that is not visible has no RecNo, so nothing is written for it.
    const int recNo = RecNoOfRecord(record);
    if (recNo == 0) {
        return;
    }
    // The cursor is moved first so the edit buffer belongs to this record.
    if (dataSet_->RecNo() != recNo) {
        dataSet_->SetRecNo(recNo);
    }
    // Edit is called only from browse state, so a row already being edited keeps the values typed
    // so far.
    if (dataSet_->State() == dsBrowse) {
        dataSet_->Edit();
    }
    ColumnField(column)->SetValue(value);
}

void TDataModelBase::ColumnsChanged() {
    ResolveFields();
    // With no columns the range would end at -1, so it is clamped to 0.
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
}
