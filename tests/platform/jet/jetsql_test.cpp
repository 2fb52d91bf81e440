// The jetsql shell, run as people and scripts run it.
#include "jet_fixture.h"

#include <QProcess>

namespace {

struct ShellRun {
    int status;
    QString out;
    QString err;
};

ShellRun jetsql(const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    process.start(QStringLiteral(JETSQL_PATH), arguments);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

class JetsqlTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("shell.mdb")); }
};

TEST_F(JetsqlTest, RunsStandardInputSeparatedByGo) {
    ShellRun run =
        jetsql({"--create", file()},
               "CREATE TABLE T (id COUNTER PRIMARY KEY, Name TEXT(20), Price CURRENCY, Ok BIT, D "
               "DATETIME)\n"
               "GO\nINSERT INTO T (Name, Price, Ok, D) VALUES ('Чай', 12.5, True, #3/8/2024#)\n"
               "go\nINSERT INTO T (Name, Price) VALUES (NULL, 7)\nGO\n"
               "SELECT Name, Price, Ok, D, 0.1 AS P FROM T ORDER BY id\n");
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("rows affected: 0\nrows affected: 1\nrows affected: 1\n"
                                      "Name\tPrice\tOk\tD\tP\n"
                                      "Чай\t12.5\t-1\t2024-03-08 00:00:00\t0.1\n"
                                      "NULL\t7\t0\tNULL\t0.1\n"));
}

TEST_F(JetsqlTest, StopsAtTheFirstErrorKeepingEarlierStatements) {
    ASSERT_EQ(jetsql({"--create", file(), "CREATE TABLE T (N LONG)"}).status, 0);
    ShellRun run = jetsql({file(), "INSERT INTO T (N) VALUES (1)", "SELECT Nope FROM T",
                           "INSERT INTO T (N) VALUES (2)"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, QStringLiteral("rows affected: 1\n"));
    EXPECT_TRUE(run.err.contains(u"«Nope»"));
    EXPECT_EQ(jetsql({file(), "SELECT Sum(N) AS S FROM T"}).out, QStringLiteral("S\n1\n"));
}

TEST_F(JetsqlTest, OpensWithThePassword) {
    ASSERT_EQ(jetsql({"--create", file(), "CREATE TABLE T (N LONG)"}).status, 0);
    jet::Database db;
    jet::OpenOptions exclusive;
    exclusive.shareMode = jet::ShareMode::Exclusive;
    db.open(file(), exclusive);
    db.execute("ALTER DATABASE PASSWORD pw null");
    db.close();
    EXPECT_EQ(jetsql({file(), "SELECT N FROM T"}).status, 1);
    EXPECT_EQ(jetsql({"--password", "pw", file(), "SELECT N FROM T"}).out, QStringLiteral("N\n"));
}

} // namespace
