/*
 * Turns the copier's positional arguments into a TCopyParameters, then fills in each password
 * given as "-" from an input device. ReadCopyParameters comes first; ReadPasswordsFromInput then
 * reads one line for each such password.
 */
#include "copier/copy_parameters.h"

#include <QIODevice>

namespace {

// An argument that was not given reads as an empty string.
QString ParameterAt(const QStringList& arguments, int index) {
    return index < arguments.size() ? arguments.at(index) : QString();
}

QString ReadInputLine(QIODevice& input) {
    // readLine keeps the line end, so "\n" and then "\r" are cut off; at end of input the line is
    // empty.
    QByteArray line = input.readLine();
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

} // namespace

TCopyParameters ReadCopyParameters(const QStringList& arguments, const QString& programFolder) {
    TCopyParameters parameters;
    parameters.SourceFile = programFolder + QStringLiteral("/Data.mdb");
    parameters.TargetFile = programFolder + QStringLiteral("/DataNew.mdb");
    const QString source = ParameterAt(arguments, 0);
    const QString target = ParameterAt(arguments, 2);
    // Each name is taken only when the other is given: with both given both are taken; with only
    // the target given, the source becomes empty; with only the source given, the target becomes
    // empty.
    if (!source.isEmpty())
        parameters.TargetFile = target;
    if (!target.isEmpty())
        parameters.SourceFile = source;
    parameters.DefaultFiles = source.isEmpty() && target.isEmpty();
    parameters.SourcePassword = ParameterAt(arguments, 1);
    parameters.TargetPassword = ParameterAt(arguments, 3);
    // Only the exact text "1" selects import mode.
    parameters.ImportMode = ParameterAt(arguments, 4) == QLatin1String("1");
    return parameters;
}

bool PasswordFromInput(const QString& password) {
    return password == QLatin1String("-");
}

void ReadPasswordsFromInput(TCopyParameters& parameters, QIODevice& input) {
    for (QString* password : {&parameters.SourcePassword, &parameters.TargetPassword}) {
        // Only passwords that are exactly "-" take a line, so with just the target given as "-"
        // the first line is the target's.
        if (PasswordFromInput(*password))
            *password = ReadInputLine(input);
    }
}
