#pragma once

#include "platform/format/transliterate.h"
#include "platform/settings/registry.h"

#include <QString>

class QAbstractItemModel;

// Typed settings access with defaults: the value when the key and a value of
// the asked type exist, otherwise the default.
bool ReadRegBool(TRootKey root, const QString& key, const QString& name, bool defaultValue);
int ReadRegInt(TRootKey root, const QString& key, const QString& name, int defaultValue);
double ReadRegFloat(TRootKey root, const QString& key, const QString& name, double defaultValue);

// Open (creating) the key and write the value.
void WriteRegBool(TRootKey root, const QString& key, const QString& name, bool value);
void WriteRegInt(TRootKey root, const QString& key, const QString& name, int value);
void WriteRegFloat(TRootKey root, const QString& key, const QString& name, double value);

// The trimmed value of the first NAME=VALUE entry of the connection string
// whose trimmed name matches ignoring case; quotes stay as stored. Empty when
// there is none.
QString ConnectionStringValue(const QString& connectionString, const QString& name);

// The ORDER BY item for a sort kind: 1 ascending, 2 descending, any other
// kind none. An empty field sorts by "Name".
QString OrderByText(int kind, const QString& field);

// The system temporary folder, ending with a separator so that a file name
// can be appended.
QString GetTempDir();

// Row of the first entry of a list (combo box or list widget model) that
// carries the id in Qt::UserRole; -1 when none does.
int IndexOfId(const QAbstractItemModel* list, int id);
