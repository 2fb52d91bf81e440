// The jetsql shell, run as people and scripts run it.
#include "jet_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Holds the exit status and the decoded standard output and error. Status is -1 when the shell did
// not finish in time.
struct ShellRun {
    int status;
    QString out;
    QString err;
};

// Starts the shell binary at the build-time JETSQL_PATH. inChild, when given, runs in the child
// process before the program starts.
ShellRun jetsql(const QStringList& arguments, const QByteArray& input = {},
                const std::function<void()>& inChild = {}) {
    QProcess process;
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start(QStringLiteral(JETSQL_PATH), arguments);
    process.write(input);
    // Closing standard input gives a shell that reads statements from it an end of input. Without
    // this, the wait below would run to its timeout.
    process.closeWriteChannel();
    // The wait is 10000 ms. On timeout the process is killed and reaped, so no child is left
    // behind.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return {-1, QString(), QStringLiteral("jetsql did not finish")};
    }
    // Both streams are decoded as UTF-8 so they compare with the Cyrillic expectations.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Runs the child as an ordinary user, so that file permissions hold for it
// even when the tests run as root.
void dropRoot() {
    // The drop happens only under root. The group is set before the user, because once setuid
    // takes effect the group can no longer be changed. If either call fails, the child exits with
    // 99 before the shell runs, so it never runs as root.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        ::_exit(99);
}

// Each test gets its own temporary directory, and file() is the database path inside it.
class JetsqlTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("shell.mdb")); }
};

TEST_F(JetsqlTest, RunsStandardInputSeparatedByGo) {
    // Batches are separated by GO lines in either case. Each statement that is not a SELECT prints
    // its affected-row count, and CREATE counts 0.
    ShellRun run =
        jetsql({"--create", file()},
               "CREATE TABLE T (id COUNTER PRIMARY KEY, Name TEXT(20), Price CURRENCY, Ok BIT, D "
               "DATETIME)\n"
               "GO\nINSERT INTO T (Name, Price, Ok, D) VALUES ('Чай', 12.5, True, #3/8/2024#)\n"
               "go\nINSERT INTO T (Name, Price) VALUES (NULL, 7)\nGO\n"
               "SELECT Name, Price, Ok, D, 0.1 AS P FROM T ORDER BY id\n");
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // SELECT prints a tab-separated header and rows, with True as -1, a missing value as NULL, a
    // date as date plus midnight time, and currency without trailing zeros.
    EXPECT_EQ(run.out, QStringLiteral("rows affected: 0\nrows affected: 1\nrows affected: 1\n"
                                      "Name\tPrice\tOk\tD\tP\n"
                                      "Чай\t12.5\t-1\t2024-03-08 00:00:00\t0.1\n"
                                      "NULL\t7\t0\tNULL\t0.1\n"));
}

