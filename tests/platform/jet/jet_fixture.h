// A fresh database per test, filled from Jet SQL scripts, and helpers that read
// results in the plain text form jetsql prints.
#pragma once

#include "platform/jet/database.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using Rows = std::vector<QStringList>;

QString sourcePath(const QString& relative);
Rows sorted(Rows rows);

class JetDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override;

    void runScript(const QString& relativePath);
    Rows rows(const QString& sql);
    Rows sortedRows(const QString& sql);
    QStringList columnNames(const QString& sql);
    QString value(const QString& sql); // first column of the first row

    QTemporaryDir dir;
    QString path;
    jet::Database db;
};

// Prints rows in test failure messages.
void PrintTo(const QStringList& row, std::ostream* os);
void PrintTo(const QString& text, std::ostream* os);
