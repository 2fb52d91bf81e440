// The kavrel program started from a command line, as a script or a session
// over ssh starts it: with no display at all.
#include "platform/jet/database.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

struct TRun {
    int ExitCode = -1;
    QProcess::ExitStatus Status = QProcess::CrashExit;
    QString Output;
    QString Errors;
};

// The environment of a machine without a display; the test runner's own
// offscreen platform is not passed on.
QProcessEnvironment WithoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

TRun RunKavrel(const QStringList& arguments,
               const QProcessEnvironment& environment = WithoutDisplay()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KAVREL_PATH), arguments);
    TRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.ExitCode = process.exitCode();
    run.Status = process.exitStatus();
    run.Output = QString::fromUtf8(process.readAllStandardOutput());
    run.Errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

TEST_F(CommandLineTest, CreatesADatabaseAndPrintsASelectWithoutADisplay) {
    const QString path = dir.filePath(QStringLiteral("Data.mdb"));
    const TRun created = RunKavrel({QStringLiteral("--create-database"), path});
    ASSERT_EQ(created.ExitCode, 0) << created.Errors.toStdString();

    const TRun printed =
        RunKavrel({QStringLiteral("--print-sql"), path, QStringLiteral("regCurrency")});
    EXPECT_EQ(printed.Status, QProcess::NormalExit);
    EXPECT_EQ(printed.ExitCode, 0) << printed.Errors.toStdString();
    EXPECT_TRUE(printed.Output.startsWith(QStringLiteral("select ")));
    EXPECT_TRUE(printed.Output.contains(QStringLiteral("[Currency_ID*Name]")));
}

// Never Qt's abort: a message saying what is missing and status 1.
TEST_F(CommandLineTest, TheWindowsWithoutADisplayEndWithAMessage) {
    const TRun none = RunKavrel({});
    EXPECT_EQ(none.Status, QProcess::NormalExit);
    EXPECT_EQ(none.ExitCode, 1);
    EXPECT_EQ(none.Errors, QStringLiteral("Kavrel не может показать окно: графический экран не "
                                          "найден (переменные окружения DISPLAY и "
                                          "WAYLAND_DISPLAY не заданы). Запустите программу в "
                                          "графическом сеансе.\n"));

    QProcessEnvironment unreachable = WithoutDisplay();
    unreachable.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));
    const TRun lost = RunKavrel({}, unreachable);
    EXPECT_EQ(lost.Status, QProcess::NormalExit);
    EXPECT_EQ(lost.ExitCode, 1);
    EXPECT_TRUE(lost.Errors.endsWith(QStringLiteral(
        "Kavrel не может показать окно: не удалось подключиться к графическому экрану «:97». "
        "Запустите программу в графическом сеансе.\n")))
        << lost.Errors.toStdString();
}

// A creation killed half-way leaves no file under the database's name, so
// that the next run does not find it "existing".
TEST_F(CommandLineTest, AKilledCreationLeavesNoDatabaseBehind) {
    const QString path = dir.filePath(QStringLiteral("Demo.mdb"));
    bool killed = false;
    for (int attempt = 0; attempt < 20 && !killed; ++attempt) {
        QProcess process;
        process.setProcessEnvironment(WithoutDisplay());
        process.start(QStringLiteral(KAVREL_PATH),
                      {QStringLiteral("--create-database"), path, QStringLiteral("--demo")});
        ASSERT_TRUE(process.waitForStarted());
        // Killed as soon as anything appears in the folder.
        while (process.state() == QProcess::Running &&
               QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
            QThread::usleep(200);
        process.kill();
        process.waitForFinished(10000);
        killed = process.exitStatus() == QProcess::CrashExit;
        if (!killed)
            ASSERT_TRUE(QFile::remove(path));
    }
    ASSERT_TRUE(killed) << "every creation ended before it could be killed";
    EXPECT_FALSE(QFileInfo::exists(path));

    const TRun again =
        RunKavrel({QStringLiteral("--create-database"), path, QStringLiteral("--demo")});
    EXPECT_EQ(again.ExitCode, 0) << again.Errors.toStdString();
    jet::Database database;
    database.open(path);
    jet::Statement count = database.prepare(QStringLiteral("SELECT COUNT(*) FROM DvizhenieDeneg"));
    ASSERT_TRUE(count.next());
    EXPECT_GT(count.int64(0), 100);
}

} // namespace
