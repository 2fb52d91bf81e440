// A fresh database per test, filled from Jet SQL scripts, and helpers that read
// results in the plain text form jetsql prints.
#pragma once

#include "platform/jet/database.h"
#include "tests/support/rows.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class JetDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override;

    void runScript(const QString& relativePath);
    Rows rows(const QString& sql) { return SelectRows(db, sql); }
    Rows sortedRows(const QString& sql) { return Sorted(rows(sql)); }
    QStringList columnNames(const QString& sql);
    QString value(const QString& sql) { return SelectValue(db, sql); }

    QTemporaryDir dir;
    QString path;
    jet::Database db;
};
