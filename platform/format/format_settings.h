#pragma once

#include <QChar>
#include <QString>

#include <array>
#include <stdexcept>

// The separators, formats and names that number and date formatting use, as
// the classic runtime keeps them per locale. The program works in the Russian
// locale; a step that writes numbers into SQL or reads a web document passes
// PointDecimalFormatSettings() instead of changing anything shared.
struct TFormatSettings {
    QChar DecimalSeparator;
    // Russian groups thousands with a no-break space (U+00A0), so a grouped
    // number never breaks across lines in a grid cell or a report.
    QChar ThousandSeparator;
    QChar DateSeparator;
    QChar TimeSeparator;
    QString ShortDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    std::array<QString, 12> ShortMonthNames;
    // Nominative and capitalised ("Январь"), as a heading reads them.
    std::array<QString, 12> LongMonthNames;
    // Monday first, indexed by QDate::dayOfWeek() - 1.
    std::array<QString, 7> ShortDayNames;
    std::array<QString, 7> LongDayNames;
};

const TFormatSettings& RussianFormatSettings();
// The Russian settings with "." as the decimal separator.
const TFormatSettings& PointDecimalFormatSettings();

// A text that is not the number or date it should be; the message is for the
// user.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};
