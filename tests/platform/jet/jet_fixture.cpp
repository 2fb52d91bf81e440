/*
 * Gives each test a new database file, test.mdb, in its own temporary directory, opened with
 * create set. It also adds helpers that run a script file through the open connection and list the
 * column names a statement returns.
 */
#include "jet_fixture.h"

#include "tests/support/source_files.h"

void JetDatabaseTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath(QStringLiteral("test.mdb"));
    jet::OpenOptions options;
    options.create = true;
    db.open(path, options);
}

void JetDatabaseTest::runScript(const QString& relativePath) {
    db.executeScript(ReadSourceFile(relativePath));
}

QStringList JetDatabaseTest::columnNames(const QString& sql) {
    jet::Statement query = db.prepare(sql);
    QStringList names;
    for (int i = 0; i < query.columnCount(); ++i)
        names << query.column(i).name;
    return names;
}
