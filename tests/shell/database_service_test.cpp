// "Сервис" on the demo database: the copy of the open database and the
// import of another one through migrato, with the programs as built.
#include "tests/shell/main_window_fixture.h"

#include "browsers/f_Browser.h"
#include "connect/f_ConnectAccess.h"
#include "platform/db/ado_data_set.h"
#include "platform/widgets/db_tree_list.h"
#include "shell/copier_start.h"
#include "tests/support/modal_answers.h"
#include "tests/support/program_runs.h"
#include "tests/support/rows.h"

#include <QAbstractItemView>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace {

// The tables whose row counts are compared between a copy and the open database, including the
// service tables _Objects and _users.
const QStringList kCountedTables = {"Account",        "People",   "Currency", "GroupBudget",
                                    "DvizhenieDeneg", "TypeOper", "_Objects", "_users"};

// The row counts of the tables as jetsql reads them from the file.
QString CountsByJetsql(const QString& path) {
    // Builds one SELECT per table, aliased to the table's name, and passes them all after the path
    // to a single jetsql run. The returned stdout lets two files be compared as text. A non-zero
    // exit records a failure but still returns whatever was printed.
    QStringList statements;
    for (const QString& table : kCountedTables)
        statements << QStringLiteral("SELECT COUNT(*) AS [%1] FROM [%1]").arg(table);
    const TProgramRun run = RunProgram(QStringLiteral(JETSQL_PATH), QStringList{path} + statements);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    return run.Output;
}

class DatabaseService : public TMainWindowTest {};

// What a process was started with, NUL-separated as the kernel keeps it;
// empty once it has ended.
QByteArray CommandLineOf(qint64 pid) {
    // Reads the kernel's record of the process's arguments. If the file cannot be opened, for
    // example once the process is gone, an empty array is returned.
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A detached process is nobody's child here: it has ended when its entry is
// gone or left for its new parent to reap.
bool WaitForEnd(qint64 pid) {
    // Polls every 20 ms for up to 60 s.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // No /proc entry means the process has been reaped.
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray text = stat.readAll();
        // The state letter follows the ") " that closes the command name. lastIndexOf is used
        // because the name itself may contain ')'. "Z" (zombie) counts as ended, because this test
        // cannot reap the process.
        if (text.mid(text.lastIndexOf(')') + 2, 1) == "Z")
            return true;
        QTest::qWait(20);
    }
    ::kill(pid_t(pid), SIGKILL);
    return false;
}

// The texts the browser's tree list shows, row by row.
QStringList ShownTexts(TFormBrowser* browser) {
    QStringList texts;
    // Goes through every item view inside tlMain, reading each cell's display data row by row.
    // Views without a model are skipped by the model check.
    for (const QAbstractItemView* view : browser->tlMain->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        for (int row = 0; model && row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column)
                texts << model->index(row, column).data().toString();
        }
    }
    return texts;
}

class DatabaseImport : public TMainWindowTest {
protected:
    // A second demo database with a person of its own and the password.
    QString SecondDatabase(const QString& name, const QString& person, const QString& password) {
        // Creates a demo database in the fixture folder and opens it exclusively without a
        // password. It adds the given person, and sets the database password only when one is
        // given, with the old password null.
        const QString path = Dir.filePath(name);
        CreateBudgetDatabase(path, TDatabaseContent::Demo);
        jet::Database database;
        database.open(path, {.password = {}, .shareMode = jet::ShareMode::Exclusive});
        database.execute(QStringLiteral("INSERT INTO People (Name, del) VALUES (?, 0)"), {person});
        if (!password.isEmpty())
            database.execute(QStringLiteral("ALTER DATABASE PASSWORD '%1' null").arg(password));
        return path;
    }

    // Chooses the file and types the password into the import's login
    // window, as a user does.
    static void AnswerLogin(TModalAnswers& answers, const QString& file, const QString& password,
                            QString* title) {
        // The handler asserts that the dialog is the connect window. It records "title|OK
        // text|Сменить", where the last part is present only if the change-password button would
        // be visible. It then fills in the file and the password.
        answers.OnDialog = [=](QDialog* dialog) {
            auto* login = qobject_cast<TFormConnectAccess*>(dialog);
            ASSERT_NE(login, nullptr);
            *title = login->windowTitle() + u'|' + login->btnOk->text() + u'|' +
                     (login->btnChangePassword->isVisibleTo(login) ? "Сменить" : "");
            login->edDB->setText(file);
            login->edPassword->setText(password);
            // The click is queued, so it runs from the dialog's event loop after this handler has
            // returned.
            QTimer::singleShot(0, login->btnOk, &QPushButton::click);
        };
    }

