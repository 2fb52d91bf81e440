#include "jet_fixture.h"

#include <QFile>

#include <algorithm>

QString sourcePath(const QString& relative) {
    return QStringLiteral(KAVREL_SOURCE_DIR "/") + relative;
}

void JetDatabaseTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath(QStringLiteral("test.mdb"));
    jet::OpenOptions options;
    options.create = true;
    db.open(path, options);
}

void JetDatabaseTest::runScript(const QString& relativePath) {
    QFile file(sourcePath(relativePath));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << relativePath.toStdString();
    db.executeScript(QString::fromUtf8(file.readAll()));
}

Rows JetDatabaseTest::rows(const QString& sql) {
    jet::Statement query = db.prepare(sql);
    Rows result;
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.columnCount(); ++i)
            row << query.plainText(i);
        result.push_back(row);
    }
    return result;
}

Rows sorted(Rows rows) {
    std::sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) {
        return a.join(u'|') < b.join(u'|');
    });
    return rows;
}

Rows JetDatabaseTest::sortedRows(const QString& sql) {
    return sorted(rows(sql));
}

QStringList JetDatabaseTest::columnNames(const QString& sql) {
    jet::Statement query = db.prepare(sql);
    QStringList names;
    for (int i = 0; i < query.columnCount(); ++i)
        names << query.column(i).name;
    return names;
}

QString JetDatabaseTest::value(const QString& sql) {
    Rows result = rows(sql);
    return result.empty() || result[0].isEmpty() ? QStringLiteral("<no rows>") : result[0][0];
}

void PrintTo(const QStringList& row, std::ostream* os) {
    *os << row.join(u'|').toStdString();
}

void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
