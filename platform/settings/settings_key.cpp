/*
 * Implements the case-insensitive settings tree. Every key and value keeps its name together with
 * a case-folded copy. Each key's subkey and value vectors are kept sorted by that folded copy, so
 * lookups are binary searches through LowerBound and inserts go in at the position found. Find
 * folds the searched name, so "Toolbar" and "TOOLBAR" reach the same entry.
 */
#include "platform/settings/settings_key.h"

#include <algorithm>

namespace {

// These overloads let one LowerBound template serve both the subkey vector and the value vector.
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
    // lower_bound only gives the insertion point; only equal folded names make a hit, otherwise
    // end() stands for not found.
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
    // Example: "\Software\Ovro\" gives ["Software", "Ovro"]; an empty string or a lone backslash
    // gives an empty list, which names the starting key itself.
    return path.split(u'\\', Qt::SkipEmptyParts);
}

TSettingsKey::TSettingsKey(const QString& name) : name_(name), folded_(name.toCaseFolded()) {}

const TSettingsKey* TSettingsKey::FindPath(const QStringList& path) const {
    // An empty path returns this key; the first missing part ends the walk with nullptr.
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
    // The non-const overload reuses the const walk; casting const away is sound because the object
    // itself is non-const here.
    return const_cast<TSettingsKey*>(std::as_const(*this).FindPath(path));
}

TSettingsKey& TSettingsKey::CreatePath(const QStringList& path) {
    TSettingsKey* key = this;
    for (const QString& name : path) {
        // AddKey returns a matching subkey when there is one, so only the missing parts are
        // created and existing contents stay.
        key = &key->AddKey(name);
    }
    return *key;
}

bool TSettingsKey::RemoveKey(const QString& name) {
    const auto it = Find(keys_, name);
    if (it == keys_.end()) {
        return false;
    }
    keys_.erase(it);
    return true;
}

const TRegValueData* TSettingsKey::FindValue(const QString& name) const {
    const auto it = Find(values_, name);
    return it == values_.end() ? nullptr : &it->Data;
}

void TSettingsKey::SetValue(const QString& name, const TRegValueData& data) {
    const QString folded = name.toCaseFolded();
    const auto it = LowerBound(values_, folded);
    // An existing value keeps the spelling it was first written with; only its data is replaced,
    // even by data of another type.
    if (it != values_.end() && it->Folded == folded) {
        it->Data = data;
    } else {
        // Inserting at the lower bound keeps values_ sorted by folded name.
        values_.insert(it, TNamedValue{name, folded, data});
    }
}

bool TSettingsKey::RemoveValue(const QString& name) {
    const auto it = Find(values_, name);
    if (it == values_.end()) {
        return false;
    }
    values_.erase(it);
    return true;
}

const TSettingsKey* TSettingsKey::FindKey(const QString& name) const {
    const auto it = Find(keys_, name);
    return it == keys_.end() ? nullptr : &*it;
}

TSettingsKey& TSettingsKey::AddKey(const QString& name) {
    const QString folded = name.toCaseFolded();
    const auto it = LowerBound(keys_, folded);
    // An existing subkey is returned as it is, with its first spelling and all its contents.
    if (it != keys_.end() && it->Folded() == folded) {
        return *it;
    }
    // Inserting at the lower bound keeps keys_ sorted; a new key takes the caller's spelling.
    return *keys_.insert(it, TSettingsKey(name));
}
