/*
 * Tests the settings registry. TRegistry objects open backslash-separated key paths and read or
 * write typed values. TSettingsStore::Instance() holds the one tree that every TRegistry shares
 * and keeps it in a JSON file. Before each test the fixture points the store at a file in a fresh
 * temporary folder. Tests call Reload to drop the tree in memory, so values written in an inner
 * scope are checked as a new process would find them, or are read straight from disk.
 */
#include "platform/settings/registry.h"
#include "platform/settings/settings_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// An absolute path: the leading backslash starts at the root, whatever key is open.
const QString kKey = QStringLiteral("\\Software\\Ovro\\Forms\\Test");

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { Reload(); }

    // Each test gets a new QTemporaryDir, so the file is absent unless the test writes it.
    QString FileName() const { return dir_.filePath(QStringLiteral("settings.json")); }
    // Drops the tree in memory, so the next access reads the file as a new
    // process would.
    void Reload() { TSettingsStore::Instance().SetFileName(FileName()); }

    // Replaces the whole file, as a hand edit or another program would; the ASSERT fails the test
    // if the file cannot be opened for writing.
    void WriteFile(const QByteArray& content) {
        QFile file(FileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // Gives an empty array when the file cannot be opened, so a missing file never equals expected
    // content.
    QByteArray ReadFile(const QString& fileName) {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

TEST_F(RegistryTest, EveryValueTypeSurvivesAFreshLoad) {
    // The explicit length keeps the zero bytes in the array; the char* constructor alone would
    // stop at the first one.
    const QByteArray bytes("\x00\xff\x01 text", 9);
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kKey, true));
        registry.WriteString("Caption", QStringLiteral("Семейный бюджет"));
        // The int minimum, 0.1 and negative infinity are edge values that must come back exact, so
        // the reads below compare them without tolerance.
        registry.WriteInteger("Left", std::numeric_limits<int>::min());
        registry.WriteBool("Visible", true);
        registry.WriteFloat("Rate", 0.1);
        registry.WriteFloat("Limit", -std::numeric_limits<double>::infinity());
        registry.WriteBinaryData("CSOvro", bytes);
    }
    // After the writer's scope ends, Reload makes the values come back from the file rather than
    // from memory.
    Reload();

    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(kKey));
    EXPECT_EQ(registry.ReadString("Caption"), QStringLiteral("Семейный бюджет"));
    EXPECT_EQ(registry.ReadInteger("Left"), std::numeric_limits<int>::min());
    EXPECT_TRUE(registry.ReadBool("Visible"));
    EXPECT_EQ(registry.ReadFloat("Rate"), 0.1);
    EXPECT_EQ(registry.ReadFloat("Limit"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(registry.ReadBinaryData("CSOvro"), bytes);

    EXPECT_EQ(registry.GetDataType("Caption"), TRegDataType::rdString);
    EXPECT_EQ(registry.GetDataType("Left"), TRegDataType::rdInteger);
    EXPECT_EQ(registry.GetDataType("Visible"), TRegDataType::rdBoolean);
    EXPECT_EQ(registry.GetDataType("Rate"), TRegDataType::rdFloat);
    EXPECT_EQ(registry.GetDataType("CSOvro"), TRegDataType::rdBinary);
    // A name never written reports rdNone rather than throwing.
    EXPECT_EQ(registry.GetDataType("Missing"), TRegDataType::rdNone);
}

TEST_F(RegistryTest, BinaryStaysApartFromText) {
    {
        TRegistry registry;
        registry.OpenKey(kKey, true);
        // The same text is stored once as bytes and once as a string. After a reload each keeps
        // its own type, and a typed read of the other kind throws.
        registry.WriteBinaryData("Bytes", "dGV4dA==");
        registry.WriteString("Text", QStringLiteral("dGV4dA=="));
    }
    Reload();

    TRegistry registry;
    registry.OpenKey(kKey, false);
    EXPECT_EQ(registry.GetDataType("Bytes"), TRegDataType::rdBinary);
    EXPECT_EQ(registry.GetDataType("Text"), TRegDataType::rdString);
    EXPECT_EQ(registry.ReadBinaryData("Bytes"), QByteArray("dGV4dA=="));
    EXPECT_THROW(registry.ReadString("Bytes"), ERegistryException);
    EXPECT_THROW(registry.ReadBinaryData("Text"), ERegistryException);
}

TEST_F(RegistryTest, WrongTypeOrMissingValueIsAnErrorNotGarbage) {
    TRegistry registry;
    registry.OpenKey(kKey, true);
    registry.WriteString("Left", QStringLiteral("10"));
    // A string holding digits is not read as a number: every typed read of a value of another type
    // throws ERegistryException.
    EXPECT_THROW(registry.ReadInteger("Left"), ERegistryException);
    EXPECT_THROW(registry.ReadBool("Left"), ERegistryException);
    EXPECT_THROW(registry.ReadFloat("Left"), ERegistryException);
    // For a missing value ReadInteger throws, while ReadString and ReadBinaryData return empty, so
    // an empty default needs no check first.
    EXPECT_THROW(registry.ReadInteger("Top"), ERegistryException);
    EXPECT_EQ(registry.ReadString("Top"), QString());
    EXPECT_EQ(registry.ReadBinaryData("Top"), QByteArray());
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirWrittenCase) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kKey, true));
    // Value names compare without case. Writing "LEFT" replaces the value of "Left", the listed
    // name keeps its first-written case, and "left" finds it.
    registry.WriteInteger("Left", 1);
    registry.WriteInteger("LEFT", 2);
    EXPECT_EQ(registry.GetValueNames(), QStringList{"Left"});
    EXPECT_EQ(registry.ReadInteger("left"), 2);

    // Key paths compare without case too, and GetKeyNames lists the stored case, "Forms" and
    // "Software".
    EXPECT_TRUE(registry.KeyExists("\\SOFTWARE\\ovro\\forms\\test"));
    ASSERT_TRUE(registry.OpenKey("\\software\\OVRO", false));
    EXPECT_EQ(registry.GetKeyNames(), QStringList{"Forms"});
    // CloseKey goes back to the root, whose only subkey here is Software.
    registry.CloseKey();
    EXPECT_EQ(registry.GetKeyNames(), QStringList{"Software"});
}

