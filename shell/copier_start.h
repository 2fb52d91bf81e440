// How Kavrel starts migrato for an import: five arguments (the chosen file,
// its password, the open database, its password, "1"), no shell in between,
// in the program's folder. A password stands on the command line as "-" and
// travels in migrato's standard input, one line each, since every local user
// can read a command line; "Null" stands for no password.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct TCopierStart {
    QString Program;
    QStringList Arguments;
    QString WorkingDirectory;
    QByteArray Input;
};

// The path migrato has in the program's folder.
QString CopierPath(const QString& programDir);

TCopierStart ImportCopierStart(const QString& programDir, const QString& sourceFile,
                               const QString& sourcePassword, const QString& targetFile,
                               const QString& targetPassword);

// Starts migrato detached; false when it cannot be started. `pid`, when
// given, receives its process id.
bool StartCopier(const TCopierStart& start, qint64* pid = nullptr);
