/*
 * Opens a Jet database file and registers it with the two generators as database 0 in the global
 * ConnectInfo. It makes that database current and sets user 1. CloseSessionDatabase clears the
 * connection and unregisters database 0.
 */
#include "tests/support/session_database.h"

#include "connect/Connect.h"
#include "platform/db/ado_connection.h"

void OpenSessionDatabase(TADOConnection& connection, TSQLGenerator& generator,
                         TSQLGeneratorMD& metaGenerator, const QString& path) {
    connection.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                   path);
    connection.Open();
    ConnectInfo().RegisterDatabase(0, -1, &connection, &generator, &metaGenerator);
    ConnectInfo().SetCurrentDatabase(0);
    // ConnectInfo keeps the connection's address, so the connection must stay alive until
    // CloseSessionDatabase is called.
    ConnectInfo().Connection = &connection;
    ConnectInfo().UserId = 1;
}

void CloseSessionDatabase() {
    ConnectInfo().Connection = nullptr;
    ConnectInfo().RegisterDatabase(0, -1, nullptr, nullptr, nullptr);
}
