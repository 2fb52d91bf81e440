// The migrato program as Kavrel starts it: a separate process that may be
// ended at any moment.
#include "copier_fixture.h"
#include "platform/jet/database.h"
#include "tests/support/program_runs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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

const QString insertFromElsewhere =
    QStringLiteral("INSERT INTO DvizhenieDeneg (Del, Summa, TypeOper_ID, AccountTo, Comment) "
                   "VALUES (0, 1, 1, 1, 'из другой программы')");

// Another program holding a database open and writing into it when told.
class THolder {
public:
    explicit THolder(const QString& path) {
        process.start(QStringLiteral(DATABASE_HOLDER_PATH), {path});
    }
    ~THolder() {
        process.kill();
        process.waitForFinished();
    }
    QString ReadLine() {
        while (!process.canReadLine() && process.waitForReadyRead(10000)) {
        }
        return QString::fromUtf8(process.readLine()).trimmed();
    }
    QString Run(const QString& sql) {
        process.write(sql.toUtf8() + '\n');
        return ReadLine();
    }
    void Close() {
        process.closeWriteChannel();
        process.waitForFinished();
    }
    void Kill() {
        process.kill();
        process.waitForFinished();
    }

private:
    QProcess process;
};

// An upgrade as an install script runs it: no display, no Qt platform.
TProgramRun RunUpgrade(const QStringList& arguments) {
    return RunProgram(QStringLiteral(MIGRATO_PATH), arguments);
}

// Permissions do not bind root: a child that must meet them runs as an
// ordinary user when the tests run as root.
void RunAsOrdinaryUser(QProcess& process) {
    if (geteuid() != 0)
        return;
    process.setChildProcessModifier([] {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(99);
    });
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

    TProgramRun Upgrade() const { return RunUpgrade({source, QString(), target, QString()}); }

    QStringList FilesInFolder() const {
        QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        return files;
    }

    QTemporaryDir dir;
    QTemporaryDir runtimeDir;
    QString source;
    QString target;
    QProcess process;
};

// "--help" prints the usage; an option it does not know, in the place of a
// file that does not exist, is refused before any file is touched.
TEST_F(MigratoProcessTest, PrintsTheUsageAndRefusesUnknownOptions) {
    const QByteArray targetBytes = ContentOf(target);
    const TProgramRun help = RunUpgrade({QStringLiteral("--help")});
    EXPECT_EQ(help.ExitCode, 0) << help.Errors.toStdString();
    EXPECT_TRUE(help.Output.startsWith(QStringLiteral("Использование: migrato")));

    const TProgramRun unknown =
        RunUpgrade({QStringLiteral("--import"), QString(), target, QString()});
    EXPECT_EQ(unknown.ExitCode, 2);
    EXPECT_TRUE(unknown.Errors.startsWith(QStringLiteral("Неизвестный параметр «--import».\n")))
        << unknown.Errors.toStdString();
    EXPECT_EQ(ContentOf(target), targetBytes);
}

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

// A user's program that has the old file open may still write into it: the
// upgrade refuses before anything changes, and no row is lost.
TEST_F(MigratoProcessTest, AnUpgradeRefusesWhileAnotherProgramHoldsTheOldFile) {
    AddMovements(source, 10);
    const QStringList targetBefore = DumpDatabase(target);
    THolder holder(source);
    ASSERT_EQ(holder.ReadLine(), QStringLiteral("ready"));
    ASSERT_EQ(holder.Run(insertFromElsewhere), QStringLiteral("ok"));

    const TProgramRun upgrade = Upgrade();
    EXPECT_EQ(upgrade.Status, QProcess::NormalExit);
    EXPECT_EQ(upgrade.ExitCode, 1);
    EXPECT_EQ(upgrade.Errors, QStringLiteral("Файл «%1» используется другой программой. Закройте "
                                             "её и повторите копирование.\n")
                                  .arg(source));

    ASSERT_EQ(holder.Run(insertFromElsewhere), QStringLiteral("ok"));
    holder.Close();
    EXPECT_EQ(FilesInFolder(), (QStringList{"Data.mdb", "Old.mdb"}));
    EXPECT_EQ(SelectRows(source, "SELECT COUNT(*) FROM DvizhenieDeneg"), (Rows{{"12"}}));
    EXPECT_EQ(DumpDatabase(target), targetBefore);
}

