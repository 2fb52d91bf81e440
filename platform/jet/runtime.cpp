/*
 * Registers on an SQLite connection a text collation and a set of scalar and aggregate SQL
 * functions that reproduce Jet expression behaviour: case-folding comparison with its own place
 * for "ё", LIKE with Jet wildcards, arithmetic that raises errors on division by zero,
 * conversions, string helpers, date arithmetic and FORMAT. Most scalar functions follow one shape:
 * a NULL argument returns without setting a result, so the result is NULL. An argument that can't
 * be read as the needed type sets the type-mismatch error. Numbers are read through numberOf, and
 * dates through dateOf, which accepts stored text, free date text or day numbers. registerRuntime
 * is the only entry point.
 */
#include "platform/jet/runtime.h"

#include "platform/jet/date_text.h"
#include "platform/jet/schema.h"

#include <QLocale>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

namespace jet {
namespace {

// ---- text ---------------------------------------------------------------

// Decodes one UTF-8 code point; malformed bytes count as themselves.
char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end) {
    // The caller must ensure p < end, since the first byte is read unchecked. The lead byte sets
    // how many continuation bytes to take, and the mask keeps its payload bits. For D0 B5, extra
    // is 1 and the mask 0x1F leaves 0x10; then (0x10 << 6) | 0x35 gives U+0435. Decoding stops
    // early at the end or at a byte that isn't a continuation, leaving that byte for the next
    // call.
    unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = c & (0x3F >> extra);
    for (int i = 0; i < extra && p < end && (*p & 0xC0) == 0x80; ++i)
        cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

// ASCII and the Cyrillic blocks are folded inline without a Qt lookup. А–Я move up 0x20 to а–я.
// The U+0400–U+040F block moves up 0x50, so Ё U+0401 becomes ё U+0451. Lower-case Cyrillic stays
// as it is, and everything else goes through QChar case folding.
char32_t foldCase(char32_t cp) {
    if (cp < 0x80)
        return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    if (cp >= 0x410 && cp <= 0x42F)
        return cp + 0x20;
    if (cp >= 0x400 && cp <= 0x40F)
        return cp + 0x50;
    if (cp >= 0x430 && cp <= 0x45F)
        return cp;
    return QChar::toCaseFolded(cp);
}

// Letters compare by their code points, but for "ё", which the alphabet
// puts between "е" and "ж": weights are twice the code points, which leaves
// room for it. A file whose indexes were built before keeps "ё" at its code
// point (`codePointYo`).
unsigned sortWeight(char32_t folded, const void* codePointYo) {
    // Example: е is U+0435 with weight 2154 and ж is U+0436 with weight 2156, so ё gets 2155
    // between them. A null codePointYo counts as false, giving the alphabet order. When the flag
    // is set, ё keeps weight 2 × 0x451 and sorts after я.
    constexpr char32_t yo = 0x451, ye = 0x435;
    if (folded == yo && !(codePointYo && *static_cast<const bool*>(codePointYo)))
        return ye * 2 + 1;
    return unsigned(folded) * 2;
}

// SQLite collation callback. The user data is the codePointYo flag pointer, and the texts are
// UTF-8 bytes without a terminating NUL. The sign of the result orders them. Case is folded, so
// "ABC" and "abc" compare equal and group together.
int compareText(void* codePointYo, int n1, const void* s1, int n2, const void* s2) {
    auto* a = static_cast<const unsigned char*>(s1);
    auto* b = static_cast<const unsigned char*>(s2);
    const unsigned char* aEnd = a + n1;
    const unsigned char* bEnd = b + n2;
    // Sorting and grouping compare equal texts most of the time: skip the
    // bytes both share, back to the start of a code point.
    int common = 0;
    int shorter = std::min(n1, n2);
    while (common < shorter && a[common] == b[common])
        ++common;
    // Identical bytes, including two empty texts, are equal without decoding.
    if (common == n1 && common == n2)
        return 0;
    auto continues = [](const unsigned char* text, int length, int at) {
        return at < length && (text[at] & 0xC0) == 0x80;
    };
    // A shared prefix may end inside a multi-byte character, so the cut steps back until neither
    // text has a continuation byte there. Example: "а" (D0 B0) and "б" (D0 B1) share one byte, but
    // B0 continues a character. So common drops to 0 and both code points are decoded whole.
    while (common > 0 && (continues(a, n1, common) || continues(b, n2, common)))
        --common;
    a += common;
    b += common;
    while (a < aEnd && b < bEnd) {
        // Fast path when both bytes are ASCII: A–Z is folded and the bytes are compared directly.
        // A mix of ASCII and non-ASCII bytes falls to the code-point path below.
        if (*a < 0x80 && *b < 0x80) {
            unsigned char ca = *a++, cb = *b++;
            if (ca == cb)
                continue;
            ca = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
            cb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
            if (ca != cb)
                return ca < cb ? -1 : 1;
            continue;
        }
        // Code points that still differ after folding are ordered by sortWeight rather than by raw
        // value, which is what places ё.
        char32_t ca = foldCase(nextCodePoint(a, aEnd));
        char32_t cb = foldCase(nextCodePoint(b, bEnd));
        if (ca != cb)
            return sortWeight(ca, codePointYo) < sortWeight(cb, codePointYo) ? -1 : 1;
    }
    // When one text runs out first and everything so far was equal, the longer text sorts after,
    // so "ab" < "abc".
    if (a < aEnd)
        return 1;
    return b < bEnd ? -1 : 0;
}

std::u32string foldedCodePoints(const unsigned char* text, int length) {
    std::u32string result;
    // The byte length bounds the code-point count, since every code point takes at least one byte.
    result.reserve(length);
    const unsigned char* end = text + length;
    while (text < end)
        result.push_back(foldCase(nextCodePoint(text, end)));
    return result;
}

// One element of a LIKE pattern at `p`: returns whether `c` matches and
// moves `p` past the element.
bool matchOne(const std::u32string& pattern, size_t& p, char32_t c) {
    // Precondition: p < pattern.size(). The pattern and the character are already case-folded, so
    // a literal matches regardless of case.
    if (pattern[p] == U'_') {
        ++p;
        return true;
    }
    if (pattern[p] != U'[') {
        return pattern[p++] == c;
    }
    // The search for ']' starts two past '[', so a ']' right after '[' is a class member. With no
    // closing ']', the '[' is matched as an ordinary character.
    size_t close = pattern.find(U']', p + 2);
    if (close == std::u32string::npos)
        return pattern[p++] == c;
    size_t i = p + 1;
    bool negate = pattern[i] == U'!';
    if (negate)
        ++i;
    bool found = false;
    for (; i < close; ++i) {
        // A member followed by '-' and another member before ']' is a range, compared by folded
        // code point. For "[!0-9]" and 'x', negate is set and 'x' is outside '0'..'9'. So found
        // stays false and the element matches.
        if (i + 2 < close && pattern[i + 1] == U'-') {
            found = found || (c >= pattern[i] && c <= pattern[i + 2]);
            i += 2;
        } else {
            found = found || c == pattern[i];
        }
    }
    // The whole bracket group is consumed even when a member matched early.
    p = close + 1;
    return found != negate;
}

// Matches iteratively, backtracking only to the latest '%'. On a mismatch the pattern resumes just
// after that '%', and the '%' absorbs one more character of text. Example, "%b" against "abb": 'b'
// fails on 'a', so the star absorbs 'a' and 'b' matches. The pattern then ends with text left, so
// the star absorbs one more and the last 'b' matches, giving true.
bool likeMatch(const std::u32string& pattern, const std::u32string& text) {
    size_t p = 0, t = 0;
    size_t starP = std::u32string::npos, starT = 0;
    while (t < text.size()) {
        // starP is where to resume in the pattern and starT marks the text the '%' has absorbed so
        // far. A later '%' replaces the earlier one.
        if (p < pattern.size() && pattern[p] == U'%') {
            starP = ++p;
            starT = t;
            continue;
        }
        size_t next = p;
        if (p < pattern.size() && matchOne(pattern, next, text[t])) {
            p = next;
            ++t;
            continue;
        }
        // Without an earlier '%', a mismatch is final.
        if (starP == std::u32string::npos)
            return false;
        p = starP;
        t = ++starT;
    }
    // Trailing '%' signs match the empty rest of the text, so "ab%" matches "ab".
    while (p < pattern.size() && pattern[p] == U'%')
        ++p;
    return p == pattern.size();
}

// ---- helpers --------------------------------------------------------------

bool anyNull(int argc, sqlite3_value** argv) {
    // Only the first argc arguments are checked. Callers pass fewer than the real count so that
    // optional trailing arguments may be NULL.
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

QString valueText(sqlite3_value* value) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                             sqlite3_value_bytes(value));
}

void resultText(sqlite3_context* ctx, const QString& text) {
    QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the local UTF-8 buffer is freed on
    // return.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void typeMismatch(sqlite3_context* ctx) {
    sqlite3_result_error(ctx, "Несоответствие типов данных в выражении", -1);
}

// Reads a whole text as a number, taking either a comma or a dot as the decimal separator: " 3,5 "
// gives 3.5. Any other character makes it fail. For example, "1,234.5" becomes "1.234.5" and
// yields nothing.
std::optional<double> parseNumber(QString text) {
    text = text.trimmed();
    text.replace(u',', u'.');
    bool ok = false;
    double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Integers and floats are read as double and text is parsed. NULL and blobs yield no number.
std::optional<double> numberOf(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_TEXT:
        return parseNumber(valueText(value));
    default:
        return std::nullopt;
    }
}

// Text in the stored form is used directly. Other text goes through parseDateText and then back
// through the stored form. Numbers are taken as day numbers.
std::optional<QDateTime> dateOf(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_TEXT: {
        std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                              sqlite3_value_bytes(value));
        QDateTime stored = dateTimeFromStored(text);
        // A valid stored parse is accepted only when the text is 10 or 19 bytes long. Any other
        // length is reparsed as free date text.
        if (stored.isValid() && (text.size() == 19 || text.size() == 10))
            return stored;
        std::optional<QString> parsed = parseDateText(valueText(value));
        if (!parsed)
            return std::nullopt;
        return dateTimeFromStored(parsed->toStdString());
    }
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        QString stored = storedFromDayNumber(sqlite3_value_double(value));
        return dateTimeFromStored(stored.toStdString());
    }
    default:
        return std::nullopt;
    }
}

