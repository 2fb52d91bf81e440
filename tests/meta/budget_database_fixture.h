// A new budget database built from the creation scripts, opened through the
// data sets and registered as the program's current Access database, with
// the administrator as the current user. Warnings of the loaders are
// collected instead of shown.
#pragma once

#include "connect/Connect.h"
#include "meta/meta_warning.h"
#include "platform/db/ado_connection.h"
#include "sql/SQLGeneratorAccess.h"
#include "tests/support/meta_test_row.h"
#include "tests/support/rows.h"
#include "tests/support/session_database.h"
#include "tests/support/source_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The scripts in the order a new database runs them.
inline void RunCreationScripts(jet::Database& database) {
    for (const char* script : {"framework.sql", "budget.sql", "fixed_rows.sql", "metadata.sql"})
        database.executeScript(
            ReadSourceFile(QStringLiteral("resources/database/") + QLatin1String(script)));
}

class TBudgetDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Path = Dir.filePath(QStringLiteral("budget.mdb"));
        jet::Database::create(Path);
        {
            jet::Database database;
            database.open(Path);
            RunCreationScripts(database);
            FillDatabase(database);
        }
        OpenSessionDatabase(Connection, Generator, MetaGenerator, Path);
    }

    void TearDown() override { CloseSessionDatabase(); }

    // Rows a test needs besides the new database's own.
    virtual void FillDatabase(jet::Database&) {}

    // The first column of the first row, as plain text.
    QString Scalar(const QString& sql) {
        return SelectValue(Connection.Database(), sql, QStringLiteral("<none>"));
    }

    QTemporaryDir Dir;
    QString Path;
    TADOConnection Connection;
    TSQLGeneratorAccess Generator;
    TSQLGeneratorAccessMD MetaGenerator;
    QStringList Warnings;
    TMetaWarningRedirect Redirect{[this](const QString& text) { Warnings << text; }};
};
