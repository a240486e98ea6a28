// Section loading: packed and loose, keys, page ranges, section strings,
// the block of section 11, retries and damaged blocks.
#include <gtest/gtest.h>
#include "fixture.h"

namespace {

// Section 1: pages -2 .. 1; section 2: pages 2 .. 5 (LastPage 5).
PackedBook TwoSectionBook() {
  PackedBook b;
  b.SectionTexts = {
      Page("ayuda\r\n") + Page("abre\r\n") + Page("indice\r\n") + Page("uno\r\n") + Strings({"s1a", "s1b"}),
      Page("dos\r\n") + Page("tres\r\n") + Page("cua\xc9tro\r\n") + Page("cinco\r\n") + Strings({"s2a"}),
  };
  b.First = {-2, 2};
  b.Keys = {9, 40, 200};
  b.Compressed = {true, false};
  return b;
}

class Sections : public ::testing::Test {
 protected:
  void SetUp() override { ResetContent(); }
};

TEST_F(Sections, PageRangesEndWithTheSeparatorLine) {
  ASSERT_EQ(TwoSectionBook().Install(), 0) << State.ContentErrorText;
  struct {
    int16_t Page;
    const char* Text;
  } cases[] = {
      {-2, "ayuda\r\n\xddx\r\n"}, {0, "indice\r\n\xddx\r\n"},     {1, "uno\r\n\xddx\r\n"},
      {2, "dos\r\n\xddx\r\n"},    {4, "cua\xc9tro\r\n\xddx\r\n"}, {5, "cinco\r\n\xddx\r\n"},
  };
  for (auto& c : cases) {
    uint16_t s, e;
    ASSERT_EQ(LoadPage(c.Page, s, e), 0);
    EXPECT_EQ(Range(s, e), c.Text) << c.Page;
  }
}

TEST_F(Sections, SectionZeroGivesZeroAndOne) {
  ASSERT_EQ(TwoSectionBook().Install(), 0);
  uint16_t s, e;
  ASSERT_EQ(LoadPage(-500, s, e), 0);
  EXPECT_EQ(LoadedSection, 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 1);
}

TEST_F(Sections, TwoPagesOfOneSectionLoadItOnce) {
  ASSERT_EQ(TwoSectionBook().Install(), 0);
  uint16_t s, e;
  ASSERT_EQ(LoadPage(3, s, e), 0);
  int icons = Observed::WaitIcons;
  State.SearchLength = 4;
  ASSERT_EQ(LoadPage(4, s, e), 0);
  EXPECT_EQ(Observed::WaitIcons, icons);  // no second load
  EXPECT_EQ(State.SearchLength, 4);
  ASSERT_EQ(LoadPage(1, s, e), 0);
  EXPECT_EQ(Observed::WaitIcons, icons + 2);  // drawn and erased
  EXPECT_EQ(State.SearchLength, 0);           // a new section clears the search hit
}

TEST_F(Sections, StringsComeFromTheLastByte201WithTheSectionKey) {
  ASSERT_EQ(TwoSectionBook().Install(), 0);
  const int g = GlobalMessageCount;
  EXPECT_EQ(g, 3);
  uint16_t s, e;
  State.CurrentPage = 4;
  ASSERT_EQ(LoadPage(State.CurrentPage, s, e), 0);
  EXPECT_EQ(GetMessage(static_cast<int16_t>(g + 1)), "s2a");  // the 201 in page 4 is not the strings' one
  EXPECT_EQ(GetMessage(static_cast<int16_t>(g + 2)), "");
  State.CurrentPage = 0;
  ASSERT_EQ(LoadPage(State.CurrentPage, s, e), 0);
  EXPECT_EQ(GetMessage(static_cast<int16_t>(g + 1)), "s1a");
  EXPECT_EQ(GetMessage(static_cast<int16_t>(g + 2)), "s1b");
}

TEST_F(Sections, PagesTheSectionDoesNotHoldAreEmpty) {
  ASSERT_EQ(TwoSectionBook().Install(), 0);
  uint16_t s = 1, e = 2;
  ASSERT_EQ(LoadPage(1000, s, e), 0);  // section 1, index 1003
  EXPECT_EQ(s, e);
}

TEST_F(Sections, LooseFilesAreNamedByTheBookCode) {
  PackedBook b = TwoSectionBook();
  b.Mode = 0;
  b.Keys = {0, 0, 0};
  Bytes content = b.Write();
  // Loose mode: the content file only holds the catalogue.
  Bytes cat(content.end() - CatalogueSize, content.end());
  SetContentMemoryFile("13.cpz", cat);
  SetContentMemoryFile("TX13", B(b.Messages));
  SetContentMemoryFile("13-1", B(b.SectionTexts[0]));
  SetContentMemoryFile("13-2", B(b.SectionTexts[1]));
  ASSERT_EQ(ReadCatalogue(), 0);
  ASSERT_EQ(LoadGlobalMessages(), 0) << State.ContentErrorText;
  EXPECT_EQ(GetMessage(2), "dos");
  uint16_t s, e;
  ASSERT_EQ(LoadPage(3, s, e), 0);
  EXPECT_EQ(Range(s, e), "tres\r\n\xddx\r\n");
}

TEST_F(Sections, EndMarkerAtOffsetsZeroToFourIsNotTheEnd) {
  struct {
    std::string Text;
    int Pages;
  } cases[] = {
      {"ab\x0b"
       "c\r\n\xddx\r\n" +
           Page("p\r\n") + Page("q\r\n") + Page("r\r\n") + Strings({}),
       4},
      {"abcde\x0b" + Page("p\r\n") + Page("q\r\n") + Strings({}), 0},
  };
  for (auto& c : cases) {
    ResetContent();
    PackedBook b;
    b.SectionTexts = {c.Text};
    b.First = {-2};
    b.Keys = {0, 3};
    b.Compressed = {true};
    b.LastPage = 1;
    ASSERT_EQ(b.Install(), 0);
    uint16_t s, e;
    ASSERT_EQ(LoadPage(-2, s, e), 0);
    EXPECT_EQ(PageStartCount, c.Pages + 1) << c.Text.size();
  }
}

// Sections 11 to 13 are read from block 11; its strings with the key of the
// section of page 280, its pages with their own key.
TEST_F(Sections, SectionsElevenToThirteenReadBlockEleven) {
  PackedBook b;
  for (int s = 1; s <= 13; s++) {
    b.SectionTexts.push_back(s == 1 ? Page("a\r\n") + Page("b\r\n") + Page("c\r\n") + Strings({"uno"})
                                    : Page("p" + std::to_string(s) + "\r\n") + Strings({"s" + std::to_string(s)}));
    b.First.push_back(static_cast<int16_t>(s == 1 ? -2 : s - 1));
    b.Compressed.push_back(s < 11 && s % 2 == 0);  // the flags of 11 to 13 agree, as the keys do
  }
  b.Keys = {0, 7, 1, 2, 3, 4, 5, 6, 8, 9, 10, 7, 7, 7};
  b.LastPage = 12;
  ASSERT_EQ(b.Install(), 0) << State.ContentErrorText;
  uint16_t s, e;
  ASSERT_EQ(LoadPage(11, s, e), 0);  // page 11 is in section 12
  EXPECT_EQ(SectionOfPage(11), 12);
  EXPECT_EQ(Range(s, e), "p11\r\n\xddx\r\n");  // the page of block 11
  EXPECT_EQ(LoadedSection, 12);
  State.CurrentPage = 11;
  EXPECT_EQ(GetMessage(static_cast<int16_t>(GlobalMessageCount + 1)), "s11");
}

TEST_F(Sections, MissingSectionFileAsksThenEndsWithNine) {
  PackedBook b = TwoSectionBook();
  b.Mode = 0;
  b.Keys = {0, 0, 0};
  Bytes content = b.Write();
  SetContentMemoryFile("13.cpz", Bytes(content.end() - CatalogueSize, content.end()));
  SetContentMemoryFile("tx13", B(b.Messages));
  ASSERT_EQ(ReadCatalogue(), 0);
  ASSERT_EQ(LoadGlobalMessages(), 0);
  ContentRetryPrompt = [](int kind, const std::string& name) {
    EXPECT_EQ(kind, 9);
    EXPECT_EQ(name, "13-1");
    if (++Observed::Prompts == 2)
      SetContentMemoryFile("13-1", B(Page("a\r\n") + Page("b\r\n") + Page("c\r\n") + Strings({})));
    return true;
  };
  uint16_t s, e;
  ASSERT_EQ(LoadPage(0, s, e), 0);
  EXPECT_EQ(Observed::Prompts, 2);
  EXPECT_EQ(Range(s, e), "c\r\n\xddx\r\n");
  ContentRetryPrompt = nullptr;
  EXPECT_EQ(LoadPage(3, s, e), ErrFileMissing);
  EXPECT_EQ(Observed::HaltCode, 9);
  EXPECT_EQ(s, e);
}

// Damaged blocks: each is refused with a fault that names the file.
struct BadBlockCase {
  const char* Name;
  void (*Damage)(PackedBook&, CatalogueFixture&, Bytes&);
  int16_t Error;
};
void PrintTo(const BadBlockCase& c, std::ostream* os) { *os << c.Name; }

std::string ManyPages(int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += Page("p\r\n");
  return s + Strings({});
}

const BadBlockCase BadBlockCases[] = {
    {"block beyond the end of the file",
     [](PackedBook&, CatalogueFixture& c, Bytes& file) {
       c.BlockSizes[2] = 60000;
       Bytes cat = c.Build();
       std::copy(cat.begin(), cat.end(), file.end() - CatalogueSize);
     },
     ErrFileRead},
    {"compressed block over 65532 bytes",
     [](PackedBook& b, CatalogueFixture& c, Bytes& file) {
       Bytes big(65533, 0x55);
       file.insert(file.begin() + c.BlockSizes[1] + c.BlockSizes[2], big.begin(), big.end());
       b.Compressed = {true, true};
       c.Flags = {1, 1};
       c.BlockSizes[2] = 65533;
       Bytes cat = c.Build();
       std::copy(cat.begin(), cat.end(), file.end() - CatalogueSize);
     },
     ErrBlockTooLong},
    {"section expanding past 33791 bytes",
     [](PackedBook& b, CatalogueFixture&, Bytes& file) {
       b.SectionTexts[1] = Page("dos\r\n") + std::string(40000, 'x') + Strings({});
       file = b.Write();
     },
     ErrSectionTooLong},
    {"plain section over 33791 bytes",
     [](PackedBook& b, CatalogueFixture&, Bytes& file) {
       b.Compressed = {true, false};
       b.SectionTexts[1] = Page("dos\r\n") + std::string(34000, 'x') + Strings({});
       file = b.Write();
     },
     ErrSectionTooLong},
    {"fifty pages in a section",
     [](PackedBook& b, CatalogueFixture&, Bytes& file) {
       b.SectionTexts[1] = ManyPages(50);
       file = b.Write();
     },
     ErrTooManyPages},
};

class BadBlocks : public ::testing::TestWithParam<BadBlockCase> {
 protected:
  void SetUp() override { ResetContent(); }
};

TEST_P(BadBlocks, AreRefused) {
  PackedBook b = TwoSectionBook();
  CatalogueFixture c;
  Bytes file = b.Write(&c);
  SetContentMemoryFile("13.cpz", file);
  ASSERT_EQ(ReadCatalogue(), 0);
  ASSERT_EQ(LoadGlobalMessages(), 0);
  GetParam().Damage(b, c, file);
  SetContentMemoryFile("13.cpz", file);
  ASSERT_EQ(ReadCatalogue(), 0);
  uint16_t s = 7, e = 9;
  EXPECT_EQ(LoadPage(3, s, e), GetParam().Error);
  EXPECT_EQ(s, e);
  EXPECT_EQ(LoadedSection, -1);
  EXPECT_EQ(Observed::WaitIcons % 2, 0) << "the wait symbol is erased after a failed load too";
  EXPECT_EQ(State.ContentErrorText.rfind("13.cpz: secci\xA2n 2", 0), 0u) << State.ContentErrorText;
  EXPECT_LE(State.ContentErrorText.size(), 80u) << State.ContentErrorText;
  // The book goes on working where it is sound.
  ASSERT_EQ(LoadPage(1, s, e), 0);
  EXPECT_EQ(Range(s, e), "uno\r\n\xddx\r\n");
}
INSTANTIATE_TEST_SUITE_P(Cases, BadBlocks, ::testing::ValuesIn(BadBlockCases));

TEST_F(Sections, SectionStringsBeyondTheMessageTableAreRefused) {
  PackedBook b = TwoSectionBook();
  b.Messages = "";
  for (int i = 0; i < 1000; i++) b.Messages += "\r\n";  // G = 1001
  b.Messages += "\x1a";
  std::vector<std::string> many(30, "s");
  b.SectionTexts[1] = Page("dos\r\n") + Strings(many);
  ASSERT_EQ(b.Install(), 0) << State.ContentErrorText;
  ASSERT_EQ(GlobalMessageCount, 1001);
  uint16_t s, e;
  EXPECT_EQ(LoadPage(2, s, e), ErrMessageTable);
  EXPECT_EQ(LoadedSection, -1);
  EXPECT_EQ(State.ContentErrorText.rfind("13.cpz: secci\xA2n 2", 0), 0u) << State.ContentErrorText;
  EXPECT_LE(State.ContentErrorText.size(), 80u) << State.ContentErrorText;
  // Section 1 has two strings: they fit.
  ClearContentError();
  State.CurrentPage = 1;
  ASSERT_EQ(LoadPage(1, s, e), 0);
  EXPECT_EQ(GetMessage(1003), "s1b");
}

TEST_F(Sections, FortyNinePagesFit) {
  PackedBook b = TwoSectionBook();
  b.SectionTexts[1] = ManyPages(49);
  b.LastPage = 50;
  ASSERT_EQ(b.Install(), 0);
  uint16_t s, e;
  ASSERT_EQ(LoadPage(50, s, e), 0);
  EXPECT_EQ(Range(s, e), "p\r\n\xddx\r\n");
}

}  // namespace
