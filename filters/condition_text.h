// Reading the state back from a filter condition: the editors mark the parts
// of their conditions with comments ("/*c*/", "/*e*/" ...). Quoted texts are
// what the user typed, so a marker is only looked for outside them.
#pragma once

#include <QString>
#include <QStringView>

// Where the marker starts outside quoted texts at or after `from`; -1 when
// it is not there.
qsizetype FindMarker(const QString& text, QStringView marker, qsizetype from = 0);
inline bool HasMarker(const QString& text, QStringView marker) {
    return FindMarker(text, marker) >= 0;
}
// The comparison: the text between the first two "/*c*/"; empty without them.
QString ComparisonPart(const QString& text);
// Reads the first quoted text of a condition part, its inner quotes
// undoubled; false when the part holds no quoted text.
bool ReadQuotedValue(const QString& text, QString& value);
