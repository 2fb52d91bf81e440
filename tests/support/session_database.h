// The session's database as the program sets it up after connecting: one
// database file open on a connection and registered as database 0 with its
// generators, current, with user 1 signed in.
#pragma once

#include <QString>

class TADOConnection;
class TSQLGenerator;
class TSQLGeneratorMD;

void OpenSessionDatabase(TADOConnection& connection, TSQLGenerator& generator,
                         TSQLGeneratorMD& metaGenerator, const QString& path);

// Forgets the session's database again, so the next test starts without one.
void CloseSessionDatabase();