void resultDate(sqlite3_context* ctx, const QDateTime& value) {
    // An invalid date time becomes the type-mismatch error instead of text.
    if (!value.isValid()) {
        typeMismatch(ctx);
        return;
    }
    resultText(ctx, storedDate(value));
}

// std::nearbyint rounds in the current floating-point mode, which by default sends halves to the
// even neighbour. So 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
double bankersRound(double value) {
    return std::nearbyint(value);
}

// Numbers as Jet's CStr writes them: up to 15 significant digits, no trailing
// zeros, the current locale's decimal separator.
QString jetNumberText(double value) {
    // Fifteen significant digits hide binary noise, so 0.1 prints as "0.1". The 'g' form drops
    // trailing zeros and a bare point.
    QString text = QString::number(value, 'g', 15);
    // Exponent forms such as "1.5e+20" keep their '.'. Only plain forms get the locale's
    // separator, so 2.5 becomes "2,5" under a decimal-comma locale.
    if (text.contains(u'e'))
        return text;
    return text.replace(u'.', QLocale().decimalPoint());
}

// ---- scalar functions -----------------------------------------------------

void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // SQLite passes the pattern first and the tested text second. Registering "like" replaces the
    // built-in LIKE operator for this connection. Only two arguments are used, so the ESCAPE
    // argument of the three-argument form has no effect. Both sides are folded, which makes the
    // match ignore case.
    if (anyNull(2, argv))
        return;
    std::u32string pattern =
        foldedCodePoints(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]));
    std::u32string text =
        foldedCodePoints(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]));
    (void)argc;
    sqlite3_result_int(ctx, likeMatch(pattern, text) ? 1 : 0);
}

void toDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Normalises any accepted date input into the stored text form.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    std::optional<QDateTime> value = dateOf(argv[0]);
    if (!value)
        return typeMismatch(ctx);
    resultDate(ctx, *value);
}

void dateValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    std::optional<QDateTime> value = dateOf(argv[0]);
    if (!value)
        return typeMismatch(ctx);
    // Keeps only the calendar date, with the time set to midnight.
    resultDate(ctx, storedDateTime(value->date(), QTime(0, 0)));
}

void days(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    std::optional<QDateTime> value = dateOf(argv[0]);
    if (!value)
        return typeMismatch(ctx);
    std::optional<double> number = dayNumberFromStored(storedDate(*value).toStdString());
    sqlite3_result_double(ctx, *number);
}

void dateFromDays(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    // The argument is read with SQLite's own conversion to double, without the decimal-comma
    // handling of numberOf.
    resultText(ctx, storedFromDayNumber(sqlite3_value_double(argv[0])));
}

// Always returns a double, so 7 / 2 gives 3.5. A zero divisor raises an error, where SQLite's own
// '/' would give NULL. Text operands go through numberOf, so "7,5" counts as 7.5.
void divide(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(2, argv))
        return;
    std::optional<double> a = numberOf(argv[0]), b = numberOf(argv[1]);
    if (!a || !b)
        return typeMismatch(ctx);
    if (*b == 0.0) {
        sqlite3_result_error(ctx, "Деление на ноль", -1);
        return;
    }
    sqlite3_result_double(ctx, *a / *b);
}

// "\" and MOD round both operands to whole numbers first.
void integerOperation(sqlite3_context* ctx, sqlite3_value** argv, bool modulo) {
    if (anyNull(2, argv))
        return;
    std::optional<double> a = numberOf(argv[0]), b = numberOf(argv[1]);
    if (!a || !b)
        return typeMismatch(ctx);
    auto x = static_cast<sqlite3_int64>(bankersRound(*a));
    auto y = static_cast<sqlite3_int64>(bankersRound(*b));
    if (y == 0) {
        sqlite3_result_error(ctx, "Деление на ноль", -1);
        return;
    }
    sqlite3_result_int64(ctx, modulo ? x % y : x / y);
}

void integerDivide(sqlite3_context* ctx, int, sqlite3_value** argv) {
    integerOperation(ctx, argv, false);
}
void modulo(sqlite3_context* ctx, int, sqlite3_value** argv) {
    integerOperation(ctx, argv, true);
}

void power(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(2, argv))
        return;
    std::optional<double> a = numberOf(argv[0]), b = numberOf(argv[1]);
    if (!a || !b)
        return typeMismatch(ctx);
    sqlite3_result_double(ctx, std::pow(*a, *b));
}

void bitwise(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(3, argv))
        return;
    // The first argument names the operation, and any name other than XOR, EQV, IMP or AND gives
    // OR. Operands use SQLite's own integer conversion. With Jet's -1 for true, IMP of 0 and 0
    // gives ~0 | 0 = -1.
    std::string_view op(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    sqlite3_int64 a = sqlite3_value_int64(argv[1]), b = sqlite3_value_int64(argv[2]);
    sqlite3_int64 result = op == "XOR"   ? (a ^ b)
                           : op == "EQV" ? ~(a ^ b)
                           : op == "IMP" ? (~a | b)
                           : op == "AND" ? (a & b)
                                         : (a | b);
    sqlite3_result_int64(ctx, result);
}

