// The syntax tree of one Jet statement. Nodes live in the tree's arenas and
// point at each other with plain pointers; the tree owns them all. Names,
// literals and operators are views: into the statement's text the tree keeps,
// into texts the tree made itself (a string with its doubled quotes undone, a
// date in its stored form), or into static text.
#pragma once

#include "platform/jet/types.h"

#include <QString>
#include <QVarLengthArray>

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace jet {

struct Select;
struct Query;

enum class ExprKind {
    Number, // text holds the literal as written
    String, // text holds the value
    Date,   // text holds the stored form "YYYY-MM-DD HH:MM:SS"
    Null,
    Boolean,   // text "-1" or "0"
    Name,      // qualifier.text or text
    Parameter, // parameterIndex
    Identity,  // @@IDENTITY
    Unary,     // op: "-", "NOT"
    Binary,    // op: arithmetic, comparison, logic, "&", "LIKE"
    Function,  // text = upper-case name; args; star for COUNT(*)
    IsNull,    // args[0] IS [NOT] NULL
    Between,   // args[0] [NOT] BETWEEN args[1] AND args[2]
    InList,    // args[0] [NOT] IN (args[1..])
    InQuery,   // args[0] [NOT] IN (query)
    Exists,    // EXISTS (query)
    Subquery,  // (query) as a value
};

struct SelectItem;

struct Expr {
    ExprKind kind = ExprKind::Null;
    int position = 0; // 1-based position in the statement
    QStringView text;
    QStringView qualifier;
    QStringView op;
    QVarLengthArray<Expr*, 3> args; // most nodes have at most three operands
    Query* query = nullptr;
    bool negated = false;
    bool star = false;
    int parameterIndex = -1;

    // Filled by the analysis.
    JetType type = JetType::Null;
    int size = 0;
    Expr* aliasOf = nullptr;              // a name standing for an earlier select item
    QStringView sourceAlias;              // resolved column: the source's alias ...
    const TableInfo* baseTable = nullptr; // ... its base table, when it is one
    const ColumnInfo* column = nullptr;
    bool outerReference = false;
};

enum class JoinKind { Cross, Inner, Left, Right };

struct TableRef {
    enum class Kind { Table, Subquery, Join } kind = Kind::Table;
    int position = 0;
    QStringView name;                 // table name
    QStringView alias;                // as written, or the table name
    const TableInfo* table = nullptr; // filled by the analysis
    Query* query = nullptr;
    JoinKind join = JoinKind::Cross;
    TableRef* left = nullptr;
    TableRef* right = nullptr;
    Expr* on = nullptr;
};

struct SelectItem {
    Expr* expr = nullptr; // null for a star
    bool star = false;
    QStringView starQualifier; // "t" for t.*, empty for *
    QStringView alias;         // explicit alias, empty when none
    int position = 0;
};

struct OrderItem {
    Expr* expr = nullptr;
    bool descending = false;
};

struct Select {
    bool distinct = false;
    long long top = -1;
    bool topPercent = false;
    std::vector<SelectItem> items;
    QString into;
    std::vector<TableRef*> from; // comma-separated sources
    Expr* where = nullptr;
    std::vector<Expr*> groupBy;
    Expr* having = nullptr;
    std::vector<OrderItem> orderBy;
};

struct Query {
    std::vector<Select*> members;   // more than one for a UNION
    std::vector<bool> unionAll;     // before member i+1
    std::vector<OrderItem> orderBy; // of the whole UNION
};

struct ColumnDefinition {
    ColumnInfo info;
    Expr* defaultValue = nullptr;
    bool unique = false;
    int position = 0;
};

struct IndexDefinition {
    QString name;
    QString table;
    std::vector<QString> columns;
    std::vector<bool> descending;
    bool unique = false;
    bool primaryKey = false;
};

enum class StatementKind {
    Select,
    Insert,
    Update,
    Delete,
    CreateTable,
    CreateIndex,
    DropTable,
    DropIndex,
    AddColumns,
    DropColumns,
    AlterPassword,
};

struct Statement {
    StatementKind kind = StatementKind::Select;
    Query* query = nullptr; // SELECT, INSERT ... SELECT

    // INSERT, UPDATE, DELETE, DDL
    QString table;
    std::vector<QString> columns;     // INSERT column list, DROP COLUMN names
    std::vector<int> columnPositions; // their positions
    std::vector<Expr*> values;        // INSERT VALUES, UPDATE SET values
    std::vector<Expr*> targets;       // UPDATE SET targets (Name nodes)
    std::vector<TableRef*> from;      // UPDATE / DELETE sources
    Expr* where = nullptr;

    std::vector<ColumnDefinition> columnDefinitions;
    std::vector<IndexDefinition> indexes; // CREATE INDEX, table constraints

    QString newPassword; // ALTER DATABASE PASSWORD; empty for "null"
    QString oldPassword;
};

// Nodes made in blocks, the first one on demand: a statement has dozens of
// expressions, and a block spares as many allocations. A node is constructed
// when it is made, so a block costs nothing for the nodes it never holds.
template <typename T, size_t blockSize> class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() {
        for (size_t i = 0; i < blocks_.size(); ++i)
            std::destroy_n(blocks_[i]->slot(0), i + 1 == blocks_.size() ? used_ : blockSize);
    }

    T& make() {
        if (used_ == blockSize) {
            blocks_.push_back(std::unique_ptr<Block>(new Block));
            used_ = 0;
        }
        return *std::construct_at(blocks_.back()->slot(used_++));
    }

private:
    struct Block {
        alignas(T) std::byte storage[sizeof(T) * blockSize];
        T* slot(size_t index) { return std::launder(reinterpret_cast<T*>(storage)) + index; }
    };
    std::vector<std::unique_ptr<Block>> blocks_;
    size_t used_ = blockSize;
};

struct SyntaxTree {
    QString source;          // the statement's text, shared with the caller
    Arena<QString, 8> texts; // texts made while parsing and translating
    Statement statement;
    int parameterCount = 0;
    std::vector<QString> parameterNames; // per parameter index; empty for "?"

    Arena<Expr, 32> exprs;
    Arena<Select, 4> selects;
    Arena<Query, 4> queries;
    Arena<TableRef, 8> tables;

    Expr* newExpr(ExprKind kind, int position) {
        Expr& e = exprs.make();
        e.kind = kind;
        e.position = position;
        return &e;
    }

    // Keeps a text made from the statement for as long as the tree lives.
    QStringView keep(QString text) { return texts.make() = std::move(text); }
};

} // namespace jet
