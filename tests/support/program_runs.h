#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// How a program run by a test ended and what it wrote.
struct TProgramRun {
    int ExitCode = -1;
    QProcess::ExitStatus Status = QProcess::CrashExit;
    QString Output;
    QString Errors;
};

// The environment of a machine without a display; the test runner's own
// offscreen platform is not passed on.
QProcessEnvironment WithoutDisplay();

// Runs the program to its end (a minute at most; a run that takes longer
// stays a crash with exit code -1).
TProgramRun RunProgram(const QString& program, const QStringList& arguments,
                       const QProcessEnvironment& environment = WithoutDisplay());
