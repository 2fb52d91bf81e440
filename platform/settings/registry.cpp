/*
 * Implements TRegistry as a cursor over the tree of TSettingsKey nodes in the shared
 * TSettingsStore: it keeps the open key as a list of path parts plus a read-only flag, and
 * resolves each lookup through Root().FindPath. Opening, checking or deleting a key first calls
 * Refresh on the store. Each change calls MarkChanged, and CloseKey, which runs on every key
 * change, root change and destruction, calls Save. Reads go through Read, which throws for a
 * missing or mistyped value, and writes go through Write, which refuses a read-only or vanished
 * key.
 */
#include "platform/settings/registry.h"

#include "platform/settings/settings_store.h"

#include <utility>

namespace {

TSettingsStore& Store() {
    return TSettingsStore::Instance();
}

TSettingsKey& Root() {
    return Store().Root();
}

} // namespace

ERegistryException::ERegistryException(const QString& message)
    : std::runtime_error(message.toStdString()) {}

TRegistry::~TRegistry() {
    CloseKey();
}

void TRegistry::SetRootKey(TRootKey rootKey) {
    CloseKey();
    rootKey_ = rootKey;
}

// The path is made absolute before ChangeKey clears path_, so a relative key resolves against the
// key open now. A missing key is created only when canCreate is set.
bool TRegistry::OpenKey(const QString& key, bool canCreate) {
    Store().Refresh();
    const QStringList path = AbsolutePath(key);
    if (!Root().FindPath(path)) {
        if (!canCreate) {
            return false;
        }
        Root().CreatePath(path);
        Store().MarkChanged();
    }
    ChangeKey(path, false);
    return true;
}

// This never creates a key. Once a key is open read-only, writes throw and both deletes return
// false.
bool TRegistry::OpenKeyReadOnly(const QString& key) {
    Store().Refresh();
    const QStringList path = AbsolutePath(key);
    if (!Root().FindPath(path)) {
        return false;
    }
    ChangeKey(path, true);
    return true;
}

// Saving on each close sends pending changes to storage whenever another key is opened, the root
// changes or the object is destroyed.
void TRegistry::CloseKey() {
    Store().Save();
    path_.clear();
    readOnly_ = false;
}

// The parts are joined with backslashes and no leading one, as in Software\App; the result names
// the key in error messages.
QString TRegistry::CurrentPath() const {
    return path_.join(u'\\');
}

bool TRegistry::KeyExists(const QString& key) {
    Store().Refresh();
    return Root().FindPath(AbsolutePath(key)) != nullptr;
}

// An empty absolute path, which would name the root itself, is refused, and a read-only open key
// blocks any delete.
bool TRegistry::DeleteKey(const QString& key) {
    Store().Refresh();
    QStringList path = AbsolutePath(key);
    if (readOnly_ || path.isEmpty()) {
        return false;
    }
    // The last part is taken off and removed from its parent; for Software\App\Old, Old is removed
    // from Software\App.
    const QString name = path.takeLast();
    TSettingsKey* parent = Root().FindPath(path);
    if (!parent || !parent->RemoveKey(name)) {
        return false;
    }
    Store().MarkChanged();
    return true;
}

QStringList TRegistry::GetKeyNames() const {
    QStringList names;
    if (const TSettingsKey* key = CurrentKey()) {
        for (const TSettingsKey& subkey : key->Keys()) {
            names.append(subkey.Name());
        }
    }
    return names;
}

bool TRegistry::ValueExists(const QString& name) const {
    return GetDataType(name) != TRegDataType::rdNone;
}

TRegDataType TRegistry::GetDataType(const QString& name) const {
    const TSettingsKey* key = CurrentKey();
    const TRegValueData* data = key ? key->FindValue(name) : nullptr;
    return data ? DataTypeOf(*data) : TRegDataType::rdNone;
}

