// Code page 437 and Unicode: the Spanish letters and signs, box drawing,
// the symbols below 0x20 and the way back.
#include <gtest/gtest.h>

#include "platform/console.h"

namespace {

struct CharCase {
  uint8_t Code;
  uint32_t CodePoint;
  const char* Utf8;
};

void PrintTo(const CharCase& c, std::ostream* os) { *os << "cp437 0x" << std::hex << int(c.Code); }

class Cp437Table : public ::testing::TestWithParam<CharCase> {};

TEST_P(Cp437Table, BothWays) {
  const CharCase& c = GetParam();
  EXPECT_EQ(Cp437ToUnicode(c.Code), c.CodePoint);
  EXPECT_EQ(UnicodeToCp437(c.CodePoint), c.Code);
  EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(c.Code))), c.Utf8);
  EXPECT_EQ(Utf8ToCp437(c.Utf8), std::string(1, static_cast<char>(c.Code)));
}

INSTANTIATE_TEST_SUITE_P(Spanish, Cp437Table,
                         ::testing::Values(CharCase{0x81, 0xFC, "ü"}, CharCase{0x82, 0xE9, "é"},
                                           CharCase{0xA0, 0xE1, "á"}, CharCase{0xA1, 0xED, "í"},
                                           CharCase{0xA2, 0xF3, "ó"}, CharCase{0xA3, 0xFA, "ú"},
                                           CharCase{0xA4, 0xF1, "ñ"}, CharCase{0xA5, 0xD1, "Ñ"},
                                           CharCase{0xA8, 0xBF, "¿"}, CharCase{0xAD, 0xA1, "¡"},
                                           CharCase{0x90, 0xC9, "É"}, CharCase{0x9A, 0xDC, "Ü"},
                                           CharCase{0xA6, 0xAA, "ª"}, CharCase{0xA7, 0xBA, "º"}));

INSTANTIATE_TEST_SUITE_P(BoxesAndSymbols, Cp437Table,
                         ::testing::Values(CharCase{0xC4, 0x2500, "─"}, CharCase{0xB3, 0x2502, "│"},
                                           CharCase{0xDA, 0x250C, "┌"}, CharCase{0xC9, 0x2554, "╔"},
                                           CharCase{0xCE, 0x256C, "╬"}, CharCase{0xDB, 0x2588, "█"},
                                           CharCase{0xB0, 0x2591, "░"}, CharCase{0x7F, 0x2302, "⌂"},
                                           CharCase{0xE1, 0xDF, "ß"}, CharCase{0xFE, 0x25A0, "■"},
                                           CharCase{0xFF, 0xA0, "\u00A0"}, CharCase{0xE3, 0x3C0, "π"},
                                           CharCase{0x9E, 0x20A7, "₧"}, CharCase{0x41, 0x41, "A"}));

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
  for (int c = 1; c < 256; ++c) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(c))), c) << "byte " << c;
  }
}

TEST(Cp437, GlyphsBelowSpaceAreSymbolsButTextKeepsItsLines) {
  EXPECT_EQ(Cp437ToUnicode(0x01), 0x263Au);
  EXPECT_EQ(Cp437ToUnicode(0x0D), 0x266Au);
  EXPECT_EQ(Cp437ToUtf8("a\r\nb\tc"), "a\r\nb\tc");
  EXPECT_EQ(UnicodeToCp437(0x263A), 0x01);
}

TEST(Cp437, UnmappedAndMalformedBecomeQuestionMarks) {
  EXPECT_EQ(UnicodeToCp437(0x20AC), -1);  // euro sign: not in the code page
  EXPECT_EQ(Utf8ToCp437("5€"), "5?");
  EXPECT_EQ(Utf8ToCp437(std::string("a\xC3")), "a?") << "cut sequence";
  EXPECT_EQ(Utf8ToCp437(std::string("\xFF\x41")), "?A");
  EXPECT_EQ(Utf8ToCp437(std::string("\xC0\xAF")), "?") << "overlong form";
}

TEST(Cp437, SpanishSentence) {
  const std::string utf8 = "¿Año más? ¡Sí, señor!";
  const std::string cp = Utf8ToCp437(utf8);
  EXPECT_EQ(cp, "\xA8"
                "A\xA4o m\xA0s? \xAD"
                "S\xA1, se\xA4or!");
  EXPECT_EQ(Cp437ToUtf8(cp), utf8);
}

}  // namespace
