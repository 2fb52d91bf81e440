/*
 * Implements the helpers that journals and dictionaries share for reading metadata. A data set's
 * current record is read as a TMetaRow, and a table's columns are loaded from a column query.
 * Statement generators are chosen with static server fallbacks, and the metadata queries are bound
 * to their connections. A result is made editable through one table by setting provider
 * properties. SetEditThroughTable reads the query's SQL text, so it works only once that text is
 * set.
 */
#include "meta/meta_query.h"

#include "connect/Connect.h"
#include "meta/BaseClasses.h"
#include "meta/right_constraints.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_query.h"
#include "sql/SQLGenerator.h"

#include <QDir>

bool TDataSetRow::HasField(const QString& name) const {
    return dataSet_.FindField(name) != nullptr;
}

QVariant TDataSetRow::Value(const QString& name) const {
    const TField* field = dataSet_.FindField(name);
    return field ? field->Value() : QVariant();
}

void OpenQueryText(TADOQuery& query, const QString& sql) {
    query.Close();
    query.SQL().SetText(sql);
    query.Open();
}

namespace {

TMetaColumn* AddColumnOfRow(TMetaTable& table, const TMetaRow& row) {
    if (row.AsBoolean(QStringLiteral("IsSelector")))
        return table.AddSelector();
    if (row.AsBoolean(QStringLiteral("IsLink")))
        return table.AddLink();
    if (row.AsBoolean(QStringLiteral("IsCalc")))
        return table.AddCalcColumn();
    return table.AddColumn();
}

} // namespace

void LoadTableColumns(TMetaTable& table, TDataSet& columns, const QString& keyField, int key) {
    // The row object reads whatever record is current, so this one object follows the cursor
    // through the loop; the data set is left at Eof afterwards.
    const TDataSetRow row(columns);
    for (columns.First(); !columns.Eof(); columns.Next()) {
        if (row.AsInteger(keyField) != key)
            continue;
        TMetaColumn* column = AddColumnOfRow(table, row);
        column->LoadFromDataSet(row);
        // A link whose LineRightId is above zero gets its own right constraints loaded; zero or
        // negative means no right is loaded.
        auto* link = dynamic_cast<TMetaLink*>(column);
        if (link && link->LineRightId > 0)
            link->Constraints.LoadForLinkRight(link->LineRightId);
    }
}

const TSQLGeneratorMD& MetaSQL() {
    // Built once on first call and used whenever the current database has no metadata generator
    // registered.
    static const TSQLGeneratorMD server;
    const TSQLGeneratorMD* generator = ConnectInfo().CurrentMetaSQLGenerator();
    return generator ? *generator : server;
}

const TSQLGenerator& SQLOf(int databaseId) {
    static const TSQLGenerator server;
    const TSQLGenerator* generator = ConnectInfo().SQLGeneratorOf(databaseId);
    return generator ? *generator : server;
}

QString TableAlias(int number) {
    return QStringLiteral("Table_") + QString::number(number);
}

QString TextBeforeFilter(const QString& sql, const QString& filterMarker) {
    // The marker may end in " and " that only a following condition keeps.
    QString marker = filterMarker.trimmed();
    // Example: a marker "M and " trims to "M and", loses its last four characters and becomes "M",
    // so "select x from t where M and y=1" is cut before "where M".
    if (marker.endsWith(QStringLiteral(" and"), Qt::CaseInsensitive))
        marker.chop(4);
    const qsizetype start = sql.indexOf(QStringLiteral("where ") + marker, 0, Qt::CaseInsensitive);
    return start < 0 ? sql : sql.left(start);
}

void ConnectMetaQueries(const TMetaQueries& queries, TADOConnection* connection, bool makeMain,
                        int databaseId, const TGetConnectionEvent& onGetConnection) {
    if (onGetConnection) {
        // Each role starts from the given connection, and the event may replace it. In this branch
        // makeMain is not used.
        const auto forRole = [&](const QString& role) {
            TADOConnection* chosen = connection;
            onGetConnection(role, chosen);
            return chosen;
        };
        queries.Table.SetConnection(forRole(QStringLiteral("TableQuery")));
        queries.Column.SetConnection(forRole(QStringLiteral("ColumnQuery")));
        queries.Result.SetConnection(forRole(QStringLiteral("ResultQuery")));
        queries.Constraints.Connection = forRole(QStringLiteral("RightsQuery"));
        return;
    }
    if (makeMain)
        ConnectInfo().Connection = connection;
    TADOConnection* main = ConnectInfo().Connection;
    queries.Table.SetConnection(main);
    queries.Column.SetConnection(main);
    // The metadata always goes through the main connection, but the result does so only when the
    // given connection was made main; otherwise it uses the connection registered for databaseId.
    queries.Result.SetConnection(makeMain ? main : ConnectInfo().ConnectionOf(databaseId));
    queries.Constraints.Connection = main;
}

void SetEditThroughTable(TADOQuery& query, const TMetaTable& table, const QString& keyField,
                         int databaseId) {
    const QString marker = SQLOf(databaseId).FilterMarker();
    TADOProperties& properties = query.Properties();
    // A substitute name, when set, is the table the edits are written to.
    properties[QStringLiteral("Unique Table")] =
        table.SubstituteName.isEmpty() ? table.Name : table.SubstituteName;
    properties[QStringLiteral("Update Criteria")] = 0;
    // The resync select is the query's own text without its filter, followed by " where
    // <alias>.<key> = ?". For an alias "Table_1" and key "ID" it ends in " where Table_1.ID = ?".
    properties[QStringLiteral("Resync Command")] = TextBeforeFilter(query.SQL().Text(), marker) +
                                                   QStringLiteral(" where ") + table.GetAliasRef() +
                                                   u'.' + keyField + QStringLiteral(" = ?");
    properties[QStringLiteral("Update Resync")] = 15;
}

// Examples: "" to "A" returns true; "A" to "A" returns false; "A" to "" stores "" but returns
// false, so nothing is loaded.
bool TakeLocalName(QString& localName, const QString& name) {
    if (name == localName)
        return false;
    localName = name;
    return !name.isEmpty();
}

QString ForeignDatabaseReason(const TADOConnection& connection) {
    QStringList tables;
    connection.GetTableNames(tables);
    // The users' table name is compared ignoring case.
    if (tables.contains(QStringLiteral("_users"), Qt::CaseInsensitive))
        return {};
    return QStringLiteral("Файл «%1» не является базой данных программы: в нём нет таблицы "
                          "пользователей «_users».")
        .arg(QDir::toNativeSeparators(connection.Database().path()));
}