// A program killed while it had the old file open leaves its last rows in the
// journal beside the file: they travel with the old data, and no journal is
// left to be applied to the new file.
TEST_F(MigratoProcessTest, AnUpgradeKeepsTheRowsLeftInTheOldFilesJournal) {
    THolder holder(source);
    ASSERT_EQ(holder.ReadLine(), QStringLiteral("ready"));
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(holder.Run(insertFromElsewhere), QStringLiteral("ok"));
    holder.Kill();
    ASSERT_GT(QFileInfo(source + QStringLiteral("-wal")).size(), 0);

    const TProgramRun upgrade = Upgrade();
    EXPECT_EQ(upgrade.ExitCode, 0) << upgrade.Errors.toStdString();
    EXPECT_EQ(upgrade.Errors, QString());
    EXPECT_EQ(FilesInFolder(), (QStringList{"DataOld0.mdb", "Old.mdb"}));
    const QString kept = dir.filePath(QStringLiteral("DataOld0.mdb"));
    EXPECT_EQ(SelectRows(kept, "SELECT COUNT(*) FROM DvizhenieDeneg"), (Rows{{"5"}}));
    EXPECT_EQ(SelectRows(source, "SELECT COUNT(*), MIN(Comment) FROM DvizhenieDeneg"),
              (Rows{{"5", "из другой программы"}}));
}

// The old file on a read-only medium: a read-only file in a read-only
// folder, which not even the journal can be written beside.
TEST_F(MigratoProcessTest, ImportsFromReadOnlyMedia) {
    AddMovements(source, 7);
    const QString media = dir.filePath(QStringLiteral("media"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("media")));
    const QString readOnlySource = media + QStringLiteral("/Old.mdb");
    ASSERT_TRUE(QFile::rename(source, readOnlySource));
    const QByteArray sourceBefore = ContentOf(readOnlySource);
    ASSERT_EQ(chmod(QFile::encodeName(readOnlySource).constData(), 0444), 0);
    ASSERT_EQ(chmod(QFile::encodeName(media).constData(), 0555), 0);
    // The target's folder stays writable for whoever runs the copy.
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0666), 0);

    QProcess import;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    import.setProcessEnvironment(environment);
    RunAsOrdinaryUser(import);
    import.start(QStringLiteral(MIGRATO_PATH),
                 {readOnlySource, QString(), target, QString(), QStringLiteral("1")});
    ASSERT_TRUE(import.waitForFinished(60000));
    chmod(QFile::encodeName(media).constData(), 0755);
    EXPECT_EQ(import.exitCode(), 0) << import.readAllStandardError().toStdString();
    EXPECT_EQ(SelectRows(target, "SELECT COUNT(*) FROM DvizhenieDeneg"), (Rows{{"7"}}));
    EXPECT_EQ(QDir(media).entryList(QDir::Files | QDir::Hidden), QStringList{"Old.mdb"});
    EXPECT_EQ(ContentOf(readOnlySource), sourceBefore);
}

// An old file nobody may read is no file in use: the upgrade says it cannot
// be read and moves nothing.
TEST_F(MigratoProcessTest, AnUpgradeTellsAnUnreadableOldFileFromOneInUse) {
    ASSERT_EQ(chmod(QFile::encodeName(source).constData(), 0), 0);
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0666), 0);
    const QStringList filesBefore = FilesInFolder();

    QProcess upgrade;
    upgrade.setProcessEnvironment(WithoutDisplay());
    RunAsOrdinaryUser(upgrade);
    upgrade.start(QStringLiteral(MIGRATO_PATH), {source, QString(), target, QString()});
    ASSERT_TRUE(upgrade.waitForFinished(60000));
    const QString errors = QString::fromUtf8(upgrade.readAllStandardError());
    EXPECT_EQ(upgrade.exitCode(), 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("нельзя прочитать"))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("используется"))) << errors.toStdString();
    EXPECT_EQ(FilesInFolder(), filesBefore);
}

} // namespace
