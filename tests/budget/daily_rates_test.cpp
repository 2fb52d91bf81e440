/*
 * Checks the parser of the daily rates XML, and the settings that build the service URL and the
 * request timeout. The parser is fed raw bytes and must decode them in the encoding the document
 * declares and turn each Value into a rate for one unit. It must throw EDailyRatesError for any
 * document that is not a complete rates list. The URL and timeout come from a registry key, which
 * the last test clears and then overwrites.
 */
#include "budget/daily_rates.h"

#include "platform/settings/registry.h"

#include <gtest/gtest.h>

namespace {

// The bytes as the bank sends them: windows-1251 text, not UTF-8.
const QByteArray UsdAndYen =
    "<?xml version=\"1.0\" encoding=\"windows-1251\"?>"
    "<ValCurs Date=\"01.03.2024\" name=\"Foreign Currency Market\">"
    "<Valute ID=\"R01235\"><NumCode>840</NumCode><CharCode>USD</CharCode>"
    "<Nominal>1</Nominal><Name>\xc4\xee\xeb\xeb\xe0\xf0 \xd1\xd8\xc0</Name>"
    "<Value>91,3336</Value></Valute>"
    "<Valute ID=\"R01820\"><Nominal>100</Nominal>"
    "<Name>\xdf\xef\xee\xed\xf1\xea\xe8\xf5 \xe8\xe5\xed</Name>"
    "<Value>60,1234</Value></Valute></ValCurs>";

// Each rate is per unit. The second Valute has Nominal 100 and Value "60,1234", whose comma is the
// decimal mark, so 60.1234 / 100 gives 0.601234.
TEST(DailyRatesTest, ReadsNamesInTheDeclaredEncodingAndValuesPerUnit) {
    const QList<TDailyRate> rates = ParseDailyRates(UsdAndYen);
    ASSERT_EQ(rates.size(), 2);
    EXPECT_EQ(rates[0].ID, "R01235");
    EXPECT_EQ(rates[0].Name, QStringLiteral("Доллар США"));
    EXPECT_DOUBLE_EQ(rates[0].Rate, 91.3336);
    EXPECT_EQ(rates[1].Name, QStringLiteral("Японских иен"));
    EXPECT_DOUBLE_EQ(rates[1].Rate, 0.601234);
}

TEST(DailyRatesTest, DocumentsThatAreNoRatesListAreRefused) {
    // Each document is refused for its own reason: an empty one, one with no ValCurs, an unclosed
    // root, a Valute with no Value, a zero Nominal, and a Value with a trailing non-digit.
    const char* documents[] = {
        "",
        "<html><body>Service unavailable</body></html>",
        "<ValCurs><Valute ID=\"R1\"><Nominal>1</Nominal><Value>1,5</Value></Valute>",
        "<ValCurs><Valute ID=\"R1\"><Nominal>1</Nominal></Valute></ValCurs>",
        "<ValCurs><Valute ID=\"R1\"><Nominal>0</Nominal><Value>1,5</Value></Valute></ValCurs>",
        "<ValCurs><Valute ID=\"R1\"><Nominal>1</Nominal><Value>1,5р</Value></Valute></ValCurs>",
    };
    for (const char* document : documents) {
        EXPECT_THROW(ParseDailyRates(document), EDailyRatesError) << document;
    }
}

TEST(DailyRatesTest, TheServiceHostIsASettingWithTheBankAsDefault) {
    const QDate day(2024, 3, 1);
    {
        TRegistry settings;
        // The key is deleted inside its own block, so that registry object is closed before the
        // defaults are read. With no key, the host is the built-in default and the timeout is
        // 30000 ms.
        settings.DeleteKey(DailyRatesSettingsKey());
    }
    EXPECT_EQ(DailyRatesUrl(day).toString(),
              "https://www.cbr.ru/scripts/XML_daily.asp?date_req=01.03.2024");
    EXPECT_EQ(DailyRatesTimeoutMs(), 30000);

    TRegistry settings;
    settings.OpenKey(DailyRatesSettingsKey(), false);
    EXPECT_EQ(settings.ReadString("Host"), "https://www.cbr.ru");
    // The host is written with a trailing slash, yet the URL still has a single slash before the
    // path. Timeout is stored in seconds: 5 is read back as 5000 ms.
    settings.WriteString("Host", "http://127.0.0.1:8080/");
    settings.WriteInteger("Timeout", 5);
    settings.CloseKey();
    EXPECT_EQ(DailyRatesUrl(day).toString(),
              "http://127.0.0.1:8080/scripts/XML_daily.asp?date_req=01.03.2024");
    EXPECT_EQ(DailyRatesTimeoutMs(), 5000);
}

} // namespace
