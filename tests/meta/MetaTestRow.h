// A metadata row held in memory, for tests that load metadata objects.
#pragma once

#include "meta/MetaRow.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <ostream>
#include <utility>

// Lets failing expectations show texts instead of bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}

class TMetaTestRow : public TMetaRow {
public:
    TMetaTestRow(std::initializer_list<std::pair<QString, QVariant>> fields) {
        for (const auto& [name, value] : fields)
            Set(name, value);
    }

    void Set(const QString& name, const QVariant& value) { FFields[name.toLower()] = value; }
    void Remove(const QString& name) { FFields.remove(name.toLower()); }

    bool HasField(const QString& name) const override { return FFields.contains(name.toLower()); }
    QVariant Value(const QString& name) const override { return FFields.value(name.toLower()); }

private:
    QMap<QString, QVariant> FFields;
};

// The columns every metadata object row has.
inline TMetaTestRow ObjectRow(int id, const QString& name) {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("Parent_ID"), 0},
            {QStringLiteral("Name"), name},
            {QStringLiteral("LocalName"), name},
            {QStringLiteral("Description"), QString()},
            {QStringLiteral("DefaultLevel"), 2},
            {QStringLiteral("IsUser"), false},
            {QStringLiteral("Category_ID"), 0}};
}
