/*
 * Checks DesEcbEncrypt and DesEcbDecrypt, which apply DES to each 8-byte block independently,
 * against published known answers in both directions. It also checks that parity bits do not
 * affect the key, and that input which is not a whole number of blocks, or a key shorter than 8
 * bytes, gives an empty result.
 */
#include "platform/crypto/des_ecb.h"

#include <gtest/gtest.h>

namespace {

// One known answer: key, plaintext and ciphertext as hex strings.
struct TKnownAnswer {
    const char* Key;
    const char* Plain;
    const char* Cipher;
};

// Published DES vectors: the classic worked example, the NBS validation set
// (variable plaintext and variable key under odd-parity keys) and the ECB
// example of FIPS 81, three blocks of "Now is the time for all ".
const TKnownAnswer KnownAnswers[] = {
    {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
    {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
    {"0101010101010101", "4000000000000000", "DD7F121CA5015619"},
    {"0101010101010101", "2000000000000000", "2E8653104F3834EA"},
    {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
    {"4001010101010101", "0000000000000000", "0EEC1487DD8C26D5"},
    {"0123456789ABCDEF", "4E6F77206973207468652074696D6520666F7220616C6C20",
     "3FA40E8A984D48156A271787AB8883F9893D51EC4B563B53"},
};

TEST(DesEcb, MatchesPublishedVectorsBothWays) {
    for (const TKnownAnswer& answer : KnownAnswers) {
        const QByteArray key = QByteArray::fromHex(answer.Key);
        const QByteArray plain = QByteArray::fromHex(answer.Plain);
        const QByteArray cipher = QByteArray::fromHex(answer.Cipher);
        // Each vector is checked both ways; the multi-block entry also shows that blocks are
        // chained in no way beyond being concatenated.
        EXPECT_EQ(DesEcbEncrypt(key, plain), cipher) << answer.Key << " " << answer.Plain;
        EXPECT_EQ(DesEcbDecrypt(key, cipher), plain) << answer.Key << " " << answer.Cipher;
    }
}

// A key of all zero bytes differs from 0101010101010101 only in the parity bits, so it must give
// the same answer as that vector.
TEST(DesEcb, IgnoresKeyParityBits) {
    EXPECT_EQ(DesEcbEncrypt(QByteArray::fromHex("0000000000000000"),
                            QByteArray::fromHex("8000000000000000")),
              QByteArray::fromHex("95F8A5E5DD31D900"));
}

// 5 and 9 bytes are not whole blocks, and "short" is a 5-byte key; each call returns an empty
// array.
TEST(DesEcb, RefusesPartialBlocksAndShortKeys) {
    const QByteArray key = QByteArray::fromHex("133457799BBCDFF1");
    EXPECT_TRUE(DesEcbEncrypt(key, "12345").isEmpty());
    EXPECT_TRUE(DesEcbDecrypt(key, "123456789").isEmpty());
    EXPECT_TRUE(DesEcbEncrypt("short", "12345678").isEmpty());
}

} // namespace
