// The migrato program as Kavrel starts it: a separate process that may be
// ended at any moment.
#include "copier_fixture.h"
#include "platform/jet/database.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const QString schemaScript = QStringLiteral(R"(
CREATE TABLE [Account] ([id] COUNTER PRIMARY KEY, [Name] TEXT(255), [Del] BIT)
GO
CREATE TABLE [DvizhenieDeneg] ([id] COUNTER PRIMARY KEY, [Del] BIT, [Date] DATETIME, [Summa] CURRENCY, [TypeOper_ID] LONG, [AccountFrom] LONG, [AccountTo] LONG, [Comment] MEMO)
GO
CREATE INDEX DateIndex ON DvizhenieDeneg ([Date])
GO
CREATE TABLE [TypeOper] ([id] COUNTER PRIMARY KEY, [Name] TEXT(50), [PlusMinus] LONG, [GroupBudget_ID] LONG)
GO
CREATE TABLE [GroupBudget] ([id] COUNTER PRIMARY KEY, [Name] TEXT(50), [Ord] LONG)
GO
INSERT INTO Account (id, Name, Del) VALUES (1, 'Кошелёк', 0)
GO
INSERT INTO TypeOper (id, Name, PlusMinus) VALUES (1, 'Доход', 1)
GO
INSERT INTO TypeOper (id, Name, PlusMinus) VALUES (3, 'Перемещение', 0)
)");

void AddMovements(const QString& path, int count) {
    jet::Database db;
    db.open(path);
    jet::Transaction tx(db);
    jet::Statement insert = db.prepare(QStringLiteral(
        "INSERT INTO DvizhenieDeneg (Del, [Date], Summa, TypeOper_ID, AccountFrom, AccountTo, "
        "Comment) VALUES (0, ?, ?, 1, NULL, 1, ?)"));
    for (int i = 0; i < count; ++i) {
        insert.bindText(0, QStringLiteral("2024-%1-%2 12:00:00")
                               .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                               .arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        insert.bindDouble(1, 100.25 + i);
        insert.bindText(2, QStringLiteral("покупка номер %1").arg(i));
        insert.execute();
    }
    tx.commit();
}

QByteArray ContentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MigratoProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        source = dir.filePath(QStringLiteral("Old.mdb"));
        target = dir.filePath(QStringLiteral("Data.mdb"));
        CreateDatabase(source, schemaScript);
        CreateDatabase(target, schemaScript);
        AddMovements(target, 3);
    }

    void Start(const QString& mode) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(MIGRATO_PATH),
                      {source, QStringLiteral("Null"), target, QStringLiteral("\"\""), mode});
        ASSERT_TRUE(process.waitForStarted());
    }

    QTemporaryDir dir;
    QTemporaryDir runtimeDir;
    QString source;
    QString target;
    QProcess process;
};

TEST_F(MigratoProcessTest, ImportEndsSilentlyWithStatusZero) {
    AddMovements(source, 1000);
    Start(QStringLiteral("1"));
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray());
    // The offscreen platform of the tests notes that it cannot raise the
    // progress window; the program itself writes nothing.
    QByteArray errors = process.readAllStandardError();
    errors.replace("This plugin does not support raise()\n", "");
    EXPECT_EQ(errors, QByteArray());
    EXPECT_EQ(SelectRows(target, "SELECT COUNT(*), MAX(id) FROM DvizhenieDeneg"),
              (Rows{{"1000", "1000"}}));
}

TEST_F(MigratoProcessTest, ACopyKilledHalfWayLeavesTheTargetAsItWas) {
    AddMovements(source, 100000);
    const QByteArray sourceBefore = ContentOf(source);
    const QStringList targetBefore = DumpDatabase(target);
    const QString targetJournal = target + QStringLiteral("-wal");

    Start(QStringLiteral("0"));
    // Rows are on their way once the target's journal grows.
    QElapsedTimer timer;
    timer.start();
    while (QFileInfo(targetJournal).size() < 1024 * 1024 && process.state() == QProcess::Running &&
           timer.elapsed() < 60000)
        QThread::msleep(5);
    ASSERT_EQ(process.state(), QProcess::Running) << "the copy ended before it could be killed";
    process.kill();
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);

    EXPECT_TRUE(QFileInfo::exists(source));
    EXPECT_EQ(DumpDatabase(target), targetBefore);
    EXPECT_EQ(ContentOf(source), sourceBefore);
}

} // namespace
