// The central bank's daily rates document: where it is fetched from and what
// the program reads in it. The document is windows-1251 XML:
//
//   <ValCurs Date="02.03.2024" name="Foreign Currency Market">
//     <Valute ID="R01235"><NumCode>840</NumCode><CharCode>USD</CharCode>
//       <Nominal>1</Nominal><Name>Доллар США</Name><Value>91,3336</Value></Valute>
//     ...
//
// It is read with an XML reader that honours the declared encoding and is
// never evaluated.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QUrl>

#include <stdexcept>

// One currency of a daily list: the bank's identifier, its name and the
// value of one unit (Value ÷ Nominal).
struct TDailyRate {
    QString ID;
    QString Name;
    double Rate = 0;
};

// A document that is not a daily rates list; the message is Russian.
class EDailyRatesError : public std::runtime_error {
public:
    explicit EDailyRatesError(const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// Settings of the rates service: the key "Courses" under the program's key,
// with the string "Host" (scheme, host and port; the bank's public service by
// default) and the integer "Timeout" in seconds (30 by default).
QString DailyRatesSettingsKey();
inline const QString DefaultDailyRatesHost = QStringLiteral("https://www.cbr.ru");

// "<host>/scripts/XML_daily.asp?date_req=DD.MM.YYYY".
QUrl DailyRatesUrl(const QDate& day);
int DailyRatesTimeoutMs();

// The currencies of a document, in document order. Throws EDailyRatesError.
QList<TDailyRate> ParseDailyRates(const QByteArray& document);

// Fetches and reads the list of the day. Throws EHttpError or EDailyRatesError.
QList<TDailyRate> FetchDailyRates(const QDate& day);
