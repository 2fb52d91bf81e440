/*
 * Resolves project-relative paths under the build-time source directory and reads those files
 * whole as UTF-8 text.
 */
#include "tests/support/source_files.h"

#include <QFile>

#include <stdexcept>

QString SourcePath(const QString& relativePath) {
    // The macro must expand to a string literal so it joins with "/".
    return QStringLiteral(KAVREL_SOURCE_DIR "/") + relativePath;
}

QString ReadSourceFile(const QString& relativePath) {
    QFile file(SourcePath(relativePath));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + relativePath.toStdString());
    return QString::fromUtf8(file.readAll());
}
