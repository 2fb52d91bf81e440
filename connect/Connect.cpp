/*
 * Implements the registry of databases. Each record is held through a unique_ptr, so a
 * TDatabaseInfo keeps its address while the vector grows. Every lookup is a linear search by id in
 * FindDatabase. The Current* accessors resolve CurrentDatabaseId on each call, so
 * SetCurrentDatabase only stores the id, and an unregistered id yields null generators and
 * configuration -1.
 */
#include "connect/Connect.h"

TDatabaseKind DatabaseKind = dkMSSQLServer;

void TConnectInfo::RegisterDatabase(int id, int configurationId, TADOConnection* connection,
                                    TSQLGenerator* sqlGenerator,
                                    TSQLGeneratorMD* metaSQLGenerator) {
    TDatabaseInfo* info = FindDatabase(id);
    if (!info) {
        // A new id gets a fresh record. A known id has its fields overwritten in place, so a
        // pointer already taken from FindDatabase stays valid.
        Databases.push_back(std::make_unique<TDatabaseInfo>());
        info = Databases.back().get();
    }
    info->Id = id;
    info->ConfigurationId = configurationId;
    info->Connection = connection;
    info->SQLGenerator = sqlGenerator;
    info->MetaSQLGenerator = metaSQLGenerator;
}

void TConnectInfo::SetCurrentDatabase(int id) {
    CurrentDatabaseId = id;
}

TDatabaseInfo* TConnectInfo::FindDatabase(int id) const {
    for (const auto& info : Databases) {
        if (info->Id == id)
            return info.get();
    }
    return nullptr;
}

TSQLGenerator* TConnectInfo::CurrentSQLGenerator() const {
    return SQLGeneratorOf(CurrentDatabaseId);
}

TSQLGeneratorMD* TConnectInfo::CurrentMetaSQLGenerator() const {
    return MetaSQLGeneratorOf(CurrentDatabaseId);
}

int TConnectInfo::CurrentConfigurationId() const {
    const TDatabaseInfo* info = FindDatabase(CurrentDatabaseId);
    return info ? info->ConfigurationId : -1;
}

TSQLGenerator* TConnectInfo::SQLGeneratorOf(int id) const {
    const TDatabaseInfo* info = FindDatabase(id);
    return info ? info->SQLGenerator : nullptr;
}

TSQLGeneratorMD* TConnectInfo::MetaSQLGeneratorOf(int id) const {
    const TDatabaseInfo* info = FindDatabase(id);
    return info ? info->MetaSQLGenerator : nullptr;
}

TADOConnection* TConnectInfo::ConnectionOf(int id) const {
    const TDatabaseInfo* info = FindDatabase(id);
    // Unlike the generator lookups, an unknown id falls back to the main Connection rather than
    // null; with no main connection set, that is still nullptr.
    return info ? info->Connection : Connection;
}

TConnectInfo& ConnectInfo() {
    // A function-local static: built on the first call, with initialisation that C++11 makes
    // thread-safe.
    static TConnectInfo registry;
    return registry;
}
