#include "budget/database_builder.h"

#include "budget/demo_data.h"
#include "platform/files/complete_file.h"
#include "platform/jet/database.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

namespace {

// In the order they must run: the tables first, then the metadata that
// describes them, then the first rows.
const char* const kScripts[] = {
    ":/database/framework.sql",
    ":/database/budget.sql",
    ":/database/metadata.sql",
    ":/database/fixed_rows.sql",
};

QString ReadScript(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw jet::Error(QStringLiteral("Не найден сценарий создания базы данных «%1».").arg(name));
    return QString::fromUtf8(file.readAll());
}

const char* const kSideFileSuffixes[] = {"-wal", "-shm", "-journal"};

void RemoveDatabaseFiles(const QString& path) {
    QFile::remove(path);
    for (const char* suffix : kSideFileSuffixes)
        QFile::remove(path + QLatin1String(suffix));
}

bool HasSideFiles(const QString& path) {
    for (const char* suffix : kSideFileSuffixes) {
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            return true;
    }
    return false;
}

} // namespace

QString DatabaseCreationScript() {
    QStringList scripts;
    for (const char* name : kScripts)
        scripts.append(ReadScript(QString::fromLatin1(name)).trimmed());
    return scripts.join(QStringLiteral("\nGO\n"));
}

// The file is built under a temporary name beside the final one and takes
// its name only once complete: a run killed half-way leaves no partial
// database that a second run would call existing.
void CreateBudgetDatabase(const QString& path, TDatabaseContent content) {
    const QString script = DatabaseCreationScript();
    jet::Database::requireNothingAt(path);
    const QString building = TemporarySiblingPath(path);
    try {
        jet::Database::create(building);
        jet::OpenOptions options;
        options.shareMode = jet::ShareMode::Exclusive;
        jet::Database database;
        database.open(building, options);
        database.executeScript(script);
        if (content == TDatabaseContent::Demo)
            FillDemoData(database, QDate::currentDate());
        database.close();
        // Closing folds the journal into the file; a journal left beside it
        // would hold rows the renamed file lacks.
        if (HasSideFiles(building))
            throw jet::Error(
                QStringLiteral("Не удалось завершить запись базы данных «%1».").arg(path));
        QString reason;
        if (!RenameWithoutReplacing(building, path, &reason))
            throw jet::Error(
                QStringLiteral("Не удалось сохранить базу данных «%1»: %2.").arg(path, reason));
    } catch (...) {
        RemoveDatabaseFiles(building);
        throw;
    }
}
