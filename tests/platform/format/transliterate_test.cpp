/*
 * Checks that Transliterate keeps Latin letters, digits and underscores and spells Cyrillic
 * letters in Latin, dropping Ъ. Spaces, punctuation and accented or other letters are removed.
 */
#include "platform/format/transliterate.h"

#include <gtest/gtest.h>

#include <utility>

TEST(Transliterate, KeepsLatinDigitsUnderscoreAndSpellsRussianLetters) {
    const std::pair<QString, QString> cases[] = {
        {"Сумма@INF", "SummaINF"},
        {"Объём", "Obem"},
        {"Жёлтый_1", "ZHeltyi_1"},
        {"щука Ъ", "schuka"},
        {"ЭХО чья", "EHOchya"},
        {"Name-2 x", "Name2x"},
        {"Ünï і", "n"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(Transliterate(text), expected) << text.toStdString();
    }
}
