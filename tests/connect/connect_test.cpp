/*
 * Tests TConnectInfo, which maps database ids to a connection, two SQL generators and a
 * configuration id. Lookups by id return what was registered, even null pointers. Only
 * ConnectionOf falls back to the registry's own Connection for an unknown id; the generator
 * lookups and FindDatabase give null. The Current accessors follow CurrentDatabaseId, which starts
 * at 0, and ConnectInfo() returns the shared instance.
 */
#include "connect/Connect.h"

#include <gtest/gtest.h>

// The registry only compares these pointers; they are never dereferenced.
template <class T> T* Fake(std::uintptr_t address) {
    return reinterpret_cast<T*>(address);
}

TEST(ConnectInfo, LooksDatabasesUpByIdAndFallsBackForUnknownOnes) {
    TConnectInfo registry;
    registry.Connection = Fake<TADOConnection>(0x10);
    // Database 0 is current by default, so the Current accessors read this entry.
    registry.RegisterDatabase(0, -1, Fake<TADOConnection>(0x20), Fake<TSQLGenerator>(0x30),
                              Fake<TSQLGeneratorMD>(0x40));
    registry.RegisterDatabase(5, 7, nullptr, nullptr, Fake<TSQLGeneratorMD>(0x50));

    EXPECT_EQ(registry.CurrentSQLGenerator(), Fake<TSQLGenerator>(0x30));
    EXPECT_EQ(registry.CurrentMetaSQLGenerator(), Fake<TSQLGeneratorMD>(0x40));
    EXPECT_EQ(registry.CurrentConfigurationId(), -1);
    EXPECT_EQ(registry.SQLGeneratorOf(5), nullptr);
    EXPECT_EQ(registry.MetaSQLGeneratorOf(5), Fake<TSQLGeneratorMD>(0x50));
    EXPECT_EQ(registry.ConnectionOf(0), Fake<TADOConnection>(0x20));
    // A registered null connection is returned as is; only the unknown id 9 falls back to 0x10.
    EXPECT_EQ(registry.ConnectionOf(5), nullptr);
    EXPECT_EQ(registry.ConnectionOf(9), Fake<TADOConnection>(0x10));
    EXPECT_EQ(registry.FindDatabase(9), nullptr);

    registry.SetCurrentDatabase(5);
    EXPECT_EQ(registry.CurrentSQLGenerator(), nullptr);
    EXPECT_EQ(registry.CurrentConfigurationId(), 7);
    // An unknown current id gives null generators and configuration id -1.
    registry.SetCurrentDatabase(9);
    EXPECT_EQ(registry.CurrentMetaSQLGenerator(), nullptr);
    EXPECT_EQ(registry.CurrentConfigurationId(), -1);
}

TEST(ConnectInfo, RegisteringAKnownIdUpdatesItInPlace) {
    TConnectInfo registry;
    registry.RegisterDatabase(-1, -1, nullptr, nullptr, Fake<TSQLGeneratorMD>(0x40));
    registry.RegisterDatabase(0, -1, nullptr, Fake<TSQLGenerator>(0x30), nullptr);
    TDatabaseInfo* first = registry.FindDatabase(-1);

    // Re-registering replaces every field, so the earlier meta generator becomes null rather than
    // being kept.
    registry.RegisterDatabase(-1, 3, Fake<TADOConnection>(0x20), nullptr, nullptr);

    ASSERT_EQ(registry.Databases.size(), 2u);
    // The entry is updated in place: the same pointer, and still two databases.
    EXPECT_EQ(registry.FindDatabase(-1), first);
    EXPECT_EQ(first->ConfigurationId, 3);
    EXPECT_EQ(first->Connection, Fake<TADOConnection>(0x20));
    EXPECT_EQ(first->MetaSQLGenerator, nullptr);
}

TEST(ConnectInfo, StartsOnTheServerKindWithDatabaseZeroCurrent) {
    EXPECT_EQ(DatabaseKind, dkMSSQLServer);
    EXPECT_EQ(ConnectInfo().CurrentDatabaseId, 0);
    // Each call returns the same object.
    EXPECT_EQ(&ConnectInfo(), &ConnectInfo());
}
