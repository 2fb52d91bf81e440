/*
 * Wraps single-DES ECB for connection secrets. The constructor checks that the key constant is 8
 * bytes and derives the key from it. Encipher pads the text to whole blocks with NUL bytes before
 * calling DesEcbEncrypt, and Decipher strips trailing NUL bytes after DesEcbDecrypt.
 * ConfiguredKeyConstant reads the constant from the registry and falls back to the default.
 */
#include "platform/crypto/connection_cipher.h"

#include "platform/crypto/des_ecb.h"
#include "platform/settings/registry.h"

#include <stdexcept>

namespace {

constexpr int BlockSize = 8;

} // namespace

TConnectionCipher::TConnectionCipher(const QByteArray& keyConstant) {
    // Checked here because DeriveKey itself accepts any length.
    if (keyConstant.size() != KeyConstantSize) {
        throw std::invalid_argument("Ключ шифра соединения должен состоять из 8 байт");
    }
    key_ = DeriveKey(keyConstant);
}

QByteArray TConnectionCipher::DefaultKeyConstant() {
    // Not a palindrome: a constant that reads the same both ways gives the
    // all-zero (weak) DES key under the XOR rule.
    return QByteArray::fromHex("5a3c9107e468b21f");
}

QByteArray TConnectionCipher::ConfiguredKeyConstant(const QString& programKey) {
    TRegistry registry;
    // A value of another registry type, or one of the wrong length, falls through to the default
    // instead of failing.
    if (registry.OpenKeyReadOnly(programKey) &&
        registry.GetDataType(QStringLiteral("ConnectKeyConstant")) == TRegDataType::rdBinary) {
        const QByteArray constant = registry.ReadBinaryData(QStringLiteral("ConnectKeyConstant"));
        if (constant.size() == KeyConstantSize) {
            return constant;
        }
    }
    return DefaultKeyConstant();
}

QByteArray TConnectionCipher::DeriveKey(const QByteArray& keyConstant) {
    QByteArray key(keyConstant.size(), '\0');
    for (qsizetype i = 0; i < keyConstant.size(); ++i) {
        // Key byte i is c[i] ^ c[7-i], and byte 7-i is the same pair of bytes, so the derived key
        // always reads the same from both ends.
        key[i] = char(keyConstant[i] ^ keyConstant[keyConstant.size() - 1 - i]);
    }
    return key;
}

QByteArray TConnectionCipher::Encipher(const QByteArray& plain) const {
    QByteArray padded = plain;
    // For example, 13 bytes leave a tail of 5, so 3 NUL bytes are added to make 16. A length that
    // is already a multiple of 8 gets no padding, and empty input stays empty.
    const qsizetype tail = plain.size() % BlockSize;
    if (tail != 0) {
        padded.append(BlockSize - tail, '\0');
    }
    return DesEcbEncrypt(key_, padded);
}

QByteArray TConnectionCipher::Decipher(const QByteArray& cipher) const {
    QByteArray plain = DesEcbDecrypt(key_, cipher);
    qsizetype length = plain.size();
    // Plain text that itself ended in NUL bytes loses them here too, because they cannot be told
    // apart from padding.
    while (length > 0 && plain[length - 1] == '\0') {
        --length;
    }
    plain.truncate(length);
    return plain;
}

QByteArray TConnectionCipher::EncipherText(const QString& text) const {
    return Encipher(text.toUtf8());
}

QString TConnectionCipher::DecipherText(const QByteArray& cipher) const {
    return QString::fromUtf8(Decipher(cipher));
}
