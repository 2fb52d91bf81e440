// What opening a file does to it, and how a file that cannot be used is
// refused: the kind of the refusal, its message, and the file left as it was.
#include "jet_fixture.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <functional>
#include <optional>

namespace {

// Snapshot of a file as bytes plus modification time. The defaulted == compares both, so a rewrite
// that restores the same bytes still shows up through the changed time.
struct FileState {
    QByteArray bytes;
    QDateTime modified;
    bool operator==(const FileState&) const = default;
};

// Uses EXPECT rather than ASSERT, so a file that cannot be opened is reported with its path and
// yields empty bytes instead of ending the test.
FileState stateOf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return {file.readAll(), QFileInfo(path).lastModified()};
}

// Truncate replaces any earlier content, and an empty array leaves a zero-length file. ASSERT_TRUE
// here returns only from this helper.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Runs SQL on a file through SQLite itself, as another program would.
QString sqliteValue(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* stmt = nullptr;
    QString result;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    // Closing before returning leaves no connection on the file when the engine opens it next.
    sqlite3_close(db);
    return result;
}

// A database made by another program: rollback journal, no engine types.
void makeForeignDatabase(const QString& path) {
    sqlite3* db = nullptr;
    // sqlite3_open creates the file with SQLite's default rollback journal, and the table uses
    // plain SQLite types only.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "CREATE TABLE Notes (id INTEGER PRIMARY KEY, Body TEXT);"
                 "INSERT INTO Notes (Body) VALUES ('чужая')",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Returns the kind of the jet::Error the action throws, or nullopt when it finishes; any other
// exception passes through. Compared with an ErrorKind, nullopt is unequal, so an action that
// succeeds fails the check.
std::optional<jet::ErrorKind> kindOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const jet::Error& error) {
        return error.kind();
    }
    return std::nullopt;
}

class OpeningTest : public JetDatabaseTest {
protected:
    // Builds a path inside the fixture's dir, reading the name as UTF-8.
    QString file(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    // Opens, reads every table and closes, as a look at the file would.
    void readThrough(const QString& path) {
        // A separate Database, so the fixture's own connection plays no part in what the file
        // sees.
        jet::Database reader;
        reader.open(path);
        for (const QString& table : reader.tableNames()) {
            // Brackets keep table names with spaces usable in the SELECT.
            jet::Statement query = reader.prepare("SELECT * FROM [" + table + "]");
            // Every row is stepped through with nothing read from it, so all of each table is
            // visited.
            while (query.next()) {
            }
        }
        reader.close();
    }
};

TEST_F(OpeningTest, FilesThatCannotBeUsedAreRefusedByKindAndLeftAsTheyWere) {
    // Five cases: a zero-length file, 4096 bytes of text, a header followed by 2048 zero bytes, a
    // directory, and missing.mdb, which is never made.
    writeFile(file("empty.mdb"), {});
    writeFile(file("text.mdb"), QByteArray(4096, 'x'));
    writeFile(file("jet.mdb"),
              QByteArray("\x00\x01\x00\x00Standard Jet DB", 19) + QByteArray(2048, '\0'));
    QDir(dir.path()).mkdir(QStringLiteral("folder.mdb"));
    struct Refusal {
        const char* name;
        jet::ErrorKind kind;
        const char* message;
    };
    const Refusal refusals[] = {
        {"empty.mdb", jet::ErrorKind::NotADatabase, "Файл не является базой данных или поврежден."},
        {"text.mdb", jet::ErrorKind::NotADatabase, "Файл не является базой данных или поврежден."},
        {"jet.mdb", jet::ErrorKind::ForeignJetFile, "Microsoft Access"},
        {"folder.mdb", jet::ErrorKind::NotADatabase, "не является файлом"},
        {"missing.mdb", jet::ErrorKind::FileNotFound, "Не удается найти"},
    };
    for (const Refusal& refusal : refusals) {
        QString path = file(refusal.name);
        // A directory or a missing path has no content to snapshot, and stateOf would fail on it.
        // Those cases check only the refusal and the absence of a WAL file.
        bool isFile = QFileInfo(path).isFile();
        FileState before = isFile ? stateOf(path) : FileState{};
        jet::Database other;
        try {
            // Open must throw; reaching the next line means the file was accepted.
            other.open(path);
            ADD_FAILURE() << refusal.name << " opened";
        } catch (const jet::Error& error) {
            EXPECT_EQ(error.kind(), refusal.kind) << refusal.name;
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(refusal.message)))
                << refusal.name << ": " << error.message().toStdString();
        }
        // A refused open leaves the object closed.
        EXPECT_FALSE(other.isOpen());
        if (isFile) {
            // Unchanged bytes and time show the refused open wrote nothing, not even a header or a
            // journal switch.
            EXPECT_EQ(stateOf(path), before) << refusal.name;
        }
        EXPECT_FALSE(QFile::exists(path + "-wal")) << refusal.name;
    }
}

