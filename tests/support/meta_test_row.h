// A metadata row held in memory, for tests that load metadata objects.
#pragma once

#include "meta/meta_row.h"
#include "tests/support/rows.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>

// Field names are lowercased both when stored and when looked up, so any spelling of a name finds
// the same field. A name repeated in the initializer list keeps its last value.
class TMetaTestRow : public TMetaRow {
public:
    TMetaTestRow(std::initializer_list<std::pair<QString, QVariant>> fields) {
        for (const auto& [name, value] : fields)
            Set(name, value);
    }

    void Set(const QString& name, const QVariant& value) { fields_[name.toLower()] = value; }
    void Remove(const QString& name) { fields_.remove(name.toLower()); }

    bool HasField(const QString& name) const override { return fields_.contains(name.toLower()); }
    // A missing field gives a default-constructed QVariant.
    QVariant Value(const QString& name) const override { return fields_.value(name.toLower()); }

private:
    QMap<QString, QVariant> fields_;
};

// The columns every metadata object row has.
inline TMetaTestRow ObjectRow(int id, const QString& name) {
    // LocalName repeats the given name. Parent and category are 0, and the default level is 2.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("Parent_ID"), 0},
            {QStringLiteral("Name"), name},
            {QStringLiteral("LocalName"), name},
            {QStringLiteral("Description"), QString()},
            {QStringLiteral("DefaultLevel"), 2},
            {QStringLiteral("IsUser"), false},
            {QStringLiteral("Category_ID"), 0}};
}