    static int Count(const QString& path, const QString& sql) {
        jet::Database database;
        // Opened read-only and sharing everything, so a kept copy can be counted independently of
        // the form's connection. The first value of the query is returned as an int.
        database.open(path, {.password = {},
                             .shareMode = jet::ShareMode::DenyNone,
                             .create = false,
                             .readOnly = true});
        return SelectValue(database, sql).toInt();
    }
};

TEST_F(DatabaseImport, RowsOfTheChosenDatabaseReachTheOpenOneAfterACopyIsKept) {
    TFormMain form;
    // Points the form at the folder holding the built migrato, so the import finds the copier.
    form.ProgramDir = QFileInfo(QStringLiteral(MIGRATO_PATH)).absolutePath();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    auto* people = qobject_cast<TFormBrowser*>(form.OpenDictionaryPage(QStringLiteral("People")));
    ASSERT_NE(people, nullptr);
    const struct {
        QString password;
        QString person;
    } cases[] = {{QStringLiteral("мой пароль"), QStringLiteral("Гость с паролем")},
                 {QString(), QStringLiteral("Гость без пароля")}};
    for (const auto& [password, person] : cases) {
        SCOPED_TRACE(person.toStdString());
        const QString second = SecondDatabase(person + QStringLiteral(".mdb"), person, password);
        // Taken before the import, to compare with the copy the import keeps.
        const int peopleBefore = people->DataSet()->RecordCount();
        TCopierStart started;
        qint64 pid = 0;
        QByteArray commandLine;
        // Replaces the launcher with one that records the request, starts the copier for real and
        // reads its command line at once, while it still runs.
        form.StartMigrato = [&](const TCopierStart& start) {
            started = start;
            const bool ok = StartCopier(start, &pid);
            commandLine = CommandLineOf(pid);
            return ok;
        };
        TModalAnswers answers;
        QString login;
        AnswerLogin(answers, second, password, &login);
        answers.Run([&] { form.actUpdateBase->trigger(); });
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(WaitForEnd(pid)) << "migrato did not end";
        // The import's login window has its own title and OK caption and hides the change-password
        // button, so the third part is empty.
        EXPECT_EQ(login, QStringLiteral("Выберите базу|Импорт|"));

        // The arguments are the chosen file, then "-" when a password is given or "Null" when
        // none, then the open database's path, "Null" and "1".
        EXPECT_EQ(started.Arguments,
                  QStringList({second, password.isEmpty() ? "Null" : "-", Path, "Null", "1"}));
        // With a password, it is sent on stdin followed by a newline; without one, nothing is
        // sent.
        EXPECT_EQ(started.Input, password.isEmpty() ? QByteArray() : password.toUtf8() + '\n');
        EXPECT_EQ(started.WorkingDirectory, form.ProgramDir);
        EXPECT_FALSE(commandLine.isEmpty()) << "read while migrato ran";
        if (!password.isEmpty())
            EXPECT_FALSE(commandLine.contains(password.toUtf8())) << commandLine.constData();

        ASSERT_EQ(answers.Messages.size(), 1);
        // Exactly one information message, whose first line after the heading is the kept copy's
        // path; the regex captures that path.
        const QRegularExpressionMatch kept =
            QRegularExpression(QStringLiteral("^InfoBox: Перед импортом сохранена копия открытой "
                                              "базы данных:\n(.+)\n\n"))
                .match(answers.Messages.front());
        ASSERT_TRUE(kept.hasMatch()) << answers.Messages.front().toStdString();
        EXPECT_EQ(Count(kept.captured(1), QStringLiteral("SELECT COUNT(*) FROM People")),
                  peopleBefore);
        // The guests counted are those from earlier imports. In the password case the copy has 0.
        // In the second case it has 1, because the first import's guest was already in the open
        // database when this copy was taken.
        EXPECT_EQ(Count(kept.captured(1), QStringLiteral("SELECT COUNT(*) FROM People WHERE Name "
                                                         "LIKE 'Гость%'")),
                  password.isEmpty() ? 1 : 0)
            << "the copy holds the rows from before this import";

        // The open browser does not refresh by itself. The window is activated and the view
        // focused so that F5 reaches the view, and only then does the new person appear.
        EXPECT_FALSE(ShownTexts(people).contains(person));
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        people->tlMain->View()->setFocus();
        QTest::keyClick(people->tlMain->View(), Qt::Key_F5);
        EXPECT_TRUE(ShownTexts(people).contains(person));
    }
}