void concat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Follows Jet's '&': NULL arguments are skipped. The result is NULL only when every argument
    // is NULL or none is given. Example: (NULL, 'a', 1.5) gives "a1,5" under a decimal-comma
    // locale. Floats go through jetNumberText; integers, text and blobs append SQLite's text form.
    bool allNull = true;
    QByteArray result;
    for (int i = 0; i < argc; ++i) {
        switch (sqlite3_value_type(argv[i])) {
        case SQLITE_NULL:
            continue;
        case SQLITE_FLOAT:
            result += jetNumberText(sqlite3_value_double(argv[i])).toUtf8();
            break;
        default:
            result.append(reinterpret_cast<const char*>(sqlite3_value_text(argv[i])),
                          sqlite3_value_bytes(argv[i]));
        }
        allNull = false;
    }
    if (!allNull)
        sqlite3_result_text(ctx, result.constData(), int(result.size()), SQLITE_TRANSIENT);
}

void cint(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Integers pass through unchanged. Other values go through numberOf and are rounded half to
    // even, so "2,5" gives 2 and 3.5 gives 4.
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER:
        sqlite3_result_value(ctx, argv[0]);
        return;
    default: {
        std::optional<double> value = numberOf(argv[0]);
        if (!value)
            return typeMismatch(ctx);
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(bankersRound(*value)));
    }
    }
}

void cdbl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    std::optional<double> value = numberOf(argv[0]);
    if (!value)
        return typeMismatch(ctx);
    sqlite3_result_double(ctx, *value);
}

void cstr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Floats use jetNumberText. Integers, text and blobs come back as SQLite's text form of the
    // value.
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return;
    case SQLITE_FLOAT:
        resultText(ctx, jetNumberText(sqlite3_value_double(argv[0])));
        return;
    default:
        sqlite3_result_text(ctx, reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                            sqlite3_value_bytes(argv[0]), SQLITE_TRANSIENT);
    }
}

void cstrBool(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    // Any non-zero integer, including Jet's -1, reads as "True". The literals are static, so
    // SQLite needn't copy them.
    sqlite3_result_text(ctx, sqlite3_value_int64(argv[0]) != 0 ? "True" : "False", -1,
                        SQLITE_STATIC);
}

void isNumeric(sqlite3_context* ctx, int, sqlite3_value** argv) {
    int type = sqlite3_value_type(argv[0]);
    bool numeric = type == SQLITE_INTEGER || type == SQLITE_FLOAT ||
                   (type == SQLITE_TEXT && parseNumber(valueText(argv[0])));
    // Uses Jet's Boolean convention of -1 for true and 0 for false. NULL and blobs give 0.
    sqlite3_result_int(ctx, numeric ? -1 : 0);
}

void isDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Only text is tested, so a number gives 0 even though dateOf would accept it as a day number.
    bool date = sqlite3_value_type(argv[0]) == SQLITE_TEXT && dateOf(argv[0]).has_value();
    sqlite3_result_int(ctx, date ? -1 : 0);
}

// Val reads the leading number of a text, skipping blanks.
void val(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    QString text = valueText(argv[0]);
    text.remove(u' ');
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+'))
        ++end;
    while (end < text.size() && (text[end].isDigit() || text[end] == u'.'))
        ++end;
    sqlite3_result_double(ctx, text.left(end).toDouble());
}

void right(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(2, argv))
        return;
    QString text = valueText(argv[0]);
    // A negative count is clamped to 0, and a count past the length returns the whole text. Counts
    // are in UTF-16 units.
    resultText(ctx, text.right(std::max<sqlite3_int64>(0, sqlite3_value_int64(argv[1]))));
}

void upper(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        resultText(ctx, valueText(argv[0]).toUpper());
}

void lower(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        resultText(ctx, valueText(argv[0]).toLower());
}

// InStr([start,] text, sought [, compare]); text compare ignores case.
void instr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // With three or more arguments, a first argument that isn't text is the start position and
    // shifts the others by one. Example InStr(3, "abcabc", "c"): searching from index 2 finds 2,
    // so the result is 3. Not found gives indexOf -1, so the result is 0.
    int first = 0;
    qsizetype start = 1;
    if (argc >= 3 && sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        start = sqlite3_value_int64(argv[0]);
        first = 1;
    }
    if (anyNull(2, argv + first))
        return;
    // A compare argument of 0 selects a case-sensitive search. Any other value, or no compare
    // argument, ignores case.
    bool binary = argc > first + 2 && sqlite3_value_int(argv[first + 2]) == 0;
    QString text = valueText(argv[first]);
    QString sought = valueText(argv[first + 1]);
    qsizetype at = text.indexOf(sought, std::max<qsizetype>(0, start - 1),
                                binary ? Qt::CaseSensitive : Qt::CaseInsensitive);
    sqlite3_result_int64(ctx, at + 1);
}

void space(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        resultText(ctx, QString(std::max<int>(0, sqlite3_value_int(argv[0])), u' '));
}

void repeatChar(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(2, argv))
        return;
    QString given = valueText(argv[1]);
    // The character is either a code given as a number or the first character of a text. An empty
    // text falls back to a space.
    QChar c = sqlite3_value_type(argv[1]) != SQLITE_TEXT ? QChar(sqlite3_value_int(argv[1]))
              : given.isEmpty()                          ? QChar(u' ')
                                                         : given[0];
    resultText(ctx, QString(std::max<int>(0, sqlite3_value_int(argv[0])), c));
}

