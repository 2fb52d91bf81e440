// A budget database made by the program's own builder, opened as the
// program's current Access database with the budget module's generators and
// script set, the administrator being the user. The small budget of
// tests/fixtures/budget_data.sql has rates in the future and deleted ones,
// transfers within one account and rows without accounts; the demo year is
// what a newcomer sees.
#pragma once

#include "budget/database_builder.h"
#include "budget/dm_Cash.h"
#include "connect/Connect.h"
#include "platform/db/ado_connection.h"
#include "tests/support/rows.h"
#include "tests/support/source_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TCashDatabaseTest : public ::testing::Test {
protected:
    void OpenBudget(TDatabaseContent content) {
        ASSERT_TRUE(dir_.isValid());
        Path = dir_.filePath(QStringLiteral("budget.mdb"));
        CreateBudgetDatabase(Path, content);
        if (content == TDatabaseContent::Empty) {
            jet::Database database;
            database.open(Path);
            database.executeScript(
                ReadSourceFile(QStringLiteral("tests/fixtures/budget_data.sql")));
        }
        DatabaseKind = dkAccess;
        Cash = std::make_unique<TdmCash>();
        Connection.SetConnectionString(
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + Path);
        Connection.Open();
        ConnectInfo().FindDatabase(0)->Connection = &Connection;
        ConnectInfo().Connection = &Connection;
        ConnectInfo().UserId = 1;
    }

    void SetUp() override { OpenBudget(TDatabaseContent::Empty); }

    void TearDown() override {
        ConnectInfo().Connection = nullptr;
        if (TDatabaseInfo* database = ConnectInfo().FindDatabase(0))
            database->Connection = nullptr;
        Cash.reset();
    }

    TAccessScripts& Scripts() const { return dynamic_cast<TAccessScripts&>(*Cash->Scripts); }
    Rows Select(const QString& sql) { return SelectRows(Connection.Database(), sql); }
    Rows SortedSelect(const QString& sql) { return Sorted(Select(sql)); }
    QString Value(const QString& sql) { return SelectValue(Connection.Database(), sql); }

    QString Path;
    TADOConnection Connection;
    std::unique_ptr<TdmCash> Cash;

private:
    QTemporaryDir dir_;
};