TEST_F(JetsqlTest, StopsAtTheFirstErrorKeepingEarlierStatements) {
    // The table is created in one run, and each later run reopens the file.
    ASSERT_EQ(jetsql({"--create", file(), "CREATE TABLE T (N LONG)"}).status, 0);
    // The statements after the file run in order. The second fails, so the third never runs, yet
    // the first one's output and row stay.
    ShellRun run = jetsql({file(), "INSERT INTO T (N) VALUES (1)", "SELECT Nope FROM T",
                           "INSERT INTO T (N) VALUES (2)"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, QStringLiteral("rows affected: 1\n"));
    EXPECT_TRUE(run.err.contains(u"«Nope»"));
    // A statement that fails when it runs prints nothing before its error.
    run = jetsql({file(), "INSERT INTO T (N) SELECT 1 / (N - N) FROM T"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, QString());
    EXPECT_FALSE(run.err.isEmpty());
    // Sum 1 shows the first insert persisted and the failing statements added nothing.
    EXPECT_EQ(jetsql({file(), "SELECT Sum(N) AS S FROM T"}).out, QStringLiteral("S\n1\n"));
}

TEST_F(JetsqlTest, OpensWithThePassword) {
    ASSERT_EQ(jetsql({"--create", file(), "CREATE TABLE T (N LONG)"}).status, 0);
    jet::Database db;
    jet::OpenOptions exclusive;
    exclusive.shareMode = jet::ShareMode::Exclusive;
    // The password is set through the library, which needs an exclusive connection.
    db.open(file(), exclusive);
    db.execute("ALTER DATABASE PASSWORD pw null");
    db.close();
    EXPECT_EQ(jetsql({file(), "SELECT N FROM T"}).status, 1);
    // With the password, the select over an empty table prints only its header line.
    EXPECT_EQ(jetsql({"--password", "pw", file(), "SELECT N FROM T"}).out, QStringLiteral("N\n"));
}

TEST_F(JetsqlTest, CreatesWithThePasswordAndChangesItExclusively) {
    ASSERT_EQ(
        jetsql({"--create", "--password", "первый", file(), "CREATE TABLE T (N LONG)"}).status, 0);
    ShellRun run = jetsql({file(), "SELECT N FROM T"});
    EXPECT_EQ(run.status, 1);
    // The error goes to standard error as exactly one line.
    EXPECT_EQ(run.err, QStringLiteral("Недопустимый пароль.\n"));
    // Without --exclusive, changing the password fails even with the right current password.
    EXPECT_EQ(
        jetsql({"--password", "первый", file(), "ALTER DATABASE PASSWORD второй первый"}).status,
        1);
    run = jetsql(
        {"--exclusive", "--password", "первый", file(), "ALTER DATABASE PASSWORD второй первый"});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // Once changed, the old password no longer opens the file.
    EXPECT_EQ(jetsql({"--password", "первый", file(), "SELECT N FROM T"}).status, 1);
    EXPECT_EQ(jetsql({"--password", "второй", file(), "SELECT N FROM T"}).out,
              QStringLiteral("N\n"));
}

// Neither a FIFO nor a file nobody may read is taken for a database, and
// neither keeps the shell waiting.
TEST_F(JetsqlTest, RefusesWhatIsNotAReadableFile) {
    QString fifo = dir.filePath(QStringLiteral("pipe.mdb"));
    // On POSIX, opening a FIFO for reading blocks until a writer appears. Without the shell's type
    // check this run would hit the timeout and return -1 instead of 1.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ShellRun run = jetsql({fifo, "SELECT 1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(u"не является файлом")) << run.err.toStdString();

    ASSERT_EQ(jetsql({"--create", file(), "CREATE TABLE T (N LONG)"}).status, 0);
    // Others may enter and list the directory, so the dropped user can reach the file.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
    // With no permissions left on the file, the dropped user cannot read it.
    QFile::setPermissions(file(), {});
    // The run drops root first, because root would read the file despite its permissions.
    run = jetsql({file(), "SELECT N FROM T"}, {}, dropRoot);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(u"нельзя прочитать")) << run.err.toStdString();
    // An unreadable file must not be reported as locked by another connection.
    EXPECT_FALSE(run.err.contains(u"монопольно")) << run.err.toStdString();
}

// Options stand anywhere on the line and "--" ends them; a wrong line is
// refused with its reason and the usage before any file is touched.
TEST_F(JetsqlTest, ReadsItsOptionsWhereverTheyStand) {
    ASSERT_EQ(jetsql({"--create", file(), "CREATE TABLE T (N LONG)"}).status, 0);
    // --exclusive works even when it comes after the file name.
    ShellRun run = jetsql({file(), "--exclusive", "ALTER DATABASE PASSWORD pw null"});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(jetsql({file(), "SELECT N FROM T", "--password", "pw"}).out, QStringLiteral("N\n"));

    // Without "--", this file name would be read as an unknown option.
    const QString dashed = dir.filePath(QStringLiteral("--старая база.mdb"));
    ASSERT_TRUE(QFile::copy(file(), dashed));
    EXPECT_EQ(jetsql({"--password", "pw", "--", dashed, "SELECT N FROM T"}).out,
              QStringLiteral("N\n"));

    struct Case {
        QStringList arguments;
        int status;
        QString firstLine;
    };
    // Each case gives the expected exit status, 0 for help and 2 for a malformed command line, and
    // the first line expected.
    const Case cases[] = {
        {{"--help"}, 0, "Использование: jetsql"},
        {{file(), "-h"}, 0, "Использование: jetsql"},
        {{"--paswsord", "pw", file(), "SELECT 1"}, 2, "Неизвестный параметр «--paswsord»."},
        {{file(), "SELECT 1", "--password"}, 2, "После --password нужен пароль."},
        {{"--create"}, 2, "Не указан файл базы данных."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        run = jetsql(c.arguments);
        EXPECT_EQ(run.status, c.status);
        // Help goes to standard output and refusals to standard error, and both include the usage
        // text.
        const QString shown = c.status == 0 ? run.out : run.err;
        EXPECT_TRUE(shown.startsWith(c.firstLine)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(u"Использование: jetsql")) << shown.toStdString();
    }
}

// A file that cannot be made is refused with the folder's reason.
TEST_F(JetsqlTest, CreationNamesTheFolderThatStopsIt) {
    // The parent folder does not exist, and the message names that folder rather than the file.
    const QString missing = dir.filePath(QStringLiteral("нет такой/база.mdb"));
    ShellRun run = jetsql({"--create", missing, "SELECT 1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, QStringLiteral("Не удается создать файл базы данных: папки «%1» нет.\n")
                           .arg(dir.filePath(QStringLiteral("нет такой"))));

    const QString locked = dir.filePath(QStringLiteral("только чтение"));
    ASSERT_TRUE(QDir().mkdir(locked));
    // Others may enter the temporary directory so the dropped user can reach the folder inside it.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
    // The folder can be read and entered but not written.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadOther | QFileDevice::ExeOther);
    run = jetsql({"--create", locked + QStringLiteral("/база.mdb"), "SELECT 1"}, {}, dropRoot);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("нет права на запись в папку «%1»").arg(locked)))
        << run.err.toStdString();
    // The refused creation leaves nothing behind in the folder.
    EXPECT_TRUE(QDir(locked).isEmpty());
}

} // namespace
