/*
 * Implements the out-of-line helpers declared with the Jet types: the DDL name and the category
 * tests of a JetType, the column lookup of a TableInfo that ignores letter case, and the two Error
 * constructors, which keep the message both as the runtime_error text and as a QString.
 */
#include "platform/jet/types.h"

namespace jet {

QString jetTypeName(JetType type) {
    switch (type) {
    case JetType::Null:
        return QStringLiteral("NULL");
    case JetType::Boolean:
        return QStringLiteral("BIT");
    case JetType::Byte:
        return QStringLiteral("BYTE");
    case JetType::Integer:
        return QStringLiteral("INTEGER");
    case JetType::Long:
        return QStringLiteral("LONG");
    case JetType::Counter:
        return QStringLiteral("COUNTER");
    case JetType::Currency:
        return QStringLiteral("CURRENCY");
    case JetType::Single:
        return QStringLiteral("SINGLE");
    case JetType::Double:
        return QStringLiteral("DOUBLE");
    case JetType::DateTime:
        return QStringLiteral("DATETIME");
    case JetType::Text:
        return QStringLiteral("TEXT");
    case JetType::Memo:
        return QStringLiteral("MEMO");
    case JetType::LongBinary:
        return QStringLiteral("LONGBINARY");
    }
    // Reached only for a value outside the enumerators, which gives an empty name.
    return QString();
}

// Boolean and Currency count as numeric; Null, DateTime, Text, Memo and LongBinary do not.
bool isNumericType(JetType type) {
    switch (type) {
    case JetType::Boolean:
    case JetType::Byte:
    case JetType::Integer:
    case JetType::Long:
    case JetType::Counter:
    case JetType::Currency:
    case JetType::Single:
    case JetType::Double:
        return true;
    default:
        return false;
    }
}

bool isTextType(JetType type) {
    return type == JetType::Text || type == JetType::Memo;
}

// Returns the first column that sameName matches, so the earlier of two names differing only in
// case wins, or nullptr when none matches. The pointer points into columns and is only good while
// that vector keeps its storage.
const ColumnInfo* TableInfo::findColumn(const QString& name) const {
    for (const ColumnInfo& column : columns)
        if (sameName(column.name, name))
            return &column;
    return nullptr;
}

// The kind stays Other.
Error::Error(const QString& message, int position)
    : std::runtime_error(message.toStdString()), message_(message), position_(position) {}

// The position is 0, since these errors point at no construct.
Error::Error(ErrorKind kind, const QString& message)
    : std::runtime_error(message.toStdString()), message_(message), position_(0), kind_(kind) {}

} // namespace jet
