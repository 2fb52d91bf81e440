// The main window over the demo budget database, built by the program's own
// builder in a temporary folder and registered as the current Access
// database with the administrator as the user.
#pragma once

#include "budget/database_builder.h"
#include "budget/dm_Cash.h"
#include "connect/Connect.h"
#include "connect/Connectors.h"
#include "filters/f_Filter.h"
#include "platform/db/ado_connection.h"
#include "platform/settings/registry.h"
#include "shell/f_main.h"
#include "sql/SQLGeneratorAccess.h"
#include "tests/support/session_database.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

class TMainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetApplicationTitle(QStringLiteral("Kavrel : Семейный бюджет"));
        TRegistry().DeleteKey(QStringLiteral("\\Software\\Ovro\\Forms\\Application\\") +
                              ApplicationTitle());
        ASSERT_TRUE(Dir.isValid());
        DatabaseKind = dkAccess;
        Path = Dir.filePath(QStringLiteral("budget.mdb"));
        CreateBudgetDatabase(Path, TDatabaseContent::Demo);
        OpenSessionDatabase(Connection, Generator, MetaGenerator, Path);
    }

    void TearDown() override { CloseSessionDatabase(); }

    // The texts of the visible tabs, in order.
    static QStringList VisibleTabs(const TFormMainTemplate& form) {
        QStringList texts;
        for (int index = 0; index < form.pcMain->count(); ++index) {
            if (form.pcMain->isTabVisible(index))
                texts << form.pcMain->tabText(index);
        }
        return texts;
    }

    QTemporaryDir Dir;
    QString Path;
    TADOConnection Connection;
    TSQLGeneratorAccess Generator;
    TSQLGeneratorAccessMD MetaGenerator;
};

// The main window with the budget's data module and the filter window, as
// the program starts: what the start tabs need.
class TStartTabsTest : public TMainWindowTest {
protected:
    void SetUp() override {
        TMainWindowTest::SetUp();
        Cash = std::make_unique<TdmCash>();
        ConnectInfo().FindDatabase(0)->Connection = &Connection;
        ConnectInfo().Connection = &Connection;
        RegisterFilterWindow();
    }
    void TearDown() override {
        Cash.reset();
        TMainWindowTest::TearDown();
    }

    std::unique_ptr<TdmCash> Cash;
};
