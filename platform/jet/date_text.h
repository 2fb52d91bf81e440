// Dates in the stored form "YYYY-MM-DD HH:MM:SS": parsing the literal forms
// Jet accepts and converting to and from day numbers for date arithmetic.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <string_view>

namespace jet {

// A "#...#" literal or the text given to CDate: US m/d/yyyy, ISO yyyy-mm-dd
// or the Russian short format dd.mm.yyyy, with an optional time
// "hh:mm[:ss]"; a time alone lands on 1899-12-30. Returns the stored form.
std::optional<QString> parseDateText(QStringView text);

QString storedDate(const QDateTime& value);
QDateTime dateTimeFromStored(std::string_view stored); // invalid when malformed

// Jet's day numbers: days since 1899-12-30 with the time as a fraction.
std::optional<double> dayNumberFromStored(std::string_view stored);
QString storedFromDayNumber(double days);

} // namespace jet
