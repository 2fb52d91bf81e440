/*
 * Tests the shell's helpers: typed settings that read back what was written and fall back to the
 * default for missing or wrongly typed values, the lookup of a value in a connection string, the
 * ORDER BY text built from a sort mode, and the temporary folder. SetUp redirects the settings
 * store to a JSON file in a fresh temporary folder, so the HKEY_CURRENT_USER helpers write there
 * and each test starts from an empty store.
 */
#include "shell/utils.h"

#include "platform/settings/settings_store.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("\\Software\\Ovro\\Forms\\Test");

class RegHelpersTest : public ::testing::Test {
protected:
    // Each test gets a new QTemporaryDir, so the settings file starts empty.
    void SetUp() override {
        TSettingsStore::Instance().SetFileName(dir_.filePath(QStringLiteral("settings.json")));
    }
    QTemporaryDir dir_;
};

TEST_F(RegHelpersTest, WrittenValuesReadBack) {
    WriteRegBool(HKEY_CURRENT_USER, kKey, "HelpVisible", false);
    WriteRegInt(HKEY_CURRENT_USER, kKey, "DefaultAccountID", 42);
    WriteRegFloat(HKEY_CURRENT_USER, kKey, "Rate", 2.5);
    EXPECT_FALSE(ReadRegBool(HKEY_CURRENT_USER, kKey, "HelpVisible", true));
    EXPECT_EQ(ReadRegInt(HKEY_CURRENT_USER, kKey, "DefaultAccountID", 0), 42);
    EXPECT_EQ(ReadRegFloat(HKEY_CURRENT_USER, kKey, "Rate", 0), 2.5);
}

// The values are written with TRegistry's own typed writers, and each helper is then read against
// a different type. "Text", stored as the string "1", is neither a bool nor an integer, so every
// read gives its default.
TEST_F(RegHelpersTest, MissingOrWronglyTypedValuesGiveTheDefault) {
    TRegistry registry;
    registry.OpenKey(kKey, true);
    registry.WriteString("Text", QStringLiteral("1"));
    registry.WriteInteger("Number", 1);
    registry.WriteBool("Flag", true);
    registry.CloseKey();

    for (const char* name : {"Text", "Missing"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ReadRegBool(HKEY_CURRENT_USER, kKey, name, true));
        EXPECT_EQ(ReadRegInt(HKEY_CURRENT_USER, kKey, name, -1), -1);
        EXPECT_EQ(ReadRegFloat(HKEY_CURRENT_USER, kKey, name, 0.5), 0.5);
    }
    // An integer read as bool, a bool read as integer and an integer read as float each give the
    // default. Reading under a missing key also gives the default and does not create the key.
    EXPECT_FALSE(ReadRegBool(HKEY_CURRENT_USER, kKey, "Number", false));
    EXPECT_EQ(ReadRegInt(HKEY_CURRENT_USER, kKey, "Flag", 7), 7);
    EXPECT_EQ(ReadRegFloat(HKEY_CURRENT_USER, kKey, "Number", 0.5), 0.5);
    EXPECT_EQ(ReadRegInt(HKEY_CURRENT_USER, "\\Software\\Missing", "Number", 3), 3);
    EXPECT_FALSE(registry.KeyExists("\\Software\\Missing"));
}

// Entries are split on ';', and names are compared trimmed and ignoring case. Values are trimmed,
// and quotes and '=' inside a value are kept. The first match wins, so "data source=second" is
// never returned. An entry without '=', or a name that is absent, gives an empty value.
TEST(ConnectionStringValue, FindsTheFirstEntryByTrimmedNameIgnoringCase) {
    const QString text =
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source = C:\\base.mdb ;"
                       "Jet OLEDB:Database Password=\"p=w\";data source=second;Flag");
    const std::pair<QString, QString> cases[] = {
        {"Data Source", "C:\\base.mdb"},
        {" DATA SOURCE ", "C:\\base.mdb"},
        {"jet oledb:database password", "\"p=w\""},
        {"Provider", "Microsoft.Jet.OLEDB.4.0"},
        {"Flag", ""},
        {"User ID", ""},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(ConnectionStringValue(text, name), expected) << name.toStdString();
    }
    EXPECT_EQ(ConnectionStringValue("", "Provider"), QString());
}

// Mode 1 gives ASC and mode 2 gives DESC, with an empty field falling back to Name. Any other mode
// gives an empty string.
TEST(OrderByText, AscendingDescendingOrNone) {
    EXPECT_EQ(OrderByText(1, "Date"), QStringLiteral("Date ASC"));
    EXPECT_EQ(OrderByText(2, "Date"), QStringLiteral("Date DESC"));
    EXPECT_EQ(OrderByText(1, ""), QStringLiteral("Name ASC"));
    EXPECT_EQ(OrderByText(2, ""), QStringLiteral("Name DESC"));
    EXPECT_EQ(OrderByText(3, "Date"), QString());
    EXPECT_EQ(OrderByText(3, ""), QString());
    EXPECT_EQ(OrderByText(0, "Date"), QString());
}

// The trailing '/' lets a file name be appended directly to the result.
TEST(GetTempDir, IsAnExistingFolderReadyForAFileName) {
    const QString dir = GetTempDir();
    EXPECT_TRUE(dir.endsWith(u'/'));
    EXPECT_TRUE(QDir(dir).exists());
}

} // namespace
