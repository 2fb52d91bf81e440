/*
 * Each TBrowserTest gets its own demo budget database. SetUp builds it in the temporary folder and
 * opens it as the session's Access database; TearDown closes that session. The helpers query the
 * open connection directly, or read the tree of a browser that is already open. Open must only be
 * called after SetUp, because the browsers it creates read the session database.
 */
#include "tests/browsers/browser_fixture.h"

#include "browsers/browser_class.h"
#include "budget/database_builder.h"
#include "platform/db/ado_query.h"
#include "platform/widgets/db_tree_list.h"
#include "tests/support/session_database.h"

#include <QAbstractItemView>

void TBrowserTest::SetUp() {
    // Dir is created with the fixture; if it is invalid, the test stops before any file is
    // written.
    ASSERT_TRUE(Dir.isValid());
    // The session's database kind is set to Access before the file is built and opened with the
    // Access generators.
    DatabaseKind = dkAccess;
    const QString path = Dir.filePath(QStringLiteral("budget.mdb"));
    CreateBudgetDatabase(path, TDatabaseContent::Demo);
    OpenSessionDatabase(Connection, Generator, MetaGenerator, path);
}

void TBrowserTest::TearDown() {
    CloseSessionDatabase();
}

std::unique_ptr<TFormBrowser> TBrowserTest::Open(const QString& localName) {
    std::unique_ptr<TFormBrowser> browser(
        OpenDictionaryBrowser(&FormBrowserClass(), QString(), localName, 0));
    browser->show();
    return browser;
}

QString TBrowserTest::Scalar(const QString& sql) {
    TADOQuery query;
    query.SetConnection(&Connection);
    query.SetParamCheck(false);
    query.SQL().SetText(sql);
    query.Open();
    return query.IsEmpty() ? QStringLiteral("<none>") : query.Fields().front()->AsString();
}

void TBrowserTest::Execute(const QString& sql) {
    Connection.Execute(sql);
}

QStringList TBrowserTest::Names(const TFormBrowser& browser) {
    QStringList names;
    const int column = browser.tlMain->ColumnByField(QStringLiteral("Name"));
    // The walk goes through the rows in tree order and reads each row's cell in the name column as
    // it is displayed.
    browser.tlMain->WalkRows([&](const QModelIndex& index, const TGridRow&) {
        names << browser.tlMain->DisplayText(index, column);
    });
    return names;
}

void TBrowserTest::Focus(TFormBrowser& browser, int id) {
    // Fails the calling test when no row of the tree has that key.
    ASSERT_TRUE(browser.tlMain->FocusKey(id)) << "no row " << id;
}
