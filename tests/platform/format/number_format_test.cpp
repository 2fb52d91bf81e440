/*
 * Checks the Russian-default number helpers. FormatFloat applies pattern strings with sections,
 * grouping, quoted literals and exponents. FloatToStr writes the general form, and StrToFloat and
 * TryStrToFloat read text back into numbers. By default the decimal separator is a comma and
 * groups are split by a no-break space, while PointDecimalFormatSettings switches to a point. The
 * last test ties both directions together by parsing what the formatters wrote.
 */
#include "platform/format/number_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The Russian thousands separator, a no-break space.
const QString Nbsp = QString(QChar(0x00A0));

// One table row: the pattern, the input value and the exact expected text. Format stays a C string
// so it can be streamed straight into the failure message.
struct TFloatCase {
    const char* Format;
    double Value;
    QString Expected;
};

// Each row is run through FormatFloat with default settings. EXPECT_EQ does not stop the loop, so
// a failing row reports its own pattern and value and later rows are still checked.
void ExpectFormats(const std::initializer_list<TFloatCase>& cases) {
    for (const TFloatCase& item : cases) {
        EXPECT_EQ(FormatFloat(item.Format, item.Value), item.Expected)
            << item.Format << " " << item.Value;
    }
}

// 999.995 with two decimals carries through every digit to 1 000,00, so the carry must reach the
// integer part and open a new group. 0.1 + 0.2 prints as 0,3 because the value is rounded to ten
// places before the trailing optional digits are dropped.
TEST(FormatFloat, PatternsOfGridsAndReports) {
    ExpectFormats({
        {",0.00", 1234567.891, "1" + Nbsp + "234" + Nbsp + "567,89"},
        {",0.00", -1234.5, "-1" + Nbsp + "234,50"},
        {",0.00", 0, "0,00"},
        {",0.00", 999.995, "1" + Nbsp + "000,00"},
        {",0.00", 123456789012.34, "123" + Nbsp + "456" + Nbsp + "789" + Nbsp + "012,34"},
        {"0.00", 1234.5, "1234,50"},
        {",0", 1234.5, "1" + Nbsp + "235"},
        {",0", 999999.5, "1" + Nbsp + "000" + Nbsp + "000"},
        {",0", 1e15,
         "1" + Nbsp + "000" + Nbsp + "000" + Nbsp + "000" + Nbsp + "000" + Nbsp + "000"},
        {",0.####", 1.5, "1,5"},
        {",0.####", 12345.00004, "12" + Nbsp + "345"},
        {",0.####", 0.00005, "0,0001"},
        {",0.0000", 75.4, "75,4000"},
        {",0.########", 75.43214567, "75,43214567"},
        {",0.##########", 0.1 + 0.2, "0,3"},
        {",0.##########", 1.0 / 3, "0,3333333333"},
    });
}

// Rounding works on the decimal value, not the stored double. 2.675 and 1.005 are held slightly
// below their written value, yet they give 2,68 and 1,01. Halves go away from zero, so 2.5 gives 3
// and -0.5 gives -1, not the even neighbour.
TEST(FormatFloat, RoundsTheDecimalValueHalfAwayFromZero) {
    ExpectFormats({
        {"0.00", 2.675, "2,68"},
        {"0.00", -2.675, "-2,68"},
        {"0.00", 1.005, "1,01"},
        {"0.00", 1.004999, "1,00"},
        {"0", 0.5, "1"},
        {"0", 1.5, "2"},
        {"0", 2.5, "3"},
        {"0", -0.5, "-1"},
        {"0.0", 0.05, "0,1"},
        {"0.00", 9.999, "10,00"},
    });
}

// A negative value that rounds to zero is treated as zero and gets no minus. With a third section,
// -0.001 takes that zero section's text. With only two sections it takes the first section, not
// the parenthesised one.
TEST(FormatFloat, ValueRoundingToZeroShowsNoMinus) {
    ExpectFormats({
        {",0.00", -0.004, "0,00"},
        {"0", -0.4, "0"},
        {"0.00;(0.00);ноль", -0.001, "ноль"},
        {"0.00;(0.00)", -0.001, "0,00"},
    });
}

// Zeros in the integer part from the first "0" on are required digits; a
// comma anywhere groups thousands.
TEST(FormatFloat, CommaAfterZeroGroupsAndKeepsThreeDigits) {
    // 0,00 has three required digits and a comma that turns grouping on. So 5 becomes 005 and -7.5
    // rounds away from zero to -008. 0,000 needs four digits, so 5 becomes 0 005 with a group
    // separator.
    ExpectFormats({
        {"0,00", 5, "005"},
        {"0,00", 12345.6, "12" + Nbsp + "346"},
        {"0,00", -7.5, "-008"},
        {"0,00", 0, "000"},
        {"0,000", 5, "0" + Nbsp + "005"},
    });
}

// #.## drops a zero integer part, so 0.5 gives ,5 and 0 gives empty text. An empty negative
// section falls back to the positive one with a minus. Text in single or double quotes is copied
// as is, so 0;# inside quotes does not split sections. Integer digits beyond the pattern's places
// all land before the first literal: 123456 with 00-00 gives 1234-56.
TEST(FormatFloat, SectionsLiteralsAndOptionalDigits) {
    ExpectFormats({
        {"#.##", 1234, "1234"},
        {"#.##", 0.5, ",5"},
        {"#.##", 0, ""},
        {"#,##0.00;(#,##0.00)", -1234, "(1" + Nbsp + "234,00)"},
        {"#,##0.00;(#,##0.00)", 1234, "1" + Nbsp + "234,00"},
        {"#,##0.00;;Zero", 0, "Zero"},
        {"#,##0.00;;Zero", -1234, "-1" + Nbsp + "234,00"},
        {"0.00' руб.'", 5, "5,00 руб."},
        {"\"№\"0", 7, "№7"},
        {"'0;#'0", 3, "0;#3"},
        {"00-00", 1234, "12-34"},
        {"00-00", 123456, "1234-56"},
        {".00", 12.5, "12,50"},
        {"0.#0", 1.5, "1,50"},
    });
}

