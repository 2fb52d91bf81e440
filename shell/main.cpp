// Kavrel's entry sequence. "kavrel --create-database FILE [--demo]" creates
// a database file (with --demo, a year of a family's budget) and ends;
// "kavrel --print-sql FILE NAME" prints the select of a journal or
// dictionary and ends; "kavrel --help" prints the usage. None of them needs a
// display. An unknown option is refused with the usage. Any
// other command line starts the program, whose first parameter may be a
// connection string and the second a user id.
#include "budget/database_builder.h"
#include "connect/program_settings.h"
#include "meta/print_sql.h"
#include "platform/desktop/program_icon.h"
#include "platform/desktop/window_application.h"
#include "shell/f_main.h"
#include "shell/program_start.h"
#include "shell/version.h"
#include "sql/SQLGeneratorAccess.h"

#include <QApplication>
#include <QLocale>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

const char* const kUsage = "Использование:\n"
                           "  kavrel [СТРОКА_ПОДКЛЮЧЕНИЯ [КОД_ПОЛЬЗОВАТЕЛЯ]]\n"
                           "  kavrel --create-database ФАЙЛ [--demo]\n"
                           "  kavrel --print-sql ФАЙЛ ИМЯ [--password ПАРОЛЬ]\n"
                           "  kavrel --help\n";

bool AsksForHelp(int argc, char** argv) {
    return argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
}

// What is left after Qt has taken its own options (-platform, -style...): a
// connection string or a user id never starts with "--".
QString UnknownOption() {
    for (const QString& argument : QCoreApplication::arguments().mid(1)) {
        if (argument.startsWith(QLatin1String("--")))
            return argument;
    }
    return {};
}

bool AsksForNewDatabase(int argc, char** argv) {
    return argc > 1 && std::strcmp(argv[1], "--create-database") == 0;
}

bool AsksForPrintout(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--print-sql") == 0)
            return true;
    }
    return false;
}

int PrintSQLFromCommandLine(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // The program's databases speak the Access dialect.
    TSQLGeneratorAccess generator;
    TSQLGeneratorAccessMD metaGenerator;
    return RunPrintSQLOption(QCoreApplication::arguments(), generator, metaGenerator).value_or(2);
}

int CreateDatabaseFromCommandLine(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream errors(stderr);
    const bool demo = arguments.size() == 4 && arguments[3] == QLatin1String("--demo");
    if (arguments.size() != 3 && !demo) {
        errors << "Использование: kavrel --create-database ФАЙЛ [--demo]\n";
        return 2;
    }
    try {
        CreateBudgetDatabase(arguments[2], demo ? TDatabaseContent::Demo : TDatabaseContent::Empty);
    } catch (const std::exception& error) {
        errors << QString::fromUtf8(error.what()) << '\n';
        return 1;
    }
    QTextStream(stdout) << "База данных создана: " << arguments[2] << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (AsksForHelp(argc, argv)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (AsksForNewDatabase(argc, argv))
        return CreateDatabaseFromCommandLine(argc, argv);
    if (AsksForPrintout(argc, argv))
        return PrintSQLFromCommandLine(argc, argv);

    const std::unique_ptr<QApplication> application =
        CreateWindowApplication(argc, argv, QStringLiteral("Kavrel"));
    if (const QString option = UnknownOption(); !option.isEmpty()) {
        QTextStream(stderr) << "Неизвестный параметр «" << option << "».\n" << kUsage;
        return 2;
    }
    UseProgramSettings();
    InstallQtTranslations();
    SetProgramIcon(QStringLiteral("kavrel"));
    QApplication::setApplicationName(QStringLiteral("Kavrel"));
    QApplication::setApplicationVersion(GetVersionText());
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    TProgramStart program;
    if (const std::optional<int> exitCode = program.Start())
        return *exitCode;
    program.MainForm()->show();
    return QApplication::exec();
}
