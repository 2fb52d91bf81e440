// Links data-aware controls to a data set: the controls connect to these
// signals, and the data set raises them (batched while its controls are
// disabled).
#pragma once

#include "platform/db/db_types.h"

#include <QObject>

class TDataSet;
class TField;

class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject* owner = nullptr);
    ~TDataSource() override;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);
    TDataSetState State() const;

    // Called by the data set.
    void DataEvent(TDataEvent event, TField* field);
    void DataSetDestroyed();

signals:
    // The rows changed as a whole: opened, closed, filtered, sorted, a row
    // posted or deleted, or the controls enabled again.
    void OnDataSetChange();
    // A value of the current row changed (field is null when the whole row
    // was re-read).
    void OnDataChange(TField* field);
    // Browse, edit, insert or inactive.
    void OnStateChange();
    // Another row became current.
    void OnScroll();

private:
    TDataSet* dataSet_ = nullptr;
};
