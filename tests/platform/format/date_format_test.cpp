/*
 * Pins down how formatting patterns are read and how Russian short dates are parsed.
 * FormatDateTime treats specifiers without regard to case: m means minutes right after h and
 * months otherwise, and n always means minutes. Quoted text is copied as is, and c or an empty
 * pattern gives the date plus the time. ShortDateFormat, DateToStr and DateTimeToStr give the
 * dd.MM.yyyy form and drop a midnight time. TryStrToDate, StrToDate and StrToDateTime read that
 * form back, and the throwing versions raise EConvertError quoting the text.
 */
#include "platform/format/date_format.h"

#include <gtest/gtest.h>

namespace {

// Tuesday, 5 March 2024, 09:07:03.045.
const QDateTime Moment(QDate(2024, 3, 5), QTime(9, 7, 3, 45));

TEST(FormatDateTime, PatternsOfTheProgram) {
    const struct {
        const char* Format;
        QString Expected;
    } cases[] = {
        {"dd.mm.yyyy", "05.03.2024"},
        {"dd.mm.yyyy hh:nn", "05.03.2024 09:07"},
        {"yyyy-mm-dd hh:nn:ss", "2024-03-05 09:07:03"},
        {"yyyy-mm-dd", "2024-03-05"},
        {"yyyy.mm.dd", "2024.03.05"},
        {"yyyymmdd", "20240305"},
        {"DD.MM.YYYY", "05.03.2024"},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(FormatDateTime(item.Format, Moment), item.Expected) << item.Format;
    }
}

// '/' prints as the date separator '.'. zzz pads the 45 ms to 045 while z leaves 45. t gives a
// short time and tt adds seconds. Day and month names are Russian, and a quote left open copies
// the rest of the pattern.
TEST(FormatDateTime, SpecifiersSeparatorsAndLiterals) {
    const struct {
        const char* Format;
        QString Expected;
    } cases[] = {
        {"d/m/yy", "5.3.24"},
        {"hh:mm", "09:07"},
        {"HH:MM:SS", "09:07:03"},
        {"h 'ч' mm", "9 ч 07"},
        {"mm", "03"},
        {"h:n:s.zzz", "9:7:3.045"},
        {"h:n:s.z", "9:7:3.45"},
        {"ddd, dddd", "Вт, вторник"},
        {"mmm mmmm", "мар Март"},
        {"ddddd", "05.03.2024"},
        {"t / tt", "9:07 . 9:07:03"},
        {"c", "05.03.2024 9:07:03"},
        {"", "05.03.2024 9:07:03"},
        {"'dd' \"mm\" dd", "dd mm 05"},
        {"yyyy г.", "2024 г."},
        {"dd-mm-yyyy 'unclosed", "05-03-2024 unclosed"},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(FormatDateTime(item.Format, Moment), item.Expected) << item.Format;
    }
}

// A plain date counts as midnight, so c shows only the date. Years under 1000 are padded to four
// digits, and an invalid date or time gives empty text.
TEST(FormatDateTime, DatesAloneAndInvalidValues) {
    EXPECT_EQ(FormatDateTime("c", QDate(2024, 3, 5)), "05.03.2024");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", QDate(999, 12, 31)), "0999-12-31 00:00:00");
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy", QDate()), "");
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy", QDateTime()), "");
}

// Reading accepts one-digit day and month, surrounding spaces, a two-digit year, and a missing
// year, which becomes the current one.
TEST(ShortDate, RussianFormAndItsReading) {
    EXPECT_EQ(ShortDateFormat(), "dd.MM.yyyy");
    EXPECT_EQ(DateToStr(QDate(2024, 3, 5)), "05.03.2024");
    EXPECT_EQ(DateTimeToStr(Moment), "05.03.2024 9:07:03");
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "05.03.2024");

    const int thisYear = QDate::currentDate().year();
    const struct {
        QString Text;
        QDate Expected;
    } cases[] = {
        {"05.03.2024", QDate(2024, 3, 5)},    {"5.3.2024", QDate(2024, 3, 5)},
        {" 29.02.2024 ", QDate(2024, 2, 29)}, {"05.03.24", QDate(2024, 3, 5)},
        {"05.03", QDate(thisYear, 3, 5)},     {"01.01.0999", QDate(999, 1, 1)},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(StrToDate(item.Text), item.Expected) << item.Text.toStdString();
    }
}

// Two-digit years fall within thisYear-50 to thisYear+49. In 2025, for example, "75" reads as 1975
// and "74" as 2074.
TEST(ShortDate, TwoDigitYearsStayWithinFiftyYearsOfToday) {
    const int thisYear = QDate::currentDate().year();
    const QString back = QString::number((thisYear - 50) % 100).rightJustified(2, u'0');
    const QString ahead = QString::number((thisYear + 49) % 100).rightJustified(2, u'0');
    EXPECT_EQ(StrToDate("01.01." + back).year(), thisYear - 50);
    EXPECT_EQ(StrToDate("01.01." + ahead).year(), thisYear + 49);
}

// Impossible days, other separators, extra parts, signs, five-digit years, day 0 and year 0 are
// all refused.
TEST(ShortDate, RefusesWhatIsNoDate) {
    const QString bad[] = {
        "",         "31.02.2024", "2024-03-05",  "05.13.2024", "aa.bb.cccc", "05.03.2024.1",
        "05..2024", "-5.03.2024", "05.03.20245", "00.03.2024", "05.03.0000"};
    for (const QString& text : bad) {
        EXPECT_FALSE(TryStrToDate(text)) << text.toStdString();
    }
    try {
        StrToDate("32.01.2024");
        FAIL() << "no error";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), "Значение \"32.01.2024\" не является датой");
    }
}

// The time may omit seconds, and a missing time means midnight. The round trip loses the 45 ms
// because DateTimeToStr prints no milliseconds.
TEST(ShortDate, DateAndTimeReading) {
    EXPECT_EQ(StrToDateTime("05.03.2024 9:07"), QDateTime(QDate(2024, 3, 5), QTime(9, 7)));
    EXPECT_EQ(StrToDateTime("05.03.2024 09:07:03"), QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)));
    EXPECT_EQ(StrToDateTime("05.03.2024"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(StrToDateTime(DateTimeToStr(Moment)), Moment.addMSecs(-45));
    for (const QString text :
         {"05.03.2024 25:00", "05.03.2024 9", "05.03.2024 9:07:03:01", "9:07", "05.03.2024 x"}) {
        EXPECT_FALSE(TryStrToDateTime(text)) << text.toStdString();
    }
    EXPECT_THROW(StrToDateTime("вчера"), EConvertError);
}

// The names are nominative and capitalised, and month numbers outside 1 to 12 give empty text.
TEST(LongMonthName, NominativeCapitalisedForHeadings) {
    const QString expected[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    for (int month = 1; month <= 12; ++month) {
        EXPECT_EQ(LongMonthName(month), expected[month - 1]);
    }
    EXPECT_EQ(LongMonthName(3) + " 2024 г.", "Март 2024 г.");
    EXPECT_EQ(LongMonthName(0), "");
    EXPECT_EQ(LongMonthName(13), "");
}

} // namespace
