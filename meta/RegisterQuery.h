// A query component showing a journal: setting its LocalName loads the
// journal, writes its select and rebuilds the component's persistent fields
// from the metadata; opening it lets edits of the joined rows go to the
// journal's own table and re-read the row.
#pragma once

#include "platform/db/ado_query.h"

#include <QFlags>

#include <functional>
#include <memory>

class TRegister;

enum TRegisterOption {
    roBuildGrid = 1,
    roShowQuickFilter = 2,
    roRefreshSQL = 4,
    roFilterTree = 8,
};
Q_DECLARE_FLAGS(TRegisterOptions, TRegisterOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRegisterOptions)

class TRegisterQuery : public TADOQuery {
    Q_OBJECT
public:
    explicit TRegisterQuery(QObject* owner = nullptr);
    ~TRegisterQuery() override;

    QString LocalName() const { return localName_; }
    void SetLocalName(const QString& name);
    bool SelectAll() const { return selectAll_; }
    void SetSelectAll(bool selectAll);
    TRegisterOptions RegisterOptions() const { return registerOptions_; }
    void SetRegisterOptions(TRegisterOptions options) { registerOptions_ = options; }
    // Empty, or the local name of one of the journal's tables.
    QString QuickFilterTable() const { return quickFilterTable_; }
    void SetQuickFilterTable(const QString& table);
    // Also hands the connection to the journal.
    void SetConnection(TADOConnection* connection);
    TRegister& Register() const { return *register_; }
    // While set, a rebuild keeps the journal's plain select as the component's
    // text but shapes the persistent fields after the grouped result, as the
    // grouping journal shows it.
    bool Grouped() const { return grouped_; }
    void SetGrouped(bool grouped) { grouped_ = grouped; }
    // Writes the select again and reconciles the persistent fields with it.
    void Rebuild();

    // May rewrite the generated select before the component takes it.
    std::function<void(TRegisterQuery* sender, QString& sql)> OnChangeSQL;

protected:
    void InternalOpen() override;

private:
    void ReconcileFields(const TDataSet& result);
    void SetProviderProperties();

    QString localName_;
    bool selectAll_ = false;
    bool grouped_ = false;
    TRegisterOptions registerOptions_ = TRegisterOptions(roBuildGrid | roFilterTree);
    QString quickFilterTable_;
    std::unique_ptr<TRegister> register_;
};

// "fld_r" + the field name with its first "@" as "A" and "." and "*" as "_".
QString RegisterFieldBaseName(const QString& fieldName);
