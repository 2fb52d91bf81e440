// The open database's tables as the translator sees them, read from SQLite's
// own catalogue. Each column's Jet type is kept in its declared SQLite type
// ("LONG INTEGER", "TEXT(50)", "CURRENCY REAL" ...), chosen so that SQLite's
// type affinity stores values the way Jet does (a memo holding "123" stays
// text, a currency is a REAL).
#pragma once

#include "platform/jet/types.h"

#include <QHash>

#include <utility>

struct sqlite3;

namespace jet {

// The collation every text column and text expression compares with:
// letter case ignored in every alphabet.
inline constexpr const char* textCollation = "JETTEXT";

class Schema {
public:
    void load(sqlite3* db);
    const std::vector<TableInfo>& tables() const { return tables_; }
    const TableInfo* find(QStringView name) const; // ignores letter case

private:
    std::vector<TableInfo> tables_;
    QHash<QString, int> byFoldedName_;
    // The same tables by their exact names, searched in turn: a schema has
    // few tables, and hashing a name costs more than comparing it to them.
    std::vector<std::pair<QString, int>> byName_;
};

// The declared SQLite type of a Jet column (without constraints).
QString declaredType(const ColumnInfo& column);
// Whether a table name belongs to the engine or to SQLite itself.
bool isSystemTable(QStringView name);

} // namespace jet
