// Named parameters of a query (":uid" in its SQL). A parameter counts as set
// once a value (NULL included) was given; opening a query with a parameter
// not set is an error naming it.
#pragma once

#include "platform/db/db_types.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class TParameter {
public:
    explicit TParameter(const QString& name) : name_(name) {}
    QString Name() const { return name_; }
    QVariant Value() const { return value_; }
    void SetValue(const QVariant& value);
    // A type given to the parameter converts its value when it is bound.
    TFieldType DataType() const { return dataType_; }
    void SetDataType(TFieldType type) { dataType_ = type; }
    bool IsSet() const { return set_; }
    // The value as the statement receives it.
    QVariant BoundValue() const;

private:
    QString name_;
    QVariant value_;
    TFieldType dataType_ = ftUnknown;
    bool set_ = false;
};

class TParameters {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TParameter* Items(int index) const { return items_[index].get(); }
    TParameter* FindParam(const QString& name) const;   // case ignored
    TParameter* ParamByName(const QString& name) const; // raises when missing
    TParameter* AddParameter(const QString& name);
    void Clear() { items_.clear(); }
    // Rebuilds the list from the ":name" markers of a SQL text, keeping the
    // values of parameters that stay.
    void ParseSQL(const QString& sql);

private:
    std::vector<std::unique_ptr<TParameter>> items_;
};