void roundingFunction(sqlite3_context* ctx, sqlite3_value* arg, double (*round)(double)) {
    // Integers come back unchanged and keep their type. Other values go through numberOf and
    // round, giving a double.
    switch (sqlite3_value_type(arg)) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER:
        sqlite3_result_value(ctx, arg);
        return;
    default: {
        std::optional<double> value = numberOf(arg);
        if (!value)
            return typeMismatch(ctx);
        sqlite3_result_double(ctx, round(*value));
    }
    }
}

void intFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Int floors and Fix truncates, so -2.5 gives -3 from Int and -2 from Fix.
    roundingFunction(ctx, argv[0], [](double v) { return std::floor(v); });
}
void fixFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    roundingFunction(ctx, argv[0], [](double v) { return std::trunc(v); });
}

void sgn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::optional<double> value = numberOf(argv[0]);
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    if (!value)
        return typeMismatch(ctx);
    sqlite3_result_int(ctx, *value > 0 ? 1 : (*value < 0 ? -1 : 0));
}

// Round uses banker's rounding, as Jet does.
void roundFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv))
        return;
    std::optional<double> value = numberOf(argv[0]);
    if (!value)
        return typeMismatch(ctx);
    // Places default to 0. A negative count rounds to tens, hundreds and so on: Round(1234.5, -1)
    // scales to 123.45 and gives 1230.
    int places = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    double scale = std::pow(10.0, places);
    // Only an exact half after scaling goes to half-even rounding. Round(2.5) gives 2, and
    // Round(0.125, 2) scales to 12.5 and gives 0.12. Every other value rounds to nearest with
    // std::round.
    double scaled = *value * scale;
    // Values such as 2.675 are stored a hair below their decimal form.
    double rounded =
        std::fabs(scaled - std::trunc(scaled)) == 0.5 ? bankersRound(scaled) : std::round(scaled);
    // An integer with no places is returned unchanged, so it stays an integer. Every other case
    // returns a double.
    if (places == 0 && sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        sqlite3_result_value(ctx, argv[0]);
    else
        sqlite3_result_double(ctx, rounded / scale);
}

void sqr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    std::optional<double> value = numberOf(argv[0]);
    // A negative number raises the type-mismatch error.
    if (!value || *value < 0)
        return typeMismatch(ctx);
    sqlite3_result_double(ctx, std::sqrt(*value));
}

// ---- dates ------------------------------------------------------------------

QString intervalOf(sqlite3_value* value) {
    // Interval names are matched in lower case, so "YYYY" and "yyyy" are the same.
    return valueText(value).toLower();
}

int weekdayOf(const QDate& date, int firstDay) {
    // QDate numbers Monday 1 to Sunday 7, and the modulo moves Sunday to 1 and Monday to 2.
    // firstDay, with 1 for Sunday, then shifts the count. For example, a Monday with firstDay 2
    // gives (2 - 2 + 7) % 7 + 1 = 1. firstDay must be 1 to 7.
    int sundayBased = date.dayOfWeek() % 7 + 1; // Sunday = 1
    return (sundayBased - firstDay + 7) % 7 + 1;
}

void datePart(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(2, argv))
        return;
    std::optional<QDateTime> value = dateOf(argv[1]);
    if (!value)
        return typeMismatch(ctx);
    QString part = intervalOf(argv[0]);
    // The first day of the week defaults to 1, Sunday, when absent or NULL.
    int firstDay =
        argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL ? sqlite3_value_int(argv[2]) : 1;
    QDate d = value->date();
    QTime t = value->time();
    // For "ww", weekdayOf of January 1 says how far into its week the year starts. If January 1 is
    // a Wednesday under firstDay 1, that value is 4. Saturday January 4 then gives (4 + 4 - 2) / 7
    // + 1 = 1, and Sunday January 5 gives (5 + 4 - 2) / 7 + 1 = 2.
    int result;
    if (part == u"yyyy")
        result = d.year();
    else if (part == u"q")
        result = (d.month() - 1) / 3 + 1;
    else if (part == u"m")
        result = d.month();
    else if (part == u"y")
        result = d.dayOfYear();
    else if (part == u"d")
        result = d.day();
    else if (part == u"w")
        result = weekdayOf(d, firstDay);
    else if (part == u"ww")
        result = (d.dayOfYear() + weekdayOf(QDate(d.year(), 1, 1), firstDay) - 2) / 7 + 1;
    else if (part == u"h")
        result = t.hour();
    else if (part == u"n")
        result = t.minute();
    else if (part == u"s")
        result = t.second();
    else
        return sqlite3_result_error(ctx, "Недопустимый интервал даты", -1);
    sqlite3_result_int(ctx, result);
}

void weekday(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    std::optional<QDateTime> value = dateOf(argv[0]);
    if (!value)
        return typeMismatch(ctx);
    int firstDay = argc > 1 ? sqlite3_value_int(argv[1]) : 1;
    // A firstDay of 0 is taken as 1, Sunday.
    sqlite3_result_int(ctx, weekdayOf(value->date(), firstDay == 0 ? 1 : firstDay));
}

void dateAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(3, argv))
        return;
    std::optional<QDateTime> value = dateOf(argv[2]);
    std::optional<double> amount = numberOf(argv[1]);
    if (!value || !amount)
        return typeMismatch(ctx);
    QString part = intervalOf(argv[0]);
    // The amount is rounded half to even first, so adding 2.5 days adds 2. The intervals "y", "d"
    // and "w" all add days. Month steps use QDateTime month arithmetic, which clamps the day, so
    // January 31 plus one month is the last day of February.
    auto n = static_cast<qint64>(bankersRound(*amount));
    QDateTime result;
    if (part == u"yyyy")
        result = value->addYears(int(n));
    else if (part == u"q")
        result = value->addMonths(int(n * 3));
    else if (part == u"m")
        result = value->addMonths(int(n));
    else if (part == u"y" || part == u"d" || part == u"w")
        result = value->addDays(n);
    else if (part == u"ww")
        result = value->addDays(n * 7);
    else if (part == u"h")
        result = value->addSecs(n * 3600);
    else if (part == u"n")
        result = value->addSecs(n * 60);
    else if (part == u"s")
        result = value->addSecs(n);
    else
        return sqlite3_result_error(ctx, "Недопустимый интервал даты", -1);
    resultDate(ctx, result);
}

// Counts seconds from midnight of 1899-12-30. Earlier dates give negative counts, and milliseconds
// are dropped.
qint64 secondsSinceDayZero(const QDateTime& value) {
    return QDate(1899, 12, 30).daysTo(value.date()) * 86400LL +
           value.time().msecsSinceStartOfDay() / 1000;
}

// DateDiff counts the interval boundaries crossed between the two dates.
void dateDiff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(3, argv))
        return;
    // The result is the second date minus the first, so it is negative when the second is earlier.
    std::optional<QDateTime> a = dateOf(argv[1]), b = dateOf(argv[2]);
    if (!a || !b)
        return typeMismatch(ctx);
    QString part = intervalOf(argv[0]);
    QDate da = a->date(), db = b->date();
    qint64 result;
    // Calendar units count boundaries crossed, not time elapsed. December 31 to January 1 of the
    // next year is 1 for "yyyy", "q" and "m".
    if (part == u"yyyy")
        result = db.year() - da.year();
    else if (part == u"q")
        result = (db.year() * 4 + (db.month() - 1) / 3) - (da.year() * 4 + (da.month() - 1) / 3);
    else if (part == u"m")
        result = (db.year() * 12 + db.month()) - (da.year() * 12 + da.month());
    else if (part == u"y" || part == u"d")
        result = da.daysTo(db);
    else if (part == u"w")
        result = da.daysTo(db) / 7;
    else if (part == u"ww") {
        // "w" counts whole seven-day spans, truncated. "ww" moves each date back to the start of
        // its week under firstDay and counts the weeks between those starts. So Saturday to the
        // next Sunday, with firstDay 1, is 0 for "w" and 1 for "ww".
        int firstDay =
            argc > 3 && sqlite3_value_type(argv[3]) != SQLITE_NULL ? sqlite3_value_int(argv[3]) : 1;
        QDate wa = da.addDays(1 - weekdayOf(da, firstDay));
        QDate wb = db.addDays(1 - weekdayOf(db, firstDay));
        result = wa.daysTo(wb) / 7;
    } else {
        qint64 unit = part == u"h" ? 3600 : part == u"n" ? 60 : part == u"s" ? 1 : 0;
        if (unit == 0)
            return sqlite3_result_error(ctx, "Недопустимый интервал даты", -1);
        // Both moments are floored to the unit before subtracting, so 10:59:59 to 11:00:00 is 1
        // hour. Floor division keeps this true before day zero, where plain division would
        // truncate toward zero: floorDiv(-1, 60) is -((1 + 59) / 60) = -1.
        auto floorDiv = [](qint64 x, qint64 y) { return x >= 0 ? x / y : -((-x + y - 1) / y); };
        result = floorDiv(secondsSinceDayZero(*b), unit) - floorDiv(secondsSinceDayZero(*a), unit);
    }
    sqlite3_result_int64(ctx, result);
}

void dateSerial(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(3, argv))
        return;
    int year = sqlite3_value_int(argv[0]);
    // Two-digit years 0 to 29 map to 2000–2029, and 30 to 99 map to 1930–1999.
    if (year < 100)
        year += year < 30 ? 2000 : 1900;
    // Month and day are applied as offsets from January 1, so out-of-range values roll over. For
    // example, DateSerial(2024, 14, 0) adds 13 months to reach 2025-02-01, then -1 day, giving
    // 2025-01-31.
    QDate date = QDate(year, 1, 1)
                     .addMonths(sqlite3_value_int(argv[1]) - 1)
                     .addDays(sqlite3_value_int(argv[2]) - 1);
    resultDate(ctx, storedDateTime(date, QTime(0, 0)));
}

void timeSerial(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(3, argv))
        return;
    // Hours, minutes and seconds may exceed their ranges or be negative. The total is added to
    // midnight of 1899-12-30, so 25:00:00 becomes 1899-12-31 01:00.
    qint64 seconds = sqlite3_value_int64(argv[0]) * 3600 + sqlite3_value_int64(argv[1]) * 60 +
                     sqlite3_value_int64(argv[2]);
    resultDate(ctx, storedDateTime(QDate(1899, 12, 30), QTime(0, 0)).addSecs(seconds));
}

// ---- FORMAT -----------------------------------------------------------------

