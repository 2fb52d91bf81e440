/*
 * Listens to the data source's set-change, scroll, state-change and data-change signals and turns
 * each relevant one into OnDataChange, so the control shows Value() again. Field() is looked up by
 * name on every call, so it is nullptr whenever the source, its set, an open set or the named
 * field is missing.
 */
#include "platform/widgets/field_data_link.h"

#include "platform/db/data_set.h"
#include "platform/db/data_source.h"
#include "platform/widgets/message_boxes.h"

TFieldDataLink::TFieldDataLink(QObject* owner) : QObject(owner) {}

void TFieldDataLink::SetDataSource(TDataSource* source) {
    if (source_ != nullptr) {
        disconnect(source_, nullptr, this, nullptr);
    }
    source_ = source;
    if (source_ != nullptr) {
        connect(source_, &TDataSource::OnDataSetChange, this, [this] { Changed(); });
        connect(source_, &TDataSource::OnScroll, this, [this] { Changed(); });
        connect(source_, &TDataSource::OnStateChange, this, [this] { Changed(); });
        connect(source_, &TDataSource::OnDataChange, this, [this](TField* field) {
            // A null field means the whole row changed; changes to other fields are ignored.
            if (field == nullptr || field == Field()) {
                Changed();
            }
        });
        connect(source_, &QObject::destroyed, this, [this] { source_ = nullptr; });
    }
    Changed();
}

void TFieldDataLink::SetFieldName(const QString& name) {
    fieldName_ = name;
    Changed();
}

TField* TFieldDataLink::Field() const {
    const TDataSet* set = source_ != nullptr ? source_->DataSet() : nullptr;
    return set != nullptr && set->Active() ? set->FindField(fieldName_) : nullptr;
}

QVariant TFieldDataLink::Value() const {
    const TField* field = Field();
    // An empty set has no current row, so it shows as NULL.
    return field != nullptr && !field->DataSet()->IsEmpty() ? field->Value() : QVariant();
}

bool TFieldDataLink::CanModify() const {
    const TField* field = Field();
    return field != nullptr && !field->ReadOnly();
}

bool TFieldDataLink::UpdateRecord(const QVariant& value) {
    TField* field = Field();
    if (field == nullptr || field->ReadOnly()) {
        return false;
    }
    TDataSet* set = field->DataSet();
    try {
        // A set in any other state is written without calling Edit.
        if (set->State() == dsBrowse) {
            set->Edit();
        }
        field->SetValue(value);
    } catch (const EDatabaseError& error) {
        ShowError(error.Message());
        // Shows the stored value again in place of the refused input.
        Changed();
        return false;
    }
    return true;
}

void TFieldDataLink::Changed() {
    if (OnDataChange) {
        OnDataChange();
    }
}
