// Migrato, the database copier. Kavrel starts it for an import with the source
// file, its password, the target file, its password and "1", each password
// given as "-" and written to standard input; started without arguments it
// upgrades the program folder's "Data.mdb" from "DataNew.mdb".
//
// The upgrade shows no window and needs no display, so that an install
// script or a session over ssh can run it: its errors go to standard error.
// The import shows its progress window and its errors in message boxes too.
#include "copier/copy_parameters.h"
#include "copier/dm_Copy.h"
#include "platform/desktop/program_icon.h"
#include "platform/desktop/window_application.h"
#include "platform/widgets/message_boxes.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>

#include <cstring>
#include <memory>

namespace {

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
    return AsksForImport(argc, argv) ? RunImport(argc, argv) : RunUpgrade(argc, argv);
}
