/*
 * Formats doubles by patterns of the classic runtime and in the general form, and reads numbers
 * back. A value first becomes a TDecimal of at most 15 significant digits. FormatFloat splits the
 * pattern into sections on ';' and picks one by the value's sign. It then tokenizes that section,
 * measures its placeholders in a TLayout, and rounds the decimal to what the layout can show.
 * TSectionWriter lays the digits out token by token. FloatToStr writes the general form,
 * scientific outside a range of exponents. Reading maps the settings' separators to a plain string
 * and leaves the conversion to std::from_chars.
 */
#include "platform/format/number_format.h"

#include "platform/format/quoted_text.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace {

// Doubles carry 15 decimal digits reliably; the digits beyond are binary
// noise that must not decide a rounding.
constexpr int SignificantDigits = 15;
// Cap on the zeros after "E+" that count as the least exponent width.
constexpr int MaxExponentDigits = 4;

// A non-negative value as decimal digits: 0.Digits × 10^Exponent, without
// leading or trailing zeros in Digits; zero has no digits.
struct TDecimal {
    std::string Digits;
    // 12.5 is "125" with Exponent 2; 0.05 is "5" with Exponent -1.
    int Exponent = 0;

    bool IsZero() const { return Digits.empty(); }
    char DigitAt(int index) const {
        // Positions outside Digits read as zero. So 1200, stored as "12" with Exponent 4, gives
        // DigitsBetween(0, 4) = "1200", and 0.05 from -1 gives "05".
        return index >= 0 && index < int(Digits.size()) ? Digits[index] : '0';
    }
    QString DigitsBetween(int from, int to) const {
        QString text;
        for (int index = from; index < to; ++index) {
            text += QLatin1Char(DigitAt(index));
        }
        return text;
    }
};

void TrimTrailingZeros(TDecimal& decimal) {
    const auto last = decimal.Digits.find_last_not_of('0');
    // A digit string of all zeros becomes empty with Exponent 0, so every zero has the same form.
    decimal.Digits.resize(last == std::string::npos ? 0 : last + 1);
    if (decimal.IsZero()) {
        decimal.Exponent = 0;
    }
}

TDecimal ToDecimal(double magnitude) {
    TDecimal decimal;
    if (magnitude == 0) {
        return decimal;
    }
    // "d.dddddddddddddde±XX", correctly rounded from the exact binary value.
    char buffer[32];
    // Precision 14 after the point gives 15 significant digits; the longest output has 21
    // characters, which fits the buffer.
    const auto end = std::to_chars(std::begin(buffer), std::end(buffer), magnitude,
                                   std::chars_format::scientific, SignificantDigits - 1)
                         .ptr;
    const std::string_view text(buffer, end - buffer);
    const auto exponentAt = text.find('e');
    // The first digit and those after the point, without the point itself.
    decimal.Digits = std::string(text.substr(0, 1)) + std::string(text.substr(2, exponentAt - 2));
    int exponent = 0;
    std::from_chars(text.data() + exponentAt + 2, text.data() + text.size(), exponent);
    // to_chars writes d.ddd×10^e, but Digits reads as 0.ddd, hence the +1: "1.25e+01" becomes
    // "125" with Exponent 2.
    decimal.Exponent = (text[exponentAt + 1] == '-' ? -exponent : exponent) + 1;
    TrimTrailingZeros(decimal);
    return decimal;
}

