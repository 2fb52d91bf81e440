#pragma once

#include "platform/format/transliterate.h"
#include "platform/settings/reg_values.h"

#include <QString>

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
