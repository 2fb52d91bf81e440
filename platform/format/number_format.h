#pragma once

#include "platform/format/format_settings.h"

#include <QString>

#include <optional>

// Formats a number with a pattern of the classic runtime:
//   0         a digit, or 0 where the value has none;
//   #         a digit, or nothing where the value has none;
//   .         the decimal separator (the first one; later ones are ignored);
//   ,         anywhere in the pattern: group the integer digits by thousands
//             (the comma itself is not written);
//   E+0, E-0  scientific notation (also "e"); the zeros give the least number
//             of exponent digits, "+" writes the exponent's sign always, "-"
//             only when it is negative;
//   'text' or "text"  written as is, as is any other character.
// Up to three sections separated by ";" serve positive, negative and zero
// values. Without a negative section (or with an empty one) a negative value
// takes the first section with a minus in front; a value that rounds to zero
// takes the zero section when there is one, else the first, and never shows a
// minus. Zeros in the integer part from the first "0" on are required digits,
// so "0,00" writes 5 as "005".
//
// The value is first taken to 15 significant digits and then rounded half away
// from zero, so 2.675 with "0.00" gives "2,68" as the decimal the user typed
// says, not "2,67" as its binary neighbour 2.67499999... would. An empty
// pattern gives FloatToStr. Infinities and NaN are written "INF", "-INF" and
// "NAN".
QString FormatFloat(const QString& format, double value,
                    const TFormatSettings& settings = RussianFormatSettings());

// The general form: up to 15 significant digits, no trailing zeros; written
// in scientific notation ("1,5E20", "1E-5") when the integer part has more
// than 15 digits or the value is below 0.0001.
QString FloatToStr(double value, const TFormatSettings& settings = RussianFormatSettings());

// Reads a number with an optional sign, the settings' decimal separator (or
// ".", when that separator is a comma) and an optional exponent. Thousands
// separators (the settings' one or a plain space) are accepted between whole
// groups of three integer digits, so a number copied from a grid reads back.
// Whitespace around the number is ignored. Empty when the text is no number.
std::optional<double> TryStrToFloat(const QString& text,
                                    const TFormatSettings& settings = RussianFormatSettings());
// As TryStrToFloat; throws EConvertError when the text is no number.
double StrToFloat(const QString& text, const TFormatSettings& settings = RussianFormatSettings());
