// The query, whole-table and stored-procedure components.
//
//   TADOQuery query;
//   query.SetConnection(&connection);
//   query.SQL().SetText("SELECT * FROM _Users WHERE id = :uid");
//   query.Parameters().ParamByName("uid")->SetValue(5);
//   query.Open();
//
//   TADOTable table;                       // every row of a table
//   table.SetConnection(&connection);
//   table.SetTableName("Account");
//   table.Open();
#pragma once

#include "platform/db/ado_data_set.h"
#include "platform/db/strings.h"

class TADOQuery : public TCustomADODataSet {
    Q_OBJECT
public:
    explicit TADOQuery(QObject* owner = nullptr);

    // Changing the text closes the query and, with ParamCheck, rebuilds the
    // parameters from its ":name" markers.
    TStrings& SQL() { return sql_; }
    const TStrings& SQL() const { return sql_; }
    bool ParamCheck() const { return paramCheck_; }
    void SetParamCheck(bool check) { paramCheck_ = check; }

    // Runs a statement that returns no rows; returns the rows it affected.
    int ExecSQL();
    int RowsAffected() const { return rowsAffected_; }

protected:
    QString CommandText() const override { return sql_.Text(); }

private:
    TStrings sql_;
    bool paramCheck_ = true;
    int rowsAffected_ = 0;
};

class TADOTable : public TCustomADODataSet {
    Q_OBJECT
public:
    using TCustomADODataSet::TCustomADODataSet;
    QString TableName() const { return tableName_; }
    void SetTableName(const QString& name);

protected:
    QString CommandText() const override;

private:
    QString tableName_;
};

// Database files keep no stored procedures, so the component exists for the
// windows that hold one and reports that when it is run.
class TADOStoredProc : public TCustomADODataSet {
    Q_OBJECT
public:
    using TCustomADODataSet::TCustomADODataSet;
    QString ProcedureName() const { return procedureName_; }
    void SetProcedureName(const QString& name);
    void ExecProc();

protected:
    QString CommandText() const override;

private:
    [[noreturn]] void RaiseUnavailable() const;
    QString procedureName_;
};
