/*
 * Tests password hashing built on PBKDF2-HMAC-SHA256. HashPassword draws a fresh salt and returns
 * a '$'-separated stored form: scheme, iteration count, base64 salt and base64 hash.
 * VerifyPassword parses that form, rederives the hash with the stored salt and count, and
 * compares. The tests pin the derivation to published vectors, fix the layout and sizes of the
 * stored form, and require every malformed or foreign form to fail verification.
 */
#include "platform/crypto/password_hash.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// RFC 7914, section 11: the PBKDF2-HMAC-SHA256 test vectors.
TEST(PasswordHash, Pbkdf2MatchesPublishedVectors) {
    // Arguments are password, salt, iteration count and output length in bytes; 64 bytes give 128
    // hex digits.
    EXPECT_EQ(Pbkdf2Sha256("passwd", "salt", 1, 64).toHex(),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    EXPECT_EQ(Pbkdf2Sha256("Password", "NaCl", 80000, 64).toHex(),
              "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
              "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
}

TEST(PasswordHash, StoredFormNamesSchemeCountSaltAndHash) {
    // Splitting on '$' must give exactly four parts.
    const QStringList fields = HashPassword("секрет").split('$');
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[0], "pbkdf2-sha256");
    // The stored count must equal PasswordHashIterations; the salt decodes to 16 bytes and the
    // hash to 32.
    EXPECT_EQ(fields[1].toInt(), PasswordHashIterations);
    EXPECT_EQ(QByteArray::fromBase64(fields[2].toLatin1()).size(), 16);
    EXPECT_EQ(QByteArray::fromBase64(fields[3].toLatin1()).size(), 32);
}

TEST(PasswordHash, VerifiesOnlyTheRightPassword) {
    const QString stored = HashPassword("секрет");
    EXPECT_TRUE(VerifyPassword("секрет", stored));
    // Comparison is case-sensitive, and an empty password must not match.
    EXPECT_FALSE(VerifyPassword("Секрет", stored));
    EXPECT_FALSE(VerifyPassword("", stored));
}

TEST(PasswordHash, SamePasswordGetsAnotherSaltEachTime) {
    const QString first = HashPassword("пароль");
    const QString second = HashPassword("пароль");
    // The third part is the salt; two calls with the same password must differ there, and so in
    // the whole string, yet either form still verifies.
    EXPECT_NE(first.section('$', 2, 2), second.section('$', 2, 2));
    EXPECT_NE(first, second);
    EXPECT_TRUE(VerifyPassword("пароль", second));
}

TEST(PasswordHash, ReadsTheIterationCountFromTheStoredForm) {
    // Builds a stored form by hand with count 1 and salt "salt". Verification must use the count
    // written in the form, not PasswordHashIterations, or the right password would fail.
    const QByteArray hash = Pbkdf2Sha256("passwd", "salt", 1, 32);
    const QString stored = "pbkdf2-sha256$1$" + QString::fromLatin1(QByteArray("salt").toBase64()) +
                           "$" + QString::fromLatin1(hash.toBase64());
    EXPECT_TRUE(VerifyPassword("passwd", stored));
    EXPECT_FALSE(VerifyPassword("password", stored));
}

TEST(PasswordHash, DamagedOrForeignStoredFormNeverVerifies) {
    const QString good = HashPassword("x");
    const QStringList fields = good.split('$');
    // Variants of a valid form for "x": empty, no separators, wrong scheme, three parts, five
    // parts, non-numeric count, zero count, very large count, salt that is not base64, and a hash
    // cut to 20 characters. Each must fail even though the password is right.
    const QString damaged[] = {
        "",
        "x",
        "sha1$" + fields.mid(1).join('$'),
        fields.mid(0, 3).join('$'),
        good + "$extra",
        QStringList{fields[0], "abc", fields[2], fields[3]}.join('$'),
        QStringList{fields[0], "0", fields[2], fields[3]}.join('$'),
        QStringList{fields[0], "2000000000", fields[2], fields[3]}.join('$'),
        QStringList{fields[0], fields[1], "!!!", fields[3]}.join('$'),
        QStringList{fields[0], fields[1], fields[2], fields[3].left(20)}.join('$'),
    };
    for (const QString& stored : damaged) {
        EXPECT_FALSE(VerifyPassword("x", stored)) << stored.toStdString();
    }
}

} // namespace