// E+ writes the sign for positive exponents too, while E- writes only a minus. The exponent has at
// least as many digits as zeros follow the E. 99999 with one decimal rounds to 10,0, which is
// renormalised to 1,0e+5, and zero keeps exponent 0.
TEST(FormatFloat, ScientificNotation) {
    ExpectFormats({
        {"0.000E+00", 1234, "1,234E+03"},
        {"0.000E+00", -1234, "-1,234E+03"},
        {"0.000E+00", 0.5, "5,000E-01"},
        {"0.000E+00", 0, "0,000E+00"},
        {"#.###E-0", 1234, "1,234E3"},
        {"#.###E-0", 0.5, "5E-1"},
        {"#.###E-0", 0, "0E0"},
        {"0.0e+0", 99999, "1,0e+5"},
    });
}

// NaN and infinity skip the pattern and give fixed upper-case words. An empty pattern falls back
// to the general form. Point settings change only the decimal separator, and -0.12345 rounds half
// away from zero to -0.1235.
TEST(FormatFloat, SpecialValuesEmptyPatternAndOtherSettings) {
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
    EXPECT_EQ(FormatFloat("", 1.5), "1,5");
    EXPECT_EQ(FormatFloat("0.0000", 10, PointDecimalFormatSettings()), "10.0000");
    EXPECT_EQ(FormatFloat("0.0000", -0.12345, PointDecimalFormatSettings()), "-0.1235");
}

// The general form keeps 15 significant digits: 1/3 stops at 0,333333333333333 and 2/3 rounds its
// last digit up. The 15-digit 123456789012345 stays plain while 1e15 becomes 1E15. 0.0001 still
// prints plainly, but 0.00001 is already written as 1E-5.
TEST(FloatToStr, GeneralFormat) {
    const struct {
        double Value;
        QString Expected;
    } cases[] = {
        {0, "0"},
        {100, "100"},
        {1.5, "1,5"},
        {-2.25, "-2,25"},
        {0.1 + 0.2, "0,3"},
        {75.4321, "75,4321"},
        {1.0 / 3, "0,333333333333333"},
        {2.0 / 3, "0,666666666666667"},
        {123456789012345, "123456789012345"},
        {1e15, "1E15"},
        {-1234567890123456789.0, "-1,23456789012346E18"},
        {0.0001, "0,0001"},
        {0.00001, "1E-5"},
        {1.5e-10, "1,5E-10"},
        {std::numeric_limits<double>::infinity(), "INF"},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(FloatToStr(item.Value), item.Expected) << item.Value;
    }
    EXPECT_EQ(FloatToStr(75.4321, PointDecimalFormatSettings()), "75.4321");
}

// Both comma and point work as the decimal separator. Surrounding blanks, a leading sign, a
// missing integer part and exponents are accepted. Either a no-break space or an ordinary space
// works as thousands separator when every group has three digits.
TEST(StrToFloat, ReadsRussianAndPointForms) {
    const struct {
        QString Text;
        double Expected;
    } cases[] = {
        {"1,5", 1.5},
        {"1.5", 1.5},
        {" -2,25 ", -2.25},
        {"+3", 3},
        {",5", 0.5},
        {"1" + Nbsp + "234,5", 1234.5},
        {"1 234 567", 1234567},
        {"1,5E3", 1500},
        {"2e-3", 0.002},
        {"75,4321", 75.4321},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(StrToFloat(item.Text), item.Expected) << item.Text.toStdString();
    }
}

// These all fail: wrong grouping such as 1 23 or 12 3456, a space next to the decimal part,
// repeated separators, inf, nan, hex, a bare exponent and the overflowing 1e999. StrToFloat throws
// EConvertError, whose message quotes the input text.
TEST(StrToFloat, RefusesWhatIsNoNumber) {
    const QString bad[] = {"",        " ",    "abc",     "1,2,3", "1.5.6", "1 23",
                           "12 3456", "1 ,5", "1,5 7",   "inf",   "nan",   "1e",
                           "--1",     "+-1",  "1,5 руб", "0x10",  "1e999"};
    for (const QString& text : bad) {
        EXPECT_FALSE(TryStrToFloat(text)) << text.toStdString();
    }
    EXPECT_THROW(StrToFloat("abc"), EConvertError);
    try {
        StrToFloat("12а");
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), "Значение \"12а\" не является числом");
    }
}

// With point settings the comma is no longer taken as a decimal separator, though the default
// settings accept both.
TEST(StrToFloat, PointSettingsTakeNoComma) {
    EXPECT_EQ(TryStrToFloat("1.5", PointDecimalFormatSettings()), 1.5);
    EXPECT_FALSE(TryStrToFloat("1,5", PointDecimalFormatSettings()));
}

// Values of up to 15 significant digits come back exactly.
TEST(StrToFloat, ReadsBackWhatFormattingWrites) {
    // A value written by FloatToStr and parsed again must equal the original exactly. Text grouped
    // by ,0.00 must read back the same as the ungrouped 0.00 text.
    for (const double value : {0.0, -1234567.89, 0.000123, 98765.4321, 1.5e20, -2.5e-10}) {
        EXPECT_EQ(StrToFloat(FloatToStr(value)), value);
        EXPECT_EQ(StrToFloat(FormatFloat(",0.00", value)), StrToFloat(FormatFloat("0.00", value)));
    }
}

} // namespace
