/*
 * Turns text into a Latin-only identifier. ASCII letters, digits and "_" pass through. A Russian
 * letter is looked up in lower case in a table built once on first use, and its spelling is put in
 * capitals when the source letter was upper case. Every other character is dropped.
 */
#include "platform/format/transliterate.h"

#include <QHash>
#include <QStringList>

namespace {

// Russian letters in lower case and their Latin spelling; capitals are
// spelled in capitals.
const QHash<QChar, QString>& LatinSpellings() {
    static const QHash<QChar, QString> spellings = [] {
        const QString russian = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
        // The 33 letters and the 33 space-separated spellings pair up by position, so adding a
        // letter means adding a spelling at the same place.
        const QStringList latin = QStringLiteral("a b v g d e e zh z i i k l m n o p r s t u f h "
                                                 "c ch sh sch - y - e yu ya")
                                      .split(u' ');
        QHash<QChar, QString> table;
        for (qsizetype i = 0; i < russian.size(); ++i) {
            // A "-" spelling becomes an empty string, so "ъ" and "ь" leave nothing in the result.
            table.insert(russian[i], latin[i] == u'-' ? QString() : latin[i]);
        }
        return table;
    }();
    return spellings;
}

bool KeptAsIs(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           c == u'_';
}

} // namespace

QString Transliterate(const QString& text) {
    QString result;
    for (const QChar c : text) {
        if (KeptAsIs(c)) {
            result += c;
        } else if (const auto it = LatinSpellings().find(c.toLower());
                   it != LatinSpellings().end()) {
            // A multi-letter spelling is capitalised whole, so "Ж" gives "ZH".
            result += c.isUpper() ? it->toUpper() : *it;
        }
    }
    return result;
}