QString formatDate(const QDateTime& value, const QString& format) {
    // Named formats are checked first, ignoring case, and any other text is a custom pattern.
    // "General Date" omits the time when it is exactly midnight.
    QString lower = format.toLower();
    QLocale locale;
    if (lower.isEmpty() || lower == u"general date")
        return value.time() == QTime(0, 0) ? value.toString(QStringLiteral("dd.MM.yyyy"))
                                           : value.toString(QStringLiteral("dd.MM.yyyy H:mm:ss"));
    if (lower == u"short date")
        return value.toString(QStringLiteral("dd.MM.yyyy"));
    if (lower == u"long date")
        return locale.toString(value.date(), QLocale::LongFormat);
    if (lower == u"short time")
        return value.toString(QStringLiteral("HH:mm"));
    if (lower == u"long time")
        return value.toString(QStringLiteral("H:mm:ss"));
    QString out;
    bool afterHour = false;
    // The pattern is read in runs of one repeated character, ignoring case, so "dd.MM.yyyy" yields
    // dd, ., MM, ., yyyy. The run length picks the form. Characters with no case such as
    // punctuation are copied unchanged.
    for (qsizetype i = 0; i < format.size();) {
        QChar c = format[i].toLower();
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run].toLower() == c)
            ++run;
        QDate d = value.date();
        QTime t = value.time();
        auto padded = [](int v, qsizetype width) {
            return QString::number(v).rightJustified(width, u'0');
        };
        switch (c.unicode()) {
        case 'y':
            // A run of one or two gives the last two digits of the year; three or more give the
            // full year.
            out += run >= 3 ? QString::number(d.year()) : padded(d.year() % 100, 2);
            break;
        case 'm':
            // An "m" run of one or two right after an hour run, with only non-letters between,
            // means minutes, as in "h:mm". Four or more m's give the standalone month name and
            // three the short name.
            if (afterHour && run <= 2)
                out += padded(t.minute(), run);
            else if (run >= 4)
                out += locale.standaloneMonthName(d.month());
            else if (run == 3)
                out += locale.monthName(d.month(), QLocale::ShortFormat);
            else
                out += padded(d.month(), run);
            break;
        case 'd':
            // Three d's give the short day name and four or more the full name. Shorter runs give
            // the zero-padded day, so "d" gives 5 and "dd" gives 05.
            out += run >= 4   ? locale.dayName(d.dayOfWeek())
                   : run == 3 ? locale.dayName(d.dayOfWeek(), QLocale::ShortFormat)
                              : padded(d.day(), run);
            break;
        case 'h':
            // Hours, minutes and seconds pad to at most two digits, however long the run.
            out += padded(t.hour(), std::min<qsizetype>(run, 2));
            break;
        case 'n':
            out += padded(t.minute(), std::min<qsizetype>(run, 2));
            break;
        case 's':
            out += padded(t.second(), std::min<qsizetype>(run, 2));
            break;
        case 'q':
            out += QString::number((d.month() - 1) / 3 + 1);
            break;
        default:
            out += format.mid(i, run);
        }
        // The flag is updated after the switch, so it affects the run that follows an hour run.
        // Any other letter clears it, while punctuation and digits leave it.
        if (c == u'h')
            afterHour = true;
        else if (c.isLetter())
            afterHour = false;
        i += run;
    }
    return out;
}

QString formatNumber(double value, const QString& format) {
    QString lower = format.toLower();
    QLocale locale;
    // Only three things are taken from a format: the decimal count, grouping, and a percent sign.
    // The other characters of a custom format don't appear in the result.
    if (lower.isEmpty() || lower == u"general number")
        return jetNumberText(value);
    int decimals = 0;
    bool grouped = false;
    bool percent = false;
    // "Fixed" has two decimals without grouping. "Standard", "Currency" and "Percent" have two
    // decimals with grouping, and "Percent" also scales by 100.
    if (lower == u"fixed" || lower == u"standard" || lower == u"currency" || lower == u"percent") {
        decimals = 2;
        grouped = lower != u"fixed";
        percent = lower == u"percent";
    } else {
        // Decimals are the run of '0' or '#' right after the first '.'. "#,##0.00" gives 2
        // decimals and grouping, because its ',' comes before the point. So 1234.5 prints as
        // 1234.50 with the locale's group separator and decimal mark.
        qsizetype point = format.indexOf(u'.');
        if (point >= 0)
            while (point + 1 + decimals < format.size() &&
                   (format[point + 1 + decimals] == u'0' || format[point + 1 + decimals] == u'#'))
                ++decimals;
        grouped = format.contains(u',') && (point < 0 || format.indexOf(u',') < point);
        percent = format.contains(u'%');
    }
    // The percent scaling comes first, so 0.256 with "0.0%" gives 25.6 in the locale's form
    // followed by %.
    if (percent)
        value *= 100;
    QLocale numbers = locale;
    numbers.setNumberOptions(grouped ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
    QString text = numbers.toString(value, 'f', decimals);
    return percent ? text + u'%' : text;
}

void format(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The third argument says whether to treat the value as a date. A value dateOf can't read
    // falls through to number formatting, but text is never read as a number here. Anything left
    // is returned unchanged. A NULL format counts as empty, giving the general form.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    QString pattern = sqlite3_value_type(argv[1]) == SQLITE_NULL ? QString() : valueText(argv[1]);
    bool isDateValue = sqlite3_value_int(argv[2]) != 0;
    if (isDateValue) {
        std::optional<QDateTime> value = dateOf(argv[0]);
        if (value)
            return resultText(ctx, formatDate(*value, pattern));
    }
    std::optional<double> number =
        sqlite3_value_type(argv[0]) == SQLITE_TEXT ? std::optional<double>() : numberOf(argv[0]);
    if (number)
        return resultText(ctx, formatNumber(*number, pattern));
    sqlite3_result_value(ctx, argv[0]);
}

// ---- FIRST and LAST -----------------------------------------------------------

struct Kept {
    // The copy kept so far. It is null until the first row, since SQLite zero-fills a new
    // aggregate context.
    sqlite3_value* value;
};

// Shared step for First and Last: First keeps the first row's value, and Last replaces it on every
// row. The old copy is freed before the new one is made, and freeing a null pointer does nothing.
// If SQLite can't allocate the context, the row is skipped.
void keepValue(sqlite3_context* ctx, sqlite3_value* value, bool replace) {
    auto* kept = static_cast<Kept*>(sqlite3_aggregate_context(ctx, sizeof(Kept)));
    if (!kept)
        return;
    if (kept->value && !replace)
        return;
    sqlite3_value_free(kept->value);
    kept->value = sqlite3_value_dup(value);
}

void firstStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    keepValue(ctx, argv[0], false);
}
void lastStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    keepValue(ctx, argv[0], true);
}

