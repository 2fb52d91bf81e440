#include "copier/copy_parameters.h"

namespace {

QString ParameterAt(const QStringList& arguments, int index) {
    return index < arguments.size() ? arguments.at(index) : QString();
}

} // namespace

TCopyParameters ReadCopyParameters(const QStringList& arguments, const QString& programFolder) {
    TCopyParameters parameters;
    parameters.SourceFile = programFolder + QStringLiteral("/Data.mdb");
    parameters.TargetFile = programFolder + QStringLiteral("/DataNew.mdb");
    const QString source = ParameterAt(arguments, 0);
    const QString target = ParameterAt(arguments, 2);
    if (!source.isEmpty())
        parameters.TargetFile = target;
    if (!target.isEmpty())
        parameters.SourceFile = source;
    parameters.DefaultFiles = source.isEmpty() && target.isEmpty();
    parameters.SourcePassword = ParameterAt(arguments, 1);
    parameters.TargetPassword = ParameterAt(arguments, 3);
    parameters.ImportMode = ParameterAt(arguments, 4) == QLatin1String("1");
    return parameters;
}
