#pragma once

#include "platform/format/format_settings.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// Formats a date and time with a pattern of the classic runtime. Letters are
// read regardless of case:
//   d, dd       day without / with a leading zero; ddd, dddd the short and long
//               day name; ddddd the short date format
//   m, mm       month without / with a leading zero, but minutes when it follows
//               an hour with nothing but non-letters between ("hh:mm");
//               mmm, mmmm the short and long month name
//   y, yy       year in two digits; yyyy (three or more letters) in four
//   h, hh       hour of the day (0-23); n, nn minutes; s, ss seconds
//   z, zzz      milliseconds without / with leading zeros
//   t, tt       the short and long time format
//   c           the short date and, when the time of day is not midnight, a
//               space and the long time
//   / and :     the date and time separators of the settings
//   'text' or "text"  written as is, as is any other character.
// An empty pattern means "c"; an invalid value gives an empty text.
QString FormatDateTime(const QString& format, const QDateTime& value,
                       const TFormatSettings& settings = RussianFormatSettings());
// A date alone is the midnight that starts it.
QString FormatDateTime(const QString& format, const QDate& value,
                       const TFormatSettings& settings = RussianFormatSettings());

// The Russian short date format, "dd.MM.yyyy".
QString ShortDateFormat();
// "05.03.2024".
QString DateToStr(const QDate& value, const TFormatSettings& settings = RussianFormatSettings());
// "05.03.2024 9:07:03"; "05.03.2024" at midnight.
QString DateTimeToStr(const QDateTime& value,
                      const TFormatSettings& settings = RussianFormatSettings());

// Reads a date written in the order of the short date format with its
// separator: "05.03.2024", "5.3.2024". The year may be left out ("05.03",
// this year) or have one or two digits ("05.03.24"), which name the year
// within 50 years back and 49 ahead of this one. Whitespace around the date
// is ignored. Empty when the text is no date.
std::optional<QDate> TryStrToDate(const QString& text,
                                  const TFormatSettings& settings = RussianFormatSettings());
// As TryStrToDate; throws EConvertError when the text is no date.
QDate StrToDate(const QString& text, const TFormatSettings& settings = RussianFormatSettings());

// A date as TryStrToDate reads it, optionally followed by a space and a
// time "9:07" or "09:07:03" (midnight when there is none).
std::optional<QDateTime>
TryStrToDateTime(const QString& text, const TFormatSettings& settings = RussianFormatSettings());
// As TryStrToDateTime; throws EConvertError when the text is no date and time.
QDateTime StrToDateTime(const QString& text,
                        const TFormatSettings& settings = RussianFormatSettings());

// The month's name for a heading, "Январь" ... "Декабрь", so that callers
// write "Март 2024 г."; empty for a number outside 1..12.
QString LongMonthName(int month);
