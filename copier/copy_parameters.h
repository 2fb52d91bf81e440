#pragma once

#include <QString>
#include <QStringList>

// What one run copies. Kavrel starts the copier for an import with five
// positional arguments: source file, its password, target file, its password
// and "1"; without arguments the copier upgrades the program folder's
// "Data.mdb" from the freshly shipped "DataNew.mdb".
struct TCopyParameters {
    QString SourceFile;
    QString SourcePassword;
    QString TargetFile;
    QString TargetPassword;
    bool ImportMode = false;
};

// The parameters of a run from the positional arguments (without the program
// name). Giving only one of the two file names leaves the other one empty, so
// that such a call copies nothing rather than guess a file.
TCopyParameters ReadCopyParameters(const QStringList& arguments, const QString& programFolder);

// The password an argument stands for: Kavrel writes "Null" (in any letter
// case) or an empty quoted value for a database without a password.
QString PasswordFromParameter(const QString& parameter);
