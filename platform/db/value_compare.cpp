/*
 * Orders two values by the first rule that fits both: NULL first, then 64-bit integers exactly,
 * numbers and booleans as doubles, date-times, byte arrays, and last text without regard to case.
 */
#include "platform/db/value_compare.h"

#include <QDateTime>

namespace {

template <typename T> int ThreeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool IsNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace

int CompareValues(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) {
        // Both NULL gives 0; a NULL a gives -1, since false sorts before true.
        return ThreeWay(!a.isNull(), !b.isNull());
    }
    // Comparing 64-bit integers directly keeps values above 2^53 apart, which the double
    // comparison below could merge.
    if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong) {
        return ThreeWay(a.toLongLong(), b.toLongLong());
    }
    if (IsNumber(a) && IsNumber(b)) {
        return ThreeWay(a.toDouble(), b.toDouble());
    }
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime) {
        return ThreeWay(a.toDateTime(), b.toDateTime());
    }
    if (a.typeId() == QMetaType::QByteArray && b.typeId() == QMetaType::QByteArray) {
        return ThreeWay(a.toByteArray(), b.toByteArray());
    }
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}
