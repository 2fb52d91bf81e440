/*
 * Creates the database file at the given path, holding it exclusively, and runs the budget schema
 * script into it. A missing script throws before any file is opened.
 */
#include "migrato_copy_data.h"

#include "platform/jet/database.h"

#include <QFile>

void CreateEmptyBudgetDatabase(const QString& path) {
    QFile script(QStringLiteral(KAVREL_SOURCE_DIR "/resources/database/budget.sql"));
    if (!script.open(QIODevice::ReadOnly))
        throw jet::Error(QStringLiteral("Нет сценария создания базы данных"));
    jet::Database db;
    db.open(path, {.password = {}, .shareMode = jet::ShareMode::Exclusive, .create = true});
    db.executeScript(QString::fromUtf8(script.readAll()));
}