TEST_F(OpeningTest, WrongPasswordAndSharingConflictsHaveTheirKinds) {
    db.close();
    // Reopened exclusively with no password, so the password can be set and the second opener
    // meets a held file.
    db.open(path, {.password = {}, .shareMode = jet::ShareMode::Exclusive});
    // Sets the password to pw; the old one is null.
    db.execute("ALTER DATABASE PASSWORD pw null");
    jet::Database other;
    // Even with the right password, the exclusive hold comes first and gives FileInUse.
    EXPECT_EQ(kindOf([&] { other.open(path, {.password = "pw"}); }), jet::ErrorKind::FileInUse);
    db.close();
    // Checked only after db closes, so the wrong password is reported as such and not hidden
    // behind the sharing conflict.
    EXPECT_EQ(kindOf([&] { other.open(path, {.password = "wrong"}); }),
              jet::ErrorKind::WrongPassword);
    other.open(path, {.password = "pw"});
    // A query naming unknown objects falls into Other, apart from the kinds that opening gives.
    EXPECT_EQ(kindOf([&] { other.execute("SELECT Nope FROM Nowhere"); }), jet::ErrorKind::Other);
}

TEST_F(OpeningTest, ReadingAFileChangesNoByteOfIt) {
    // Fifty rows of non-ASCII text plus an index give the engine's file real content to read.
    db.execute("CREATE TABLE T (id COUNTER PRIMARY KEY, Name TEXT(10))");
    for (int i = 0; i < 50; ++i)
        db.execute("INSERT INTO T (Name) VALUES ('ёж')");
    db.execute("CREATE INDEX ByName ON T (Name)");
    db.close();
    QString foreign = file("foreign.db");
    makeForeignDatabase(foreign);
    QString fresh = file("fresh.mdb");
    jet::Database::create(fresh);
    // Three files: the engine's own, one made by plain SQLite, and a freshly created one. Each is
    // read twice, so the second read meets whatever the first left behind.
    for (const QString& target : {path, foreign, fresh}) {
        FileState before = stateOf(target);
        readThrough(target);
        readThrough(target);
        EXPECT_EQ(stateOf(target), before) << target.toStdString();
        EXPECT_FALSE(QFile::exists(target + "-wal")) << target.toStdString();
    }
    // Reading left the foreign file in rollback mode.
    EXPECT_EQ(sqliteValue(foreign, "PRAGMA journal_mode"), QStringLiteral("delete"));
}

TEST_F(OpeningTest, WritingSwitchesOnlyTheEnginesOwnFilesToWal) {
    db.execute("CREATE TABLE T (id COUNTER PRIMARY KEY, N LONG)");
    db.close();
    // Another tool took the engine's file out of WAL.
    EXPECT_EQ(sqliteValue(path, "PRAGMA journal_mode=DELETE"), QStringLiteral("delete"));
    db.open(path);
    EXPECT_EQ(value("SELECT Count(*) FROM T"), QStringLiteral("0"));
    // A read alone does not switch the mode back.
    EXPECT_EQ(sqliteValue(path, "PRAGMA journal_mode"), QStringLiteral("delete"));
    db.execute("INSERT INTO T (N) VALUES (1)");
    db.close();
    // After the first write, the engine's own file is in WAL again.
    EXPECT_EQ(sqliteValue(path, "PRAGMA journal_mode"), QStringLiteral("wal"));

    QString foreign = file("foreign.db");
    makeForeignDatabase(foreign);
    jet::Database other;
    other.open(foreign);
    // Returns the count of changed rows, one here.
    EXPECT_EQ(other.execute("UPDATE Notes SET Body = 'своя'"), 1);
    other.close();
    // Writing to the foreign file keeps its rollback journal, and SQLite itself sees the change.
    EXPECT_EQ(sqliteValue(foreign, "PRAGMA journal_mode"), QStringLiteral("delete"));
    EXPECT_EQ(sqliteValue(foreign, "SELECT Body FROM Notes"), QStringLiteral("своя"));
}

// The text order of files made before "ё" was sorted in the alphabet: their
// indexes hold "ё" after "я" until the first write sorts them again.
int codePointOrder(void*, int n1, const void* s1, int n2, const void* s2) {
    // SQLite passes byte lengths with no terminating zero, so the lengths are needed. Case folding
    // is followed by QString::compare, which orders by UTF-16 code unit, so ё (U+0451) lands after
    // я (U+044F).
    QString a = QString::fromUtf8(static_cast<const char*>(s1), n1).toCaseFolded();
    QString b = QString::fromUtf8(static_cast<const char*>(s2), n2).toCaseFolded();
    return a.compare(b);
}

