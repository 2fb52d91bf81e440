/*
 * Small shared helpers: reading one named value out of a semicolon-separated connection string,
 * building an ORDER BY item from a sort kind, and giving the temporary folder path.
 */
#include "shell/utils.h"

#include <QDir>

QString ConnectionStringValue(const QString& connectionString, const QString& name) {
    const QString wanted = name.trimmed();
    // Entries without '=' are skipped and the first match wins, so for "A=1;a=2" asking for " a "
    // gives "1".
    for (const QString& entry : connectionString.split(u';')) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals >= 0 && entry.left(equals).trimmed().compare(wanted, Qt::CaseInsensitive) == 0) {
            return entry.mid(equals + 1).trimmed();
        }
    }
    return {};
}

QString OrderByText(int kind, const QString& field) {
    const QString column = field.isEmpty() ? QStringLiteral("Name") : field;
    switch (kind) {
    case 1:
        return column + QStringLiteral(" ASC");
    case 2:
        return column + QStringLiteral(" DESC");
    default:
        return {};
    }
}

QString GetTempDir() {
    return QDir::tempPath() + QDir::separator();
}
