/*
 * Writes dates and times by patterns of the classic runtime and reads them back, all driven by a
 * TFormatSettings. TDateTimeWriter walks a pattern once: it copies quoted text, turns each run of
 * one letter into a field, and maps / and : to the settings' separators. The c, t and ddddd
 * specifiers recurse into the settings' own formats. Reading splits the text on the date separator
 * and takes the field order from the short date format. QDate and QTime validity then decide, so
 * "31.02.2024" gives no date. The throwing variants wrap the Try ones with a Russian message that
 * quotes the text as given.
 */
#include "platform/format/date_format.h"

#include "platform/format/quoted_text.h"

#include <QList>
#include <QStringView>
#include <QTime>

namespace {

// Two-digit years fall within this many years back from the current one.
constexpr int TwoDigitYearWindow = 50;
// Longest digit run ReadNumber accepts: enough for a four-digit year, and short enough that toInt
// cannot overflow.
constexpr int MaxNumberDigits = 4;

bool IsAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QString Number(int value, int width) {
    return QString::number(value).rightJustified(width, u'0');
}

// The number of characters from `index` on that repeat the letter there.
qsizetype RunLength(QStringView format, qsizetype index) {
    // Case is ignored, so "Dd" counts as one run of two.
    const QChar letter = format[index].toUpper();
    qsizetype end = index + 1;
    while (end < format.size() && format[end].toUpper() == letter) {
        ++end;
    }
    return end - index;
}

class TDateTimeWriter {
public:
    TDateTimeWriter(QDate date, QTime time, const TFormatSettings& settings)
        : date_(date), time_(time), settings_(settings) {}

    QString Write(QStringView format) const {
        QString text;
        // lastLetter survives separators and quoted text. In "hh:mm" the m run follows H and
        // becomes minutes (N); in "dd mm" it follows D and stays a month.
        QChar lastLetter;
        qsizetype index = 0;
        while (index < format.size()) {
            const QChar c = format[index];
            if (IsQuote(c)) {
                const TQuotedText quoted = ReadQuotedText(format, index);
                text += quoted.Text;
                index = quoted.End;
            } else if (IsAsciiLetter(c)) {
                QChar letter = c.toUpper();
                // C is always taken one letter at a time, so "cc" writes the whole date and time
                // twice.
                const qsizetype count = letter == u'C' ? 1 : RunLength(format, index);
                if (letter == u'M' && lastLetter == u'H') {
                    letter = u'N';
                }
                lastLetter = letter;
                text += Specifier(letter, int(count), format.mid(index, count));
                index += count;
            } else {
                text += Separator(c);
                ++index;
            }
        }
        return text;
    }

private:
    QString Separator(QChar c) const {
        if (c == u'/') {
            return settings_.DateSeparator;
        }
        return c == u':' ? settings_.TimeSeparator : c;
    }

    QString Specifier(QChar letter, int count, QStringView run) const {
        switch (letter.unicode()) {
        case u'C':
            return DateAndTime();
        case u'D':
            return Day(count);
        case u'M':
            return Month(count);
        case u'Y':
            // Two letters or fewer, "y" included, give the last two digits: 2024 gives "24". Three
            // or more give at least four digits, so 987 gives "0987".
            return count <= 2 ? Number(date_.year() % 100, 2) : Number(date_.year(), 4);
        case u'H':
            return Number(time_.hour(), count >= 2 ? 2 : 1);
        case u'N':
            return Number(time_.minute(), count >= 2 ? 2 : 1);
        case u'S':
            return Number(time_.second(), count >= 2 ? 2 : 1);
        case u'Z':
            // Only widths 1 and 3 exist: "zz" writes 7 ms as "7", and "zzz" writes "007".
            return Number(time_.msec(), count >= 3 ? 3 : 1);
        case u'T':
            // One t gives the short time format; any longer run gives the long one.
            return Write(count == 1 ? settings_.ShortTimeFormat : settings_.LongTimeFormat);
        default:
            // Letters without meaning are copied as written, keeping their case.
            return run.toString();
        }
    }

    QString Day(int count) const {
        switch (count) {
        case 1:
        case 2:
            return Number(date_.day(), count);
        case 3:
            // dayOfWeek runs from 1 (Monday) to 7, matching the Monday-first name arrays.
            return settings_.ShortDayNames[date_.dayOfWeek() - 1];
        case 4:
            return settings_.LongDayNames[date_.dayOfWeek() - 1];
        default:
            // Five or more d's write the whole short date by recursion.
            return Write(settings_.ShortDateFormat);
        }
    }

    QString Month(int count) const {
        switch (count) {
        case 1:
        case 2:
            return Number(date_.month(), count);
        case 3:
            return settings_.ShortMonthNames[date_.month() - 1];
        default:
            // Four or more m's give the long name.
            return settings_.LongMonthNames[date_.month() - 1];
        }
    }

    QString DateAndTime() const {
        const QString date = Write(settings_.ShortDateFormat);
        // Only exact midnight, down to the millisecond, drops the time; 00:00:00.001 still writes
        // it.
        return time_ == QTime(0, 0) ? date : date + u' ' + Write(settings_.LongTimeFormat);
    }

    QDate date_;
    QTime time_;
    const TFormatSettings& settings_;
};

// Digits only, no sign, no more than four.
std::optional<int> ReadNumber(QStringView text) {
    if (text.isEmpty() || text.size() > MaxNumberDigits) {
        return std::nullopt;
    }
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
    }
    // At most four digits, so the conversion cannot fail here.
    return text.toInt();
}

