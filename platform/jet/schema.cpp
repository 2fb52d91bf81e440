#include "platform/jet/schema.h"

#include <sqlite3.h>

namespace jet {
namespace {

QString columnText(sqlite3_stmt* stmt, int index) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
    return text ? QString::fromUtf8(text) : QString();
}

struct DeclaredName {
    const char* prefix;
    JetType type;
    int size;
};

// A declared name must equal an entry as a whole, ignoring case. Each type appears once, so
// declaredType gets back the name it was read from.
const DeclaredName declaredNames[] = {
    {"LONG INTEGER", JetType::Long, 4},      {"SHORT INTEGER", JetType::Integer, 2},
    {"BYTE INTEGER", JetType::Byte, 1},      {"BIT INTEGER", JetType::Boolean, 1},
    {"CURRENCY REAL", JetType::Currency, 8}, {"SINGLE REAL", JetType::Single, 4},
    {"DOUBLE", JetType::Double, 8},          {"DATETIME TEXT", JetType::DateTime, 8},
    {"MEMO TEXT", JetType::Memo, 0},         {"LONGBINARY BLOB", JetType::LongBinary, 0},
};

// Types of columns made by other tools, by SQLite's affinity rules.
void typeFromAffinity(const QString& declared, ColumnInfo& column) {
    // "INT" is tested first, as in SQLite's affinity rules, so "BIGINT" becomes Long. An empty
    // declaration gives LongBinary. Anything left, such as "NUMERIC", gives Double.
    QString upper = declared.toUpper();
    if (upper.contains(u"INT"))
        column.type = JetType::Long, column.size = 4;
    else if (upper.contains(u"CHAR") || upper.contains(u"CLOB") || upper.contains(u"TEXT"))
        column.type = JetType::Memo;
    else if (upper.isEmpty() || upper.contains(u"BLOB"))
        column.type = JetType::LongBinary;
    else
        column.type = JetType::Double, column.size = 8;
}

void typeFromDeclared(const QString& declared, bool soleIntegerKey, ColumnInfo& column) {
    // Only a bare INTEGER on a key column becomes a Counter; "LONG INTEGER" on a key stays Long.
    if (soleIntegerKey && declared.compare(u"INTEGER", Qt::CaseInsensitive) == 0) {
        column.type = JetType::Counter;
        column.size = 4;
        column.autoIncrement = true;
        return;
    }
    for (const DeclaredName& name : declaredNames) {
        if (declared.compare(QLatin1String(name.prefix), Qt::CaseInsensitive) == 0) {
            column.type = name.type;
            column.size = name.size;
            return;
        }
    }
    if (declared.startsWith(u"TEXT(", Qt::CaseInsensitive) && declared.endsWith(u')')) {
        column.type = JetType::Text;
        // "TEXT(50)": mid(5, 8 - 6) gives "50", so the size is 50. A non-numeric size reads as 0.
        column.size = declared.mid(5, declared.size() - 6).toInt();
        return;
    }
    typeFromAffinity(declared, column);
}

TableInfo loadTable(sqlite3* db, const QString& name) {
    TableInfo table;
    table.name = name;
    // Doubling quotes inside the name keeps a table named a"b a single quoted identifier.
    QByteArray sql = "PRAGMA table_info(\"" + name.toUtf8().replace("\"", "\"\"") + "\")";
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    int keyColumns = 0;
    // If prepare fails, stmt stays null and the table is returned with no columns.
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        ColumnInfo column;
        column.name = columnText(stmt, 1);
        column.nullable = sqlite3_column_int(stmt, 3) == 0;
        column.defaultValue = columnText(stmt, 4);
        column.primaryKey = sqlite3_column_int(stmt, 5) > 0;
        keyColumns += column.primaryKey ? 1 : 0;
        typeFromDeclared(columnText(stmt, 2), column.primaryKey, column);
        table.columns.push_back(column);
    }
    sqlite3_finalize(stmt);
    // The key count is known only after all rows are read. With a composite key, no column is a
    // sole integer key, so Counters made earlier go back to Long.
    if (keyColumns > 1) {
        for (ColumnInfo& column : table.columns) {
            if (column.type == JetType::Counter) {
                column.type = JetType::Long;
                column.autoIncrement = false;
            }
        }
    }
    for (ColumnInfo& column : table.columns) {
        if (column.type == JetType::Counter || column.type == JetType::Boolean)
            column.nullable = false;
    }
    return table;
}

} // namespace

bool isSystemTable(QStringView name) {
    return name.startsWith(u"sqlite_", Qt::CaseInsensitive) ||
           name.startsWith(u"MSys", Qt::CaseInsensitive);
}

void Schema::load(sqlite3* db) {
    tables_.clear();
    byFoldedName_.clear();
    byName_.clear();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(
        db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name COLLATE NOCASE", -1,
        &stmt, nullptr);
    std::vector<QString> names;
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
        names.push_back(columnText(stmt, 0));
    sqlite3_finalize(stmt);
    for (const QString& name : names) {
        if (isSystemTable(name))
            continue;
        // The position is taken before push_back, so it is the index the new table gets.
        byFoldedName_.insert(name.toCaseFolded(), int(tables_.size()));
        tables_.push_back(loadTable(db, name));
    }
    for (const TableInfo& table : tables_)
        byName_.emplace_back(table.name, byFoldedName_.value(table.name.toCaseFolded()));
}

const TableInfo* Schema::find(QStringView name) const {
    // Statements mostly write a name as the catalogue does: looking it up as
    // it stands spares folding a copy of it.
    for (const auto& [exactName, index] : byName_)
        if (exactName == name)
            return &tables_[index];
    auto it = byFoldedName_.constFind(name.toString().toCaseFolded());
    return it == byFoldedName_.constEnd() ? nullptr : &tables_[*it];
}

QString declaredType(const ColumnInfo& column) {
    switch (column.type) {
    case JetType::Counter:
        return QStringLiteral("INTEGER");
    case JetType::Text:
        // A size of zero or less is written as TEXT(255).
        return QStringLiteral("TEXT(%1)").arg(column.size > 0 ? column.size : 255);
    case JetType::Null:
        return QStringLiteral("DOUBLE");
    default:
        break;
    }
    for (const DeclaredName& name : declaredNames)
        if (name.type == column.type)
            return QLatin1String(name.prefix);
    // A type with no entry in declaredNames is declared as DOUBLE.
    return QStringLiteral("DOUBLE");
}

} // namespace jet
