/*
 * Supplies the command text of the query, table and stored-procedure sets, and runs statements
 * that return no rows. A query closes whenever its SQL text changes. The stored procedure throws
 * from both ExecProc and CommandText, so opening it fails as well.
 */
#include "platform/db/ado_query.h"

#include "platform/db/engine_call.h"

TADOQuery::TADOQuery(QObject* owner) : TCustomADODataSet(owner) {
    sql_.OnChange = [this] {
        Close();
        // With ParamCheck off, the existing parameters are kept unchanged.
        if (paramCheck_) {
            Parameters().ParseSQL(sql_.Text());
        }
    };
}

int TADOQuery::ExecSQL() {
    jet::Statement statement = PrepareCommand(CommandText());
    rowsAffected_ = EngineCall([&] { return statement.execute(); });
    return rowsAffected_;
}

void TADOTable::SetTableName(const QString& name) {
    Close();
    tableName_ = name;
}

QString TADOTable::CommandText() const {
    return QStringLiteral("SELECT * FROM [%1]").arg(tableName_);
}

void TADOStoredProc::SetProcedureName(const QString& name) {
    Close();
    procedureName_ = name;
}

void TADOStoredProc::ExecProc() {
    RaiseUnavailable();
}

QString TADOStoredProc::CommandText() const {
    RaiseUnavailable();
}

void TADOStoredProc::RaiseUnavailable() const {
    throw EDatabaseError(
        QStringLiteral(
            "Хранимая процедура '%1' недоступна: база данных этого вида не хранит процедур")
            .arg(procedureName_));
}
