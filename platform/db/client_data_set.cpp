/*
 * Implements an in-memory data set whose fields are defined from fieldDefs_ at each open.
 * CopyDataSet copies another set's field definitions and opens with that set as copySource_, so
 * InternalOpen also copies its display settings and visible rows. copySource_ is set only for that
 * one Open, and it is cleared even when Open throws.
 */
#include "platform/db/client_data_set.h"

void TFieldDefs::Add(const QString& name, TFieldType type, int size) {
    items_.push_back({name, type, size});
}

void TClientDataSet::CreateDataSet() {
    Close();
    Open();
}

void TClientDataSet::CopyDataSet(TDataSet& source) {
    Close();
    fieldDefs_.Clear();
    for (const TField* field : source.Fields()) {
        fieldDefs_.Add(field->FieldName(), field->DataType(), field->Size());
    }
    copySource_ = &source;
    try {
        Open();
    } catch (...) {
        copySource_ = nullptr;
        throw;
    }
    copySource_ = nullptr;
}

void TClientDataSet::EmptyDataSet() {
    // An inactive set stays closed; an active one reopens without a copy source, so no rows are
    // loaded.
    if (Active()) {
        Close();
        Open();
    }
}

void TClientDataSet::InternalOpen() {
    BeginDefineFields();
    for (int i = 0; i < fieldDefs_.Count(); ++i) {
        const TFieldDef& def = fieldDefs_.Items(i);
        DefineField(def.DataType, def.Name, def.Size);
    }
    EndDefineFields();
    if (!copySource_) {
        return;
    }
    const auto& sourceFields = copySource_->Fields();
    for (std::size_t i = 0; i < sourceFields.size(); ++i) {
        TField* field = FindField(sourceFields[i]->FieldName());
        // Persistent fields keep their own display settings.
        if (field && !field->IsPersistent()) {
            field->SetDisplayLabel(sourceFields[i]->DisplayLabel());
            field->SetVisible(sourceFields[i]->Visible());
            field->SetDisplayFormat(sourceFields[i]->DisplayFormat());
            field->SetTag(sourceFields[i]->Tag());
        }
    }
    const TRowStore& from = copySource_->Store();
    TRowStore& to = MutableStore();
    // Only rows the source currently shows are copied, with fields matched by name; null source
    // cells stay null.
    for (const quint32 sourceRow : copySource_->VisibleRows()) {
        const quint32 row = to.AppendRow();
        for (const TField* sourceField : sourceFields) {
            const TField* field = FindField(sourceField->FieldName());
            const int column = sourceField->StoreColumn();
            if (field && field->StoreColumn() >= 0 && column >= 0 &&
                !from.IsNull(column, sourceRow)) {
                field->WriteCell(to, field->StoreColumn(), row,
                                 field->Convert(sourceField->ReadCell(from, column, sourceRow)));
            }
        }
    }
}

// A counter of a new row takes the next number after the greatest one.
void TClientDataSet::InternalPost(bool inserting) {
    // Edits need no work here, since there is no table to write to.
    if (!inserting) {
        return;
    }
    for (const TField* field : Fields()) {
        const int column = field->StoreColumn();
        // Counters the caller filled in are kept.
        if (field->DataType() != ftAutoInc || column < 0 || !EditBuffer()[column].isNull()) {
            continue;
        }
        // Every stored row is scanned, so an empty store, or one with only null counters, gives 1.
        qint64 greatest = 0;
        for (quint32 row = 0; row < Store().RowCount(); ++row) {
            if (!Store().IsNull(column, row)) {
                greatest = std::max(greatest, Store().Int64(column, row));
            }
        }
        EditBuffer()[column] = greatest + 1;
    }
}