TEST_F(OpeningTest, FilesSortedBeforeTheAlphabetOrderAreSortedAgainOnTheFirstWrite) {
    QString old = file("old.mdb");
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(old).constData(), &raw), SQLITE_OK);
    // The table declares COLLATE JETTEXT, so index ByWord is built in codePointOrder while this
    // connection writes.
    sqlite3_create_collation(raw, "JETTEXT", SQLITE_UTF8, nullptr, codePointOrder);
    sqlite3_exec(raw,
                 "PRAGMA journal_mode=WAL;"
                 "CREATE TABLE Ru (Word TEXT(20) COLLATE JETTEXT);"
                 "CREATE INDEX ByWord ON Ru (Word);"
                 "INSERT INTO Ru VALUES ('яма'), ('ёж'), ('Ель'), ('жук'), ('ЁЛКА')",
                 nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    db.close();
    // The fixture's path now names the old file.
    path = old;
    db.open(old);
    auto order = [&] {
        QStringList words;
        for (const QStringList& row : rows("SELECT Word FROM Ru ORDER BY Word"))
            words << row[0];
        return words.join(u',');
    };
    // Before any write, ORDER BY follows the stored order: Е, Ж and Я words, then the ё words.
    EXPECT_EQ(order(), QStringLiteral("Ель,жук,яма,ёж,ЁЛКА"));
    // Equality still ignores case on ё, even though the stored order is stale.
    EXPECT_EQ(value("SELECT Count(*) FROM Ru WHERE Word = 'ёлка'"), QStringLiteral("1"));
    db.execute("INSERT INTO Ru (Word) VALUES ('ёрш')");
    // The insert made the engine sort again: ё now sits between Е and Ж, and ёрш follows ЁЛКА.
    EXPECT_EQ(order(), QStringLiteral("Ель,ёж,ЁЛКА,ёрш,жук,яма"));
    db.close();
    db.open(old);
    // The new order is stored in the file, not only held by the connection.
    EXPECT_EQ(order(), QStringLiteral("Ель,ёж,ЁЛКА,ёрш,жук,яма"));
    EXPECT_EQ(value("SELECT Count(*) FROM Ru WHERE Word = 'ёлка'"), QStringLiteral("1"));
    // Ель, ёж, ЁЛКА and ёрш come before Ж, giving 4.
    EXPECT_EQ(value("SELECT Count(*) FROM Ru WHERE Word < 'Ж'"), QStringLiteral("4"));
}

TEST_F(OpeningTest, BusyTimeOutComesFromTheOpenOptions) {
    db.execute("CREATE TABLE T (N LONG)");
    // The open transaction with an insert keeps db's write lock until the rollback at the end.
    db.begin();
    db.execute("INSERT INTO T (N) VALUES (1)");
    jet::Database other;
    jet::OpenOptions impatient;
    impatient.busyTimeoutMs = 50;
    other.open(path, impatient);
    QElapsedTimer timer;
    timer.start();
    try {
        // Must fail once the 50 ms wait runs out, because the lock is still held.
        other.execute("INSERT INTO T (N) VALUES (2)");
        ADD_FAILURE() << "wrote past a held write lock";
    } catch (const jet::Error& error) {
        EXPECT_EQ(error.kind(), jet::ErrorKind::FileInUse);
    }
    // Far below the default wait of several seconds.
    EXPECT_LT(timer.elapsed(), 2000);
    // Releases db's write lock.
    db.rollback();
}

// A column another tool made without a type holds numbers and text as well
// as bytes; each reads back as what it holds.
TEST_F(OpeningTest, UntypedColumnsOfOtherToolsReadAsWhatTheyHold) {
    // The local path and db shadow the fixture's members, so this test works on its own SQLite
    // file.
    const QString path = file("untyped.db");
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
    // v has no declared type, so SQLite keeps each value's own storage class: integer, real, text
    // and blob.
    sqlite3_exec(raw,
                 "CREATE TABLE T (n INTEGER PRIMARY KEY, v);"
                 "INSERT INTO T (v) VALUES (1), (2.5), ('abc'), (x'00ff')",
                 nullptr, nullptr, nullptr);
    sqlite3_close(raw);

    jet::Database db;
    db.open(path);
    jet::Statement query = db.prepare("SELECT v FROM T ORDER BY n");
    // The blob needs its length given because it holds a zero byte.
    const QVariant values[] = {qint64(1), 2.5, QStringLiteral("abc"), QByteArray("\x00\xff", 2)};
    // plainText renders the blob as lower-case hex.
    const char* const texts[] = {"1", "2.5", "abc", "00ff"};
    for (int row = 0; row < 4; ++row) {
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0), values[row]) << row;
        EXPECT_EQ(query.plainText(0), QString::fromLatin1(texts[row])) << row;
    }
}

} // namespace
