#pragma once

#include <QString>

class QIODevice;
#include <QStringList>

// What one run copies. Kavrel starts the copier for an import with five
// positional arguments: source file, its password, target file, its password
// and "1"; without arguments the copier upgrades the program folder's
// "Data.mdb" from the freshly shipped "DataNew.mdb".
//
// Passwords are taken as they are given: "Null" or "" that Kavrel writes for
// a database without a password open such a file, since a password given for
// a file that has none is ignored, and a file whose password is "null" opens
// too. A password given as "-" is read from standard input instead (Kavrel
// gives them so, since any local user can read a command line); a script may
// still write a password in place.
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

// Whether a password is to be read from standard input.
bool PasswordFromInput(const QString& password);

// Reads the passwords given as "-" from the input, one line each, the
// source's before the target's; a missing line reads as an empty password.
void ReadPasswordsFromInput(TCopyParameters& parameters, QIODevice& input);
