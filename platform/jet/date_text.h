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

// Stored dates carry no time zone. The engine works on them as wall clocks
// in Qt::UTC, where no daylight-saving change skips or repeats an hour.
QDateTime storedDateTime(QDate date, QTime time);
// The stored form of a value's own date and time, whatever its time spec;
// a local time that Qt holds invalid in a daylight-saving gap keeps them too.
QString storedDate(const QDateTime& value);
QDateTime dateTimeFromStored(std::string_view stored); // invalid when malformed

// Jet's day numbers: days since 1899-12-30 with the time as a fraction.
std::optional<double> dayNumberFromStored(std::string_view stored);
QString storedFromDayNumber(double days);

} // namespace jet