// Keeps the first `length` digits, rounding half away from zero.
void RoundToLength(TDecimal& decimal, int length) {
    if (length >= int(decimal.Digits.size())) {
        return;
    }
    // A negative length means even the first digit lies at least two places below what is kept, so
    // it cannot round up. For example, 0.004 ("4", Exponent -2) kept to no fraction places gives
    // length -2 and so zero.
    if (length < 0) {
        decimal = {};
        return;
    }
    // Only the first dropped digit decides. The magnitude is rounded and the sign added later,
    // which makes it half away from zero.
    const bool roundUp = decimal.Digits[length] >= '5';
    decimal.Digits.resize(length);
    if (roundUp) {
        // Trailing nines carry: "1995" kept to 3 becomes "2", so 19.95 becomes 20. All nines
        // become "1" one place higher, so 9.996 kept to 3 becomes 10.
        const auto lastBelowNine = decimal.Digits.find_last_not_of('9');
        if (lastBelowNine == std::string::npos) {
            decimal.Digits = "1";
            ++decimal.Exponent;
        } else {
            decimal.Digits.resize(lastBelowNine + 1);
            ++decimal.Digits.back();
        }
    }
    TrimTrailingZeros(decimal);
}

QString NonFiniteText(double value) {
    if (std::isnan(value)) {
        return QStringLiteral("NAN");
    }
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// --- Patterns -------------------------------------------------------------

enum class TTokenKind { Digit, OptionalDigit, Point, Grouping, Exponent, Literal };

struct TToken {
    TTokenKind Kind;
    QString Text;           // literal text; for an exponent its letter and sign
    int ExponentDigits = 0; // least number of exponent digits
};

// Semicolons inside quotes do not split. A pattern without ';' is one section, and a trailing ';'
// adds an empty last section.
QList<QStringView> SplitSections(QStringView format) {
    QList<QStringView> sections;
    qsizetype sectionStart = 0;
    qsizetype index = 0;
    while (index < format.size()) {
        if (IsQuote(format[index])) {
            index = ReadQuotedText(format, index).End;
        } else if (format[index] == u';') {
            sections.append(format.mid(sectionStart, index - sectionStart));
            sectionStart = ++index;
        } else {
            ++index;
        }
    }
    sections.append(format.mid(sectionStart));
    return sections;
}

// Reads an exponent ("E+00") at `index`; returns the index after it, or
// `index` itself when the text there is no exponent.
qsizetype ReadExponent(QStringView section, qsizetype index, QList<TToken>& tokens) {
    const QChar letter = section[index];
    if ((letter != u'E' && letter != u'e') || index + 1 >= section.size() ||
        (section[index + 1] != u'+' && section[index + 1] != u'-')) {
        return index;
    }
    qsizetype end = index + 2;
    while (end < section.size() && section[end] == u'0') {
        ++end;
    }
    // Only '0's after the sign count: "E+00" gives width 2, and "E+" alone gives width 0, so the
    // exponent then has exactly its own digits.
    const int digits = std::min(int(end - index - 2), MaxExponentDigits);
    // Text keeps the pattern's letter and sign for WriteExponent.
    tokens.append({TTokenKind::Exponent, section.mid(index, 2).toString(), digits});
    return end;
}

// The token of a character outside quotes and exponents.
TToken CharacterToken(QChar c) {
    switch (c.unicode()) {
    case u'0':
        return {TTokenKind::Digit, {}};
    case u'#':
        return {TTokenKind::OptionalDigit, {}};
    case u',':
        return {TTokenKind::Grouping, {}};
    case u'.':
        return {TTokenKind::Point, {}};
    default:
        return {TTokenKind::Literal, QString(c)};
    }
}

QList<TToken> Tokenize(QStringView section) {
    QList<TToken> tokens;
    bool hasPoint = false;
    bool hasExponent = false;
    qsizetype index = 0;
    while (index < section.size()) {
        if (IsQuote(section[index])) {
            const TQuotedText quoted = ReadQuotedText(section, index);
            tokens.append({TTokenKind::Literal, quoted.Text.toString()});
            index = quoted.End;
            continue;
        }
        // Only the first exponent is read as one; a later "E+" falls through to literal
        // characters.
        if (!hasExponent) {
            const qsizetype afterExponent = ReadExponent(section, index, tokens);
            hasExponent = afterExponent != index;
            if (hasExponent) {
                index = afterExponent;
                continue;
            }
        }
        const TToken token = CharacterToken(section[index++]);
        // Only the first point is the decimal point; later ones are dropped.
        if (token.Kind != TTokenKind::Point || !hasPoint) {
            tokens.append(token);
        }
        hasPoint = hasPoint || token.Kind == TTokenKind::Point;
    }
    return tokens;
}

bool IsPlaceholder(const TToken& token) {
    return token.Kind == TTokenKind::Digit || token.Kind == TTokenKind::OptionalDigit;
}

struct TLayout {
    int IntegerPlaceholders = 0;
    int MinIntegerDigits = 0;
    int FractionPlaceholders = 0;
    int MinFractionDigits = 0;
    bool Grouping = false;
    bool Scientific = false;
};

TLayout MeasureLayout(const QList<TToken>& tokens) {
    TLayout layout;
    int firstRequiredInteger = -1;
    bool afterPoint = false;
    for (const TToken& token : tokens) {
        if (token.Kind == TTokenKind::Point) {
            afterPoint = true;
        } else if (token.Kind == TTokenKind::Grouping) {
            layout.Grouping = true;
        } else if (token.Kind == TTokenKind::Exponent) {
            layout.Scientific = true;
        } else if (IsPlaceholder(token) && afterPoint) {
            ++layout.FractionPlaceholders;
            if (token.Kind == TTokenKind::Digit) {
                // Tracks the last '0' after the point, so "0.0#0#" requires three fraction digits
                // despite the '#' between.
                layout.MinFractionDigits = layout.FractionPlaceholders;
            }
        } else if (IsPlaceholder(token)) {
            if (token.Kind == TTokenKind::Digit && firstRequiredInteger < 0) {
                firstRequiredInteger = layout.IntegerPlaceholders;
            }
            ++layout.IntegerPlaceholders;
        }
    }
    if (firstRequiredInteger >= 0) {
        // Every integer digit from the first '0' to the units is required: "#0#" requires two, so
        // 5 is written "05".
        layout.MinIntegerDigits = layout.IntegerPlaceholders - firstRequiredInteger;
    }
    return layout;
}

struct TSectionFormat {
    QList<TToken> Tokens;
    TLayout Layout;
};

TSectionFormat ParseSection(QStringView section) {
    TSectionFormat format;
    format.Tokens = Tokenize(section);
    format.Layout = MeasureLayout(format.Tokens);
    return format;
}

// The section for a value of the given kind (0 positive, 1 negative, 2 zero):
// a missing or empty section falls back to the first.
int ChooseSection(const QList<QStringView>& sections, int wanted) {
    // Sections are indexed 0 for positive, 1 for negative and 2 for zero.
    return wanted < sections.size() && !sections[wanted].isEmpty() ? wanted : 0;
}

TDecimal RoundForLayout(double magnitude, const TLayout& layout) {
    TDecimal decimal = ToDecimal(magnitude);
    if (layout.Scientific) {
        const int digits = layout.IntegerPlaceholders + layout.FractionPlaceholders;
        // Scientific keeps as many significant digits as the pattern has placeholders, from 1 to
        // 15; "0.00E+00" keeps 3.
        RoundToLength(decimal, std::clamp(digits, 1, SignificantDigits));
    } else {
        // Fixed keeps the digits down to the last fraction place. 12.345 prints from the double as
        // "12345" with Exponent 2, so two fraction places keep 4 digits and give 12.35 despite the
        // binary value lying just below.
        RoundToLength(decimal, decimal.Exponent + layout.FractionPlaceholders);
    }
    return decimal;
}

// --- Writing ----------------------------------------------------------------

// The digits a section shows, before placeholders distribute them.
struct TNumberText {
    QString Integer;
    QString Fraction;
    int Exponent = 0;
};

QString FractionText(const TDecimal& decimal, int from, const TLayout& layout) {
    QString fraction = decimal.DigitsBetween(from, from + layout.FractionPlaceholders);
    // Trailing zeros go only down to the required count: 1.5 with "0.00#" gives "50".
    while (fraction.size() > layout.MinFractionDigits && fraction.endsWith(u'0')) {
        fraction.chop(1);
    }
    return fraction;
}

TNumberText FixedText(const TDecimal& decimal, const TLayout& layout) {
    TNumberText text;
    text.Integer =
        decimal.DigitsBetween(0, decimal.Exponent).rightJustified(layout.MinIntegerDigits, u'0');
    text.Fraction = FractionText(decimal, decimal.Exponent, layout);
    return text;
}

TNumberText ScientificText(const TDecimal& decimal, const TLayout& layout) {
    TNumberText text;
    if (decimal.IsZero()) {
        text.Integer = QString(std::max(layout.MinIntegerDigits, 1), u'0');
    } else {
        text.Integer = decimal.DigitsBetween(0, layout.IntegerPlaceholders);
        // Each digit moved before the point lowers the exponent by one. 1234.5 with "0.00E+00"
        // rounds to "123" with Exponent 4, giving integer "1", fraction "23" and exponent 3,
        // written "1,23E+03".
        text.Exponent = decimal.Exponent - layout.IntegerPlaceholders;
    }
    // The fraction continues right after the digits placed before the point.
    text.Fraction = FractionText(decimal, layout.IntegerPlaceholders, layout);
    return text;
}

class TSectionWriter {
public:
    TSectionWriter(const TLayout& layout, const TNumberText& number,
                   const TFormatSettings& settings)
        : layout_(layout), number_(number), settings_(settings) {}

    QString Write(const QList<TToken>& tokens) {
        for (const TToken& token : tokens) {
            WriteToken(token);
        }
        return text_;
    }

private:
    void WriteToken(const TToken& token) {
        switch (token.Kind) {
        case TTokenKind::Digit:
        case TTokenKind::OptionalDigit:
            afterPoint_ ? WriteFractionPlaceholder() : WriteIntegerPlaceholder();
            break;
        case TTokenKind::Point:
            WritePoint();
            break;
        case TTokenKind::Exponent:
            WriteExponent(token);
            break;
        case TTokenKind::Literal:
            text_ += token.Text;
            break;
        case TTokenKind::Grouping:
            // The grouping mark only sets Layout.Grouping and writes nothing where it stands.
            break;
        }
    }

    // The first integer placeholder also takes every digit the pattern has
    // no place for, so no integer digit is ever lost.
    void WriteIntegerPlaceholder() {
        // Positions count from the units, so with three integer placeholders the first one stands
        // at position 2. For 12345 with "#0", the first writes positions 4..1, giving "1234", and
        // the second writes "5".
        const int position = layout_.IntegerPlaceholders - 1 - integerPlaceholdersWritten_;
        const int highest = integerPlaceholdersWritten_ == 0
                                ? std::max(int(number_.Integer.size()) - 1, position)
                                : position;
        WriteIntegerDigits(highest, position);
        ++integerPlaceholdersWritten_;
    }

    // Digits at the given positions, counted from the units (position 0).
    void WriteIntegerDigits(int highest, int lowest) {
        const int length = int(number_.Integer.size());
        for (int position = highest; position >= lowest; --position) {
            // Positions beyond the number write nothing, which is how '#' stays empty; required
            // zeros are already in Integer from padding.
            if (position >= length) {
                continue;
            }
            text_ += number_.Integer[length - 1 - position];
            // A separator follows each digit at a positive multiple of three: 1234567 under
            // "#,##0" gives "1 234 567" with the settings' separator.
            if (layout_.Grouping && position > 0 && position % 3 == 0) {
                text_ += settings_.ThousandSeparator;
            }
        }
    }

    void WriteFractionPlaceholder() {
        // Placeholders beyond the trimmed fraction write nothing, so '#' adds no trailing zeros.
        if (fractionPlaceholdersWritten_ < number_.Fraction.size()) {
            text_ += number_.Fraction[fractionPlaceholdersWritten_];
        }
        ++fractionPlaceholdersWritten_;
    }

    void WritePoint() {
        if (layout_.IntegerPlaceholders == 0) {
            // A pattern without integer placeholders still writes the integer digits at the point:
            // 12.5 with ".00" gives "12,50".
            WriteIntegerDigits(int(number_.Integer.size()) - 1, 0);
        }
        // The separator appears only when a fraction digit follows: 3 with "0.##" gives "3", not
        // "3,".
        if (!number_.Fraction.isEmpty()) {
            text_ += settings_.DecimalSeparator;
        }
        afterPoint_ = true;
    }

    void WriteExponent(const TToken& token) {
        text_ += token.Text[0];
        // A negative exponent always shows '-'. A positive one shows '+' only under "E+", so "E-"
        // writes 1000 as "1E3".
        if (number_.Exponent < 0) {
            text_ += u'-';
        } else if (token.Text[1] == u'+') {
            text_ += u'+';
        }
        text_ +=
            QString::number(std::abs(number_.Exponent)).rightJustified(token.ExponentDigits, u'0');
    }

    const TLayout& layout_;
    const TNumberText& number_;
    const TFormatSettings& settings_;
    QString text_;
    // Set by the first point; from then on placeholders fill the fraction.
    bool afterPoint_ = false;
    // Decides which integer placeholder is the first and where each one stands.
    int integerPlaceholdersWritten_ = 0;
    int fractionPlaceholdersWritten_ = 0;
};

QString WriteSection(const TSectionFormat& format, const TDecimal& decimal,
                     const TFormatSettings& settings) {
    const TNumberText number = format.Layout.Scientific ? ScientificText(decimal, format.Layout)
                                                        : FixedText(decimal, format.Layout);
    return TSectionWriter(format.Layout, number, settings).Write(format.Tokens);
}

// --- General format ---------------------------------------------------------

QString GeneralFixedText(const TDecimal& decimal, const TFormatSettings& settings) {
    QString text =
        decimal.Exponent > 0 ? decimal.DigitsBetween(0, decimal.Exponent) : QStringLiteral("0");
    // Below 1 the fraction starts with -Exponent zeros.
    const QString fraction = decimal.DigitsBetween(decimal.Exponent, int(decimal.Digits.size()));
    if (!fraction.isEmpty()) {
        text += settings.DecimalSeparator + fraction;
    }
    return text;
}

QString GeneralScientificText(const TDecimal& decimal, const TFormatSettings& settings) {
    QString text = decimal.DigitsBetween(0, 1);
    if (decimal.Digits.size() > 1) {
        text += settings.DecimalSeparator + decimal.DigitsBetween(1, int(decimal.Digits.size()));
    }
    // The exponent counts from one digit before the point, with no padding and a sign only when
    // negative: 0.00001 writes "1E-5".
    return text + u'E' + QString::number(decimal.Exponent - 1);
}

// --- Reading ----------------------------------------------------------------

bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A thousands separator at `index` stands between a digit and a whole group
// of three digits.
bool SeparatesThousands(QStringView text, qsizetype index) {
    // A grouping mark needs a digit before it and three digits after it.
    if (index == 0 || !IsAsciiDigit(text[index - 1]) || index + 3 >= text.size()) {
        return false;
    }
    const bool wholeGroup = IsAsciiDigit(text[index + 1]) && IsAsciiDigit(text[index + 2]) &&
                            IsAsciiDigit(text[index + 3]);
    // The group must not run on: "1 234" reads as 1234, but "1 2345" is refused, since the space
    // is then no valid character.
    return wholeGroup && (index + 4 == text.size() || !IsAsciiDigit(text[index + 4]));
}

// The number in the form std::from_chars reads: "." as the decimal point, no
// grouping. Empty when a character does not belong to a number.
std::optional<std::string> PlainNumber(QStringView text, const TFormatSettings& settings) {
    std::string plain;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar c = text[index];
        // Separators are skipped only before any point or exponent has been written.
        const bool inIntegerPart = plain.find_first_of(".eE") == std::string::npos;
        if ((c == settings.ThousandSeparator || c == u' ') && inIntegerPart &&
            SeparatesThousands(text, index)) {
            continue;
        }
        // With ',' as the decimal separator, '.' is read as a point too, so "1.5" and "1,5" both
        // give 1.5. Under point-decimal settings ',' is refused.
        if (c == settings.DecimalSeparator || (c == u'.' && settings.DecimalSeparator == u',')) {
            plain += '.';
        } else if (IsAsciiDigit(c) || c == u'+' || c == u'-' || c == u'e' || c == u'E') {
            // Signs and exponent letters pass through wherever they stand; ParsePlainNumber and
            // from_chars decide whether they form a number.
            plain += char(c.unicode());
        } else {
            return std::nullopt;
        }
    }
    return plain;
}

