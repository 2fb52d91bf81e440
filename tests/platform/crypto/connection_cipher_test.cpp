/*
 * Tests the cipher that protects saved connection strings. DeriveKey turns an 8-byte constant into
 * a DES key, EncipherText pads the text to whole 8-byte blocks and enciphers it, and DecipherText
 * reverses both steps. The first group checks key derivation, the exact output that saved profiles
 * rely on, padding, length checks and refusal of a constant of the wrong size. The second group
 * stores a constant in the settings registry and checks that ConfiguredKeyConstant uses it only
 * when it has the right length. TearDown deletes the stored value after each of those tests, so
 * the default case never sees a leftover.
 */
#include "platform/crypto/connection_cipher.h"
#include "platform/settings/registry.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Builds a cipher from the built-in constant; each test that needs the default behaviour starts
// here.
TConnectionCipher DefaultCipher() {
    return TConnectionCipher(TConnectionCipher::DefaultKeyConstant());
}

// Each key byte is the XOR of a constant byte and its mirror: 01^08=09, 02^07=05, 03^06=05,
// 04^05=01, and the second half repeats these in reverse order.
TEST(ConnectionCipher, DerivesKeyByXorOfMirroredConstantBytes) {
    EXPECT_EQ(TConnectionCipher::DeriveKey(QByteArray::fromHex("0102030405060708")),
              QByteArray::fromHex("0905050101050509"));
    // Why the constant must not read the same both ways.
    EXPECT_EQ(TConnectionCipher::DeriveKey("abcddcba"), QByteArray(8, '\0'));
}

// Weak and semi-weak DES keys; the low bit of each byte is parity and is
// compared masked off.
const char* const WeakKeys[] = {
    "0101010101010101", "FEFEFEFEFEFEFEFE", "E0E0E0E0F1F1F1F1", "1F1F1F1F0E0E0E0E",
    "01FE01FE01FE01FE", "FE01FE01FE01FE01", "1FE01FE00EF10EF1", "E01FE01FF10EF10E",
    "01E001E001F101F1", "E001E001F101F101", "1FFE1FFE0EFE0EFE", "FE1FFE1FFE0EFE0E",
    "011F011F010E010E", "1F011F010E010E01", "E0FEE0FEF1FEF1FE", "FEE0FEE0FEF1FEF1",
};

// Clears the low bit of every byte, so two keys that differ only in that bit compare equal.
QByteArray WithoutParity(QByteArray key) {
    for (char& byte : key) {
        byte = char(byte & 0xFE);
    }
    return key;
}

// The derived default key, with parity masked off, must differ from every listed key.
TEST(ConnectionCipher, DefaultConstantGivesNoWeakKey) {
    const QByteArray key =
        WithoutParity(TConnectionCipher::DeriveKey(TConnectionCipher::DefaultKeyConstant()));
    for (const char* weak : WeakKeys) {
        // Streaming the hex string names the listed key that matched when the check fails.
        EXPECT_NE(key, WithoutParity(QByteArray::fromHex(weak))) << weak;
    }
}

TEST(ConnectionCipher, DefaultConstantKeepsItsCipherText) {
    // Profiles already saved depend on this exact output; the expected bytes
    // come from an independent DES implementation under key 458EF9E3E3F98E45.
    EXPECT_EQ(DefaultCipher().EncipherText("Data Source=Kavrel.mdb;"),
              QByteArray::fromHex("9002d1b30f756a00060bee21998591118a17f5a61ce88d8d"));
}

// Enciphered length is the byte length of the text rounded up to a multiple of 8. "" gives 0,
// "Provider" (8 bytes) gives 8 with no extra block, and "Provider=" (9 bytes) gives 16. The long
// path takes 73 bytes as UTF-8, which pads to 80.
TEST(ConnectionCipher, PadsToWholeBlocksAndRestoresText) {
    const TConnectionCipher cipher = DefaultCipher();
    const struct {
        QString Text;
        qsizetype CipherSize;
    } cases[] = {
        {"", 0},
        {"Provider", 8},
        {"Provider=", 16},
        {"Data Source=/home/пользователь/Бюджет.mdb;User ID=admin", 80},
    };
    for (const auto& item : cases) {
        const QByteArray enciphered = cipher.EncipherText(item.Text);
        EXPECT_EQ(enciphered.size(), item.CipherSize) << item.Text.toStdString();
        // DecipherText must strip the padding and return exactly the original text, including the
        // empty string.
        EXPECT_EQ(cipher.DecipherText(enciphered), item.Text);
    }
}

