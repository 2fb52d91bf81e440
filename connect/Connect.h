// The registry of the databases the program works with: each registered
// database carries its connection and the two SQL generators that speak its
// dialect, and the registry knows which one is current and who the user is.
#pragma once

#include <QString>

#include <memory>
#include <vector>

class TADOConnection;
class TSQLGenerator;
class TSQLGeneratorMD;

// Kind of the program's database; chooses the connector and the dialect.
using TDatabaseKind = unsigned char;
inline constexpr TDatabaseKind dkOleDb = 0;
inline constexpr TDatabaseKind dkMSSQLServer = 1;
inline constexpr TDatabaseKind dkAccess = 2;
inline constexpr TDatabaseKind dkDBF = 3;
inline constexpr TDatabaseKind dkExcel = 4;

extern TDatabaseKind DatabaseKind;

// One registered database. The connection and the generators belong to the
// module that registered them; the registry only points at them.
struct TDatabaseInfo {
    int Id = 0;
    int ConfigurationId = -1;
    TADOConnection* Connection = nullptr;
    TSQLGenerator* SQLGenerator = nullptr;
    TSQLGeneratorMD* MetaSQLGenerator = nullptr;
};

class TConnectInfo {
public:
    std::vector<std::unique_ptr<TDatabaseInfo>> Databases;
    int CurrentDatabaseId = 0;
    QString Login;
    int UserId = -1;
    int StaffId = -1;
    TADOConnection* Connection = nullptr;

    // Adds the database or, when the id is known already, updates it in place.
    void RegisterDatabase(int id, int configurationId, TADOConnection* connection,
                          TSQLGenerator* sqlGenerator, TSQLGeneratorMD* metaSQLGenerator);
    void SetCurrentDatabase(int id);

    TDatabaseInfo* FindDatabase(int id) const;
    TSQLGenerator* CurrentSQLGenerator() const;
    TSQLGeneratorMD* CurrentMetaSQLGenerator() const;
    int CurrentConfigurationId() const;
    TSQLGenerator* SQLGeneratorOf(int id) const;
    TSQLGeneratorMD* MetaSQLGeneratorOf(int id) const;
    // The database's own connection, or the main one for an unknown id.
    TADOConnection* ConnectionOf(int id) const;
};

// The program's one registry, created on first use.
TConnectInfo& ConnectInfo();
