#include "platform/settings/settings_key.h"

#include <algorithm>

namespace {

const QString& FoldedOf(const TSettingsKey& key) {
    return key.Folded();
}
const QString& FoldedOf(const TSettingsKey::TNamedValue& value) {
    return value.Folded;
}

// First entry whose folded name is not below the given one; entries are
// sorted by folded name.
template <typename Entries> auto LowerBound(Entries& entries, const QString& folded) {
    return std::lower_bound(
        entries.begin(), entries.end(), folded,
        [](const auto& entry, const QString& name) { return FoldedOf(entry) < name; });
}

template <typename Entries> auto Find(Entries& entries, const QString& name) {
    const QString folded = name.toCaseFolded();
    auto it = LowerBound(entries, folded);
    return it != entries.end() && FoldedOf(*it) == folded ? it : entries.end();
}

} // namespace

TRegDataType DataTypeOf(const TRegValueData& data) {
    struct {
        TRegDataType operator()(const QString&) const { return TRegDataType::rdString; }
        TRegDataType operator()(int) const { return TRegDataType::rdInteger; }
        TRegDataType operator()(bool) const { return TRegDataType::rdBoolean; }
        TRegDataType operator()(double) const { return TRegDataType::rdFloat; }
        TRegDataType operator()(const QByteArray&) const { return TRegDataType::rdBinary; }
    } typeOf;
    return std::visit(typeOf, data);
}

QStringList SplitKeyPath(const QString& path) {
    return path.split(u'\\', Qt::SkipEmptyParts);
}

TSettingsKey::TSettingsKey(const QString& name) : m_name(name), m_folded(name.toCaseFolded()) {}

const TSettingsKey* TSettingsKey::FindPath(const QStringList& path) const {
    const TSettingsKey* key = this;
    for (const QString& name : path) {
        key = key->FindKey(name);
        if (!key) {
            return nullptr;
        }
    }
    return key;
}

TSettingsKey* TSettingsKey::FindPath(const QStringList& path) {
    return const_cast<TSettingsKey*>(std::as_const(*this).FindPath(path));
}

TSettingsKey& TSettingsKey::CreatePath(const QStringList& path) {
    TSettingsKey* key = this;
    for (const QString& name : path) {
        key = &key->AddKey(name);
    }
    return *key;
}

bool TSettingsKey::RemoveKey(const QString& name) {
    const auto it = Find(m_keys, name);
    if (it == m_keys.end()) {
        return false;
    }
    m_keys.erase(it);
    return true;
}

const TRegValueData* TSettingsKey::FindValue(const QString& name) const {
    const auto it = Find(m_values, name);
    return it == m_values.end() ? nullptr : &it->Data;
}

void TSettingsKey::SetValue(const QString& name, const TRegValueData& data) {
    const QString folded = name.toCaseFolded();
    const auto it = LowerBound(m_values, folded);
    if (it != m_values.end() && it->Folded == folded) {
        it->Data = data;
    } else {
        m_values.insert(it, TNamedValue{name, folded, data});
    }
}

bool TSettingsKey::RemoveValue(const QString& name) {
    const auto it = Find(m_values, name);
    if (it == m_values.end()) {
        return false;
    }
    m_values.erase(it);
    return true;
}

const TSettingsKey* TSettingsKey::FindKey(const QString& name) const {
    const auto it = Find(m_keys, name);
    return it == m_keys.end() ? nullptr : &*it;
}

TSettingsKey& TSettingsKey::AddKey(const QString& name) {
    const QString folded = name.toCaseFolded();
    const auto it = LowerBound(m_keys, folded);
    if (it != m_keys.end() && it->Folded() == folded) {
        return *it;
    }
    return *m_keys.insert(it, TSettingsKey(name));
}
