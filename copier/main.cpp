// Migrato, the database copier. Kavrel starts it for an import with the source
// file, its password, the target file, its password and "1", each password
// given as "-" and written to standard input; started without arguments it
// upgrades the program folder's "Data.mdb" from "DataNew.mdb".
//
// The upgrade shows no window and needs no display, so that an install
// script or a session over ssh can run it: its errors go to standard error.
// The import shows its progress window and its errors in message boxes too.
// "--help" prints the usage.
#include "copier/copy_parameters.h"
#include "copier/dm_Copy.h"
#include "platform/desktop/program_icon.h"
#include "platform/desktop/window_application.h"
#include "platform/widgets/message_boxes.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const char* const kUsage =
    "Использование: migrato [СТАРАЯ_БАЗА СТАРЫЙ_ПАРОЛЬ НОВАЯ_БАЗА НОВЫЙ_ПАРОЛЬ [1]]\n"
    "  Пароль «-» читается из стандартного ввода, по строке на пароль; «1» - импорт.\n"
    "  Без параметров обновляет Data.mdb из DataNew.mdb в папке программы.\n";

bool AsksForHelp(int argc, char** argv) {
    return argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
}

// A file name in the place of the old or the new database that starts with
// "--" and names no file is an option this program does not know.
const char* UnknownOption(int argc, char** argv) {
    for (int i : {1, 3}) {
        if (i < argc && std::strncmp(argv[i], "--", 2) == 0 &&
            !QFileInfo::exists(QString::fromLocal8Bit(argv[i])))
            return argv[i];
    }
    return nullptr;
}

// The fifth argument, "1", asks for an import.
bool AsksForImport(int argc, char** argv) {
    return argc > 5 && std::strcmp(argv[5], "1") == 0;
}

void PrintError(const QString& message) {
    QTextStream(stderr) << message << '\n';
}

TCopyParameters ParametersOfRun() {
    TCopyParameters parameters = ReadCopyParameters(QCoreApplication::arguments().mid(1),
                                                    QCoreApplication::applicationDirPath());
    if (PasswordFromInput(parameters.SourcePassword) ||
        PasswordFromInput(parameters.TargetPassword)) {
        QFile input;
        if (input.open(stdin, QIODevice::ReadOnly))
            ReadPasswordsFromInput(parameters, input);
    }
    return parameters;
}

int RunUpgrade(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Migrato"));
    TdmCopy dmCopy(ParametersOfRun());
    dmCopy.OnError = PrintError;
    return dmCopy.Run();
}

int RunImport(int argc, char** argv) {
    const std::unique_ptr<QApplication> application =
        CreateWindowApplication(argc, argv, QStringLiteral("Migrato"));
    InstallQtTranslations();
    // Migrato ships in Kavrel's package and wears its icon.
    SetProgramIcon(QStringLiteral("kavrel"));
    QApplication::setApplicationName(QStringLiteral("Migrato"));
    TdmCopy dmCopy(ParametersOfRun());
    dmCopy.OnError = [](const QString& message) {
        PrintError(message);
        ShowError(message);
    };
    return dmCopy.Run();
}

} // namespace

int main(int argc, char** argv) {
    if (AsksForHelp(argc, argv)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (const char* option = UnknownOption(argc, argv)) {
        std::fprintf(stderr, "Неизвестный параметр «%s».\n%s", option, kUsage);
        return 2;
    }
    return AsksForImport(argc, argv) ? RunImport(argc, argv) : RunUpgrade(argc, argv);
}