// The raw Encipher/Decipher pair must keep a NUL that sits inside the data; only padding at the
// end may be removed.
TEST(ConnectionCipher, DropsOnlyTrailingNulBytes) {
    const TConnectionCipher cipher = DefaultCipher();
    const QByteArray plain("a\0b", 3);
    EXPECT_EQ(cipher.Decipher(cipher.Encipher(plain)), plain);
}

TEST(ConnectionCipher, TextOfWrongLengthIsNoCipherText) {
    const TConnectionCipher cipher = DefaultCipher();
    const QByteArray enciphered = cipher.EncipherText("Provider=X");
    // 15 bytes and 3 bytes are not whole blocks, so Decipher returns an empty array instead of
    // partial text.
    EXPECT_TRUE(cipher.Decipher(enciphered.left(15)).isEmpty());
    EXPECT_TRUE(cipher.Decipher("abc").isEmpty());
}

// A different constant yields different cipher text and cannot restore text enciphered under the
// default.
TEST(ConnectionCipher, AnotherConstantCannotReadTheProfile) {
    const QByteArray enciphered = DefaultCipher().EncipherText("User ID=admin");
    const TConnectionCipher other(QByteArray::fromHex("0011223344556677"));
    EXPECT_NE(other.EncipherText("User ID=admin"), enciphered);
    EXPECT_NE(other.DecipherText(enciphered), "User ID=admin");
}

// The constant must be exactly 8 bytes; 7 and 9 both throw std::invalid_argument.
TEST(ConnectionCipher, RefusesConstantOfWrongLength) {
    EXPECT_THROW(TConnectionCipher("1234567"), std::invalid_argument);
    EXPECT_THROW(TConnectionCipher("123456789"), std::invalid_argument);
}

} // namespace

namespace {

// Registry key under which the tests store the constant; ConfiguredKeyConstant is given the same
// path.
const QString ProgramKey = QStringLiteral("\\Software\\Program");

class ConfiguredConstant : public ::testing::Test {
protected:
    // Deletes the value after every test, so a constant stored by one test cannot change what the
    // next one reads.
    void TearDown() override {
        TRegistry registry;
        registry.OpenKey(ProgramKey, true);
        registry.DeleteValue(QStringLiteral("ConnectKeyConstant"));
    }
    // Writes the constant as binary data under the value name that ConfiguredKeyConstant reads.
    static void Store(const QByteArray& constant) {
        TRegistry registry;
        registry.OpenKey(ProgramKey, true);
        registry.WriteBinaryData(QStringLiteral("ConnectKeyConstant"), constant);
    }
};

// With nothing stored, the default is returned; after Store, the stored bytes are returned.
TEST_F(ConfiguredConstant, SettingReplacesTheDefault) {
    EXPECT_EQ(TConnectionCipher::ConfiguredKeyConstant(ProgramKey),
              TConnectionCipher::DefaultKeyConstant());
    Store(QByteArray::fromHex("0011223344556677"));
    EXPECT_EQ(TConnectionCipher::ConfiguredKeyConstant(ProgramKey),
              QByteArray::fromHex("0011223344556677"));
    // The value is looked up only under the given key path, so another program's key still yields
    // the default.
    EXPECT_EQ(TConnectionCipher::ConfiguredKeyConstant(QStringLiteral("\\Software\\OtherProgram")),
              TConnectionCipher::DefaultKeyConstant());
}

// A stored value of 4 bytes is not used; the default is returned instead.
TEST_F(ConfiguredConstant, SettingOfWrongLengthFallsBackToTheDefault) {
    Store(QByteArray::fromHex("00112233"));
    EXPECT_EQ(TConnectionCipher::ConfiguredKeyConstant(ProgramKey),
              TConnectionCipher::DefaultKeyConstant());
}

} // namespace
