/*
 * Supports the database tests: SetUp creates a Jet file in a temporary folder, fills it by script
 * and opens the fixture's connection on it. Query hands out unopened queries bound to that
 * connection. Scalar reads through the engine directly, so a test can check what was actually
 * stored without going through a data set.
 */
#include "db_fixture.h"

void DbFixture::SetUp() {
    // The file lives in the fixture's QTemporaryDir, so every test starts from its own copy.
    path = folder.filePath("budget.mdb");
    jet::Database::create(path);
    jet::Database setup;
    setup.open(path);
    // Statements are separated by GO lines. The ids 1 to 3 in each table are relied on by the
    // tests. Евро has Del = -1, the account Карта has a NULL Del, one movement has a time of day
    // and one has a NULL comment.
    setup.executeScript(
        "CREATE TABLE Currency (id COUNTER PRIMARY KEY, Name TEXT(50), Del BIT)\nGO\n"
        "CREATE TABLE Account (id COUNTER PRIMARY KEY, Name TEXT(50), Del LONG)\nGO\n"
        "CREATE TABLE DvizhenieDeneg (id COUNTER PRIMARY KEY, [Date] DATETIME, "
        "Currency_ID LONG, Account_ID LONG, Summa CURRENCY, Comment MEMO, Del BIT)\nGO\n"
        "CREATE TABLE _Images (id COUNTER PRIMARY KEY, Img LONGBINARY)\nGO\n"
        "INSERT INTO Currency (Name, Del) VALUES ('Рубль', 0)\nGO\n"
        "INSERT INTO Currency (Name, Del) VALUES ('Доллар', 0)\nGO\n"
        "INSERT INTO Currency (Name, Del) VALUES ('Евро', -1)\nGO\n"
        "INSERT INTO Account (Name, Del) VALUES ('Кошелёк', 0)\nGO\n"
        "INSERT INTO Account (Name, Del) VALUES ('Карта', NULL)\nGO\n"
        "INSERT INTO Account (Name, Del) VALUES ('Старый счёт', 1)\nGO\n"
        "INSERT INTO DvizhenieDeneg ([Date], Currency_ID, Account_ID, Summa, Comment, Del) "
        "VALUES (#2024-03-05#, 1, 1, 100.5, 'обед', 0)\nGO\n"
        "INSERT INTO DvizhenieDeneg ([Date], Currency_ID, Account_ID, Summa, Comment, Del) "
        "VALUES (#2024-03-06 10:30:00#, 2, 2, 20, NULL, 0)\nGO\n"
        "INSERT INTO DvizhenieDeneg ([Date], Currency_ID, Account_ID, Summa, Comment, Del) "
        "VALUES (#2024-03-06#, 1, 2, 7.25, 'Такси домой', 0)");
    // The setup handle is closed before the connection under test opens the same file.
    setup.close();
    connection.SetConnectionString(ConnectionString());
    // Opens without a login prompt.
    connection.SetLoginPrompt(false);
    connection.Open();
}

QString DbFixture::ConnectionString() const {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source=" + path;
}

// The caller owns the returned query; it is not opened, so the test can set properties first.
std::unique_ptr<TADOQuery> DbFixture::Query(const QString& sql) {
    auto query = std::make_unique<TADOQuery>();
    query->SetConnection(&connection);
    query->SQL().SetText(sql);
    return query;
}

// Runs on the connection's engine database and returns an invalid QVariant when the statement
// yields no row.
QVariant DbFixture::Scalar(const QString& sql) {
    jet::Statement statement = connection.Database().prepare(sql);
    return statement.next() ? statement.value(0) : QVariant();
}
