// Several connections of one process on one file while another process
// writes it: every connection keeps reading the file as it is now.
#include "platform/jet/database.h"
#include "platform/jet/file_lock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Runs statements on the file in a process of its own, as another user's
// program would.
void writeFromAnotherProcess(const QString& path, const QString& statement,
                             const QStringList& options = {}) {
    QProcess process;
    // JETSQL_PATH names a command-line tool that takes options, then the file, then the statement.
    // A non-zero exit fails the test and prints the tool's error output.
    process.start(QStringLiteral(JETSQL_PATH), options + QStringList{path, statement});
    ASSERT_TRUE(process.waitForFinished(10000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// Sum of N over T. EXPECT_TRUE on next makes an empty result fail visibly before int64 reads the
// column.
qint64 total(jet::Database& db) {
    jet::Statement query = db.prepare(QStringLiteral("SELECT Sum(N) FROM T"));
    EXPECT_TRUE(query.next());
    return query.int64(0);
}

jet::OpenOptions readOnlyIf(bool readOnly) {
    jet::OpenOptions options;
    options.readOnly = readOnly;
    return options;
}

// How another part of this process looks at the file and goes away.
enum class Glance { Read, ReadOnly, RefusedExclusiveOpen, ExclusiveProbe };

void glanceAt(const QString& path, Glance kind) {
    // ExclusiveProbe only tries an exclusive file lock and expects Held, because the reader keeps
    // the file open. RefusedExclusiveOpen expects an exclusive Database open to throw. Read and
    // ReadOnly sum the table once and close again.
    if (kind == Glance::ExclusiveProbe) {
        jet::FileLock probe;
        EXPECT_EQ(probe.tryLock(path, true), jet::FileLock::Result::Held);
        return;
    }
    jet::Database other;
    if (kind == Glance::RefusedExclusiveOpen) {
        jet::OpenOptions options;
        options.shareMode = jet::ShareMode::Exclusive;
        EXPECT_THROW(other.open(path, options), jet::Error);
        return;
    }
    other.open(path, readOnlyIf(kind == Glance::ReadOnly));
    total(other);
    other.close();
}

enum class Journal { Wal, Rollback };

// One parameter set: the test name, how the file is created, whether the reader opens read-only,
// how the second connection glances at the file, and whether the glance runs on another thread.
struct Case {
    const char* name;
    Journal journal;
    bool readerReadOnly;
    Glance glance;
    bool inOtherThread;
};

// Lets gtest print a Case by its name in failure output.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class ConnectionsTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("shared.mdb"));
        // Wal files are created through jet::Database with create set. The others are made
        // directly with sqlite3_open, outside jet.
        if (GetParam().journal == Journal::Wal) {
            jet::OpenOptions options;
            options.create = true;
            jet::Database maker;
            maker.open(path, options);
            maker.execute(QStringLiteral("CREATE TABLE T (N LONG)"));
            maker.execute(QStringLiteral("INSERT INTO T (N) VALUES (1)"));
            return;
        }
        // Made by another program, so reading it keeps its rollback journal.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        // This exec's result is not checked. A failure shows up later, when the reader sums T.
        sqlite3_exec(db, "CREATE TABLE T (N INTEGER); INSERT INTO T (N) VALUES (1)", nullptr,
                     nullptr, nullptr);
        sqlite3_close(db);
    }

    // The worker is joined at once, so the glance is finished before the next write on either
    // path.
    void glance() {
        if (!GetParam().inOtherThread) {
            glanceAt(path, GetParam().glance);
            return;
        }
        std::thread worker(glanceAt, path, GetParam().glance);
        worker.join();
    }

    QTemporaryDir dir;
    QString path;
};

// Every write by the other process must show in the reader's next total: 1, then 11, then 111.
// Finally the row with N = 1 is raised by 1000, giving 1111.
TEST_P(ConnectionsTest, ReadsStayCurrentAfterAnotherConnectionOfTheProcessCloses) {
    jet::Database reader;
    reader.open(path, readOnlyIf(GetParam().readerReadOnly));
    ASSERT_EQ(total(reader), 1);

    // A second connection of this process opens and closes between the reader's reads.
    glance();
    writeFromAnotherProcess(path, QStringLiteral("INSERT INTO T (N) VALUES (10)"));
    EXPECT_EQ(total(reader), 11);
    writeFromAnotherProcess(path, QStringLiteral("INSERT INTO T (N) VALUES (100)"));
    EXPECT_EQ(total(reader), 111);

    glance();
    writeFromAnotherProcess(path, QStringLiteral("UPDATE T SET N = N + 1000 WHERE N = 1"));
    EXPECT_EQ(total(reader), 1111);

    // The reader's share lock outlives the other connection's.
    QProcess exclusive;
    // The tool is run directly here because writeFromAnotherProcess asserts success, and this run
    // is expected to fail.
    exclusive.start(QStringLiteral(JETSQL_PATH), {"--exclusive", path, "SELECT 1 AS X"});
    ASSERT_TRUE(exclusive.waitForFinished(10000));
    EXPECT_NE(exclusive.exitCode(), 0);

    // Once the reader closes, the same exclusive open succeeds, and no -wal file remains beside
    // the database.
    reader.close();
    writeFromAnotherProcess(path, QStringLiteral("SELECT 1 AS X"), {"--exclusive"});
    EXPECT_FALSE(QFile::exists(path + "-wal"));
}

// The name callback turns Case::name into the suffix of each test name.
INSTANTIATE_TEST_SUITE_P(
    Files, ConnectionsTest,
    ::testing::Values(Case{"Wal", Journal::Wal, false, Glance::Read, false},
                      Case{"WalOtherThread", Journal::Wal, false, Glance::Read, true},
                      Case{"WalReadOnlyReader", Journal::Wal, true, Glance::Read, false},
                      Case{"WalReadOnlyGlance", Journal::Wal, false, Glance::ReadOnly, true},
                      Case{"WalRefusedExclusive", Journal::Wal, false, Glance::RefusedExclusiveOpen,
                           false},
                      Case{"WalExclusiveProbe", Journal::Wal, true, Glance::ExclusiveProbe, false},
                      Case{"Rollback", Journal::Rollback, false, Glance::Read, false},
                      Case{"RollbackReadOnly", Journal::Rollback, true, Glance::ReadOnly, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Connections opened and closed again and again beside a long-lived one
// reuse the descriptors they leave behind instead of piling them up.
TEST(ConnectionsDescriptorsTest, RepeatedConnectionsKeepNoDescriptors) {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("many.mdb"));
    jet::OpenOptions options;
    options.create = true;
    jet::Database reader;
    reader.open(path, options);
    reader.execute(QStringLiteral("CREATE TABLE T (N LONG)"));
    // Counts this process's open descriptors through the entries of /proc/self/fd.
    auto openDescriptors = [] { return QDir(QStringLiteral("/proc/self/fd")).count(); };
    // One glance before counting, so descriptors that stay open after the first extra connection
    // are already included in before.
    glanceAt(path, Glance::Read);
    qsizetype before = openDescriptors();
    for (int i = 0; i < 50; ++i)
        glanceAt(path, Glance::Read);
    // Fifty more open-and-close cycles must leave the count unchanged. Closing the reader then
    // frees descriptors it held, so the count falls below before.
    EXPECT_EQ(openDescriptors(), before);
    reader.close();
    EXPECT_LT(openDescriptors(), before);
}

} // namespace
