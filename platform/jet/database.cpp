/*
 * Wraps an SQLite file as a Jet-style database. Database::open checks the path, takes the share
 * lock, checks the header, connects and checks the password, in that order. DatabaseState keeps
 * the connection, the loaded schema and a cache of translated statement plans. A Statement runs a
 * plan as one or more SQLite steps, prepared as they are reached and wrapped in a savepoint when
 * there are several, and turns cells back into Jet types. Reading leaves a file as it is;
 * prepareForWrite takes over one of the engine's own files before its first write, and every
 * schema change reloads the schema and empties the plan cache.
 */
#include "platform/jet/database.h"

#include "platform/crypto/password_hash.h"
#include "platform/jet/date_text.h"
#include "platform/jet/file_lock.h"
#include "platform/jet/runtime.h"
#include "platform/jet/schema.h"
#include "platform/jet/translator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include <functional>

#include <cerrno>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jet {

namespace {

// When the cache holds this many plans it is emptied whole at the next miss, not trimmed one plan
// at a time.
constexpr qsizetype planCacheLimit = 4096;
// Holds at most one row, the password hash; a missing table or row means the file has no password.
const char* const passwordTable = "MSysPassword";
// The engine's mark in a file's header (its application id): the engine made
// the file or has taken it over, its text indexes place "ё" in the alphabet,
// and it keeps its journal in WAL.
constexpr int engineFileId = 0x4A455431; // "JET1"

// Owns the SQLite handle; statements share it, so a statement outliving its
// database still finalizes against a live handle.
struct Connection {
    sqlite3* handle = nullptr;
    // The text order of a file whose indexes were built before "ё" had its
    // place in the alphabet; the collation reads it.
    bool codePointYo = false;
    // sqlite3_close_v2 waits to really close until the last statement prepared on the handle is
    // finalized, which is why statements share this object.
    ~Connection() { sqlite3_close_v2(handle); }
};

QString sqliteMessage(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// SQLite's own refusals of a statement it cannot take, mostly its limits.
QString russianSqliteMessage(const QString& detail) {
    struct Translation {
        const char* pattern;
        const char* message; // %1 is the pattern's first group
    };
    // Tried in order and the first matching pattern wins; detail that matches none gets the
    // generic prefix at the end with SQLite's English text.
    static const Translation translations[] = {
        {"^parser stack overflow$", "Инструкция слишком сложна: упростите её выражения."},
        {"^Expression tree is too large \\(maximum depth (\\d+)\\)$",
         "Слишком сложное выражение: вложенность больше %1."},
        {"^too many columns in result set$", "Слишком много столбцов в результате запроса."},
        {"^too many columns (?:on|in) (.+)$", "Слишком много полей в «%1»."},
        {"^too many terms in compound SELECT$",
         "Слишком много частей в запросе на объединение (UNION)."},
        {"^too many terms in (\\w+) BY clause$", "Слишком много полей в предложении %1 BY."},
        {"^too many arguments on function (.+)$", "Слишком много аргументов у функции «%1»."},
        {"^too many SQL variables$", "Слишком много параметров в инструкции."},
        {"^at most (\\d+) tables in a join$", "Слишком много таблиц в запросе: не больше %1."},
        {"^too many FROM clause terms, max: (\\d+)$",
         "Слишком много таблиц в запросе: не больше %1."},
        {"^unrecognized token: \"?(.*?)\"?$", "Нераспознанный элемент инструкции: «%1»."},
        {"^string or blob too big$", "Слишком длинное значение."},
        {"^LIKE or GLOB pattern too complex$", "Слишком сложный шаблон LIKE."},
    };
    for (const Translation& translation : translations) {
        QRegularExpression pattern(QString::fromUtf8(translation.pattern));
        QRegularExpressionMatch match = pattern.match(detail);
        if (!match.hasMatch())
            continue;
        QString message = QString::fromUtf8(translation.message);
        // For example, "at most 64 tables in a join" captures 64 and gives the join message with
        // 64 in place of %1.
        return pattern.captureCount() > 0 ? message.arg(match.captured(1)) : message;
    }
    return QStringLiteral("Ошибка базы данных: %1").arg(detail);
}

Error notADatabase() {
    return Error(ErrorKind::NotADatabase,
                 QStringLiteral("Файл не является базой данных или поврежден."));
}

// Extended result codes are on (see openConnection), so "code & 0xFF" takes the primary code for
// the switch. Inside the constraint case the full extended code tells NOT NULL apart from UNIQUE
// and PRIMARY KEY.
[[noreturn]] void raiseSqlite(sqlite3* db, int code) {
    QString detail = sqliteMessage(db);
    switch (code & 0xFF) {
    case SQLITE_CONSTRAINT:
        if (code == SQLITE_CONSTRAINT_NOTNULL) {
            // SQLite names the column as "table.column", so the text after the last dot is the
            // field: "NOT NULL constraint failed: Orders.Qty" gives "Qty".
            QString field = detail.section(u'.', -1);
            throw Error(QStringLiteral("Поле «%1» не может содержать значение Null.").arg(field));
        }
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
            throw Error(QStringLiteral("Изменения не были внесены: они привели бы к повторяющимся "
                                       "значениям в индексе, ключевом поле или связи."));
        throw Error(QStringLiteral("Нарушено ограничение целостности данных: %1").arg(detail));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw Error(ErrorKind::FileInUse,
                    QStringLiteral("База данных заблокирована другим пользователем."));
    case SQLITE_READONLY:
        throw Error(ErrorKind::ReadOnly, QStringLiteral("База данных открыта только для чтения."));
    case SQLITE_FULL:
        throw Error(QStringLiteral("Недостаточно места на диске."));
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        throw notADatabase();
    case SQLITE_CANTOPEN:
        throw Error(ErrorKind::Unreadable, QStringLiteral("Не удается открыть файл базы данных."));
    default:
        break;
    }
    // Errors raised by the engine's own functions already speak Russian.
    bool ours = !detail.isEmpty() && detail[0].unicode() >= 0x400;
    // Text that starts with a code point of U+0400 or above is taken as already Russian and passed
    // on. Everything else, an empty detail included, goes through the translation table.
    throw Error(ours ? detail : russianSqliteMessage(detail));
}

// SQLITE_ROW and SQLITE_DONE count as success, so the result of sqlite3_step can be passed here as
// well.
void check(sqlite3* db, int code) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        raiseSqlite(db, code);
}

void exec(sqlite3* db, const char* sql) {
    check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

// A genuine Jet file starts with 00 01 00 00 and "Standard Jet DB" or
// "Standard ACE DB" at offset 4.
bool isJetHeader(const QByteArray& head) {
    // Needs at least 19 bytes: the 4-byte signature plus the 15 characters of the name.
    return head.size() >= 19 && head.startsWith(QByteArray("\x00\x01\x00\x00", 4)) &&
           (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB");
}

// Only EACCES and EPERM get the message about missing read rights; any other errno gets the plain
// one.
Error unreadable(const QString& path, int error) {
    if (error == EACCES || error == EPERM)
        return Error(ErrorKind::Unreadable,
                     QStringLiteral("Файл «%1» нельзя прочитать: нет прав на чтение.").arg(path));
    return Error(ErrorKind::Unreadable, QStringLiteral("Файл «%1» нельзя прочитать.").arg(path));
}

// Looks at the path before anything opens it: a folder, pipe or device is
// no database, and opening a pipe could wait forever.
void requireRegularFile(const QString& path) {
    struct stat info {};
    // stat follows symbolic links, so a link is judged by its target. ENOENT or ENOTDIR means
    // nothing is at the path.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw Error(ErrorKind::FileNotFound,
                        QStringLiteral("Не удается найти файл «%1».").arg(path));
        throw unreadable(path, errno);
    }
    if (!S_ISREG(info.st_mode))
        throw Error(ErrorKind::NotADatabase,
                    QStringLiteral("«%1» не является файлом базы данных: это папка, канал или "
                                   "устройство.")
                        .arg(path));
}

// Reads the file's header before SQLite does, which would make a database of
// an empty file and take any other file for a damaged database only once it
// has changed it. The header is read through the share lock's descriptor:
// closing a descriptor of its own would drop the locks this process's other
// connections hold on the file.
void inspectHeader(const QString& path, const FileLock& lock) {
    // 100 bytes is SQLite's database header; a shorter file, an empty one included, fails the
    // check at the end.
    char head[100];
    ssize_t size = lock.readHead(head, sizeof head);
    if (size < 0)
        throw unreadable(path, errno);
    // readHead may return fewer bytes than asked for, and the header holds only what was read.
    QByteArray header(head, int(size));
    // The Jet check comes first, so an Access file gets its own error kind rather than the generic
    // "not a database".
    if (isJetHeader(header))
        throw Error(ErrorKind::ForeignJetFile,
                    QStringLiteral("Файл «%1» является базой данных Microsoft Access (Jet). Такие "
                                   "файлы не открываются этой программой; перенесите данные "
                                   "программой копирования баз данных.")
                        .arg(path));
    if (header.size() < int(sizeof head) || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        throw notADatabase();
}

// Returns the first column of the first row, or an empty string when there is no row. The
// statement is finalized before any error is raised, so it never outlives a failure.
QString pragmaText(sqlite3* db, const char* sql) {
    QString result;
    sqlite3_stmt* stmt = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (code == SQLITE_OK)
        code = sqlite3_step(stmt);
    if (code == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    if (code != SQLITE_ROW && code != SQLITE_DONE)
        raiseSqlite(db, code);
    return result;
}

void setEngineMark(sqlite3* db) {
    exec(db, QByteArray("PRAGMA application_id=" + QByteArray::number(engineFileId)).constData());
}

void writePasswordHash(sqlite3* db, const QString& hash) {
    QByteArray insert = QByteArray("INSERT INTO ") + passwordTable + " (Hash) VALUES (?)";
    sqlite3_stmt* stmt = nullptr;
    check(db, sqlite3_prepare_v2(db, insert.constData(), -1, &stmt, nullptr));
    QByteArray stored = hash.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, so `stored` may go away before the step.
    sqlite3_bind_text(stmt, 1, stored.constData(), int(stored.size()), SQLITE_TRANSIENT);
    int code = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    check(db, code);
}

// IF NOT EXISTS lets changePassword call this on a file that already has the table.
void createPasswordTable(sqlite3* db) {
    exec(db, (QByteArray("CREATE TABLE IF NOT EXISTS ") + passwordTable + " (Hash TEXT NOT NULL)")
                 .constData());
}

bool isWritable(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// Errors are swallowed on purpose: a file with no password table gives an empty hash, which means
// "no password".
QString storedPasswordHash(sqlite3* db) {
    QString hash;
    sqlite3_stmt* stmt = nullptr;
    QByteArray sql = QByteArray("SELECT Hash FROM ") + passwordTable;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        hash = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return hash;
}

} // namespace

struct DatabaseState {
    std::shared_ptr<Connection> connection;
    // Equal to connection->handle while open and null when closed; requireOpen and isOpen test
    // only this field.
    sqlite3* db = nullptr;
    QString path;
    ShareMode shareMode = ShareMode::DenyNone;
    bool readOnly = false;
    FileLock lock;
    Schema schema;
    // Keyed by the exact SQL text, so the same statement spelled differently is translated again.
    QHash<QString, std::shared_ptr<const StatementPlan>> plans;
    bool inTransaction = false;
    bool marked = false;          // the file carries the engine's mark
    bool ownFile = false;         // marked, or made by the engine before marks
    bool takeOverPending = false; // an own file to switch to WAL / mark on the first write
    // Whether the file's journal is WAL, read from the file and updated when prepareForWrite
    // switches it.
    bool inWal = false;

    void requireOpen() const {
        if (!db)
            throw Error(QStringLiteral("База данных не открыта."));
    }

    // Plans are translated against the current schema. schemaChanged therefore empties the cache,
    // and plans that change the schema or the password are translated afresh every time rather
    // than stored.
    std::shared_ptr<const StatementPlan> plan(const QString& sql) {
        requireOpen();
        auto it = plans.constFind(sql);
        if (it != plans.constEnd())
            return *it;
        std::shared_ptr<const StatementPlan> plan = translateStatement(sql, schema);
        if (plans.size() >= planCacheLimit)
            plans.clear();
        if (!plan->changesSchema && !plan->alterPassword)
            plans.insert(sql, plan);
        return plan;
    }

    // Clears the plans first, because every cached plan was translated against the schema being
    // replaced.
    void schemaChanged() {
        plans.clear();
        schema.load(db);
    }

    // Reads what the file is without writing to it.
    void readFileKind() {
        inWal = pragmaText(db, "PRAGMA journal_mode").compare(u"wal", Qt::CaseInsensitive) == 0;
        marked = pragmaText(db, "PRAGMA application_id").toInt() == engineFileId;
        // An unmarked file whose schema SQL mentions JETTEXT was made by the engine before marks
        // existed. Its text indexes use code-point order for "ё", so the collation is told to use
        // that order too.
        bool madeBeforeMarks =
            !marked && !pragmaText(db, "SELECT 1 FROM sqlite_master WHERE sql LIKE '%JETTEXT%' "
                                       "LIMIT 1")
                            .isEmpty();
        connection->codePointYo = madeBeforeMarks;
        ownFile = marked || madeBeforeMarks;
        // Only a writable own file that is not yet in WAL or not yet marked is taken over. For
        // example, an unmarked JETTEXT file with a rollback journal gets both steps. A file of
        // another tool is never touched here.
        takeOverPending = !readOnly && ownFile && (!inWal || !marked);
    }

    // Reading leaves a file as it is; the first write to one of the
    // engine's own files switches it to WAL, and sorts the text indexes of a
    // file made before "ё" had its place in the alphabet again.
    void prepareForWrite() {
        // Inside a transaction the journal mode cannot be switched and BEGIN IMMEDIATE would nest,
        // so the takeover waits for a write outside one.
        if (!takeOverPending || inTransaction)
            return;
        if (!inWal)
            inWal = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) ==
                        SQLITE_OK &&
                    pragmaText(db, "PRAGMA journal_mode").compare(u"wal", Qt::CaseInsensitive) == 0;
        if (!marked) {
            // The old order is switched off before REINDEX, so the text indexes are rebuilt in the
            // new order. The rebuild and the mark commit together.
            exec(db, "BEGIN IMMEDIATE");
            connection->codePointYo = false;
            try {
                exec(db, "REINDEX JETTEXT");
                setEngineMark(db);
                exec(db, "COMMIT");
            } catch (...) {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                // The indexes are unchanged after the rollback, so the old order is restored to
                // keep reads matching them.
                connection->codePointYo = true;
                throw;
            }
            marked = true;
        }
        // Cleared once both steps have run, including when the switch to WAL was refused, so the
        // takeover is tried only once per open.
        takeOverPending = false;
    }

    // Tables the engine creates make a file its own.
    void markAfterSchemaChange() {
        // Only the mark is written here; the journal mode is left as it is.
        if (marked || readOnly)
            return;
        setEngineMark(db);
        marked = ownFile = true;
    }
};

// ---- Database ---------------------------------------------------------------

Database::Database() : d(std::make_unique<DatabaseState>()) {}

// close rolls back any open transaction before the handle goes.
Database::~Database() {
    close();
}

// A dangling symbolic link counts as existing, so create never writes a new file through a link.
void Database::requireNothingAt(const QString& path) {
    if (QFileInfo(path).isDir())
        throw Error(QStringLiteral("«%1» - это папка. Укажите имя нового файла базы данных.")
                        .arg(QDir::toNativeSeparators(path)));
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        throw Error(QStringLiteral("Файл «%1» уже существует.").arg(path));
}

void Database::create(const QString& path, const QString& password) {
    requireNothingAt(path);
    // SQLite says only that it cannot open the file; the folder says why.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir())
        throw Error(QStringLiteral("Не удается создать файл базы данных: папки «%1» нет.")
                        .arg(QDir::toNativeSeparators(folder.filePath())));
    if (!folder.isWritable())
        throw Error(QStringLiteral("Не удается создать файл базы данных: нет права на запись в "
                                   "папку «%1».")
                        .arg(QDir::toNativeSeparators(folder.filePath())));
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Owning the handle from here means it is closed on every exit, including a throw, and
    // sqlite3_open_v2 may return a handle even when it fails.
    Connection owner{db};
    check(db, code);
    // Writing the journal mode makes a real (non-empty) database file.
    exec(db, "PRAGMA journal_mode=WAL");
    // The mark and the password hash land in one transaction, so either both are written or
    // neither is.
    exec(db, "BEGIN IMMEDIATE");
    setEngineMark(db);
    if (!password.isEmpty()) {
        createPasswordTable(db);
        writePasswordHash(db, HashPassword(password));
    }
    exec(db, "COMMIT");
}

// The order matters. The path is checked before locking, so a pipe is never opened. The header is
// read through the lock before SQLite sees the file. The password is checked last, on a live
// connection.
void Database::open(const QString& path, const OpenOptions& options) {
    close();
    // create runs only when nothing, not even a dangling link, is at the path. Otherwise the
    // checks below report what is there.
    if (options.create && !QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        create(path, options.password);
    requireRegularFile(path);
    bool exclusive = options.shareMode == ShareMode::Exclusive;
    switch (d->lock.tryLock(path, exclusive)) {
    case FileLock::Result::Acquired:
        break;
    case FileLock::Result::CannotOpen:
        // errno still holds the failure of the lock's open, so the message can say whether read
        // rights are missing.
        throw unreadable(path, errno);
    case FileLock::Result::Held:
        throw Error(
            ErrorKind::FileInUse,
            exclusive
                ? QStringLiteral("Не удается открыть файл «%1» монопольно: он уже "
                                 "используется.")
                      .arg(path)
                : QStringLiteral("Файл «%1» открыт монопольно другим пользователем.").arg(path));
    }
    // Any failure after the lock is taken drops the connection and releases the lock, leaving the
    // object closed.
    try {
        inspectHeader(path, d->lock);
        openConnection(path, options);
        checkPassword(options.password);
    } catch (...) {
        d->connection.reset();
        d->db = nullptr;
        d->lock.release();
        throw;
    }
    // Recorded only once every check has passed.
    d->path = path;
    d->shareMode = options.shareMode;
    d->readOnly = options.readOnly;
}

void Database::openConnection(const QString& path, const OpenOptions& options) {
    bool readOnly = options.readOnly;
    auto connection = std::make_shared<Connection>();
    // Reading only, a writable file is still opened for writing, so that the
    // last connection to close takes the journal files away again; the
    // connection itself refuses every change.
    QByteArray name = QFile::encodeName(path);
    // A connection belongs to one thread, so SQLite's own lock around every
    // call (two per cell read) would only cost time.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    // Only a read-only open of a file that cannot be written uses SQLite's read-only flag.
    if (readOnly && !isWritable(path)) {
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
        // Where no journal can be made beside the file and none lies there,
        // nobody writes the file: it is read as it lies (read-only media).
        if (!isWritable(QFileInfo(path).absolutePath()) && !QFileInfo::exists(path + "-wal")) {
            // The path is percent-encoded with "/" kept. SQLite's immutable=1 makes it take no
            // locks and assume the file never changes.
            name = "file:" + QUrl::toPercentEncoding(path, "/") + "?immutable=1";
            flags |= SQLITE_OPEN_URI;
        }
    }
    int code = sqlite3_open_v2(name.constData(), &connection->handle, flags, nullptr);
    sqlite3* db = connection->handle;
    check(db, code);
    // Extended result codes are needed for raiseSqlite to tell NOT NULL from UNIQUE violations.
    sqlite3_extended_result_codes(db, 1);
    // Lock conflicts are retried for up to busyTimeoutMs before they surface as SQLITE_BUSY, that
    // is FileInUse.
    sqlite3_busy_timeout(db, options.busyTimeoutMs);
    // query_only makes SQLite refuse every change, even though the file was opened read-write.
    if (readOnly)
        exec(db, "PRAGMA query_only=1");
    exec(db, "PRAGMA synchronous=FULL");
    exec(db, "PRAGMA foreign_keys=OFF");
    // A negative cache_size is in KiB: 65536 KiB is 64 MiB.
    exec(db, "PRAGMA cache_size=-65536"); // 64 MB: journals read whole tables
    // The runtime gets a pointer into the shared Connection, so the flag lives as long as any
    // statement that holds the connection.
    registerRuntime(db, &connection->codePointYo);
    d->connection = connection;
    d->db = db;
    d->readOnly = readOnly;
    d->schema.load(db);
    d->readFileKind();
}

// The password gate of the file: a file without a stored hash opens with any
// password, as Jet ignores a password given for a file that has none.
void Database::checkPassword(const QString& password) {
    QString hash = storedPasswordHash(d->db);
    if (!hash.isEmpty() && !VerifyPassword(password, hash))
        throw Error(ErrorKind::WrongPassword, QStringLiteral("Недопустимый пароль."));
}

// Works only when the database is open exclusively. With no stored hash, only an empty old
// password matches, whereas checkPassword at open accepts any password for such a file.
void Database::changePassword(const QString& newPassword, const QString& oldPassword) {
    if (d->shareMode != ShareMode::Exclusive)
        throw Error(QStringLiteral("Для смены пароля базу данных нужно открыть монопольно."));
    QString hash = storedPasswordHash(d->db);
    bool oldMatches = hash.isEmpty() ? oldPassword.isEmpty() : VerifyPassword(oldPassword, hash);
    if (!oldMatches)
        throw Error(ErrorKind::WrongPassword, QStringLiteral("Недопустимый пароль."));
    // Runs before the savepoint, since the takeover is skipped inside a transaction.
    d->prepareForWrite();
    // The savepoint nests inside a transaction the caller began, or acts as its own transaction
    // otherwise.
    exec(d->db, "SAVEPOINT jet_password");
    try {
        createPasswordTable(d->db);
        // All rows are deleted, so afterwards there is exactly one hash, or none when the new
        // password is empty, which removes the password.
        exec(d->db, (QByteArray("DELETE FROM ") + passwordTable).constData());
        if (!newPassword.isEmpty())
            storePasswordHash(HashPassword(newPassword));
        exec(d->db, "RELEASE jet_password");
    } catch (...) {
        // ROLLBACK TO keeps the savepoint open, so RELEASE is needed to remove it.
        sqlite3_exec(d->db, "ROLLBACK TO jet_password", nullptr, nullptr, nullptr);
        sqlite3_exec(d->db, "RELEASE jet_password", nullptr, nullptr, nullptr);
        throw;
    }
}

void Database::storePasswordHash(const QString& hash) {
    writePasswordHash(d->db, hash);
}

// The open transaction is rolled back, statistics are updated if anything changed, and the journal
// is folded back when this is the only holder. Only then are the plans, the connection and the
// lock dropped.
void Database::close() {
    if (!d->db)
        return;
    if (d->inTransaction)
        sqlite3_exec(d->db, "ROLLBACK", nullptr, nullptr, nullptr);
    d->inTransaction = false;
    // Statistics are brought up to date only after writing: a file that
    // was only read is left as it was.
    if (sqlite3_total_changes(d->db) > 0)
        sqlite3_exec(d->db, "PRAGMA optimize", nullptr, nullptr, nullptr);
    // The last connection folds the journal back so the closed database is
    // one file again.
    if (d->lock.isSoleHolder())
        sqlite3_exec(d->db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    d->plans.clear();
    // Statements still alive hold the Connection, and the handle is really closed when the last of
    // them goes.
    d->connection.reset();
    d->db = nullptr;
    d->lock.release();
    d->path.clear();
}

bool Database::isOpen() const {
    return d->db != nullptr;
}
QString Database::path() const {
    return d->path;
}
ShareMode Database::shareMode() const {
    return d->shareMode;
}

// The values bind to parameters 0, 1, … in order. Returns the statement's rowsAffected.
int Database::execute(const QString& sql, const std::vector<QVariant>& values) {
    Statement statement = prepare(sql);
    for (size_t i = 0; i < values.size(); ++i)
        statement.bind(int(i), values[i]);
    return statement.execute();
}

namespace {

// A line holding only "GO" (any case, optional blanks, optional CR) separates statements, and
// parts that are blank after trimming are dropped. For example, "a\nGO\nb" gives "a\n" and "\nb".
std::vector<QString> splitScript(const QString& script) {
    static const QRegularExpression separator(QStringLiteral("^[ \\t]*GO[ \\t]*\\r?$"),
                                              QRegularExpression::CaseInsensitiveOption |
                                                  QRegularExpression::MultilineOption);
    std::vector<QString> statements;
    for (const QString& part : script.split(separator))
        if (!part.trimmed().isEmpty())
            statements.push_back(part);
    return statements;
}

} // namespace

void Database::executeScript(const QString& script) {
    d->requireOpen();
    // Inside a caller's transaction the script neither commits nor rolls back; it leaves that to
    // the caller.
    bool own = !d->inTransaction;
    if (own)
        begin();
    try {
        for (const QString& statement : splitScript(script))
            execute(statement);
        if (own)
            commit();
    } catch (...) {
        if (own)
            rollback();
        throw;
    }
}

std::vector<QString> Database::scriptStatements(const QString& script) {
    return splitScript(script);
}

Statement Database::prepare(const QString& sql) {
    Statement statement;
    // Impl prepares the plan's first step at once, so SQLite's errors for that step surface here.
    statement.d = std::make_unique<Statement::Impl>(*this, d->plan(sql));
    return statement;
}

QString Database::translate(const QString& sql) {
    std::shared_ptr<const StatementPlan> plan = d->plan(sql);
    QStringList parts;
    for (const QByteArray& part : plan->sqlite)
        parts << QString::fromUtf8(part);
    // Shows each SQLite step of the plan, separated by ";\n".
    return parts.join(QStringLiteral(";\n"));
}

qint64 Database::lastInsertId() const {
    d->requireOpen();
    return sqlite3_last_insert_rowid(d->db);
}

void Database::begin() {
    d->requireOpen();
    if (d->inTransaction)
        throw Error(QStringLiteral("Транзакция уже начата."));
    // The takeover runs here because it cannot run once the transaction has begun. For a read-only
    // database it does nothing, since takeOverPending is false.
    d->prepareForWrite();
    // A reader's transaction takes no write lock; from its first read on it
    // sees one state of the file while others write.
    exec(d->db, d->readOnly ? "BEGIN" : "BEGIN IMMEDIATE");
    d->inTransaction = true;
}

void Database::commit() {
    d->requireOpen();
    if (!d->inTransaction)
        throw Error(QStringLiteral("Нет начатой транзакции."));
    exec(d->db, "COMMIT");
    d->inTransaction = false;
}

void Database::rollback() {
    d->requireOpen();
    if (!d->inTransaction)
        throw Error(QStringLiteral("Нет начатой транзакции."));
    // The flag is cleared before ROLLBACK, so a failing rollback does not leave the object
    // claiming an open transaction.
    d->inTransaction = false;
    exec(d->db, "ROLLBACK");
    // A rolled-back transaction may have undone schema changes, so the schema is reloaded and the
    // cached plans dropped.
    d->schemaChanged();
}

bool Database::inTransaction() const {
    return d->inTransaction;
}

QStringList Database::tableNames() const {
    QStringList names;
    for (const TableInfo& table : d->schema.tables())
        names << table.name;
    return names;
}

const std::vector<TableInfo>& Database::tables() const {
    return d->schema.tables();
}

const TableInfo* Database::findTable(const QString& name) const {
    return d->schema.find(name);
}

void Database::backupTo(const QString& targetPath) const {
    d->requireOpen();
    sqlite3* target = nullptr;
    // Opens or creates the target with its own connection, which owner closes on every exit.
    int code = sqlite3_open_v2(QFile::encodeName(targetPath).constData(), &target,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection owner{target};
    check(target, code);
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", d->db, "main");
    // An error from backup_init is recorded on the target handle.
    if (!backup)
        raiseSqlite(target, sqlite3_errcode(target));
    // Copies every page in one call; an error from the step is reported by sqlite3_backup_finish.
    sqlite3_backup_step(backup, -1);
    check(target, sqlite3_backup_finish(backup));
}

// ---- Statement ----------------------------------------------------------------

struct Statement::Impl {
    using Binding = std::function<void(sqlite3_stmt*, int)>;

    // Keeps the handle alive while this statement exists, even after its Database is closed.
    std::shared_ptr<Connection> connection;
    DatabaseState* database;
    Database* owner;
    std::shared_ptr<const StatementPlan> plan;
    // Steps are prepared as they are reached: a step may read a table an
    // earlier step creates (SELECT ... INTO).
    std::vector<sqlite3_stmt*> steps;
    // Indexed by parameter number. Filled only when the plan has more than one step, so that steps
    // prepared later get the same values.
    std::vector<Binding> bindings; // kept for the steps not yet prepared
    bool started = false;
    // True while the last step run has a row waiting; the row accessors go through current(),
    // which requires it.
    bool hasRow = false;
    int rowsAffected = 0;

    // The bindings vector gets one empty slot per parameter of the plan.
    Impl(Database& db, std::shared_ptr<const StatementPlan> translated)
        : connection(db.state().connection), database(&db.state()), owner(&db),
          plan(std::move(translated)), bindings(plan->parameterCount) {
        if (!plan->sqlite.empty())
            prepareStep(0);
    }
    ~Impl() { finalize(); }

    // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept and reused. Saved bindings
    // are replayed only for the parameters this step has, so parameter index i binds SQLite
    // parameter i + 1.
    void prepareStep(size_t index) {
        const QByteArray& sql = plan->sqlite[index];
        sqlite3_stmt* stmt = nullptr;
        int code = sqlite3_prepare_v3(handle(), sql.constData(), int(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (code != SQLITE_OK)
            raiseSqlite(handle(), code);
        steps.push_back(stmt);
        int count = sqlite3_bind_parameter_count(stmt);
        for (int i = 0; i < count && i < int(bindings.size()); ++i)
            if (bindings[i])
                bindings[i](stmt, i + 1);
    }

    void finalize() {
        for (sqlite3_stmt* stmt : steps)
            sqlite3_finalize(stmt);
        steps.clear();
    }

    sqlite3* handle() const { return connection->handle; }

    // Rows come only from the last step prepared.
    sqlite3_stmt* current() const {
        if (!hasRow)
            throw Error(QStringLiteral("Нет текущей записи."));
        return steps.back();
    }

    // SQLite will not rebind a statement that is running, so a started statement is reset first. A
    // step gets parameter index only when it has more than index parameters: a step with 2
    // parameters takes indices 0 and 1.
    void bindAll(int index, Binding bind) {
        if (index < 0 || index >= plan->parameterCount)
            throw Error(QStringLiteral("Неверный номер параметра: %1").arg(index));
        if (started)
            reset();
        for (sqlite3_stmt* stmt : steps)
            if (index < sqlite3_bind_parameter_count(stmt))
                bind(stmt, index + 1);
        if (plan->sqlite.size() > 1)
            bindings[index] = std::move(bind);
    }

    // sqlite3_reset keeps the bound values, so the statement can run again with the same
    // parameters.
    void reset() {
        for (sqlite3_stmt* stmt : steps)
            sqlite3_reset(stmt);
        started = false;
        hasRow = false;
    }

    // Runs the steps before the last and takes the first step of the last.
    // Several steps land together or not at all.
    void start() {
        sqlite3* db = handle();
        // Only the first step's read-only status decides whether the takeover runs.
        if (!sqlite3_stmt_readonly(steps.front()))
            database->prepareForWrite();
        bool several = steps.size() > 1;
        if (several)
            exec(db, "SAVEPOINT jet_statement");
        try {
            for (size_t i = 0; i < plan->sqlite.size(); ++i) {
                // A step is prepared only when reached, after the earlier steps have run, so it
                // can see a table they created.
                if (i == steps.size())
                    prepareStep(i);
                sqlite3_stmt* stmt = steps[i];
                int code = sqlite3_step(stmt);
                if (code != SQLITE_ROW && code != SQLITE_DONE) {
                    // The step is reset before raising, so the statement can run again.
                    sqlite3_reset(stmt);
                    raiseSqlite(db, code);
                }
                // After the loop this reflects the last step, whose rows the caller reads.
                hasRow = code == SQLITE_ROW;
            }
            // sqlite3_changes counts the last INSERT, UPDATE or DELETE that completed; statements
            // that return rows report 0.
            rowsAffected = plan->returnsRows ? 0 : sqlite3_changes(db);
            if (several)
                exec(db, "RELEASE jet_statement");
        } catch (...) {
            if (several) {
                sqlite3_exec(db, "ROLLBACK TO jet_statement", nullptr, nullptr, nullptr);
                sqlite3_exec(db, "RELEASE jet_statement", nullptr, nullptr, nullptr);
            }
            throw;
        }
        started = true;
        // The mark is written before the schema reload; both run only after the steps have
        // succeeded.
        if (plan->changesSchema) {
            database->markAfterSchemaChange();
            database->schemaChanged();
        }
    }

    // The first call runs start. Once the last step reports no row, it returns false without
    // stepping again.
    bool step() {
        if (!started) {
            start();
            return hasRow;
        }
        if (!hasRow)
            return false;
        int code = sqlite3_step(steps.back());
        if (code != SQLITE_ROW && code != SQLITE_DONE) {
            hasRow = false;
            sqlite3_reset(steps.back());
            raiseSqlite(handle(), code);
        }
        hasRow = code == SQLITE_ROW;
        return hasRow;
    }
};

Statement::Statement() = default;
Statement::Statement(Statement&&) noexcept = default;
Statement& Statement::operator=(Statement&&) noexcept = default;
Statement::~Statement() = default;

// A default-constructed or moved-from Statement has no Impl.
bool Statement::isValid() const {
    return d != nullptr;
}

int Statement::parameterCount() const {
    return d->plan->parameterCount;
}

QString Statement::parameterName(int index) const {
    return d->plan->parameterNames.at(index);
}

// A leading ":" is ignored and the comparison ignores case; returns -1 when no parameter matches.
int Statement::parameterIndex(const QString& name) const {
    QStringView bare = QStringView(name);
    if (bare.startsWith(u':'))
        bare = bare.mid(1);
    for (int i = 0; i < d->plan->parameterCount; ++i)
        if (d->plan->parameterNames[i].compare(bare, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void Statement::bindNull(int index) {
    d->bindAll(index, [](sqlite3_stmt* s, int i) { sqlite3_bind_null(s, i); });
}

void Statement::bindInt64(int index, qint64 value) {
    d->bindAll(index, [value](sqlite3_stmt* s, int i) { sqlite3_bind_int64(s, i, value); });
}

void Statement::bindDouble(int index, double value) {
    d->bindAll(index, [value](sqlite3_stmt* s, int i) { sqlite3_bind_double(s, i, value); });
}

void Statement::bindText(int index, const QString& value) {
    // The bytes are captured in the lambda, so a binding saved for a later step still has its
    // text.
    QByteArray utf8 = value.toUtf8();
    d->bindAll(index, [utf8](sqlite3_stmt* s, int i) {
        sqlite3_bind_text(s, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    });
}

void Statement::bindBlob(int index, const QByteArray& value) {
    d->bindAll(index, [value](sqlite3_stmt* s, int i) {
        sqlite3_bind_blob(s, i, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    });
}

// A local time in a daylight-saving gap is invalid to Qt but keeps the date
// and time it was made with: those are stored, as Jet keeps any wall clock.
void Statement::bindDateTime(int index, const QDateTime& value) {
    if (!value.date().isValid() || !value.time().isValid())
        return bindNull(index);
    bindText(index, storedDate(value));
}

void Statement::bindBool(int index, bool value) {
    // True is stored as -1 and false as 0; boolean() reads any non-zero value as true.
    bindInt64(index, value ? -1 : 0);
}

void Statement::bind(int index, const QVariant& value) {
    // A null or invalid variant binds SQL Null.
    if (value.isNull() || !value.isValid())
        return bindNull(index);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return bindBool(index, value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return bindInt64(index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return bindDouble(index, value.toDouble());
    case QMetaType::QDateTime:
        return bindDateTime(index, value.toDateTime());
    case QMetaType::QDate:
        // A date alone is stored at midnight.
        return bindDateTime(index, storedDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QTime:
        // A time alone is stored on 30 December 1899, the day zero of OLE dates.
        return bindDateTime(index, storedDateTime(QDate(1899, 12, 30), value.toTime()));
    case QMetaType::QByteArray:
        return bindBlob(index, value.toByteArray());
    default:
        // Any other type is bound as its string form.
        return bindText(index, value.toString());
    }
}

void Statement::bind(const QString& name, const QVariant& value) {
    int index = parameterIndex(name);
    if (index < 0)
        throw Error(QStringLiteral("Параметр «%1» не найден.").arg(name));
    bind(index, value);
}

// Resets first, since SQLite keeps bindings across a reset and clearing them needs a statement
// that is not running.
void Statement::clearBindings() {
    d->reset();
    for (sqlite3_stmt* stmt : d->steps)
        sqlite3_clear_bindings(stmt);
}

int Statement::execute() {
    // A password statement never reaches SQLite; it goes to changePassword and reports 0 rows.
    if (d->plan->alterPassword) {
        d->owner->changePassword(d->plan->newPassword, d->plan->oldPassword);
        return 0;
    }
    // Running again starts the plan from the first step.
    if (d->started)
        d->reset();
    d->step();
    // Rows are stepped through and discarded, so the run goes on until the last step is done.
    while (d->hasRow)
        d->step();
    return d->rowsAffected;
}

bool Statement::next() {
    // Runs the password change at once and reports that there are no rows.
    if (d->plan->alterPassword) {
        execute();
        return false;
    }
    return d->step();
}

void Statement::reset() {
    d->reset();
}

bool Statement::returnsRows() const {
    return d->plan->returnsRows;
}

int Statement::columnCount() const {
    return int(d->plan->columns.size());
}

const ResultColumn& Statement::column(int index) const {
    return d->plan->columns.at(index);
}

int Statement::columnIndex(const QString& name) const {
    const std::vector<ResultColumn>& columns = d->plan->columns;
    // Names are compared without regard to case; returns -1 when none matches.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool Statement::isNull(int index) const {
    return sqlite3_column_type(d->current(), index) == SQLITE_NULL;
}

qint64 Statement::int64(int index) const {
    return sqlite3_column_int64(d->current(), index);
}

double Statement::real(int index) const {
    return sqlite3_column_double(d->current(), index);
}

bool Statement::boolean(int index) const {
    return sqlite3_column_int64(d->current(), index) != 0;
}

// The view points into SQLite's memory and is valid only until the statement steps or is reset. A
// Null cell gives an empty view.
std::string_view Statement::utf8(int index) const {
    sqlite3_stmt* stmt = d->current();
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
    if (!text)
        return {};
    return std::string_view(text, size_t(sqlite3_column_bytes(stmt, index)));
}

QString Statement::text(int index) const {
    std::string_view text = utf8(index);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QByteArray Statement::blob(int index) const {
    sqlite3_stmt* stmt = d->current();
    const void* data = sqlite3_column_blob(stmt, index);
    // A Null or empty blob gives an empty array.
    return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt, index));
}

// Callers get local time, as Qt's own values are. A stored wall clock inside
// a daylight-saving gap keeps its date and time, with the offset in force
// before the gap.
QDateTime Statement::dateTime(int index) const {
    if (isNull(index))
        return {};
    // dateTimeFromStored reads the stored text, and text it cannot read makes this return an
    // invalid value.
    QDateTime stored = dateTimeFromStored(utf8(index));
    if (!stored.isValid())
        return {};
    QDateTime local(stored.date(), stored.time());
    if (local.isValid())
        return local;
    // The offset is taken from the same clock time a day earlier, which lies before the gap.
    int offset = QDateTime(stored.date().addDays(-1), stored.time()).offsetFromUtc();
    return QDateTime(stored.date(), stored.time(), Qt::OffsetFromUTC, offset);
}

QVariant Statement::value(int index) const {
    sqlite3_stmt* stmt = d->current();
    int storage = sqlite3_column_type(stmt, index);
    if (storage == SQLITE_NULL)
        return {};
    // The column's declared Jet type picks the conversion; the cell's storage class decides what
    // happens when the two disagree.
    switch (column(index).type) {
    case JetType::Boolean:
        return boolean(index);
    case JetType::Byte:
    case JetType::Integer:
    case JetType::Long:
    case JetType::Counter:
        // An integer column holding a float gives a double rather than truncating it.
        return storage == SQLITE_FLOAT ? QVariant(real(index)) : QVariant(int64(index));
    case JetType::Currency:
    case JetType::Single:
    case JetType::Double:
        // A numeric column holding text gives the text.
        return storage == SQLITE_TEXT ? QVariant(text(index)) : QVariant(real(index));
    case JetType::DateTime: {
        QDateTime value = dateTime(index);
        // A date that cannot be read comes back as its stored text.
        return value.isValid() ? QVariant(value) : QVariant(text(index));
    }
    case JetType::Text:
    case JetType::Memo:
        return text(index);
    case JetType::LongBinary:
        // A column another tool declared without a type holds any value.
        if (storage == SQLITE_BLOB)
            return blob(index);
        break;
    case JetType::Null:
        break;
    }
    // Columns of unknown type, and LongBinary columns holding something other than a blob, take
    // the value by storage class.
    switch (storage) {
    case SQLITE_INTEGER:
        return int64(index);
    case SQLITE_FLOAT:
        return real(index);
    case SQLITE_BLOB:
        return blob(index);
    default:
        return text(index);
    }
}

QString Statement::plainText(int index) const {
    // Gives a literal text form: Null becomes "NULL", booleans "-1" or "0", blobs hex, and doubles
    // 15 significant digits, so 0.1 gives "0.1".
    if (isNull(index))
        return QStringLiteral("NULL");
    switch (column(index).type) {
    case JetType::Boolean:
        return boolean(index) ? QStringLiteral("-1") : QStringLiteral("0");
    case JetType::LongBinary:
        if (sqlite3_column_type(d->current(), index) == SQLITE_BLOB)
            return QString::fromLatin1(blob(index).toHex());
        break;
    case JetType::Text:
    case JetType::Memo:
    case JetType::DateTime:
        return text(index);
    default:
        break;
    }
    QVariant cell = value(index);
    if (cell.typeId() == QMetaType::Double)
        return QString::number(cell.toDouble(), 'g', 15);
    return cell.toString();
}

int Statement::rowsAffected() const {
    return d->rowsAffected;
}

// ---- Transaction ----------------------------------------------------------------

Transaction::Transaction(Database& db) : db_(db) {
    db_.begin();
}

Transaction::~Transaction() {
    // Rolls back only when commit was not called and the database still has a transaction, for
    // example not after close has rolled it back.
    if (!done_ && db_.inTransaction()) {
        try {
            db_.rollback();
        } catch (const Error&) {
            // The connection is closing; nothing is left to undo.
        }
    }
}

void Transaction::commit() {
    db_.commit();
    // Set only after a successful commit, so a failed commit is rolled back when the object goes
    // out of scope.
    done_ = true;
}

// Gives Statement::Impl access to the connection and the plan cache.
DatabaseState& Database::state() const {
    return *d;
}

} // namespace jet
