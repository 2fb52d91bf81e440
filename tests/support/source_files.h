// Files of the source tree the tests read: the creation scripts, fixtures.
#pragma once

#include <QString>

// The path of a file given relative to the project root.
QString SourcePath(const QString& relativePath);
// Its text; throws std::runtime_error when it cannot be read.
QString ReadSourceFile(const QString& relativePath);