TEST_F(RegistryTest, RelativePathsStartAtTheOpenKey) {
    TRegistry registry;
    // A trailing backslash is accepted. A path without a leading backslash is relative to the open
    // key, so this opens Software\Ovro\Forms\Main. CurrentPath reports it with neither a leading
    // nor a trailing backslash.
    ASSERT_TRUE(registry.OpenKey("\\Software\\Ovro\\", true));
    ASSERT_TRUE(registry.OpenKey("Forms\\Main\\", true));
    EXPECT_EQ(registry.CurrentPath(), QStringLiteral("Software\\Ovro\\Forms\\Main"));
    EXPECT_TRUE(registry.KeyExists("\\Software\\Ovro\\Forms\\Main"));

    // With false as the second argument a missing key is not created. A failed open, relative or
    // absolute, leaves the open key as it was.
    EXPECT_FALSE(registry.OpenKey("Toolbar", false));
    EXPECT_FALSE(registry.OpenKeyReadOnly("\\Software\\Missing"));
    EXPECT_EQ(registry.CurrentPath(), QStringLiteral("Software\\Ovro\\Forms\\Main"));
    EXPECT_FALSE(registry.KeyExists("\\Software\\Ovro\\Forms\\Main\\Toolbar"));
}

TEST_F(RegistryTest, ListsSubkeysAndValuesInNameOrder) {
    TRegistry registry;
    registry.OpenKey(kKey, true);
    // Each round writes a value in kKey, creates name\Inner below it by a relative path, then
    // returns to kKey by its absolute path, so kKey gets one value and one subkey per name.
    for (const char* name : {"b", "C", "a"}) {
        registry.WriteBool(name, true);
        registry.OpenKey(QString(name) + "\\Inner", true);
        registry.OpenKey(kKey, false);
    }
    // Both lists are sorted without regard to case, so "C" follows "b".
    EXPECT_EQ(registry.GetValueNames(), (QStringList{"a", "b", "C"}));
    EXPECT_EQ(registry.GetKeyNames(), (QStringList{"a", "b", "C"}));
}

