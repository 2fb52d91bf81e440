/*
 * Produces and checks password records that name their own scheme, using PBKDF2-SHA256.
 * HashPassword draws a fresh salt, derives a 32-byte hash with the current iteration count, and
 * joins scheme, count, salt and hash with "$". VerifyPassword splits such a record and checks
 * every field. It then derives again with the stored count and salt and compares the result with
 * CRYPTO_memcmp. Both functions go through Pbkdf2Sha256, a thin wrapper around PKCS5_PBKDF2_HMAC.
 */
#include "platform/crypto/password_hash.h"

#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace {

const QString Scheme = QStringLiteral("pbkdf2-sha256");
const QChar FieldSeparator = u'$';
constexpr int SaltSize = 16;
constexpr int HashSize = 32;
// Far above any count we write; keeps a tampered file from stalling the open.
constexpr int MaxIterations = 10'000'000;

QByteArray RandomSalt() {
    QByteArray salt(SaltSize, '\0');
    // RAND_bytes returns 1 only on success; on any other result an exception is thrown rather than
    // a fixed salt being used.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), SaltSize) != 1) {
        throw std::runtime_error("Не удалось получить случайные данные для пароля");
    }
    return salt;
}

QByteArray FromBase64(const QString& text) {
    // Decoding is strict: any invalid character gives an empty array, which VerifyPassword then
    // rejects as a missing salt or a short hash.
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

} // namespace

QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations,
                        int length) {
    QByteArray derived(length, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), length,
                          reinterpret_cast<unsigned char*>(derived.data())) != 1) {
        throw std::runtime_error("Не удалось вычислить хеш пароля");
    }
    return derived;
}

QString HashPassword(const QString& password) {
    const QByteArray salt = RandomSalt();
    const QByteArray hash = Pbkdf2Sha256(password.toUtf8(), salt, PasswordHashIterations, HashSize);
    // The standard Base64 alphabet has no "$", so the separator cannot appear inside the salt or
    // hash fields.
    return QStringList{Scheme, QString::number(PasswordHashIterations),
                       QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64())}
        .join(FieldSeparator);
}

bool VerifyPassword(const QString& password, const QString& stored) {
    const QStringList fields = stored.split(FieldSeparator);
    // A record with too many or too few fields, or with another scheme, is rejected before any
    // hashing.
    if (fields.size() != 4 || fields[0] != Scheme) {
        return false;
    }
    bool isNumber = false;
    const int iterations = fields[1].toInt(&isNumber);
    const QByteArray salt = FromBase64(fields[2]);
    const QByteArray expected = FromBase64(fields[3]);
    // All checks come before the costly derivation. The salt may be of any non-empty length, but
    // the hash must be exactly 32 bytes.
    if (!isNumber || iterations < 1 || iterations > MaxIterations || salt.isEmpty() ||
        expected.size() != HashSize) {
        return false;
    }
    const QByteArray actual = Pbkdf2Sha256(password.toUtf8(), salt, iterations, HashSize);
    // Both buffers are HashSize long at this point: actual by construction, and expected by the
    // check above.
    return CRYPTO_memcmp(actual.constData(), expected.constData(), HashSize) == 0;
}
