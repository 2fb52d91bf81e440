#include "budget/database_builder.h"

#include "budget/demo_data.h"
#include "platform/jet/database.h"

#include <QDate>
#include <QFile>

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

void RemoveDatabaseFiles(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

QString DatabaseCreationScript() {
    QStringList scripts;
    for (const char* name : kScripts)
        scripts.append(ReadScript(QString::fromLatin1(name)).trimmed());
    return scripts.join(QStringLiteral("\nGO\n"));
}

void CreateBudgetDatabase(const QString& path, TDatabaseContent content) {
    const QString script = DatabaseCreationScript();
    jet::Database::create(path);
    try {
        jet::OpenOptions options;
        options.shareMode = jet::ShareMode::Exclusive;
        jet::Database database;
        database.open(path, options);
        database.executeScript(script);
        if (content == TDatabaseContent::Demo)
            FillDemoData(database, QDate::currentDate());
        database.close();
    } catch (...) {
        RemoveDatabaseFiles(path);
        throw;
    }
}
