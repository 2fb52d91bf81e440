// "Сервис" on the demo database: the copy of the open database and the
// import of another one through migrato, with the programs as built.
#include "tests/shell/main_window_fixture.h"

#include "browsers/f_Browser.h"
#include "platform/db/ado_data_set.h"
#include "tests/support/modal_answers.h"
#include "tests/support/program_runs.h"

#include <QDate>
#include <QDir>
#include <QFile>

namespace {

const QStringList kCountedTables = {"Account",        "People",   "Currency", "GroupBudget",
                                    "DvizhenieDeneg", "TypeOper", "_Objects", "_users"};

// The row counts of the tables as jetsql reads them from the file.
QString CountsByJetsql(const QString& path) {
    QStringList statements;
    for (const QString& table : kCountedTables)
        statements << QStringLiteral("SELECT COUNT(*) AS [%1] FROM [%1]").arg(table);
    const TProgramRun run = RunProgram(QStringLiteral(JETSQL_PATH), QStringList{path} + statements);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    return run.Output;
}

class DatabaseService : public TMainWindowTest {};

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
    form.AskCopyFileName = [&](const QString& path) {
        suggested = path;
        return target;
    };
    TModalAnswers answers;
    answers.Run([&] { form.actDuplicateBase->trigger(); });
    EXPECT_EQ(answers.Messages, QStringList());
    EXPECT_EQ(suggested, Dir.filePath(QStringLiteral("Kavrel") +
                                      QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                                      QStringLiteral(".mdb")));
    const QString counts = CountsByJetsql(target);
    EXPECT_EQ(counts, CountsByJetsql(Path));
    EXPECT_FALSE(counts.contains(QStringLiteral("\n0\n"))) << counts.toStdString();
    EXPECT_EQ(QDir(Dir.filePath(QStringLiteral("копии"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Бюджет копия.mdb")})
        << "nothing of the copy's making is left behind";
}

TEST_F(DatabaseService, TheOpenDatabaseIsNoTargetForItsCopy) {
    TFormMain form;
    const QString before = CountsByJetsql(Path);
    for (const QString& target : {Path, Dir.path() + QStringLiteral("/./budget.mdb")}) {
        form.AskCopyFileName = [&](const QString&) { return target; };
        TModalAnswers answers;
        answers.Run([&] { form.actDuplicateBase->trigger(); });
        ASSERT_EQ(answers.Messages.size(), 1);
        EXPECT_TRUE(answers.Messages.front().startsWith(
            QStringLiteral("ErrorBox: Копию нельзя записать на место открытой базы данных")));
    }
    form.AskCopyFileName = [](const QString&) { return QString(); };
    TModalAnswers cancelled;
    cancelled.Run([&] { form.actDuplicateBase->trigger(); });
    EXPECT_EQ(cancelled.Messages, QStringList());
    EXPECT_EQ(CountsByJetsql(Path), before);
    EXPECT_EQ(QDir(Dir.path()).entryList({QStringLiteral("*.mdb")}, QDir::Files),
              QStringList{QStringLiteral("budget.mdb")});
}

} // namespace
