// One row of a metadata query, as the metadata objects read it. The data-set
// layer adapts its current record to this; tests fill one from a map.
#pragma once

#include <QString>
#include <QVariant>

#include <stdexcept>

class TMetaRow {
public:
    virtual ~TMetaRow() = default;

    // Field names compare ignoring case, as the data sets look fields up.
    virtual bool HasField(const QString& name) const = 0;
    // A boolean column gives a bool value; NULL is a null QVariant.
    virtual QVariant Value(const QString& name) const = 0;

    // The readers below raise EMetaRowError for a field the row lacks.
    bool IsNull(const QString& name) const;
    QString AsString(const QString& name) const;
    int AsInteger(const QString& name) const;
    // A boolean column as it is, an integer column as "value = 1".
    bool AsBoolean(const QString& name) const;

private:
    QVariant Field(const QString& name) const;
};

class EMetaRowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
