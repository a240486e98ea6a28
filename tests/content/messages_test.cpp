// Numbered Messages: includes, limits, the index markers, section strings.
#include <gtest/gtest.h>
#include "fixture.h"

namespace {

int16_t Index(const std::string& block) {
  return IndexGlobalMessages(reinterpret_cast<const uint8_t*>(block.data()), static_cast<uint32_t>(block.size()));
}

class Messages : public ::testing::Test {
 protected:
  void SetUp() override { ResetContent(); }
};

struct IncludeCase {
  const char* Name;
  const char* Block;
  int16_t Number;
  const char* Text;
};
void PrintTo(const IncludeCase& c, std::ostream* os) { *os << c.Name; }

const IncludeCase IncludeCases[] = {
    {"zero is empty", "uno\r\n\x1a", 0, ""},
    {"plain", "uno\r\ndos\r\n\x1a", 2, "dos"},
    {"include",
     "A\x02"
     "3.B\r\nx\r\nxyz\r\n\x1a",
     1, "AxyzB"},
    {"nested",
     "<\x02"
     "2.>\r\n[\x02"
     "3.]\r\nxyz\r\n\x1a",
     1, "<[xyz]>"},
    {"blanks before the number", "a\x02  3.b\r\nx\r\nxyz\r\n\x1a", 1, "axyzb"},
    {"not a number includes nothing", "a\x02x3.b\r\nx\r\nxyz\r\n\x1a", 1, "ab"},
    {"the first character is always taken", "a\x02..b\r\n\x1a", 1, "ab"},
    {"self include empties the message",
     "a\x02"
     "1.b\r\n\x1a",
     1, ""},
    {"a cycle through two messages is cut",
     "a\x02"
     "2.b\r\nc\x02"
     "1.d\r\n\x1a",
     1, "acdb"},
    {"a cycle through three messages is cut",
     "1\x02"
     "2.\r\n2\x02"
     "3.\r\n3\x02"
     "1.\r\n\x1a",
     2, "231"},
    {"text ends at the byte 13", "ab\rcd\r\n\x1a", 1, "ab"},
    {"text ends at the byte 0", "", 1, "ab"},  // the block is set in the test
    {"the line after the last line end", "uno\r\nfin\x1a", 2, "fin"},
    {"beyond the block is empty", "uno\r\n\x1a", 5, ""},
    {"a negative number is empty", "uno\r\n\x1a", -5, ""},
    {"a negative include includes nothing", "a\x02-1.b\r\nx\r\n\x1a", 1, "ab"},
    {"an include beyond the table includes nothing",
     "a\x02"
     "30000.b\r\n\x1a",
     1, "ab"},
};

class MessageIncludes : public ::testing::TestWithParam<IncludeCase> {
 protected:
  void SetUp() override { ResetContent(); }
};

TEST_P(MessageIncludes, Read) {
  const IncludeCase& c = GetParam();
  std::string block = c.Block;
  if (std::string(c.Name) == "text ends at the byte 0") block = std::string("ab\0cd\r\n\x1a", 8);
  ASSERT_EQ(Index(block), 0);
  EXPECT_EQ(GetMessage(c.Number), c.Text);
}
INSTANTIATE_TEST_SUITE_P(Cases, MessageIncludes, ::testing::ValuesIn(IncludeCases));

TEST_F(Messages, CountsLinesUpToTheEndByte) {
  ASSERT_EQ(Index("a\r\nb\r\nc\r\n\x1a"
                  "d\r\ne\r\n"),
            0);
  EXPECT_EQ(GlobalMessageCount, 4);
  EXPECT_EQ(MessageTable[1], 1);
  EXPECT_EQ(MessageTable[2], 4);
}

TEST_F(Messages, LongMessagesKeep255Characters) {
  std::string long1(300, 'a');
  ASSERT_EQ(Index(long1 + "\r\n" +
                  "x\x02"
                  "1.y\r\n\x1a"),
            0);
  EXPECT_EQ(GetMessage(1), std::string(255, 'a'));
  EXPECT_EQ(GetMessage(2), "x" + std::string(254, 'a'));
}

// Messages that include the next one twice, thirty deep: a billion
// expansions if nothing bounded the work. Expansion stops at the length
// limit and after a fixed number of include steps; the text is what the
// first steps give. (Without the bound this test does not end.)
std::string DoublingChain(const std::string& last) {
  std::string block;
  for (int m = 1; m <= 30; ++m)
    block += "\x02" + std::to_string(m + 1) + ".\x02" + std::to_string(m + 1) + ".\r\n";
  return block + last + "\r\n";
}

TEST_F(Messages, ADoublingIncludeChainCostsBoundedWork) {
  ASSERT_EQ(Index(DoublingChain("xy") + "\x1a"), 0);
  std::string want;
  while (want.size() < 255) want += "xy";
  EXPECT_EQ(GetMessage(1), want.substr(0, 255)) << "the first 255 characters, as a full expansion begins";
  EXPECT_EQ(GetMessage(30), "xyxy");
  EXPECT_EQ(GetMessage(29), "xyxyxyxy");
  // An empty end: nothing ever fills the text, only the steps end it.
  ASSERT_EQ(Index(DoublingChain("") + "\x1a"), 0);
  for (int16_t n = 1; n <= 31; ++n) EXPECT_EQ(GetMessage(n), "") << n;
  // Each Message asked for has its own budget: a later one still expands.
  ASSERT_EQ(Index(DoublingChain("z") + "a\x02"
                                       "31.b\r\n\x1a"),
            0);
  EXPECT_EQ(GetMessage(1).size(), 255u);
  EXPECT_EQ(GetMessage(32), "azb");
}

TEST_F(Messages, AFullMessageStillEmptiesOnAnIncludeOfItself) {
  // Past the 255th character the line is still read: an include of the
  // Message itself there empties it, as anywhere else in it.
  ASSERT_EQ(Index(std::string(300, 'a') +
                  "\x02"
                  "1.\r\n" +
                  std::string(300, 'b') +
                  "\x02"
                  "3.\r\nc\r\n\x1a"),
            0);
  EXPECT_EQ(GetMessage(1), "");
  EXPECT_EQ(GetMessage(2), std::string(255, 'b')) << "an include past the limit adds nothing";
}

TEST_F(Messages, IndexMarkersGiveTheRange) {
  ASSERT_EQ(Index("uno\r\n\xd0"
                  "marca\r\na\r\nb\r\nc\r\n\xd1\r\nfin\r\n\x1a"),
            0);
  EXPECT_EQ(IndexFirstMessage, 3);
  EXPECT_EQ(IndexLastMessage, 5);
}

TEST_F(Messages, NoMarkersNoIndex) {
  ASSERT_EQ(Index("uno\r\ndos\r\n\x1a"), 0);
  EXPECT_EQ(IndexFirstMessage, 0);
  EXPECT_EQ(IndexLastMessage, 0);
}

TEST_F(Messages, OnlyTheFirst5120BytesCount) {
  std::string block;
  while (block.size() < 6000) block += "abcdefghi\r\n";
  ASSERT_EQ(Index(block), 0);
  EXPECT_EQ(GlobalMessageCount, 5120 / 11 + 1);
  EXPECT_EQ(GetMessage(GlobalMessageCount), std::string("abcdefghi").substr(0, 5120 % 11));
}

TEST_F(Messages, MoreLinesThanTheTableHoldsAreRefused) {
  EXPECT_EQ(Index(std::string(1100, '\n') + "\x1a"), ErrMessageTable);
}

TEST_F(Messages, GlobalBlockIsLoadedDecodedWithItsKey) {
  PackedBook b;
  b.SectionTexts = {Page("a\r\n") + Page("b\r\n") + Page("c\r\n") + Page("d\r\n") +
                    Strings({"primera", "segunda"})};
  b.First = {-2};
  b.Keys = {77, 150};
  b.Compressed = {true};
  b.LastPage = 1;
  b.Messages = "Hola\r\n\x02"
               "1., mundo\r\n\x1a";
  ASSERT_EQ(b.Install(), 0) << State.ContentErrorText;
  EXPECT_EQ(State.CurrentPage, -500);
  EXPECT_EQ(LoadedSection, 0);
  EXPECT_EQ(GetMessage(2), "Hola, mundo");
  // Above G: the strings of the loaded section, none for section 0.
  EXPECT_EQ(GetMessage(4), "");
  uint16_t s, e;
  State.CurrentPage = 1;
  ASSERT_EQ(LoadPage(1, s, e), 0);
  EXPECT_EQ(GlobalMessageCount, 3);
  EXPECT_EQ(GetMessage(4), "primera");
  EXPECT_EQ(GetMessage(5), "segunda");
  EXPECT_EQ(GetMessage(6), "");
}

TEST_F(Messages, AnEmptyGlobalBlockGivesOneEmptyMessage) {
  PackedBook b;
  b.SectionTexts = {Page("a\r\n") + Page("b\r\n") + Page("c\r\n") + Page("d\r\n")};
  b.First = {-2};
  b.Keys = {5, 6};
  b.Compressed = {false};
  b.LastPage = 1;
  b.Messages = "";
  ASSERT_EQ(b.Install(), 0) << State.ContentErrorText;
  EXPECT_EQ(GlobalMessageCount, 1);
  EXPECT_EQ(GetMessage(1), "");
  EXPECT_EQ(GetMessage(2), "");
}

}  // namespace
