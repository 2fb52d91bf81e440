/*
 * Builds the command line, working folder and standard input for starting the copier on an import,
 * then starts it detached with that input. Both password arguments append to the same Input buffer
 * in argument order, since a braced list is evaluated left to right, so the source password's line
 * always comes before the target's.
 */
#include "shell/copier_start.h"

#include "platform/desktop/detached_process.h"

namespace {

// The argument for a password; a given one joins the input.
QString PasswordArgument(const QString& password, QByteArray& input) {
    // An empty password adds no input line, so the copier reads lines only for the passwords that
    // were given.
    if (password.isEmpty())
        return QStringLiteral("Null");
    input += password.toUtf8() + '\n';
    return QStringLiteral("-");
}

} // namespace

QString CopierPath(const QString& programDir) {
    return programDir + QStringLiteral("/migrato");
}

TCopierStart ImportCopierStart(const QString& programDir, const QString& sourceFile,
                               const QString& sourcePassword, const QString& targetFile,
                               const QString& targetPassword) {
    TCopierStart start;
    start.Program = CopierPath(programDir);
    start.WorkingDirectory = programDir;
    start.Arguments = {sourceFile, PasswordArgument(sourcePassword, start.Input), targetFile,
                       PasswordArgument(targetPassword, start.Input), QStringLiteral("1")};
    return start;
}

bool StartCopier(const TCopierStart& start, qint64* pid) {
    return StartDetachedWithInput(start.Program, start.Arguments, start.WorkingDirectory,
                                  start.Input, pid);
}
