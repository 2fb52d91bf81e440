// Feeds arbitrary text to the Jet SQL translator over the budget schema. Every
// input must end in a translation or a jet::Error; a translation must prepare
// on SQLite or be refused there with an error, never crash.
#include "platform/jet/runtime.h"
#include "platform/jet/schema.h"
#include "platform/jet/translator.h"

#include <QFile>

#include <sqlite3.h>

#include <cstdint>

namespace {

sqlite3* budgetDatabase() {
    static sqlite3* db = [] {
        sqlite3* handle = nullptr;
        sqlite3_open(":memory:", &handle);
        jet::registerRuntime(handle);
        QFile script(QStringLiteral(KAVREL_SOURCE_DIR "/resources/database/budget.sql"));
        script.open(QIODevice::ReadOnly);
        jet::Schema schema;
        for (const QString& part :
             QString::fromUtf8(script.readAll()).split(QStringLiteral("\nGO\n"))) {
            schema.load(handle);
            auto plan = jet::translateStatement(part, schema);
            for (const QByteArray& sql : plan->sqlite)
                sqlite3_exec(handle, sql.constData(), nullptr, nullptr, nullptr);
        }
        return handle;
    }();
    return db;
}

const jet::Schema& budgetSchema() {
    static jet::Schema schema = [] {
        jet::Schema loaded;
        loaded.load(budgetDatabase());
        return loaded;
    }();
    return schema;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        auto plan = jet::translateStatement(sql, budgetSchema());
        for (const QByteArray& text : plan->sqlite) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(budgetDatabase(), text.constData(), int(text.size()), &stmt,
                               nullptr);
            sqlite3_finalize(stmt);
        }
    } catch (const jet::Error&) {
    }
    return 0;
}
