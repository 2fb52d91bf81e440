#include "shell/utils.h"

#include <QAbstractItemModel>
#include <QDir>

namespace {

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

QString ConnectionStringValue(const QString& connectionString, const QString& name) {
    const QString wanted = name.trimmed();
    for (const QString& entry : connectionString.split(u';')) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals >= 0 && entry.left(equals).trimmed().compare(wanted, Qt::CaseInsensitive) == 0) {
            return entry.mid(equals + 1).trimmed();
        }
    }
    return {};
}

QString OrderByText(int kind, const QString& field) {
    const QString column = field.isEmpty() ? QStringLiteral("Name") : field;
    switch (kind) {
    case 1:
        return column + QStringLiteral(" ASC");
    case 2:
        return column + QStringLiteral(" DESC");
    default:
        return {};
    }
}

QString GetTempDir() {
    return QDir::tempPath() + QDir::separator();
}

int IndexOfId(const QAbstractItemModel* list, int id) {
    if (!list) {
        return -1;
    }
    for (int row = 0; row < list->rowCount(); ++row) {
        bool isId = false;
        const int rowId = list->index(row, 0).data(Qt::UserRole).toInt(&isId);
        if (isId && rowId == id) {
            return row;
        }
    }
    return -1;
}
