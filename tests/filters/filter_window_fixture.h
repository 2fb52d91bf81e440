// The filter window attached to the money movement journal of a demo
// database built by the program's own builder, shown offscreen.
#pragma once

#include "filters/f_Filter.h"
#include "meta/RegisterQuery.h"
#include "platform/db/ado_connection.h"
#include "sql/SQLGeneratorAccess.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TFilterWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new window on the journal, attached and shown.
    std::unique_ptr<TFormFilter> Open(bool nestLinks = true);
    // The node of a column path; fails the test when there is none.
    TFilterNode& Node(TFormFilter& filter, const QString& path);
    // The ids of the journal's rows: the journal's select with the window's
    // WHERE, or the journal's table with a condition written by hand.
    QStringList JournalIds(TFormFilter& filter);
    QStringList HandIds(const QString& condition);
    QStringList Column(const QString& sql);
    void Execute(const QString& sql);
    // A saved filter of the journal in the catalogue; its id.
    int AddSavedFilter(const QString& name, bool isDefault = false);

    QTemporaryDir Dir;
    TADOConnection Connection;
    TSQLGeneratorAccess Generator;
    TSQLGeneratorAccessMD MetaGenerator;
    std::unique_ptr<TRegisterQuery> Journal;
};
