/*
 * Builds a demo budget database in a temporary directory and opens it as the session database. It
 * then points a register query at the money movement journal. The helpers open filter windows on
 * that journal and read sorted id lists back through plain SQL on the same connection. SetUp must
 * run before any helper, because Journal and Connection are prepared there. TearDown drops the
 * query before the session database is closed.
 */
#include "tests/filters/filter_window_fixture.h"

#include "budget/database_builder.h"
#include "connect/Connect.h"
#include "meta/Register.h"
#include "platform/db/ado_query.h"
#include "platform/db/field.h"
#include "tests/support/session_database.h"

#include <QTest>

void TFilterWindowTest::SetUp() {
    ASSERT_TRUE(Dir.isValid());
    DatabaseKind = dkAccess;
    const QString path = Dir.filePath(QStringLiteral("budget.mdb"));
    CreateBudgetDatabase(path, TDatabaseContent::Demo);
    OpenSessionDatabase(Connection, Generator, MetaGenerator, path);
    // The query is bound to this fixture's connection and then named by the journal's local name.
    Journal = std::make_unique<TRegisterQuery>();
    Journal->SetConnection(&Connection);
    Journal->SetLocalName(QStringLiteral("regDvizhenieDeneg"));
}

void TFilterWindowTest::TearDown() {
    Journal.reset();
    CloseSessionDatabase();
}

std::unique_ptr<TFormFilter> TFilterWindowTest::Open(bool nestLinks) {
    auto filter = std::make_unique<TFormFilter>();
    filter->Attach(Journal->Register(), *Journal, nestLinks);
    filter->resize(900, 420);
    filter->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(filter.get()));
    return filter;
}

TFilterNode& TFilterWindowTest::Node(TFormFilter& filter, const QString& path) {
    TFilterNode* node = filter.FindNode(path);
    if (!node)
        ADD_FAILURE() << "no node " << path.toStdString();
    return *node;
}

QStringList TFilterWindowTest::Column(const QString& sql) {
    TADOQuery query;
    query.SetConnection(&Connection);
    query.SetParamCheck(false);
    query.SQL().SetText(sql);
    query.Open();
    QStringList values;
    // Only the first field of each row is read, so every query given here should select the wanted
    // column first.
    for (query.First(); !query.Eof(); query.Next())
        values << query.Fields().front()->AsString();
    // Sorting makes the list independent of the engine's row order, so the window's select and a
    // hand-written one compare equal.
    values.sort();
    return values;
}

QStringList TFilterWindowTest::JournalIds(TFormFilter& filter) {
    return Column(filter.BaseSQL + filter.GetWhere(false));
}

QStringList TFilterWindowTest::HandIds(const QString& condition) {
    return Column(QStringLiteral("SELECT DvizhenieDeneg.id FROM DvizhenieDeneg WHERE ") +
                  condition);
}

void TFilterWindowTest::Execute(const QString& sql) {
    Connection.Execute(sql);
}

int TFilterWindowTest::AddSavedFilter(const QString& name, bool isDefault) {
    // Access stores true as -1: the new row is hidden and not deleted, and IsDefault is -1 or 0.
    Execute(QStringLiteral("INSERT INTO _RegistersFilters (Register_id, Name, Creator, IsHidden, "
                           "IsDefault, Del) VALUES (%1, '%2', %3, -1, %4, 0)")
                .arg(Journal->Register().Id)
                .arg(name)
                .arg(ConnectInfo().UserId)
                .arg(isDefault ? -1 : 0));
    // The new filter's id is taken as the largest ID in the catalogue, which is the row just
    // inserted while IDs keep growing.
    return Column(QStringLiteral("SELECT MAX(ID) FROM _RegistersFilters")).front().toInt();
}
