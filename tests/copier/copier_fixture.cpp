/*
 * Helpers that make, query and dump Jet files for the copier tests. Each helper opens its own
 * jet::Database on the path it is given.
 */
#include "copier_fixture.h"

void CreateDatabase(const QString& path, const QString& script, const QString& password) {
    jet::Database db;
    // The file is created exclusively and without a password. The password, if any, is set
    // afterwards by ALTER DATABASE, which needs the exclusive open.
    db.open(path, {.password = {}, .shareMode = jet::ShareMode::Exclusive, .create = true});
    db.executeScript(script);
    if (!password.isEmpty())
        db.execute(QStringLiteral("ALTER DATABASE PASSWORD [%1] NULL").arg(password));
}

Rows SelectRows(const QString& path, const QString& sql, const QString& password) {
    jet::Database db;
    db.open(path, {.password = password});
    return SelectRows(db, sql);
}

QStringList DumpDatabase(const QString& path, const QString& password) {
    jet::Database db;
    db.open(path, {.password = password});
    QStringList dump;
    // Tables are dumped in the order tableNames returns them, each table followed by its rows
    // indented.
    for (const QString& table : db.tableNames()) {
        dump << table;
        for (const QStringList& row :
             SelectRows(db, QStringLiteral("SELECT * FROM [%1]").arg(table)))
            dump << QStringLiteral("  ") + row.join(QLatin1Char('|'));
    }
    return dump;
}