TEST_F(RegistryTest, DeleteKeyTakesItsSubkeysAlong) {
    {
        TRegistry registry;
        // Opening a deep path with creation makes every missing key on the way.
        registry.OpenKey(kKey + "\\Favorites\\Category\\Filter", true);
        registry.WriteInteger("id", 5);
        registry.OpenKey(kKey, false);
        registry.WriteInteger("Left", 1);
        // A second delete of the same key or value returns false, and the root "\" cannot be
        // deleted.
        EXPECT_TRUE(registry.DeleteKey("Favorites"));
        EXPECT_FALSE(registry.DeleteKey("Favorites"));
        EXPECT_FALSE(registry.DeleteKey("\\"));
        EXPECT_TRUE(registry.DeleteValue("Left"));
        EXPECT_FALSE(registry.DeleteValue("Left"));
    }
    Reload();

    TRegistry registry;
    // After the reload kKey survives, while Favorites, everything under it and the deleted value
    // are gone.
    EXPECT_TRUE(registry.KeyExists(kKey));
    EXPECT_FALSE(registry.KeyExists(kKey + "\\Favorites"));
    EXPECT_FALSE(registry.KeyExists(kKey + "\\Favorites\\Category\\Filter"));
    registry.OpenKey(kKey, false);
    EXPECT_FALSE(registry.ValueExists("Left"));
}

TEST_F(RegistryTest, WritingToADeletedOpenKeyIsAnError) {
    TRegistry registry;
    registry.OpenKey(kKey, true);
    TRegistry other;
    // other shares the tree, so it deletes the key that registry still has open; the later write
    // throws instead of bringing the key back.
    ASSERT_TRUE(other.DeleteKey(kKey));
    EXPECT_THROW(registry.WriteInteger("Left", 1), ERegistryException);
    EXPECT_FALSE(registry.KeyExists(kKey));
}

TEST_F(RegistryTest, ReadOnlyKeyRefusesChanges) {
    {
        TRegistry registry;
        registry.OpenKey(kKey + "\\Sub", true);
        registry.OpenKey(kKey, false);
        registry.WriteInteger("Left", 1);
    }
    TRegistry registry;
    // Opened read-only, writes throw and deletes return false, and the value, the subkey and the
    // absent name all stay as they were.
    ASSERT_TRUE(registry.OpenKeyReadOnly(kKey));
    EXPECT_THROW(registry.WriteInteger("Left", 2), ERegistryException);
    EXPECT_THROW(registry.WriteString("Name", "x"), ERegistryException);
    EXPECT_FALSE(registry.DeleteValue("Left"));
    EXPECT_FALSE(registry.DeleteKey("Sub"));
    EXPECT_EQ(registry.ReadInteger("Left"), 1);
    EXPECT_TRUE(registry.KeyExists("Sub"));
    EXPECT_FALSE(registry.ValueExists("Name"));
}

TEST_F(RegistryTest, AllObjectsShareOneTree) {
    TRegistry writer;
    writer.OpenKey(kKey, true);
    writer.WriteInteger("Left", 7);

    // reader is a second object over the same tree and sees the write at once, with no save or
    // reload between.
    TRegistry reader;
    ASSERT_TRUE(reader.OpenKeyReadOnly(kKey));
    EXPECT_EQ(reader.ReadInteger("Left"), 7);
}

