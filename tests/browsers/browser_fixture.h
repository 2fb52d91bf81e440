// The demo budget database built by the program's own builder in a
// temporary folder, opened and registered as the current Access database
// with the administrator as the user, and dictionary browsers opened on it
// the way the program opens them.
#pragma once

#include "browsers/f_Browser.h"
#include "connect/Connect.h"
#include "platform/db/ado_connection.h"
#include "sql/SQLGeneratorAccess.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TBrowserTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A browser of the dictionary as OpenDictionaryBrowser makes it, shown.
    std::unique_ptr<TFormBrowser> Open(const QString& localName);
    // The first column of the first row, as text ("<none>" without a row).
    QString Scalar(const QString& sql);
    void Execute(const QString& sql);
    // The texts of the name column in tree order.
    static QStringList Names(const TFormBrowser& browser);
    // Focuses the row of the key.
    static void Focus(TFormBrowser& browser, int id);

    QTemporaryDir Dir;
    TADOConnection Connection;
    TSQLGeneratorAccess Generator;
    TSQLGeneratorAccessMD MetaGenerator;
};
