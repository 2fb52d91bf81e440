// Kavrel's entry sequence. "kavrel --create-database FILE [--demo]" creates
// a database file (with --demo, a year of a family's budget) and ends;
// "kavrel --print-sql FILE NAME" prints the select of a journal or
// dictionary and ends; "kavrel --help" prints the usage. None of them needs a
// display. An unknown option is refused with the usage. Any
// other command line starts the program, whose first parameter may be a
// connection string and the second a user id.
#include "browsers/f_RegisterBrowser.h"
#include "budget/database_builder.h"
#include "budget/dm_Cash.h"
#include "connect/Connect.h"
#include "connect/Connectors.h"
#include "connect/program_settings.h"
#include "edit/edit_forms.h"
#include "filters/f_Filter.h"
#include "filters/link_filters.h"
#include "meta/print_sql.h"
#include "platform/db/ado_connection.h"
#include "platform/desktop/program_icon.h"
#include "platform/desktop/window_application.h"
#include "platform/widgets/message_boxes.h"
#include "shell/dm_main.h"
#include "shell/f_main.h"
#include "shell/version.h"
#include "sql/SQLGeneratorAccess.h"

#include <QApplication>
#include <QLocale>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <memory>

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

// The budget module registers database 0; it gets the session's connection.
void AttachCurrentDatabase(TADOConnection* connection) {
    TConnectInfo& info = ConnectInfo();
    if (info.CurrentDatabaseId < 0)
        return;
    if (TDatabaseInfo* database = info.FindDatabase(info.CurrentDatabaseId))
        database->Connection = connection;
}

// A start that fails after the splash showed takes the splash down, so that
// it does not stand over the message.
void CloseSplashWindows() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowType() == Qt::SplashScreen)
            window->close();
    }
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
    SetApplicationTitle(QStringLiteral("Kavrel : Семейный бюджет"));
    DatabaseKind = dkAccess;

    TdmCash cash;
    RegisterEditForms();
    RegisterJournalWindows();
    RegisterLinkFilters();
    RegisterFilterWindow();
    TdmMain session;
    try {
        session.DataModuleCreate();
    } catch (const std::exception& error) {
        CloseSplashWindows();
        ShowError(QString::fromUtf8(error.what()));
        return 1;
    }
    if (!session.Connected)
        return 0;
    AttachCurrentDatabase(session.Connection);
    TFormMain form;
    form.OpenStartPages();
    form.show();
    return QApplication::exec();
}