std::optional<double> ParsePlainNumber(std::string_view plain) {
    // from_chars takes no "+" and only one leading "-", so the sign is read here.
    const bool negative = plain.starts_with('-');
    if (negative || plain.starts_with('+')) {
        plain.remove_prefix(1);
    }
    // A second sign, as in "--5" or "+-5", is refused, as is a sign alone.
    if (plain.empty() || plain.front() == '-' || plain.front() == '+') {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // The whole text must be consumed, so "1.5.2" and "5-" fail. An out-of-range value such as
    // "1e400" returns an error code and is refused.
    if (error != std::errc() || end != plain.data() + plain.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

} // namespace

QString FormatFloat(const QString& format, double value, const TFormatSettings& settings) {
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    if (format.isEmpty()) {
        // An empty pattern gives the general form.
        return FloatToStr(value, settings);
    }
    const QList<QStringView> sections = SplitSections(format);
    // Zero, and negative zero as well, asks for the zero section.
    const int wanted = value > 0 ? 0 : value < 0 ? 1 : 2;
    int index = ChooseSection(sections, wanted);
    TSectionFormat section = ParseSection(sections[index]);
    const TDecimal decimal = RoundForLayout(std::fabs(value), section.Layout);
    // A value that rounds to zero under its own section switches to the zero section: -0.004 with
    // "0.00;(0.00);-" writes "-".
    if (decimal.IsZero() && wanted != 2) {
        index = ChooseSection(sections, 2);
        section = ParseSection(sections[index]);
    }
    // The minus is added only under the first section; a negative section writes its own marks,
    // such as parentheses. So -0.001 with "0.00" gives "0,00", not "-0,00".
    const bool minus = value < 0 && !decimal.IsZero() && index == 0;
    return (minus ? QStringLiteral("-") : QString()) + WriteSection(section, decimal, settings);
}

QString FloatToStr(double value, const TFormatSettings& settings) {
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    const TDecimal decimal = ToDecimal(std::fabs(value));
    if (decimal.IsZero()) {
        return QStringLiteral("0");
    }
    // Fixed from 0.0001 (Exponent -3) up to 15 integer digits. Beyond that it is scientific:
    // 0.00001 gives "1E-5" and 1e15 gives "1E15".
    const bool scientific = decimal.Exponent > SignificantDigits || decimal.Exponent < -3;
    return (value < 0 ? QStringLiteral("-") : QString()) +
           (scientific ? GeneralScientificText(decimal, settings)
                       : GeneralFixedText(decimal, settings));
}

std::optional<double> TryStrToFloat(const QString& text, const TFormatSettings& settings) {
    // Surrounding whitespace is dropped; empty or blank text gives no number.
    const std::optional<std::string> plain = PlainNumber(text.trimmed(), settings);
    return plain ? ParsePlainNumber(*plain) : std::nullopt;
}

double StrToFloat(const QString& text, const TFormatSettings& settings) {
    const std::optional<double> value = TryStrToFloat(text, settings);
    if (!value) {
        throw EConvertError(QStringLiteral("Значение \"%1\" не является числом").arg(text));
    }
    return *value;
}