void keptFinal(sqlite3_context* ctx) {
    // Asking with size 0 gives no context when no row was stepped, so an empty group gives NULL.
    // sqlite3_result_value copies the value, so the kept copy can be freed and the pointer
    // cleared.
    auto* kept = static_cast<Kept*>(sqlite3_aggregate_context(ctx, 0));
    if (!kept || !kept->value)
        return;
    sqlite3_result_value(ctx, kept->value);
    sqlite3_value_free(kept->value);
    kept->value = nullptr;
}

using Scalar = void (*)(sqlite3_context*, int, sqlite3_value**);

// argc -1 lets SQLite accept any number of arguments; such functions check the count themselves.
struct ScalarSpec {
    const char* name;
    int argc;
    Scalar function;
    bool deterministic;
};

// The two "like" entries cover LIKE with and without ESCAPE. Every entry except jet_format is
// marked deterministic, so SQLite may treat its result as depending only on its arguments.
const ScalarSpec scalars[] = {
    {"like", 2, likeFunction, true},
    {"like", 3, likeFunction, true},
    {"jet_to_date", 1, toDate, true},
    {"jet_date_value", 1, dateValue, true},
    {"jet_days", 1, days, true},
    {"jet_date_from_days", 1, dateFromDays, true},
    {"jet_divide", 2, divide, true},
    {"jet_intdiv", 2, integerDivide, true},
    {"jet_mod", 2, modulo, true},
    {"jet_power", 2, power, true},
    {"jet_bitwise", 3, bitwise, true},
    {"jet_concat", -1, concat, true},
    {"jet_cint", 1, cint, true},
    {"jet_cdbl", 1, cdbl, true},
    {"jet_cstr", 1, cstr, true},
    {"jet_cstr_bool", 1, cstrBool, true},
    {"jet_isnumeric", 1, isNumeric, true},
    {"jet_isdate", 1, isDate, true},
    {"jet_val", 1, val, true},
    {"jet_right", 2, right, true},
    {"jet_upper", 1, upper, true},
    {"jet_lower", 1, lower, true},
    {"jet_instr", -1, instr, true},
    {"jet_space", 1, space, true},
    {"jet_string", 2, repeatChar, true},
    {"jet_int", 1, intFunction, true},
    {"jet_fix", 1, fixFunction, true},
    {"jet_sgn", 1, sgn, true},
    {"jet_round", -1, roundFunction, true},
    {"jet_sqr", 1, sqr, true},
    {"jet_datepart", -1, datePart, true},
    {"jet_weekday", -1, weekday, true},
    {"jet_dateadd", 3, dateAdd, true},
    {"jet_datediff", -1, dateDiff, true},
    {"jet_dateserial", 3, dateSerial, true},
    {"jet_timeserial", 3, timeSerial, true},
    {"jet_format", 3, format, false},
};

} // namespace

// The flag pointer becomes the collation's user data, and compareText reads it on every
// comparison. So it must stay valid while the connection can use the collation. A null pointer
// means the alphabet order for ё.
void registerRuntime(sqlite3* db, const bool* codePointYo) {
    sqlite3_create_collation_v2(db, textCollation, SQLITE_UTF8, const_cast<bool*>(codePointYo),
                                compareText, nullptr);
    for (const ScalarSpec& spec : scalars) {
        int flags =
            SQLITE_UTF8 | SQLITE_INNOCUOUS | (spec.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, spec.name, spec.argc, flags, nullptr, spec.function, nullptr,
                                   nullptr, nullptr);
    }
    // First and Last are aggregates: they have no scalar callback, a step function per row, and
    // the shared keptFinal.
    sqlite3_create_function_v2(db, "jet_first", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, nullptr,
                               firstStep, keptFinal, nullptr);
    sqlite3_create_function_v2(db, "jet_last", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, nullptr,
                               lastStep, keptFinal, nullptr);
}

} // namespace jet
