/*
 * Runs a program as a child process, by default without the display variables. It waits for the
 * program to end and collects its exit code, exit status and both output streams.
 */
#include "tests/support/program_runs.h"

QProcessEnvironment WithoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

TProgramRun RunProgram(const QString& program, const QStringList& arguments,
                       const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    TProgramRun run;
    // If the program has not ended after 60 seconds, the defaults are returned: exit code -1,
    // CrashExit and empty output. The QProcess destructor then kills the process.
    if (!process.waitForFinished(60000))
        return run;
    run.ExitCode = process.exitCode();
    run.Status = process.exitStatus();
    // Both streams are read only once the program has ended, and are decoded as UTF-8.
    run.Output = QString::fromUtf8(process.readAllStandardOutput());
    run.Errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}
