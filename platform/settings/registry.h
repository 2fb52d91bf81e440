#pragma once

#include "platform/settings/settings_key.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

// Settings have one root, the current user's; callers still name it, so code
// reads as it does on the desktop the program comes from.
enum class TRootKey { CurrentUser };
inline constexpr TRootKey HKEY_CURRENT_USER = TRootKey::CurrentUser;

// A settings read or write that cannot be done; the message is for the user.
class ERegistryException : public std::runtime_error {
public:
    explicit ERegistryException(const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// Access to the current user's settings, addressed like registry keys:
// "\Software\Ovro\Forms\Main" is absolute, "Toolbar" is relative to the open
// key; key and value names ignore letter case. Value operations work on the
// open key (the root when none is open). Every TRegistry shares one tree
// (TSettingsStore); changes reach the file when a key is closed, another one
// opened or the object destroyed.
//
// Reading a value that holds another type throws ERegistryException, as does
// reading a missing integer, boolean or float; a missing string or binary
// value reads as empty. Writing to a key opened read-only, or to a key deleted
// while open, throws as well.
class TRegistry {
public:
    TRegistry() = default;
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    TRootKey RootKey() const { return rootKey_; }
    void SetRootKey(TRootKey rootKey);

    // False when the key does not exist and may not be created; the open key
    // then stays as it was.
    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    // The open key's path without the leading backslash, empty for the root.
    QString CurrentPath() const;

    bool KeyExists(const QString& key);
    // Removes the key with all its subkeys; false when it does not exist, is
    // the root, or this object has its key open read-only.
    bool DeleteKey(const QString& key);
    QStringList GetKeyNames() const;

    bool ValueExists(const QString& name) const;
    TRegDataType GetDataType(const QString& name) const;
    QStringList GetValueNames() const;
    // False when the value does not exist or the key is open read-only.
    bool DeleteValue(const QString& name);

    QString ReadString(const QString& name) const;
    int ReadInteger(const QString& name) const;
    bool ReadBool(const QString& name) const;
    double ReadFloat(const QString& name) const;
    QByteArray ReadBinaryData(const QString& name) const;

    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int value);
    void WriteBool(const QString& name, bool value);
    void WriteFloat(const QString& name, double value);
    void WriteBinaryData(const QString& name, const QByteArray& value);

private:
    QStringList AbsolutePath(const QString& key) const;
    void ChangeKey(const QStringList& path, bool readOnly);
    const TSettingsKey* CurrentKey() const;
    TSettingsKey& WritableCurrentKey();
    template <typename T> T Read(const QString& name) const;
    void Write(const QString& name, const TRegValueData& data);

    TRootKey rootKey_ = HKEY_CURRENT_USER;
    QStringList path_;
    bool readOnly_ = false;
};
