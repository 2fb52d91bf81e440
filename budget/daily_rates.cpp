/*
 * Downloads a bank's daily currency list for a given day and turns it into TDailyRate records.
 * DailyRatesUrl reads the host from the program's registry key and writes the default there when
 * it is missing; DailyRatesTimeoutMs reads an integer timeout in seconds. FetchDailyRates passes
 * both to HttpGet and parses the reply. ParseDailyRates expects a ValCurs root with Valute
 * children and divides each Value by its Nominal, throwing EDailyRatesError on XML errors, missing
 * fields or a non-positive nominal.
 */
#include "budget/daily_rates.h"

#include "connect/program_settings.h"
#include "platform/net/http_get.h"
#include "platform/settings/registry.h"

#include <QLocale>
#include <QXmlStreamReader>

namespace {

const QString HostValue = QStringLiteral("Host");
const QString TimeoutValue = QStringLiteral("Timeout");
constexpr int DefaultTimeoutSeconds = 30;

[[noreturn]] void Malformed(const QString& what) {
    throw EDailyRatesError(QStringLiteral("Неверный формат списка курсов: %1").arg(what));
}

[[noreturn]] void XmlError(const QXmlStreamReader& reader) {
    Malformed(QStringLiteral("ошибка XML в строке %1: %2")
                  .arg(reader.lineNumber())
                  .arg(reader.errorString()));
}

// The bank writes decimals with a comma whatever the reader's locale is.
double DecimalWithComma(const QString& text, const QString& element) {
    QString number = text.trimmed();
    // For example, "75,5" becomes "75.5" and is then parsed with the C locale, so the result does
    // not depend on the user's locale.
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    if (!ok) {
        Malformed(QStringLiteral("%1 \"%2\" не число").arg(element, text));
    }
    return value;
}

TDailyRate ReadValute(QXmlStreamReader& reader) {
    TDailyRate rate;
    rate.ID = reader.attributes().value(QStringLiteral("ID")).toString();
    QString nominal;
    QString value;
    // Unknown children are skipped, so extra elements do not break the read.
    while (reader.readNextStartElement()) {
        const auto name = reader.name();
        if (name == QStringLiteral("Nominal")) {
            nominal = reader.readElementText();
        } else if (name == QStringLiteral("Name")) {
            rate.Name = reader.readElementText();
        } else if (name == QStringLiteral("Value")) {
            value = reader.readElementText();
        } else {
            reader.skipCurrentElement();
        }
    }
    // On an XML error the partial rate is returned, but the caller's loop then stops and
    // ParseDailyRates throws the XML error, so this rate is never used.
    if (reader.hasError()) {
        return rate;
    }
    if (value.isEmpty() || nominal.isEmpty()) {
        Malformed(QStringLiteral("у валюты \"%1\" нет номинала или курса").arg(rate.ID));
    }
    const double units = DecimalWithComma(nominal, QStringLiteral("Nominal"));
    // Rejects a zero or negative nominal before it becomes the divisor.
    if (units <= 0) {
        Malformed(QStringLiteral("номинал валюты \"%1\" равен %2").arg(rate.ID, nominal));
    }
    // Gives the rate per single unit: Nominal 10 and Value "123,45" give 12.345.
    rate.Rate = DecimalWithComma(value, QStringLiteral("Value")) / units;
    return rate;
}

} // namespace

EDailyRatesError::EDailyRatesError(const QString& message)
    : std::runtime_error(message.toStdString()) {}

QString DailyRatesSettingsKey() {
    return ProgramSettingsKey + QStringLiteral("\\Courses");
}

QUrl DailyRatesUrl(const QDate& day) {
    TRegistry registry;
    QString host = DefaultDailyRatesHost;
    // The key is opened with creation allowed, so the default host can be written back.
    if (registry.OpenKey(DailyRatesSettingsKey(), true)) {
        if (registry.ValueExists(HostValue)) {
            host = registry.ReadString(HostValue);
        } else {
            registry.WriteString(HostValue, host); // so the user finds where to change it
        }
    }
    // Trailing slashes are removed so the path joins with exactly one slash.
    while (host.endsWith(QLatin1Char('/'))) {
        host.chop(1);
    }
    return QUrl(host + QStringLiteral("/scripts/XML_daily.asp?date_req=") +
                day.toString(QStringLiteral("dd.MM.yyyy")));
}

int DailyRatesTimeoutMs() {
    TRegistry registry;
    int seconds = DefaultTimeoutSeconds;
    // A missing or non-integer Timeout value keeps the default.
    if (registry.OpenKeyReadOnly(DailyRatesSettingsKey()) && registry.ValueExists(TimeoutValue) &&
        registry.GetDataType(TimeoutValue) == TRegDataType::rdInteger) {
        seconds = registry.ReadInteger(TimeoutValue);
    }
    // Non-positive values fall back to 30 seconds; for example, 0 gives 30000 ms.
    return (seconds > 0 ? seconds : DefaultTimeoutSeconds) * 1000;
}

QList<TDailyRate> ParseDailyRates(const QByteArray& document) {
    QXmlStreamReader reader(document);
    // The first element must be ValCurs. An XML error at this point is reported as such, and
    // otherwise the missing root is reported.
    if (!reader.readNextStartElement() || reader.name() != QStringLiteral("ValCurs")) {
        if (reader.hasError()) {
            XmlError(reader);
        }
        Malformed(QStringLiteral("нет элемента ValCurs"));
    }
    QList<TDailyRate> rates;
    while (reader.readNextStartElement()) {
        if (reader.name() == QStringLiteral("Valute")) {
            rates.append(ReadValute(reader));
        } else {
            reader.skipCurrentElement();
        }
    }
    // Reads the rest of the document so that errors after the list still surface.
    while (!reader.atEnd()) {
        reader.readNext();
    }
    if (reader.hasError()) {
        XmlError(reader);
    }
    return rates;
}

QList<TDailyRate> FetchDailyRates(const QDate& day) {
    return ParseDailyRates(HttpGet(DailyRatesUrl(day), DailyRatesTimeoutMs()));
}
