// The connection of the data sets to a database file, set up by a
// connection string of NAME=VALUE pairs separated by ";" (a value may be
// quoted with ' or ", a quote doubled inside it):
//
//   TADOConnection connection;
//   connection.SetConnectionString(
//       "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/home/u/budget.mdb;"
//       "Jet OLEDB:Database Password=secret;Mode=Share Deny None");
//   connection.SetLoginPrompt(false);
//   connection.Open();
//   int changed = connection.Execute("UPDATE Account SET Del = 0");
//
// Only the Jet provider opens here: a database file through platform/jet.
// "Mode" "Share Deny Read|Share Deny Write" opens the file exclusively.
// Other providers (SQL Server, FoxPro folders, Excel workbooks) fail with a
// clear message; properties this platform has no use for ("Persist Security
// Info", "Jet OLEDB:System database" ...) are accepted and ignored.
#pragma once

#include "platform/db/ado_properties.h"
#include "platform/jet/database.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TCustomADODataSet;

// The NAME=VALUE pairs of a connection string, in their order.
std::vector<std::pair<QString, QString>> ParseConnectionString(const QString& text);

class TADOConnection : public QObject {
    Q_OBJECT
public:
    using TConnectionEvent = std::function<void(TADOConnection*)>;

    explicit TADOConnection(QObject* owner = nullptr);
    ~TADOConnection() override;

    QString ConnectionString() const { return connectionString_; }
    // Closes an open connection first.
    void SetConnectionString(const QString& text);
    // The value of a connection string property; empty when absent.
    QString ConnectionProperty(const QString& name) const;
    QString Provider() const { return ConnectionProperty(QStringLiteral("Provider")); }
    // No login window exists at this level; the flag is kept for callers that set it.
    bool LoginPrompt() const { return loginPrompt_; }
    void SetLoginPrompt(bool prompt) { loginPrompt_ = prompt; }

    void Open();
    void Close(); // closes the data sets on this connection first
    bool Connected() const { return database_ && database_->isOpen(); }
    void SetConnected(bool connected);

    // The provider's properties; "User ID" reads "admin" for Jet.
    TADOProperties& Properties() { return properties_; }

    // Runs one statement; returns the rows it affected.
    int Execute(const QString& sql);
    void GetTableNames(QStringList& names, bool systemTables = false) const;

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const;

    // The engine behind an open connection.
    jet::Database& Database() const;

    TConnectionEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

    // For data sets.
    void RegisterDataSet(TCustomADODataSet* dataSet);
    void UnregisterDataSet(TCustomADODataSet* dataSet);

private:
    void CheckProvider() const;
    void CheckConnected() const;

    QString connectionString_;
    bool loginPrompt_ = true;
    std::unique_ptr<jet::Database> database_;
    TADOProperties properties_;
    std::vector<TCustomADODataSet*> dataSets_;
};
