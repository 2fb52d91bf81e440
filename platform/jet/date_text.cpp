/*
 * Converts between date text, the stored form "YYYY-MM-DD HH:MM:SS" and Jet day numbers counted
 * from 1899-12-30. parseDateText reads a date in ISO, dotted or slashed order with an optional
 * time (24-hour or AM/PM), or a time alone, and writes the result through storedText.
 * dateTimeFromStored reads the stored text back into a UTC QDateTime. dayNumberFromStored and
 * storedFromDayNumber go through that QDateTime to convert between stored text and fractional
 * days.
 */
#include "platform/jet/date_text.h"

#include <cmath>

namespace jet {
namespace {

// Day number 0, so 1900-01-01 is day 2.
const QDate dayZero(1899, 12, 30);

struct DateParts {
    // These defaults make a time given without a date fall on day zero.
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

// Reads at most maxDigits digits and advances at past them; returns false when no digit was read.
// For example, "2024" with maxDigits 2 reads 20 and stops before "24".
bool readInt(QStringView text, qsizetype& at, int& value, int maxDigits) {
    qsizetype start = at;
    value = 0;
    while (at < text.size() && text[at].isDigit() && at - start < maxDigits) {
        value = value * 10 + text[at].digitValue();
        ++at;
    }
    return at > start;
}

void skipSpaces(QStringView text, qsizetype& at) {
    while (at < text.size() && text[at].isSpace())
        ++at;
}

bool readTime(QStringView text, qsizetype& at, DateParts& parts) {
    if (!readInt(text, at, parts.hour, 2) || at >= text.size() || text[at] != u':')
        return false;
    ++at;
    if (!readInt(text, at, parts.minute, 2))
        return false;
    if (at < text.size() && text[at] == u':') {
        ++at;
        if (!readInt(text, at, parts.second, 2))
            return false;
    }
    skipSpaces(text, at);
    // 1 PM becomes 13 and 12 PM stays 12; below, 12 AM becomes 0.
    if (at + 1 < text.size() && text.mid(at, 2).compare(u"PM", Qt::CaseInsensitive) == 0) {
        if (parts.hour < 12)
            parts.hour += 12;
        at += 2;
    } else if (at + 1 < text.size() && text.mid(at, 2).compare(u"AM", Qt::CaseInsensitive) == 0) {
        if (parts.hour == 12)
            parts.hour = 0;
        at += 2;
    }
    // The range check runs after the AM/PM shift, so "13:00 PM" passes as 13 while "25:00" fails.
    return parts.hour < 24 && parts.minute < 60 && parts.second < 60;
}

// Reads "a<sep>b<sep>c" and assigns year, month and day by the separator:
// "-" is ISO, "." Russian, "/" US.
bool readDate(QStringView text, qsizetype& at, DateParts& parts) {
    int a = 0, b = 0, c = 0;
    if (!readInt(text, at, a, 4) || at >= text.size())
        return false;
    QChar sep = text[at];
    if (sep != u'-' && sep != u'.' && sep != u'/')
        return false;
    ++at;
    if (!readInt(text, at, b, 2) || at >= text.size() || text[at] != sep)
        return false;
    ++at;
    if (!readInt(text, at, c, 4))
        return false;
    // A first part above 31 can only be a year, so "2024/03/05" reads as year, month, day despite
    // the slash.
    if (sep == u'-' || a > 31) {
        parts.year = a, parts.month = b, parts.day = c;
    } else if (sep == u'.') {
        parts.day = a, parts.month = b, parts.year = c;
    } else {
        parts.month = a, parts.day = b, parts.year = c;
    }
    // Two-digit years pivot at 30: 29 becomes 2029 and 30 becomes 1930.
    if (parts.year < 100)
        parts.year += parts.year < 30 ? 2000 : 1900;
    return QDate::isValid(parts.year, parts.month, parts.day);
}

// "YYYY-MM-DD HH:MM:SS", digit by digit: every date literal of a statement
// passes here.
QString storedText(const DateParts& parts) {
    // Each field fills exactly its digit count from the right, so a value with more digits loses
    // its leading ones; the callers keep years within 1..9999.
    QString text(19, Qt::Uninitialized);
    QChar* at = text.data();
    auto put = [&at](int value, int digits, char16_t separator) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            at[i] = QChar(u'0' + value % 10);
        at += digits;
        if (separator)
            *at++ = QChar(separator);
    };
    put(parts.year, 4, u'-');
    put(parts.month, 2, u'-');
    put(parts.day, 2, u' ');
    put(parts.hour, 2, u':');
    put(parts.minute, 2, u':');
    put(parts.second, 2, 0);
    return text;
}

} // namespace

std::optional<QString> parseDateText(QStringView raw) {
    QStringView text = raw.trimmed();
    DateParts parts;
    qsizetype at = 0;
    qsizetype probe = 0;
    int dummy = 0;
    // Probes with its own cursor: one or two digits followed by ":" mean a time alone, so "10:30"
    // is not read as a date.
    bool timeOnly = readInt(text, probe, dummy, 2) && probe < text.size() && text[probe] == u':';
    if (!timeOnly) {
        if (!readDate(text, at, parts))
            return std::nullopt;
        skipSpaces(text, at);
        if (at < text.size() && (text[at] == u'T' || text[at] == u't'))
            ++at;
    }
    // A date without a time is accepted and stays at midnight.
    if (at < text.size() && !readTime(text, at, parts))
        return std::nullopt;
    skipSpaces(text, at);
    if (at != text.size())
        return std::nullopt;
    return storedText(parts);
}

QDateTime storedDateTime(QDate date, QTime time) {
    return QDateTime(date, time, Qt::UTC);
}

QString storedDate(const QDateTime& value) {
    QDate date = value.date();
    QTime time = value.time();
    if (date.year() < 1 || date.year() > 9999)
        return storedDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return storedText(
        {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()});
}

QDateTime dateTimeFromStored(std::string_view stored) {
    if (stored.size() < 10)
        return {};
    auto digits = [&](size_t at, size_t n) {
        int v = 0;
        for (size_t i = at; i < at + n; ++i) {
            // A non-digit or a position past the end yields -1, which makes the QDate or QTime
            // invalid.
            if (i >= stored.size() || stored[i] < '0' || stored[i] > '9')
                return -1;
            v = v * 10 + (stored[i] - '0');
        }
        return v;
    };
    QDate date(digits(0, 4), digits(5, 2), digits(8, 2));
    if (!date.isValid() || stored[4] != '-' || stored[7] != '-')
        return {};
    QTime time(0, 0);
    // The time is read only from full 19-character text; shorter text counts as midnight.
    if (stored.size() >= 19) {
        time = QTime(digits(11, 2), digits(14, 2), digits(17, 2));
        if (!time.isValid())
            return {};
    }
    return storedDateTime(date, time);
}

std::optional<double> dayNumberFromStored(std::string_view stored) {
    QDateTime value = dateTimeFromStored(stored);
    if (!value.isValid())
        return std::nullopt;
    // For example, 1899-12-29 12:00 gives days -1 and fraction 0.5, so the result is -1.5.
    double days = static_cast<double>(dayZero.daysTo(value.date()));
    double fraction = value.time().msecsSinceStartOfDay() / 86400000.0;
    // Jet counts the time of a date before day zero away from zero.
    return days < 0 ? days - fraction : days + fraction;
}

QString storedFromDayNumber(double days) {
    double whole = std::trunc(days);
    double fraction = std::fabs(days - whole);
    // Rounding to whole seconds can reach 86400; that carries one day away from zero, so 1.9999999
    // becomes day 2 at 00:00:00.
    qint64 seconds = std::llround(fraction * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += days < 0 ? -1 : 1;
    }
    QDateTime value =
        storedDateTime(dayZero.addDays(static_cast<qint64>(whole)), QTime(0, 0).addSecs(seconds));
    return storedDate(value);
}

} // namespace jet
