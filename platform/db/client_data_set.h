// An in-memory data set: fields from definitions, or copied with all rows
// from another data set; the same navigation, locate, filter, sort and
// editing as the query components, with nothing written anywhere.
//
//   TClientDataSet matrix;
//   matrix.FieldDefs().Add("Name", ftWideString, 50);
//   matrix.FieldDefs().Add("Summa", ftFloat);
//   matrix.CreateDataSet();
//   matrix.Append();
//   matrix.FieldByName("Name")->SetAsString("Еда");
//   matrix.Post();
#pragma once

#include "platform/db/data_set.h"

#include <QString>

#include <vector>

struct TFieldDef {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
};

class TFieldDefs {
public:
    void Add(const QString& name, TFieldType type, int size = 0);
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    const TFieldDef& Items(int index) const { return items_[index]; }

private:
    std::vector<TFieldDef> items_;
};

class TClientDataSet : public TDataSet {
    Q_OBJECT
public:
    using TDataSet::TDataSet;

    TFieldDefs& FieldDefs() { return fieldDefs_; }
    // Opens an empty set with the defined fields.
    void CreateDataSet();
    // Takes the fields (with their labels, visibility, formats and tags) and
    // the visible rows of another open data set, in its order.
    void CopyDataSet(TDataSet& source);
    // Removes every row.
    void EmptyDataSet();

protected:
    void InternalOpen() override;
    void InternalPost(bool inserting) override;
    void InternalDelete() override {}

private:
    TFieldDefs fieldDefs_;
    TDataSet* copySource_ = nullptr;
};
