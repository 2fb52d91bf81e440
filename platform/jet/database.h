// The database engine: the Jet (Access) dialect of SQL on a SQLite file.
//
// Usage:
//
//   jet::Database db;
//   db.open("/path/budget.mdb", {.password = "secret"});   // or jet::Database::create(path)
//   db.execute("UPDATE Valuta SET Kurs = 1 WHERE ID = 3");  // rows affected
//
//   jet::Statement query = db.prepare("SELECT ID, Name FROM Valuta WHERE Name LIKE :mask");
//   query.bind("mask", QStringLiteral("руб%"));
//   while (query.next()) {
//       qint64 id = query.int64(0);
//       QString name = query.text(1);
//   }
//   query.reset();   // run it again with other values
//
//   jet::Transaction tx(db);   // rolls back unless commit() is called
//   ...
//   tx.commit();
//
// Statements are written in Jet SQL; they are parsed, translated to SQLite SQL
// (translations are cached by text) and run with Jet's semantics: booleans
// -1/0, dates stored as text "YYYY-MM-DD HH:MM:SS", text compared without
// regard to letter case in every alphabet. Every failure raises jet::Error with
// a Russian message fit to show to the user; a failing statement changes
// nothing. Column and parameter indices are 0-based. A Database and its
// statements belong to one thread.
#pragma once

#include "platform/jet/types.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <string_view>
#include <vector>

namespace jet {

class Statement;
struct DatabaseState;

// Jet's share modes: "Share Deny None" takes a shared advisory lock on the
// file, the exclusive mode ("Share Deny Read|Share Deny Write") an exclusive
// one that fails while any other connection has the file open.
enum class ShareMode { DenyNone, Exclusive };

struct OpenOptions {
    QString password; // ignored when the file has none, as Jet ignores it
    ShareMode shareMode = ShareMode::DenyNone;
    bool create = false; // create a new empty database when the file does not exist
    // Reads only: the file is never written (a statement that would write
    // fails), so it may sit on read-only media.
    bool readOnly = false;
    // How long a statement waits for another connection's write to end
    // before it fails as "file in use".
    int busyTimeoutMs = 5000;
};

class Database {
public:
    Database();
    ~Database(); // closes
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Creates a new empty database file, with the password when one is
    // given; fails when the file exists.
    static void create(const QString& path, const QString& password = {});
    // Throws unless nothing is at the path yet: a folder and a file are named
    // for what they are.
    static void requireNothingAt(const QString& path);

    void open(const QString& path, const OpenOptions& options = {});
    void close(); // the last connection to close checkpoints the file into one
    bool isOpen() const;
    QString path() const;
    ShareMode shareMode() const;

    // Runs one statement, bound with the given positional values; returns
    // the rows it affected (0 for a row-returning statement).
    int execute(const QString& sql, const std::vector<QVariant>& values = {});
    // Runs a script of statements separated by lines holding only "GO", in one
    // transaction: all of them land or none.
    void executeScript(const QString& script);
    // The statements of such a script, in order.
    static std::vector<QString> scriptStatements(const QString& script);
    // Prepares a statement to be run many times.
    Statement prepare(const QString& sql);

    // The value of "SELECT @@IDENTITY": the last counter value inserted.
    qint64 lastInsertId() const;

    // Transactions do not nest: begin() inside one raises an error. On a
    // read-only database the transaction reads one state of the file.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;

    // Tables without the engine's system tables, in name order; columns in
    // table order. Lookups ignore letter case.
    QStringList tableNames() const;
    const std::vector<TableInfo>& tables() const;
    const TableInfo* findTable(const QString& name) const;

    // A consistent copy of the open database to another file (backup API).
    void backupTo(const QString& targetPath) const;

    // Text of the SQLite statement(s) a Jet statement becomes (for tools and
    // benchmarks).
    QString translate(const QString& sql);

    DatabaseState& state() const; // internal

private:
    friend class Statement;
    void openConnection(const QString& path, const OpenOptions& options);
    void checkPassword(const QString& password);
    // ALTER DATABASE PASSWORD: exclusive mode and the right old password only.
    void changePassword(const QString& newPassword, const QString& oldPassword);
    void storePasswordHash(const QString& hash);

    std::unique_ptr<DatabaseState> d;
};

class Statement {
public:
    Statement();
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    ~Statement();

    bool isValid() const;

    // Parameters: "?" are numbered in their order of appearance, every
    // ":name" counts once however often it occurs; parameterName() is empty
    // for "?".
    int parameterCount() const;
    QString parameterName(int index) const;
    int parameterIndex(const QString& name) const; // -1 when absent, case ignored

    void bindNull(int index);
    void bindInt64(int index, qint64 value);
    void bindDouble(int index, double value);
    void bindText(int index, const QString& value);
    void bindBlob(int index, const QByteArray& value);
    void bindDateTime(int index, const QDateTime& value);
    void bindBool(int index, bool value); // stored -1 / 0
    // By QVariant type: null/invalid, bool, integers, double, QString,
    // QDate/QDateTime/QTime, QByteArray.
    void bind(int index, const QVariant& value);
    void bind(const QString& name, const QVariant& value);
    void clearBindings();

    // Runs the statement to its end; returns the rows affected.
    int execute();
    // Steps to the next result row; false at the end. The first call runs the
    // statement.
    bool next();
    // Ends the current run so the statement can run again (bindings stay).
    void reset();

    bool returnsRows() const;
    int columnCount() const;
    const ResultColumn& column(int index) const;
    int columnIndex(const QString& name) const; // -1 when absent, case ignored

    // Typed access to the current row; no per-cell heap object.
    bool isNull(int index) const;
    qint64 int64(int index) const;
    double real(int index) const;
    bool boolean(int index) const;
    QString text(int index) const;
    std::string_view utf8(int index) const; // valid until the next step
    QByteArray blob(int index) const;
    QDateTime dateTime(int index) const; // invalid for NULL or a non-date
    // By the column's Jet type: bool, qint64, double, QString, QDateTime,
    // QByteArray; an invalid QVariant for NULL.
    QVariant value(int index) const;
    // The plain text form: NULL as "NULL", booleans -1 / 0, numbers with up
    // to 15 significant digits and no trailing zeros, dates as stored,
    // binary data in hex.
    QString plainText(int index) const;

    int rowsAffected() const;

private:
    friend class Database;
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Begins a transaction and rolls it back on destruction unless committed.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool done_ = false;
};

} // namespace jet
