// Starting a program that lives on after its starter: no shell in between
// (the arguments reach it as they are), and a few lines of input waiting in
// its standard input, for what must not stand on a command line, which
// every local user can read.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Starts the program detached in the folder; its standard input holds the
// input and then ends. Returns false when it cannot be started; `pid`, when
// given, receives its process id.
bool StartDetachedWithInput(const QString& program, const QStringList& arguments,
                            const QString& workingDirectory, const QByteArray& input,
                            qint64* pid = nullptr);
