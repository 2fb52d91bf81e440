/*
 * Provides typed read and write helpers over TRegistry; each call opens a fresh TRegistry at the
 * given root and key for a single value. Reads return the default instead of throwing, and writes
 * create the key when it is missing.
 */
#include "platform/settings/reg_values.h"

namespace {

// The default is returned when the key is missing or the value is absent or of another type,
// because GetDataType then gives rdNone or a different tag. The member read therefore runs only
// once the stored type matches the one asked for.
template <typename T>
T ReadReg(TRootKey root, const QString& key, const QString& name, TRegDataType type, T defaultValue,
          T (TRegistry::*read)(const QString&) const) {
    TRegistry registry;
    registry.SetRootKey(root);
    if (!registry.OpenKeyReadOnly(key) || registry.GetDataType(name) != type) {
        return defaultValue;
    }
    return (registry.*read)(name);
}

// With canCreate set, OpenKey makes a missing key and always opens it writable, so its result is
// not checked. When registry leaves scope, its destructor closes the key, which saves the store.
template <typename T>
void WriteReg(TRootKey root, const QString& key, const QString& name, T value,
              void (TRegistry::*write)(const QString&, T)) {
    TRegistry registry;
    registry.SetRootKey(root);
    registry.OpenKey(key, true);
    (registry.*write)(name, value);
}

} // namespace

bool ReadRegBool(TRootKey root, const QString& key, const QString& name, bool defaultValue) {
    return ReadReg(root, key, name, TRegDataType::rdBoolean, defaultValue, &TRegistry::ReadBool);
}

int ReadRegInt(TRootKey root, const QString& key, const QString& name, int defaultValue) {
    return ReadReg(root, key, name, TRegDataType::rdInteger, defaultValue, &TRegistry::ReadInteger);
}

double ReadRegFloat(TRootKey root, const QString& key, const QString& name, double defaultValue) {
    return ReadReg(root, key, name, TRegDataType::rdFloat, defaultValue, &TRegistry::ReadFloat);
}

void WriteRegBool(TRootKey root, const QString& key, const QString& name, bool value) {
    WriteReg(root, key, name, value, &TRegistry::WriteBool);
}

void WriteRegInt(TRootKey root, const QString& key, const QString& name, int value) {
    WriteReg(root, key, name, value, &TRegistry::WriteInteger);
}

void WriteRegFloat(TRootKey root, const QString& key, const QString& name, double value) {
    WriteReg(root, key, name, value, &TRegistry::WriteFloat);
}
