#include "filters/condition_text.h"

namespace {

const QString ComparisonMarker = QStringLiteral("/*c*/");

} // namespace

qsizetype FindMarker(const QString& text, QStringView marker, qsizetype from) {
    bool quoted = false;
    // The scan always starts at 0, even when `from` is larger, so that quotes before `from` still
    // set the quoted state correctly.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\'')
            quoted = !quoted;
        else if (!quoted && i >= from && QStringView(text).mid(i).startsWith(marker))
            return i;
    }
    return -1;
}

QString ComparisonPart(const QString& text) {
    const qsizetype first = FindMarker(text, ComparisonMarker);
    if (first < 0)
        return {};
    const qsizetype start = first + ComparisonMarker.size();
    const qsizetype second = FindMarker(text, ComparisonMarker, start);
    return second < 0 ? QString() : text.mid(start, second - start);
}

bool ReadQuotedValue(const QString& text, QString& value) {
    const qsizetype open = text.indexOf(u'\'');
    if (open < 0)
        return false;
    value.clear();
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        if (text[i] != u'\'') {
            value += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == u'\'') {
            value += u'\'';
            ++i;
        } else {
            return true;
        }
    }
    // A text whose closing quote is missing still counts as read, up to the end of the text.
    return true;
}
