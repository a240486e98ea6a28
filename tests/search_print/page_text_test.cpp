// The printer's and the saved file's bytes of a page, against expectations
// written out by hand from the byte table.
#include <gtest/gtest.h>

#include "book_fixture.h"
#include "search_print/page_text.h"

namespace {

std::string Printed(PageNumber p) {
  std::string out;
  EXPECT_EQ(PrintPageBytes(p, out), 0);
  return out;
}
std::string Saved(PageNumber p) {
  std::string out;
  EXPECT_EQ(SavePageBytes(p, out), 0);
  return out;
}

// A narrow page (width 32): lines joined in pairs, hyphens, italics,
// accents, a rule, an include and an operand.
const std::string NarrowPage = "Texto de pala-\r\n"
                               "bra junta\r\n"
                               "\x10"
                               "cursiva\x11 y\x11 nada\r\n"
                               "   sangria \xa0\xa4\r\n"
                               "\r\n"
                               "_\r\n"
                               "ver \x02"
                               "7.\x03Xfin\r\n"
                               "de linea\r\n"
                               "guion-";  // the separator's 221 follows at once

class PageText : public ::testing::Test {
 protected:
  void SetUp() override {
    sptest::InstallBook(NarrowPage, "uno-\r\ndos\r\n\xc4\xc4\xc4\r\n", "Dos\r\n", true);
    PageRecordTable[3].LineWidth = 32;  // pages 1 to 4
    PageRecordTable[4].FirstPage = 5;   // page 5 on: 60, not justified
    PageRecordTable[4].LineWidth = 560;
  }
};

TEST_F(PageText, ANarrowPageJoinsItsLinesInPairs) {
  EXPECT_EQ(PageLineWidth(1), 32);
  EXPECT_EQ(Printed(1),
            "< Pag.1 >\r\n"
            "     Texto de palabra junta\r\n"  // the divided word whole
            "     \x1b"
            "4cursiva\x1b"
            "5 y nada\r\n"                                // a second 17 prints nothing
            "        sangria a\b'n\b~\r\n"                // overstruck; the indented line ends the one before
            "      --------------------------------\r\n"  // the empty line joined to the rule
            "     ver sietefin de linea\r\n"              // Message 7; the operand X passed over
            "     guion-\r\n");                           // 221 before the 13 keeps the hyphen
}

// A word divided in italics: the join takes out the hyphen but keeps the
// end of the italics, so the printer does not go on in italics (into the
// next page's heading).
TEST(PageTextJoin, ItalicsStayBalancedAcrossAJoin) {
  sptest::InstallBook("\x10"
                      "pala-\x11\r\n"
                      "bra junta\r\n",
                      "cinco\r\n", "Dos\r\n", true);
  PageRecordTable[3].LineWidth = 32;
  std::string out;
  ASSERT_EQ(PrintPageBytes(1, out), 0);
  EXPECT_EQ(out.substr(0, out.find("\r\n", 11) + 2), "< Pag.1 >\r\n     \x1b"
                                                     "4pala\x1b"
                                                     "5bra junta\r\n");
  size_t on = 0, off = 0;
  for (size_t i = 0; i + 1 < out.size(); i++) {
    on += out.compare(i, 2,
                      "\x1b"
                      "4") == 0;
    off += out.compare(i, 2,
                       "\x1b"
                       "5") == 0;
  }
  EXPECT_EQ(on, off) << out;
}

TEST_F(PageText, ANarrowPageIsSavedAlmostByteForByte) {
  EXPECT_EQ(Saved(1), "Texto de pala-\r\nbra junta\r\n"
                      "\x10"
                      "cursiva\x11 y nada\r\n"
                      "   sangria \xa0\xa4\r\n\r\n" +
                          std::string(32, '-') + "\r\nver sietefin\r\nde linea\r\nguion-\r\n");
}

TEST_F(PageText, OnAWidePageEveryLineIsOnePrintedLine) {
  EXPECT_EQ(PageLineWidth(5), 60);
  EXPECT_EQ(Printed(5), "< Pag.5 >\r\n     uno-\r\n     dos\r\n     ---\r\n     \r\n     \r\n");
  EXPECT_EQ(Saved(5), "uno-\r\ndos\r\n\xc4\xc4\xc4\r\n\r\n");
}

TEST_F(PageText, EmptyPagesGiveTheHeadingAndTheMargin) {
  PageNumber outside = 9;  // the last page of section 3
  EXPECT_EQ(Printed(outside), "< Pag.9 >\r\n     mundo final\r\n     \r\n     \r\n");
}

// One byte sequence on a page of width 60: printed line and saved bytes.
struct ByteCase {
  std::string Input, Printed, Saved;
};

class ByteTable : public ::testing::TestWithParam<ByteCase> {};

TEST_P(ByteTable, PrintedAndSaved) {
  const ByteCase& c = GetParam();
  sptest::InstallBook("uno\r\n", c.Input + "\r\n");
  PageRecordTable[4].FirstPage = 5;
  PageRecordTable[4].LineWidth = 60;
  EXPECT_EQ(Printed(5), "< Pag.5 >\r\n     " + c.Printed + "\r\n     \r\n     \r\n");
  EXPECT_EQ(Saved(5), c.Saved + "\r\n\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ByteTable,
    ::testing::Values(ByteCase{"\x82", "e\b'", "\x82"},
                      ByteCase{"\xa0\xa1\xa2\xa3\xa4\xa5", "a\b'i\b'o\b'u\b'n\b~N\b~", "\xa0\xa1\xa2\xa3\xa4\xa5"},
                      ByteCase{"\x81\x90\xa8\xad", "\x81\x90\xa8\xad", "\x81\x90\xa8\xad"},  // sent unchanged
                      ByteCase{"a\x04"
                               "b",
                               "a   b", "ab"},
                      ByteCase{"a\tb", "a   b", "a   b"}, ByteCase{"\xc3", "T", "T"}, ByteCase{"\xf9", ".", "."},
                      ByteCase{"a\xdb"
                               "b",
                               "a b", "a b"},
                      ByteCase{"\x8eXYz", "z", "   XYz"},  // 142: two operands printed, blanks saved
                      ByteCase{"\x1d"
                               "1.texto",
                               "texto", "texto"},  // up to the "."
                      ByteCase{"\x97"
                               "ab\xb3"
                               "cd",
                               "d", "d"},  // 151: past 179 and one more
                      ByteCase{"\xcc"
                               "a",
                               " a", "a"},
                      ByteCase{"\xce"
                               "a\xcf",
                               "\xce"
                               "a\xcf",
                               "a"},
                      ByteCase{"\xc5", " ", "\xc5"},
                      ByteCase{"\xd2"
                               "1234x",
                               "x", "x"},
                      // An initial letter is the letter and six parameters.
                      ByteCase{"\xda"
                               "C2c2216ada",
                               "Cada", "Cada"},
                      ByteCase{"\xda"
                               "\xa0"
                               "123456b",
                               "a\b'b",
                               "\xa0"
                               "b"},
                      // Block characters, without operands; the line count only opens a page.
                      ByteCase{"\xdc"
                               "a\xde"
                               "b",
                               " a b",
                               "\xdc"
                               "a\xde"
                               "b"},
                      ByteCase{"\xc6"
                               "&Diez",
                               "Diez", "Diez"},
                      ByteCase{"a\xc6"
                               "&",
                               "a &",
                               "a\xc6"
                               "&"},
                      ByteCase{"\x8b"
                               "12345678x",
                               "x", "x"},
                      ByteCase{"\x9b"
                               "12x",
                               "x", "x"},
                      ByteCase{"\xe0"
                               "1x",
                               "x", "x"},
                      ByteCase{"_", std::string(60, '-'), std::string(60, '-')},
                      ByteCase{"\x11"
                               "a",
                               "a", "a"},  // 17 without 16
                      ByteCase{"\x05\x0e\x1f\x7f\xcb"
                               "a",
                               "a", "a"},  // nothing
                      ByteCase{"\x02"
                               "7.!",
                               "siete!", "siete!"},
                      ByteCase{"\x02"
                               "99.!",
                               "!", "!"}));

}  // namespace
