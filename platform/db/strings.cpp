/*
 * Keeps the lines of a text and calls OnChange after each change made through SetText, Add or
 * Clear.
 */
#include "platform/db/strings.h"

#include <QRegularExpression>

QString TStrings::Text() const {
    QString text;
    for (const QString& line : lines_) {
        text += line + QStringLiteral("\r\n");
    }
    return text;
}

void TStrings::SetText(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    lines_ = text.split(lineBreak);
    // Drops the piece after a final line break: "a\nb\n" gives two lines, an empty text none, and
    // "a\n\n" keeps one empty line.
    if (!lines_.isEmpty() && lines_.back().isEmpty()) {
        lines_.removeLast();
    }
    Changed();
}

void TStrings::Add(const QString& line) {
    lines_ << line;
    Changed();
}

void TStrings::Clear() {
    lines_.clear();
    Changed();
}

void TStrings::Changed() {
    if (OnChange) {
        OnChange();
    }
}