// The year within the window around the current one that ends in these two
// digits.
int YearOfTwoDigits(int twoDigits) {
    // The result lies in windowStart..windowStart+99. With windowStart 1974 the base is 1900: 80
    // gives 1980, and 24 gives 1924, which is below 1974 and becomes 2024.
    const int windowStart = QDate::currentDate().year() - TwoDigitYearWindow;
    const int year = windowStart / 100 * 100 + twoDigits;
    return year < windowStart ? year + 100 : year;
}

// The order of day, month and year in a date format, e.g. "DMY".
QString FieldOrder(const QString& dateFormat) {
    QString order;
    for (const QChar c : dateFormat) {
        const QChar field = c.toUpper();
        // Only the first occurrence of each letter counts: "dd.MM.yyyy" gives "DMY". A format that
        // lacks one of the three yields fewer letters, which TryStrToDate rejects.
        if ((field == u'D' || field == u'M' || field == u'Y') && !order.contains(field)) {
            order += field;
        }
    }
    return order;
}

std::optional<QTime> TryReadTime(QStringView text, const TFormatSettings& settings) {
    const QList<QStringView> parts = text.split(settings.TimeSeparator);
    // Accepts "9:07", where seconds are 0, or "09:07:03"; milliseconds or a fourth part are
    // refused.
    if (parts.size() != 2 && parts.size() != 3) {
        return std::nullopt;
    }
    const std::optional<int> hour = ReadNumber(parts[0]);
    const std::optional<int> minute = ReadNumber(parts[1]);
    const std::optional<int> second = parts.size() == 3 ? ReadNumber(parts[2]) : 0;
    if (!hour || !minute || !second) {
        return std::nullopt;
    }
    const QTime time(*hour, *minute, *second);
    // QTime's validity refuses values such as 24:00 or 9:60.
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

QString WriteDateTime(const QString& format, QDate date, QTime time,
                      const TFormatSettings& settings) {
    const TDateTimeWriter writer(date, time, settings);
    // An empty pattern means "c", the short date and, when not midnight, the long time.
    return writer.Write(format.isEmpty() ? QStringLiteral("c") : format);
}

} // namespace

QString FormatDateTime(const QString& format, const QDateTime& value,
                       const TFormatSettings& settings) {
    return value.isValid() ? WriteDateTime(format, value.date(), value.time(), settings)
                           : QString();
}

QString FormatDateTime(const QString& format, const QDate& value, const TFormatSettings& settings) {
    return value.isValid() ? WriteDateTime(format, value, QTime(0, 0), settings) : QString();
}

QString ShortDateFormat() {
    return RussianFormatSettings().ShortDateFormat;
}

QString DateToStr(const QDate& value, const TFormatSettings& settings) {
    return FormatDateTime(settings.ShortDateFormat, value, settings);
}

QString DateTimeToStr(const QDateTime& value, const TFormatSettings& settings) {
    return FormatDateTime(QStringLiteral("c"), value, settings);
}

std::optional<QDate> TryStrToDate(const QString& text, const TFormatSettings& settings) {
    // With two parts the Y field is skipped and the year stays the current one; one part or four
    // parts are refused.
    const QList<QStringView> parts = QStringView(text).trimmed().split(settings.DateSeparator);
    const QString order = FieldOrder(settings.ShortDateFormat);
    if (order.size() != 3 || (parts.size() != 2 && parts.size() != 3)) {
        return std::nullopt;
    }
    int day = 0;
    int month = 0;
    int year = QDate::currentDate().year();
    qsizetype partIndex = 0;
    for (const QChar field : order) {
        if (field == u'Y' && parts.size() == 2) {
            continue;
        }
        // partIndex walks the parts in order while the field order says what each one is. Skipping
        // Y keeps later fields on the right part: order "YMD" with "03.05" reads month 3 and day
        // 5.
        const QStringView part = parts[partIndex++];
        const std::optional<int> number = ReadNumber(part);
        if (!number) {
            return std::nullopt;
        }
        if (field == u'D') {
            day = *number;
        } else if (field == u'M') {
            month = *number;
        } else {
            // Up to two written digits, "7" or "07" included, go through the window. Three or four
            // are taken as written, so "024" is the year 24.
            year = part.size() <= 2 ? YearOfTwoDigits(*number) : *number;
        }
    }
    const QDate date(year, month, day);
    // The year check refuses a written year of 0, as in "05.03.0000".
    return date.isValid() && year >= 1 ? std::optional<QDate>(date) : std::nullopt;
}

QDate StrToDate(const QString& text, const TFormatSettings& settings) {
    const std::optional<QDate> date = TryStrToDate(text, settings);
    if (!date) {
        throw EConvertError(QStringLiteral("Значение \"%1\" не является датой").arg(text));
    }
    return *date;
}

std::optional<QDateTime> TryStrToDateTime(const QString& text, const TFormatSettings& settings) {
    const QString trimmed = text.trimmed();
    // The first space splits date from time. With no space, left(-1) gives the whole text and the
    // time is midnight; extra spaces before the time are trimmed.
    const qsizetype space = trimmed.indexOf(u' ');
    const std::optional<QDate> date = TryStrToDate(trimmed.left(space), settings);
    const std::optional<QTime> time =
        space < 0 ? QTime(0, 0)
                  : TryReadTime(QStringView(trimmed).mid(space + 1).trimmed(), settings);
    if (!date || !time) {
        return std::nullopt;
    }
    return QDateTime(*date, *time);
}

QDateTime StrToDateTime(const QString& text, const TFormatSettings& settings) {
    const std::optional<QDateTime> value = TryStrToDateTime(text, settings);
    if (!value) {
        throw EConvertError(
            QStringLiteral("Значение \"%1\" не является датой и временем").arg(text));
    }
    return *value;
}

QString LongMonthName(int month) {
    if (month < 1 || month > 12) {
        return {};
    }
    // The header documents the 1-based month numbers; the names array is 0-based.
    return RussianFormatSettings().LongMonthNames[month - 1];
}
