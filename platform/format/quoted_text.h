#pragma once

#include <QStringView>

// Number and date patterns write text in single or double quotes as it is.
inline bool IsQuote(QChar c) {
    return c == u'\'' || c == u'"';
}

struct TQuotedText {
    QStringView Text; // without the quotes
    qsizetype End;    // index just past the closing quote
};

// Reads the quoted text that starts at `start` (a quote); a quote that is
// never closed runs to the end of the pattern.
inline TQuotedText ReadQuotedText(QStringView pattern, qsizetype start) {
    const qsizetype closing = pattern.indexOf(pattern[start], start + 1);
    if (closing < 0) {
        return {pattern.mid(start + 1), pattern.size()};
    }
    return {pattern.mid(start + 1, closing - start - 1), closing + 1};
}