TEST_F(DatabaseImport, AMissingFileOrCopierIsToldAndNothingStarts) {
    TFormMain form;
    int starts = 0;
    // Counts start requests and reports each as failed, so no copier ever runs in this test.
    form.StartMigrato = [&](const TCopierStart&) { return ++starts, false; };
    // No copier exists in the temporary folder, so only a warning is shown and no login window
    // opens.
    form.ProgramDir = Dir.path();
    TModalAnswers missingCopier;
    missingCopier.Run([&] { form.actUpdateBase->trigger(); });
    EXPECT_EQ(missingCopier.Messages,
              QStringList{QStringLiteral("WarningBox: Программа Migrato не установлена")});

    form.ProgramDir = QFileInfo(QStringLiteral(MIGRATO_PATH)).absolutePath();
    TModalAnswers missingFile;
    QString login;
    // With the real copier folder, a file that does not exist is refused after login, before any
    // start is tried.
    AnswerLogin(missingFile, Dir.filePath(QStringLiteral("нет такой.mdb")), QString(), &login);
    missingFile.Run([&] { form.actUpdateBase->trigger(); });
    EXPECT_EQ(missingFile.Messages, QStringList{QStringLiteral("ErrorBox: Файл не существует")});
    EXPECT_EQ(starts, 0);

    // An existing file makes the form try to start the copier exactly once; the failed start gives
    // an error.
    const QString second =
        SecondDatabase(QStringLiteral("вторая.mdb"), QStringLiteral("Гость"), {});
    TModalAnswers failedStart;
    AnswerLogin(failedStart, second, QString(), &login);
    failedStart.Run([&] { form.actUpdateBase->trigger(); });
    EXPECT_EQ(
        failedStart.Messages,
        QStringList{QStringLiteral("ErrorBox: Не могу запустить Migrato c с нужными параметрами")});
    EXPECT_EQ(starts, 1);
    // Only the open budget.mdb and the second database remain, so no kept copy is left behind when
    // the start fails.
    EXPECT_EQ(QDir(Dir.path()).entryList({QStringLiteral("*.mdb")}, QDir::Files),
              QStringList({QStringLiteral("budget.mdb"), QStringLiteral("вторая.mdb")}))
        << "no copy is left when migrato did not start";
}

TEST_F(DatabaseService, ACopyTakenWhileADictionaryIsOpenHoldsEveryRow) {
    TFormMain form;
    form.show();
    auto* people = qobject_cast<TFormBrowser*>(form.OpenDictionaryPage(QStringLiteral("People")));
    ASSERT_NE(people, nullptr);
    ASSERT_GT(people->DataSet()->RecordCount(), 0);

    // The chosen file exists: the user has agreed to replace it.
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("копии")));
    const QString target = Dir.filePath(QStringLiteral("копии/Бюджет копия.mdb"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older file");
    old.close();
    QString suggested;
    // Records the name the form suggests and answers with the target instead of opening a file
    // dialog.
    form.AskCopyFileName = [&](const QString& path) {
        suggested = path;
        return target;
    };
    TModalAnswers answers;
    answers.Run([&] { form.actDuplicateBase->trigger(); });
    EXPECT_EQ(answers.Messages, QStringList());
    // The suggestion lies in the open database's folder, with a fixed prefix followed by today's
    // date in yyyyMMdd form.
    EXPECT_EQ(suggested, Dir.filePath(QStringLiteral("Kavrel") +
                                      QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                                      QStringLiteral(".mdb")));
    // jetsql must report the same counts for the copy as for the original. A line holding only 0
    // would mean that a table was copied empty.
    const QString counts = CountsByJetsql(target);
    EXPECT_EQ(counts, CountsByJetsql(Path));
    EXPECT_FALSE(counts.contains(QStringLiteral("\n0\n"))) << counts.toStdString();
    // The subfolder, hidden files included, holds just the finished copy.
    EXPECT_EQ(QDir(Dir.filePath(QStringLiteral("копии"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Бюджет копия.mdb")})
        << "nothing of the copy's making is left behind";
}

TEST_F(DatabaseService, TheOpenDatabaseIsNoTargetForItsCopy) {
    TFormMain form;
    const QString before = CountsByJetsql(Path);
    // The second target reaches the same file through "/./", so a plain comparison of strings
    // would not refuse it.
    for (const QString& target : {Path, Dir.path() + QStringLiteral("/./budget.mdb")}) {
        form.AskCopyFileName = [&](const QString&) { return target; };
        TModalAnswers answers;
        answers.Run([&] { form.actDuplicateBase->trigger(); });
        ASSERT_EQ(answers.Messages.size(), 1);
        EXPECT_TRUE(answers.Messages.front().startsWith(
            QStringLiteral("ErrorBox: Копию нельзя записать на место открытой базы данных")));
    }
    // An empty name means the user cancelled: no message is shown and nothing is written.
    form.AskCopyFileName = [](const QString&) { return QString(); };
    TModalAnswers cancelled;
    cancelled.Run([&] { form.actDuplicateBase->trigger(); });
    EXPECT_EQ(cancelled.Messages, QStringList());
    // The open database keeps its counts, and no other .mdb appears in its folder.
    EXPECT_EQ(CountsByJetsql(Path), before);
    EXPECT_EQ(QDir(Dir.path()).entryList({QStringLiteral("*.mdb")}, QDir::Files),
              QStringList{QStringLiteral("budget.mdb")});
}

} // namespace
