// The kavrel program started from a command line, as a script or a session
// over ssh starts it: with no display at all.
#include "platform/jet/database.h"
#include "tests/support/program_runs.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Runs the built program at KAVREL_PATH. Unless a test passes its own environment, it gets
// WithoutDisplay(), and the no-display test below expects that to set neither DISPLAY nor
// WAYLAND_DISPLAY.
TProgramRun RunKavrel(const QStringList& arguments,
                      const QProcessEnvironment& environment = WithoutDisplay()) {
    return RunProgram(QStringLiteral(KAVREL_PATH), arguments, environment);
}

class CommandLineTest : public ::testing::Test {
protected:
    // Every path below comes from dir.filePath, so a folder that failed to be made stops the test
    // here instead of producing misleading failures later; the folder is removed with the fixture.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

TEST_F(CommandLineTest, CreatesADatabaseAndPrintsASelectWithoutADisplay) {
    const QString path = dir.filePath(QStringLiteral("Data.mdb"));
    // The print step reads the file this run creates, so a failed creation ends the test with the
    // program's stderr rather than a second, derived failure.
    const TProgramRun created = RunKavrel({QStringLiteral("--create-database"), path});
    ASSERT_EQ(created.ExitCode, 0) << created.Errors.toStdString();

    const TProgramRun printed =
        RunKavrel({QStringLiteral("--print-sql"), path, QStringLiteral("regCurrency")});
    EXPECT_EQ(printed.Status, QProcess::NormalExit);
    EXPECT_EQ(printed.ExitCode, 0) << printed.Errors.toStdString();
    // A successful printout is a SELECT for the named object whose field list carries the
    // bracketed Currency_ID*Name part.
    EXPECT_TRUE(printed.Output.startsWith(QStringLiteral("select ")));
    EXPECT_TRUE(printed.Output.contains(QStringLiteral("[Currency_ID*Name]")));
}

// A folder given for a new database, and another program's SQLite file
// given for a printout, are named for what they are.
TEST_F(CommandLineTest, RefusesAFolderAndAnotherProgramsDatabase) {
    // The temporary folder's own path is given as the new file's name: status 1 and exactly one
    // line on stderr naming that path.
    const TProgramRun folder = RunKavrel({QStringLiteral("--create-database"), dir.path()});
    EXPECT_EQ(folder.ExitCode, 1);
    EXPECT_EQ(folder.Errors,
              QStringLiteral("«%1» - это папка. Укажите имя нового файла базы данных.\n")
                  .arg(dir.path()));

    const QString foreign = dir.filePath(QStringLiteral("notes.sqlite"));
    {
        jet::Database database;
        database.open(foreign, {.create = true});
        database.execute(QStringLiteral("CREATE TABLE Notes (id LONG)"));
    }
    const TProgramRun printed =
        RunKavrel({QStringLiteral("--print-sql"), foreign, QStringLiteral("regCurrency")});
    EXPECT_EQ(printed.ExitCode, 1);
    // Nothing on stdout: the refusal happens before any SQL is printed.
    EXPECT_EQ(printed.Output, QString());
    EXPECT_EQ(printed.Errors, QStringLiteral("Файл «%1» не является базой данных программы: в нём "
                                             "нет таблицы пользователей «_users».\n")
                                  .arg(foreign));
}

// Never Qt's abort: a message saying what is missing and status 1.
TEST_F(CommandLineTest, TheWindowsWithoutADisplayEndWithAMessage) {
    // No arguments asks for the main window. With no display variable set, the run must end
    // normally with status 1, not by a signal, and give the whole message.
    const TProgramRun none = RunKavrel({});
    EXPECT_EQ(none.Status, QProcess::NormalExit);
    EXPECT_EQ(none.ExitCode, 1);
    EXPECT_EQ(none.Errors, QStringLiteral("Kavrel не может показать окно: графический экран не "
                                          "найден (переменные окружения DISPLAY и "
                                          "WAYLAND_DISPLAY не заданы). Запустите программу в "
                                          "графическом сеансе.\n"));

    QProcessEnvironment unreachable = WithoutDisplay();
    // ":97" names a display that nothing serves, so the program finds the variable but cannot
    // connect.
    unreachable.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));
    const TProgramRun lost = RunKavrel({}, unreachable);
    EXPECT_EQ(lost.Status, QProcess::NormalExit);
    EXPECT_EQ(lost.ExitCode, 1);
    // Only the end of stderr is compared, so whatever is written before the message does not
    // matter.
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
    // Up to 20 attempts, because a demo creation can finish before the loop notices a file and
    // kills it.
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
        // On Unix this sends SIGKILL. An attempt counts only if the exit status is CrashExit,
        // meaning the signal ended the process.
        process.kill();
        process.waitForFinished(10000);
        killed = process.exitStatus() == QProcess::CrashExit;
        // The run finished on its own and left a complete database, which is removed so the next
        // attempt starts from an empty folder.
        if (!killed)
            ASSERT_TRUE(QFile::remove(path));
    }
    ASSERT_TRUE(killed) << "every creation ended before it could be killed";
    // After a kill nothing may exist under the database's own name.
    EXPECT_FALSE(QFileInfo::exists(path));

    // The same command must then succeed, and the demo data must hold more than 100 money
    // movements.
    const TProgramRun again =
        RunKavrel({QStringLiteral("--create-database"), path, QStringLiteral("--demo")});
    EXPECT_EQ(again.ExitCode, 0) << again.Errors.toStdString();
    jet::Database database;
    database.open(path);
    jet::Statement count = database.prepare(QStringLiteral("SELECT COUNT(*) FROM DvizhenieDeneg"));
    ASSERT_TRUE(count.next());
    EXPECT_GT(count.int64(0), 100);
}

// "--help" needs no display; an unknown option ends the program with the
// usage before any window or file is opened, Qt's own options pass.
TEST_F(CommandLineTest, PrintsTheUsageAndRefusesUnknownOptions) {
    // The usage goes to stdout with status 0 and begins with its heading line.
    const TProgramRun help = RunKavrel({QStringLiteral("--help")});
    EXPECT_EQ(help.ExitCode, 0) << help.Errors.toStdString();
    EXPECT_TRUE(help.Output.startsWith(QStringLiteral("Использование:\n")));
    EXPECT_TRUE(help.Output.contains(QStringLiteral("kavrel --create-database ФАЙЛ [--demo]")));

    QProcessEnvironment offscreen = WithoutDisplay();
    // The offscreen platform lets Qt start without a display, so the refusal below comes from the
    // program's own option check.
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // "-style Fusion" is a Qt option and must pass; "--demo" without "--create-database" is
    // unknown. That gives status 2, unlike the status 1 of the failures above, with the complaint
    // and the usage both on stderr.
    const TProgramRun unknown = RunKavrel(
        {QStringLiteral("-style"), QStringLiteral("Fusion"), QStringLiteral("--demo")}, offscreen);
    EXPECT_EQ(unknown.Status, QProcess::NormalExit);
    EXPECT_EQ(unknown.ExitCode, 2);
    EXPECT_TRUE(unknown.Errors.contains(QStringLiteral("Неизвестный параметр «--demo».\n")))
        << unknown.Errors.toStdString();
    EXPECT_TRUE(unknown.Errors.contains(QStringLiteral("Использование:")));
}

} // namespace
