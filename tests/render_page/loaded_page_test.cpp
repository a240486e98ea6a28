// DrawPageText on a page of the loaded Section: the page range from the
// section's page index, every byte decoded with the section's key.
#include <gtest/gtest.h>

#include "content/catalogue.h"
#include "content/messages.h"
#include "content/sections.h"
#include "page_fixture.h"

namespace {

// Plants one encoded page straight into SectionBuffer and its index, then has DrawPageText find,
// decode and draw it. SetUp lays out section 1 and its key, which StorePage relies on when it
// writes page 5. Two tests compare the screen with the same text drawn from plain bytes; the last
// checks that a waiting key interrupts the page.
class LoadedPage : public ::testing::Test {
 protected:
  static constexpr uint8_t Key = 57;
  static constexpr uint16_t Offset = 100;

  void SetUp() override {
    SetUpScreen("vga");
    ResetCatalogue();
    ResetSections();
    ResetMessages();
    LastPage = 10;
    FirstPages[1] = -2;
    for (int i = 2; i <= 50; ++i) FirstPages[i] = 11;  // section 1 holds pages -2 .. 10
    SectionKeys[1] = Key;
    LoadedSection = 1;
  }
  void TearDown() override {
    ResetSections();
    ResetCatalogue();
  }

  // Stores `text` (and its separator LF) as page 5 of section 1 at Offset.
  void StorePage(const std::string& text) {
    std::vector<uint8_t> bytes = PageOf(text);
    // The key is subtracted modulo 256 and drawing adds it back: LF, 10, is stored as 10 - 57 =
    // -47, which wraps to 209.
    for (size_t i = 0; i < bytes.size(); ++i) SectionBuffer[Offset + i] = static_cast<uint8_t>(bytes[i] - Key);
    const int index = IndexInSection(5);
    PageStarts[index] = Offset;
    // A page ends where the next entry starts, so two entries are written: "Hola\r\n" plus LF is 7
    // bytes, giving 100 and 107.
    PageStarts[index + 1] = static_cast<uint16_t>(Offset + bytes.size());
    PageStartCount = static_cast<int16_t>(index + 1);
  }
};

TEST_F(LoadedPage, DecodesTheSectionBytesOfThePage) {
  const std::string text = "  Hab\xa1"
                           "a una vez\r\nun libro.\r\n";
  StorePage(text);
  PageStart start;
  DrawPageText(5, 36, 0, 1);
  EXPECT_FALSE(State.PageInterrupted);
  auto drawn = Screen();
  ASSERT_GT(CountInk(0, 0, State.MaxX, State.MaxY), 0);
  start.Restore();
  RunPage(PageOf(text), 5, 36, 1);
  EXPECT_EQ(drawn, Screen());
}

TEST_F(LoadedPage, SearchHitCountsFromTheStartOfTheBuffer) {
  const std::string text = "el Hola de\r\n";
  StorePage(text);
  // "el " takes three bytes, so the hit covers buffer positions 103 to 106.
  State.SearchPos = Offset + 3;
  State.SearchLength = 4;
  PageStart start;
  DrawPageText(5, 536, 0, 1);
  auto drawn = Screen();
  start.Restore();
  DrawTextLine(State.FirstColumnLeft, start.Top, "el \xCC\xCEHola\xCF de", start.Style, 536, 0);
  EXPECT_EQ(drawn, Screen());
}

TEST_F(LoadedPage, LeavingKeyStopsALoadedPage) {
  StorePage("Hola\r\n");
  PushKey(0, 81);
  DrawPageText(5, 36, 0, 1);
  EXPECT_TRUE(State.PageInterrupted);
  EXPECT_EQ(KeysBuffered(), 1);
  uint8_t c = 1, scan = 0;
  ASSERT_TRUE(PeekKey(c, scan));
  EXPECT_EQ(c, 0);
  EXPECT_EQ(scan, 81);
  FlushKeys();
}

}  // namespace
