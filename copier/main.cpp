// Migrato, the database copier. Kavrel starts it for an import with the source
// file, its password, the target file, its password and "1"; started without
// arguments it upgrades the program folder's "Data.mdb" from "DataNew.mdb".
#include "copier/copy_parameters.h"
#include "copier/dm_Copy.h"
#include "platform/desktop/program_icon.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Migrato ships in Kavrel's package and wears its icon.
    SetProgramIcon(QStringLiteral("kavrel"));
    QApplication::setApplicationName(QStringLiteral("Migrato"));
    TdmCopy dmCopy(
        ReadCopyParameters(QApplication::arguments().mid(1), QApplication::applicationDirPath()));
    return dmCopy.Run();
}
