// Reading metadata through the data sets: the current record of a query as
// a metadata row, and the column loading shared by journals and dictionaries.
#pragma once

#include "meta/meta_row.h"

#include <QString>

#include <functional>

class TADOConnection;
class TADOQuery;
class TRightConstraints;
class TDataSet;
class TMetaTable;
class TSQLGenerator;
class TSQLGeneratorMD;

class TDataSetRow : public TMetaRow {
public:
    explicit TDataSetRow(const TDataSet& dataSet) : dataSet_(dataSet) {}

    bool HasField(const QString& name) const override;
    QVariant Value(const QString& name) const override;

private:
    const TDataSet& dataSet_;
};

// A metadata component's LocalName takes the name; true when it changed to
// a name that wants loading (an empty one leaves the component as it is).
bool TakeLocalName(QString& localName, const QString& name);

// Lets the owner of a journal or dictionary choose the connection of each
// of its queries by role: "TableQuery", "ColumnQuery", "ResultQuery" and
// "RightsQuery".
using TGetConnectionEvent = std::function<void(const QString& role, TADOConnection*& connection)>;

// The queries a journal or dictionary loads and opens through.
struct TMetaQueries {
    TADOQuery& Table;
    TADOQuery& Column;
    TADOQuery& Result;
    TRightConstraints& Constraints;
};

// Binds the queries to their connections: chosen by the owner's event when
// it is assigned; otherwise the metadata is read through the main connection
// (the given one, when it is made main) and the result through the
// database's own connection.
void ConnectMetaQueries(const TMetaQueries& queries, TADOConnection* connection, bool makeMain,
                        int databaseId, const TGetConnectionEvent& onGetConnection);

// Sets the provider properties that make a result editable through one
// table: edits are written to it alone, found by the key field, and the row
// is re-read with the query's own select (cut before its filter) by key.
void SetEditThroughTable(TADOQuery& query, const TMetaTable& table, const QString& keyField,
                         int databaseId);

// Closes the query, sets its text and opens it.
void OpenQueryText(TADOQuery& query, const QString& sql);

// Adds to the table one column per row of `columns` whose `keyField` holds
// `key`; the row's flags decide the class, checked in the order selector,
// link, calculated.
void LoadTableColumns(TMetaTable& table, TDataSet& columns, const QString& keyField, int key);

// The metadata statements of the current database; a database without a
// generator of its own is a server, whose texts the server generator holds.
const TSQLGeneratorMD& MetaSQL();
// The data statements of a registered database, the server's by default.
const TSQLGenerator& SQLOf(int databaseId);

// Why the connection's database is not one of the program's (another
// program's SQLite file has no users' table, which every database of the
// program has); empty when it is.
QString ForeignDatabaseReason(const TADOConnection& connection);

// "Table_" + number: the alias of the number-th table met while loading.
QString TableAlias(int number);

// The text before the filter part ("where " + the filter marker), or all of
// it when there is none; a re-read by key is appended to it.
QString TextBeforeFilter(const QString& sql, const QString& filterMarker);
