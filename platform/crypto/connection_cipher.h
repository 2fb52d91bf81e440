#pragma once

#include <QByteArray>
#include <QString>

// The cipher of saved connection profiles, of the deployment file
// ConnectInfo.ini and of the remembered user id: DES in ECB mode, the text cut
// into 8-byte blocks, a last shorter block padded with NUL bytes, each block
// enciphered on its own. Texts travel as UTF-8 bytes.
//
// The DES key is not stored as such: it is built from an 8-byte key constant,
// key byte i (i = 1..8) being constant byte i XOR constant byte 9 - i. The
// constant is a setting; DefaultKeyConstant() is its value when none is set.
// Profiles enciphered under one constant cannot be read under another.
class TConnectionCipher {
public:
    static constexpr int KeyConstantSize = 8;

    // Throws std::invalid_argument when the constant is not 8 bytes long.
    explicit TConnectionCipher(const QByteArray& keyConstant);

    static QByteArray DefaultKeyConstant();
    // The constant of the current user's settings (binary value
    // "ConnectKeyConstant" under the program's key, e.g. "\Software\Name");
    // the default when it is missing or not 8 bytes long.
    static QByteArray ConfiguredKeyConstant(const QString& programKey);
    static QByteArray DeriveKey(const QByteArray& keyConstant);

    // The output is as long as the input rounded up to a multiple of 8.
    QByteArray Encipher(const QByteArray& plain) const;
    // Trailing NUL bytes are padding and are dropped; input whose length is
    // not a multiple of 8 is not a cipher text and gives an empty result.
    QByteArray Decipher(const QByteArray& cipher) const;

    QByteArray EncipherText(const QString& text) const;
    QString DecipherText(const QByteArray& cipher) const;

private:
    QByteArray key_;
};
