#pragma once

#include <QString>
#include <QStringList>

// What one run copies. Kavrel starts the copier for an import with five
// positional arguments: source file, its password, target file, its password
// and "1"; without arguments the copier upgrades the program folder's
// "Data.mdb" from the freshly shipped "DataNew.mdb".
//
// Passwords are taken as they are given: "Null" or "" that Kavrel writes for
// a database without a password open such a file, since a password given for
// a file that has none is ignored, and a file whose password is "null" opens
// too.
struct TCopyParameters {
    QString SourceFile;
    QString SourcePassword;
    QString TargetFile;
    QString TargetPassword;
    bool ImportMode = false;
    // Neither file was named: the program folder's files are meant, and
    // their absence means there is nothing to upgrade.
    bool DefaultFiles = false;
};

// The parameters of a run from the positional arguments (without the program
// name). Giving only one of the two file names leaves the other one empty, so
// that such a call copies nothing rather than guess a file.
TCopyParameters ReadCopyParameters(const QStringList& arguments, const QString& programFolder);
