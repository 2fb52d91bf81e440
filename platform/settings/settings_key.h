#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

// The kinds of value a settings key holds; rdNone answers for a value that
// does not exist.
enum class TRegDataType { rdNone, rdString, rdInteger, rdBoolean, rdFloat, rdBinary };

// A stored value; the alternative held is its type.
using TRegValueData = std::variant<QString, int, bool, double, QByteArray>;

TRegDataType DataTypeOf(const TRegValueData& data);

// The parts of a key path written with backslashes ("\Software\Ovro\Forms\"),
// empty parts dropped.
QStringList SplitKeyPath(const QString& path);

// One key of the settings tree: its values and its subkeys. Names compare
// case-insensitively, as registry names do, but keep the case they were first
// written with; both lists are kept sorted, so enumeration is stable.
class TSettingsKey {
public:
    struct TNamedValue {
        QString Name;
        QString Folded;
        TRegValueData Data;
    };

    explicit TSettingsKey(const QString& name = {});

    const QString& Name() const { return name_; }
    const QString& Folded() const { return folded_; }

    const TSettingsKey* FindPath(const QStringList& path) const;
    TSettingsKey* FindPath(const QStringList& path);
    // The key at the path, creating whatever is missing on the way.
    TSettingsKey& CreatePath(const QStringList& path);
    bool RemoveKey(const QString& name);
    const std::vector<TSettingsKey>& Keys() const { return keys_; }

    const TRegValueData* FindValue(const QString& name) const;
    void SetValue(const QString& name, const TRegValueData& data);
    bool RemoveValue(const QString& name);
    const std::vector<TNamedValue>& Values() const { return values_; }

private:
    const TSettingsKey* FindKey(const QString& name) const;
    TSettingsKey& AddKey(const QString& name);

    QString name_;
    QString folded_;
    std::vector<TSettingsKey> keys_;
    std::vector<TNamedValue> values_;
};
