/*
 * Reads statement results as rows of plain-text values so tests can compare them. It also sorts
 * rows whose order is not fixed and prints rows and strings in gtest failure messages.
 */
#include "tests/support/rows.h"

#include <algorithm>

Rows SelectRows(jet::Statement& statement) {
    Rows rows;
    while (statement.next()) {
        QStringList row;
        for (int i = 0; i < statement.columnCount(); ++i)
            row << statement.plainText(i);
        rows.push_back(row);
    }
    return rows;
}

Rows SelectRows(jet::Database& database, const QString& sql) {
    jet::Statement statement = database.prepare(sql);
    return SelectRows(statement);
}

QString SelectValue(jet::Database& database, const QString& sql, const QString& none) {
    jet::Statement statement = database.prepare(sql);
    // Only the first column of the first row is read; any further rows are ignored.
    return statement.next() ? statement.plainText(0) : none;
}

Rows Sorted(Rows rows) {
    std::sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) {
        // Compares rows by their values joined with '|', so {"a","b"} sorts as "a|b". std::sort is
        // not stable, so rows with equal joined text end up in no fixed order.
        return a.join(u'|') < b.join(u'|');
    });
    return rows;
}

void PrintTo(const QStringList& row, std::ostream* out) {
    *out << row.join(u'|').toStdString();
}

// The quotes make leading and trailing spaces visible in failure messages.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
