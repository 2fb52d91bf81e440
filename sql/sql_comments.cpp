#include "sql/sql_comments.h"

namespace {

// Where the quoted text or bracketed name opening at `open` ends (just past
// its closing character); the end of the text when it is never closed. A
// doubled quote inside closes and reopens, which reads the same.
qsizetype PastClosing(const QString& text, qsizetype open) {
    const QChar closing = text[open] == u'[' ? QChar(u']') : text[open];
    const qsizetype close = text.indexOf(closing, open + 1);
    return close < 0 ? text.size() : close + 1;
}

bool OpensLiteral(QChar c) {
    return c == u'\'' || c == u'"' || c == u'[';
}

} // namespace

QString RemoveSQLComments(const QString& text) {
    QString clean;
    clean.reserve(text.size());
    qsizetype kept = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (OpensLiteral(text[i])) {
            i = PastClosing(text, i);
        } else if (text[i] == u'/' && i + 1 < text.size() && text[i + 1] == u'*') {
            clean += QStringView(text).mid(kept, i - kept);
            const qsizetype close = text.indexOf(QStringLiteral("*/"), i + 2);
            i = close < 0 ? text.size() : close + 2;
            kept = i;
        } else {
            ++i;
        }
    }
    clean += QStringView(text).mid(kept);
    return clean;
}