QStringList TRegistry::GetValueNames() const {
    QStringList names;
    if (const TSettingsKey* key = CurrentKey()) {
        for (const TSettingsKey::TNamedValue& value : key->Values()) {
            names.append(value.Name);
        }
    }
    return names;
}

// Unlike DeleteKey, this does not call Refresh, and it acts only on the key that is open now.
bool TRegistry::DeleteValue(const QString& name) {
    TSettingsKey* key = Root().FindPath(path_);
    if (readOnly_ || !key || !key->RemoveValue(name)) {
        return false;
    }
    Store().MarkChanged();
    return true;
}

// String and binary reads give an empty value for a missing name but still throw on a type
// mismatch; integer, bool and float reads throw in both cases.
QString TRegistry::ReadString(const QString& name) const {
    return ValueExists(name) ? Read<QString>(name) : QString();
}

int TRegistry::ReadInteger(const QString& name) const {
    return Read<int>(name);
}

bool TRegistry::ReadBool(const QString& name) const {
    return Read<bool>(name);
}

double TRegistry::ReadFloat(const QString& name) const {
    return Read<double>(name);
}

QByteArray TRegistry::ReadBinaryData(const QString& name) const {
    return ValueExists(name) ? Read<QByteArray>(name) : QByteArray();
}

void TRegistry::WriteString(const QString& name, const QString& value) {
    Write(name, value);
}

void TRegistry::WriteInteger(const QString& name, int value) {
    Write(name, value);
}

void TRegistry::WriteBool(const QString& name, bool value) {
    Write(name, value);
}

void TRegistry::WriteFloat(const QString& name, double value) {
    Write(name, value);
}

void TRegistry::WriteBinaryData(const QString& name, const QByteArray& value) {
    Write(name, value);
}

// A leading backslash makes the key absolute. Otherwise its parts are appended to path_, so with
// Software open, the parts App and Sub give Software, App, Sub.
QStringList TRegistry::AbsolutePath(const QString& key) const {
    const QStringList parts = SplitKeyPath(key);
    return key.startsWith(u'\\') ? parts : path_ + parts;
}

// CloseKey comes first because it clears path_ and the flag and saves the previous key; the new
// values are assigned after it.
void TRegistry::ChangeKey(const QStringList& path, bool readOnly) {
    CloseKey();
    path_ = path;
    readOnly_ = readOnly;
}

const TSettingsKey* TRegistry::CurrentKey() const {
    return Root().FindPath(path_);
}

// This throws rather than returning null, so Write cannot silently drop a value when the key is
// read-only or no longer exists.
TSettingsKey& TRegistry::WritableCurrentKey() {
    if (readOnly_) {
        throw ERegistryException(
            QStringLiteral("Ключ \"%1\" открыт только для чтения").arg(CurrentPath()));
    }
    TSettingsKey* key = Root().FindPath(path_);
    if (!key) {
        throw ERegistryException(QStringLiteral("Ключ \"%1\" не существует").arg(CurrentPath()));
    }
    return *key;
}

// get_if matches the exact stored alternative, so a value stored as int and read as double counts
// as a mismatch and throws.
template <typename T> T TRegistry::Read(const QString& name) const {
    const TSettingsKey* key = CurrentKey();
    const TRegValueData* data = key ? key->FindValue(name) : nullptr;
    if (!data) {
        throw ERegistryException(
            QStringLiteral("Параметр \"%1\" не найден в ключе \"%2\"").arg(name, CurrentPath()));
    }
    if (const T* value = std::get_if<T>(data)) {
        return *value;
    }
    throw ERegistryException(QStringLiteral("Неверный тип данных параметра \"%1\" в ключе \"%2\"")
                                 .arg(name, CurrentPath()));
}

// The value is only marked as changed here; it is saved at the next CloseKey.
void TRegistry::Write(const QString& name, const TRegValueData& data) {
    WritableCurrentKey().SetValue(name, data);
    Store().MarkChanged();
}
