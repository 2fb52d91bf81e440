// The common base of the query, table and stored-procedure components: a
// data set filled from a statement of its connection, all rows fetched at
// open (a static client cursor).
//
// Posting writes one base table: the provider property "Unique Table" when
// set, else the one table the result's columns come from. Only that table's
// columns are written (the result columns know their base table and
// column); the row is found by the table's key. "Update Criteria" 0 finds it
// by the key alone; otherwise the changed columns must also still hold their
// old values. After an insert the new counter value is taken into the key.
// "Update Resync" re-reads the posted row (bit 8 after an insert, bit 4
// after an update; 15 after both) with "Resync Command", whose "?" receive
// the key, so that joined and calculated columns show fresh values; without
// a command, or when it fails, the row is re-read from the base table by its
// key.
#pragma once

#include "platform/db/ado_connection.h"
#include "platform/db/ado_properties.h"
#include "platform/db/data_set.h"
#include "platform/db/parameters.h"

class TCustomADODataSet : public TDataSet {
    Q_OBJECT
public:
    explicit TCustomADODataSet(QObject* owner = nullptr);
    ~TCustomADODataSet() override;

    TADOConnection* Connection() const { return connection_; }
    void SetConnection(TADOConnection* connection);
    // The recordset's provider properties ("Unique Table", "Update Criteria",
    // "Resync Command", "Update Resync").
    TADOProperties& Properties() { return properties_; }
    TParameters& Parameters() { return parameters_; }

    // Re-reads the current row: through "Resync Command" when set, else from
    // the base table by its key.
    void RefreshRecord() override;
    // Closes and opens again.
    void Requery();

    void ConnectionDestroyed() { connection_ = nullptr; }

protected:
    // The statement the set runs.
    virtual QString CommandText() const = 0;
    jet::Database& Database() const;
    // Prepares a statement and binds the parameters.
    jet::Statement PrepareCommand(const QString& sql) const;

    void InternalOpen() override;
    void InternalClose() override;
    void InternalPost(bool inserting) override;
    void InternalDelete() override;

private:
    struct BaseTable {
        QString name;
        std::vector<int> keyColumns; // store columns
        std::vector<QString> keyNames;
    };

    void LoadRows(jet::Statement& statement, const std::vector<int>& storeColumns);
    BaseTable ResolveBaseTable() const;
    bool BelongsTo(int column, const BaseTable& table) const;
    bool IsWritable(int column, const BaseTable& table) const;
    QString KeyCondition(const BaseTable& table, std::vector<QVariant>& arguments,
                         const std::vector<QVariant>& values) const;
    void InsertRow(const BaseTable& table, std::vector<QVariant>& values);
    void UpdateRow(const BaseTable& table, const std::vector<QVariant>& values,
                   const std::vector<QVariant>& original);
    void Resync(const BaseTable& table, std::vector<QVariant>& values);
    bool ResyncByCommand(const BaseTable& table, std::vector<QVariant>& values);
    void ResyncByTable(const BaseTable& table, std::vector<QVariant>& values);
    QVariant ReadValue(int column, const jet::Statement& statement, int index) const;

    TADOConnection* connection_ = nullptr;
    TADOProperties properties_;
    TParameters parameters_;
    std::vector<jet::ResultColumn> columns_; // by store column
};

// The field type the engine's column type arrives as.
TFieldType FieldTypeOf(const jet::ResultColumn& column);