TEST_F(RegistryTest, FileChangedOnDiskIsReadAgain) {
    {
        TRegistry registry;
        registry.OpenKey(kKey, true);
        registry.WriteInteger("Left", 1);
    }
    // The file is rewritten outside the store with no Reload call, yet the next access sees the
    // new content and the old kKey is gone. In this layout keys nest under "keys" by name, and
    // each value has a "type" and "data".
    WriteFile(R"({"keys": {"Software": {"values":
                 {"DefaultThemeName": {"type": "string", "data": "Office"}}}}})");

    TRegistry registry;
    EXPECT_FALSE(registry.KeyExists(kKey));
    ASSERT_TRUE(registry.OpenKey("\\Software", false));
    EXPECT_EQ(registry.ReadString("DefaultThemeName"), QStringLiteral("Office"));
}

TEST_F(RegistryTest, HandEditedValuesThatDoNotFitTheirTypeAreLeftOut) {
    // Every entry but Good breaks its declared type: a fraction or a number beyond the int range
    // for integer, a number for string, text for boolean, invalid base64 for binary, or no type at
    // all. Loading leaves them all out.
    WriteFile(R"({"values": {
        "Good":      {"type": "integer", "data": 3},
        "Fraction":  {"type": "integer", "data": 1.5},
        "Huge":      {"type": "integer", "data": 3000000000},
        "Number":    {"type": "string",  "data": 5},
        "Flag":      {"type": "boolean", "data": "yes"},
        "Bytes":     {"type": "binary",  "data": "not base64!"},
        "Untyped":   {"data": 1}}})");

    TRegistry registry;
    EXPECT_EQ(registry.GetValueNames(), QStringList{"Good"});
    EXPECT_EQ(registry.ReadInteger("Good"), 3);
}

TEST_F(RegistryTest, UnreadableFileIsSetAsideNotOverwritten) {
    // Broken JSON loads as an empty tree. The broken content ends up unchanged in
    // settings.json.bad, and the new values go into settings.json.
    WriteFile("{ broken");
    {
        TRegistry registry;
        EXPECT_FALSE(registry.KeyExists("\\Software"));
        registry.OpenKey(kKey, true);
        registry.WriteInteger("Left", 1);
    }
    EXPECT_EQ(ReadFile(FileName() + ".bad"), QByteArray("{ broken"));
    Reload();
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(kKey));
    EXPECT_EQ(registry.ReadInteger("Left"), 1);
}

TEST_F(RegistryTest, SavedFileIsWholeAndPrivate) {
    // Three rounds each write Round; after a reload only the last, 2, is found.
    for (int round = 0; round < 3; ++round) {
        TRegistry registry;
        registry.OpenKey(kKey, true);
        registry.WriteInteger("Round", round);
    }
    // The file is replaced by renaming a finished copy over it, so no partial
    // copy may be left behind.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"settings.json"});
    // Neither the group nor others may read the saved file.
    EXPECT_EQ(QFile::permissions(FileName()) & (QFile::ReadOther | QFile::ReadGroup), 0);
    Reload();
    TRegistry registry;
    registry.OpenKey(kKey, false);
    EXPECT_EQ(registry.ReadInteger("Round"), 2);
}

TEST_F(RegistryTest, FailedSaveKeepsChangesPending) {
    // A plain file where the settings folder should be makes every save fail.
    const QString blocker = dir_.filePath(QStringLiteral("Ovro"));
    ASSERT_TRUE(QFile(blocker).open(QIODevice::WriteOnly));
    TSettingsStore::Instance().SetFileName(blocker + QStringLiteral("/settings.json"));
    {
        TRegistry registry;
        registry.OpenKey(kKey, true);
        registry.WriteInteger("Left", 4);
    }
    // Save reports the failure with false, and the value written before it is still read from the
    // tree in memory.
    EXPECT_FALSE(TSettingsStore::Instance().Save());
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(kKey));
    EXPECT_EQ(registry.ReadInteger("Left"), 4);
}

} // namespace
