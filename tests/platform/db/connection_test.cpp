/*
 * Tests the connection layer. ParseConnectionString splits a provider string into key/value pairs.
 * TADOConnection refuses providers it cannot serve, opens a Jet file while ignoring properties it
 * does not know, honours exclusive share modes, runs statements and lists tables, and closes its
 * data sets when it closes. Every test except the first two uses DbFixture, which has already
 * opened connection on a fresh file, so a second TADOConnection competes with it for the same
 * file.
 */
#include "db_fixture.h"

namespace {

// Leading spaces before a key are dropped. Double quotes keep the ';' inside a value, and in
// single quotes a doubled '' is one quote. The empty segment and "junk", which has no '=', give no
// pair, leaving 4.
TEST(ParseConnectionString, PairsWithQuotedValues) {
    const auto pairs =
        ParseConnectionString("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=\"/home/u/a;b.mdb\";"
                              "Jet OLEDB:Database Password='it''s';Mode=Share Deny None;;junk");
    ASSERT_EQ(pairs.size(), 4u);
    EXPECT_EQ(pairs[0].second, "Microsoft.Jet.OLEDB.4.0");
    EXPECT_EQ(pairs[1].first, "Data Source");
    EXPECT_EQ(pairs[1].second, "/home/u/a;b.mdb");
    EXPECT_EQ(pairs[2].second, "it's");
    EXPECT_EQ(pairs[3].second, "Share Deny None");
}

TEST(TADOConnection, ProvidersThatAreNotAvailableHere) {
    // A SQL Server provider, a FoxPro provider and a Jet string for an Excel book; each must fail
    // to open with a message containing "недоступен" and leave the connection closed.
    const char* strings[] = {
        "Provider=SQLOLEDB.1;Data Source=server;Initial Catalog=budget",
        "Provider=VFPOLEDB.1;Data Source=/tmp;Collating Sequence=MACHINE",
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/tmp/book.xls;Extended Properties=Excel 8.0",
    };
    for (const char* text : strings) {
        TADOConnection connection;
        connection.SetConnectionString(text);
        const QString error = ErrorOf([&] { connection.Open(); });
        EXPECT_TRUE(error.contains("недоступен")) << text << ": " << error.toStdString();
        EXPECT_FALSE(connection.Connected());
    }
}

using ConnectionTest = DbFixture;

TEST_F(ConnectionTest, OpensJetFileIgnoringUnknownPropertiesAndReadsUserId) {
    TADOConnection other;
    // The system-database, create-database and mode properties are appended to a working string
    // and must not stop the open.
    other.SetConnectionString(ConnectionString() +
                              ";Jet OLEDB:System database=/x/system.mdw;"
                              "Jet OLEDB:Create System Database=False;Mode=Share Deny None");
    other.Open();
    EXPECT_TRUE(other.Connected());
    // The fixture string names no user, yet the User ID property reads "admin".
    EXPECT_EQ(other.Properties()["User ID"].toString(), "admin");
    other.SetConnected(false);
    EXPECT_FALSE(other.Connected());
}

TEST_F(ConnectionTest, ExclusiveModeFailsWhileTheFileIsOpen) {
    TADOConnection other;
    // Asking to deny others reading and writing fails while the fixture connection holds the file,
    // and succeeds once that connection is closed.
    other.SetConnectionString(ConnectionString() + ";Mode=Share Deny Read|Share Deny Write");
    EXPECT_FALSE(ErrorOf([&] { other.Open(); }).isEmpty());
    connection.Close();
    other.Open();
    EXPECT_TRUE(other.Connected());
}

TEST_F(ConnectionTest, ExecuteTableNamesAndClosingDataSets) {
    // Execute returns the number of affected rows: all 3 currencies.
    EXPECT_EQ(connection.Execute("UPDATE Currency SET Del = 0"), 3);
    QStringList names;
    connection.GetTableNames(names);
    // Both lists are sorted the same way, so the check does not depend on the order GetTableNames
    // returns.
    names.sort(Qt::CaseInsensitive);
    QStringList expected{"_Images", "Account", "Currency", "DvizhenieDeneg"};
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(names, expected);

    auto query = Query("SELECT * FROM Currency");
    query->Open();
    connection.Close();
    // Closing the connection deactivates the open query; opening the query again opens the
    // connection.
    EXPECT_FALSE(query->Active());
    query->Open(); // reconnects
    EXPECT_TRUE(connection.Connected());
}

TEST_F(ConnectionTest, DatabaseErrorsKeepTheEngineMessage) {
    // The engine's message, which names the missing table, must survive into the EDatabaseError
    // text.
    const QString error = ErrorOf([&] { connection.Execute("UPDATE NoSuchTable SET X = 1"); });
    EXPECT_TRUE(error.contains("NoSuchTable")) << error.toStdString();
}

} // namespace
