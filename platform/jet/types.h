// Jet column types, schema descriptions, result column descriptions and the
// engine's error.
#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace jet {

enum class JetType {
    Null, // unknown or the NULL literal
    Boolean,
    Byte,
    Integer, // 16 bit
    Long,    // 32 bit
    Counter, // auto-increment long
    Currency,
    Single,
    Double,
    DateTime,
    Text, // TEXT(size)
    Memo,
    LongBinary,
};

// The Jet name of a type as DDL writes it ("LONG", "TEXT", "CURRENCY" ...).
QString jetTypeName(JetType type);
bool isNumericType(JetType type);
bool isTextType(JetType type);

// Whether two names (or a word and a keyword) are the same, letter case
// ignored in every alphabet. Plain ASCII, the usual case, is compared here
// without Qt's case folding.
inline bool sameName(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= 0x80 || y >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        if (x == y)
            continue;
        char16_t lower = x | 0x20;
        if (lower != (y | 0x20) || lower < u'a' || lower > u'z')
            return false;
    }
    return true;
}

struct ColumnInfo {
    QString name;
    JetType type = JetType::Null;
    int size = 0; // TEXT(n): n; other types: their byte size
    bool nullable = true;
    bool autoIncrement = false;
    bool primaryKey = false;
    QString defaultValue; // the DEFAULT expression as written, empty when none
};

struct TableInfo {
    QString name;
    std::vector<ColumnInfo> columns;                         // in table order
    const ColumnInfo* findColumn(const QString& name) const; // ignores letter case
};

struct ResultColumn {
    QString name;
    JetType type = JetType::Null;
    int size = 0;
    QString baseTable;  // set when the column is a plain table column
    QString baseColumn; // idem
    bool autoIncrement = false;
};

// What went wrong, for callers that answer some failures in their own way
// (a login window asks for the password again); the message stays the text
// to show.
enum class ErrorKind {
    Other,          // a statement's own error and everything not listed
    FileNotFound,   // no file at the path
    Unreadable,     // the file exists but may not be read
    NotADatabase,   // not a database file (empty, foreign, a folder, a pipe) or damaged
    ForeignJetFile, // a genuine Access (Jet) file
    WrongPassword,  // the file's password does not match
    FileInUse,      // another connection holds the file or its lock
    ReadOnly,       // the file or its folder may not be written
};

// Every engine failure. message() is Russian, ready to show to the user;
// position() is the 1-based character position in the Jet statement of the
// construct at fault, 0 when the error has none.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, int position = 0);
    Error(ErrorKind kind, const QString& message);
    const QString& message() const { return message_; }
    int position() const { return position_; }
    ErrorKind kind() const { return kind_; }

private:
    QString message_;
    int position_;
    ErrorKind kind_ = ErrorKind::Other;
};

} // namespace jet
