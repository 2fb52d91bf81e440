/*
 * Turns a data set's notifications into Qt signals for controls. SetDataSet moves the registration
 * from one set to another, DataEvent maps each event kind to its signal, and DataSetDestroyed
 * drops the pointer when the set is destroyed first.
 */
#include "platform/db/data_source.h"

#include "platform/db/data_set.h"

TDataSource::TDataSource(QObject* owner) : QObject(owner) {}

TDataSource::~TDataSource() {
    // Unregisters so the set never notifies a deleted source.
    SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
    if (dataSet_ == dataSet) {
        return;
    }
    if (dataSet_) {
        dataSet_->DetachSource(this);
    }
    dataSet_ = dataSet;
    if (dataSet_) {
        dataSet_->AttachSource(this);
    }
    // This also fires when the set is switched, so controls redraw from the new set.
    emit OnDataSetChange();
}

TDataSetState TDataSource::State() const {
    return dataSet_ ? dataSet_->State() : dsInactive;
}

void TDataSource::DataEvent(TDataEvent event, TField* field) {
    switch (event) {
    case deDataSetChange:
        emit OnDataSetChange();
        break;
    case deRecordChange:
        emit OnDataChange(field);
        break;
    case deUpdateState:
        emit OnStateChange();
        break;
    case deDataSetScroll:
        emit OnScroll();
        break;
    }
}

void TDataSource::DataSetDestroyed() {
    dataSet_ = nullptr;
    emit OnDataSetChange();
}
