// Every page of the sample book (13.cpz, built next to the tests) shown the
// way the main loop shows it; a few of them written to PNG to be looked at.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

#include "app/page_display.h"
#include "content/catalogue.h"
#include "content/messages.h"
#include "content/sections.h"
#include "page_fixture.h"
#include "sound/music.h"
#include "draw/items.h"
#include "ui/widgets.h"

namespace {

struct BookScreen {
  const char* Adapter;
  int Mode;
  const char* Name;
};
void PrintTo(const BookScreen& c, std::ostream* os) { *os << c.Name; }

class SampleBook : public ::testing::TestWithParam<BookScreen> {
 protected:
  void SetUp() override {
    SetUpScreen(GetParam().Adapter, GetParam().Mode);
    ASSERT_TRUE(SampleBookReady()) << SampleBookFile() << " is missing: the build writes it";
    ASSERT_EQ(ReadCatalogue(), 0);
    ASSERT_EQ(LoadGlobalMessages(), 0);
    State.GraphicsReady = true;
    State.MousePresent = false;
    State.HistoryCount = 1;
    State.ChosenDevice = NoSoundDevice;  // pages with music stay silent here
  }
  void TearDown() override {
    ResetSections();
    ResetMessages();
    ResetCatalogue();
    ContentMemoryFiles.clear();
  }
  // Ink in the page area, between the header and the button bar.
  int PageInk() {
    int n = 0;
    for (int y = State.LineHeight + 2; y < State.MaxY - State.LineHeight - 2; y += 2)
      for (int x = 0; x <= State.MaxX; x += 2) n += GetPixel(x, y) != GetPixel(0, State.LineHeight + 1);
    return n;
  }
};

TEST_P(SampleBook, EveryPageDrawsText) {
  const std::string prefix = std::string(LECTOR_BINARY_DIR) + "/sample_" + GetParam().Name + "_";
  ASSERT_GT(LastPage, 1);
  int shown = 0;
  for (int p = -1; p <= static_cast<int>(LastPage); ++p) {
    // Only the pages the book holds (a section may leave numbers unused).
    uint16_t start = 0, end = 0;
    if (p >= 1 && (LoadPage(static_cast<int16_t>(p), start, end) != 0 || end <= start + 1)) continue;
    ++shown;
    // The rosette panel (code 145 "e") is drawn after a key: it gets one.
    if (p >= 1) {
      const uint8_t key = PackedMode == 1 ? SectionKeys[LoadedSection] : 0;
      for (uint16_t i = start; i + 1 < end; ++i)
        if (SectionByte(i, key) == 145 && SectionByte(i + 1u, key) == 'e') PushKey('x', 45);
    }
    State.CurrentPage = static_cast<int16_t>(p);
    ShowPage(State.CurrentPage);
    FlushKeys();
    EXPECT_FALSE(State.PageInterrupted) << p;
    EXPECT_GT(PageInk(), 50) << "page " << p << " is empty";
    if (p == 1 || p == 11 || p == 23 || p == 31 || p == 35) GraphWritePng(prefix + std::to_string(p) + ".png");
  }
  EXPECT_GT(shown, 10);
  State.CurrentPage = -2;  // the help page, as ShowHelpPage shows it
  DisplayPage(0);
  EXPECT_GT(PageInk(), 50);
  GraphWritePng(prefix + "help.png");
}

TEST_P(SampleBook, EnlargedViewOfATwoColumnPage) {
  // The first two-column page, its four quarters in turn.
  int16_t page = -1;
  for (int i = 3; i < 47 && page < 0; ++i)
    if (PageRecordTable[i].ColumnCount == 2 && PageRecordTable[i].LineWidth % 500 == 32)
      page = static_cast<int16_t>(PageRecordTable[i].FirstPage);
  ASSERT_GE(page, 1);
  State.ZoomMode = true;
  const std::string prefix = std::string(LECTOR_BINARY_DIR) + "/sample_" + GetParam().Name + "_zoom";
  for (int q = 0; q < 4; ++q) {
    State.ZoomColumn = static_cast<int16_t>(1 + q / 2);
    State.ZoomLine = static_cast<int16_t>(q % 2 == 0 ? 1 : 11);
    State.CurrentPage = page;
    ShowPage(page);
    EXPECT_TRUE(State.PageZoomable);
    EXPECT_FALSE(State.PageInterrupted);
    GraphWritePng(prefix + std::to_string(q + 1) + ".png");
  }
}

// The record's text style is the page's, with the screen's rules: styles 7
// to 12 become 0 on a 200-line screen, 9 becomes 7 on taller ones; 100
// keeps the reader's style. The page's own style comes back afterwards.
TEST_P(SampleBook, RecordTextStyleFollowsTheScreen) {
  const bool shortScreen = State.MaxY <= 200;
  struct {
    uint16_t Record;
    int16_t Tall, Short;
  } cases[] = {{9, 7, 0}, {11, 11, 0}, {7, 7, 0}, {8, 8, 0}, {10, 10, 0}, {12, 12, 0}, {5, 5, 5}, {100, 3, 3}};
  const int16_t record = PageRecordOf(1);
  for (const auto& c : cases) {
    PageRecordTable[record].BaseTextStyle = c.Record;
    SelectTextStyle(3, 0, 0);
    State.CurrentPage = 1;
    ShowPage(1);
    EXPECT_EQ(State.PageStartStyle, shortScreen ? c.Short : c.Tall) << "record style " << c.Record;
    EXPECT_EQ(State.TextStyle, 3);
  }
}

// The items of a list, one a row: each highlight bar is one row high and
// ends where the next item's begins.
void ExpectRowsOfOneList(int16_t row) {
  for (int k = 1; k <= State.ItemCount; ++k) {
    EXPECT_EQ(ItemTable.Bottom[k] - ItemTable.Top[k] + 1, row) << "item " << k;
    if (k < State.ItemCount) {
      EXPECT_EQ(ItemTable.Bottom[k] + 1, ItemTable.Top[k + 1]) << "item " << k;
    }
  }
}

TEST_P(SampleBook, ContentsItemsFillTheirOwnRows) {
  State.CurrentPage = 0;
  ShowPage(0);
  EXPECT_EQ(State.ListKind, 2);
  ASSERT_GT(State.ItemCount, 5);
  EXPECT_EQ(State.CurrentItem, 1);
  ExpectRowsOfOneList(State.TextLineSpacing);
  // The highlight of item 1 leaves the text of item 2 as it was drawn.
  const int y2 = ItemTable.Top[2], x1 = ItemTable.Left[2], x2 = ItemTable.Right[2];
  std::vector<uint8_t> highlighted = Screen();
  SetWriteMode(XORPut);
  ToggleItemHighlight();  // off
  SetWriteMode(CopyPut);
  std::vector<uint8_t> plain = Screen();
  const int w = GraphScreenWidth();
  for (int y = y2; y <= ItemTable.Bottom[2]; ++y)
    for (int x = x1; x <= x2; ++x) ASSERT_EQ(highlighted[y * w + x], plain[y * w + x]) << x << "," << y;
}

TEST_P(SampleBook, IndexMenuItemsAreAsHighAsItsRows) {
  State.CurrentPage = 11;
  ShowPage(11);
  ShowMessageMenu(IndexFirstMessage, IndexLastMessage);
  EXPECT_EQ(State.ListKind, 4);
  ASSERT_EQ(State.ItemCount, IndexLastMessage - IndexFirstMessage + 1);
  ExpectRowsOfOneList(State.MaxY > 200 ? 10 : 8);
  EXPECT_EQ(ItemRowHeight, 0);  // put back for the next list
}

// A page shows no list until its text draws one: what the list shown before
// counted goes with it.
TEST_P(SampleBook, APageStartsWithoutTheItemsOfTheListBefore) {
  State.CurrentPage = 0;
  ShowPage(0);
  ASSERT_GT(State.ItemCount, 5);
  State.CurrentItem = 3;
  State.CurrentPage = 2;
  ShowPage(2);
  EXPECT_EQ(State.ListKind, 0);
  EXPECT_EQ(State.ItemCount, 0);
  EXPECT_EQ(State.CurrentItem, 0);
  // Nothing to move a highlight over: the screen stays as the page left it.
  std::vector<uint8_t> before = Screen();
  SetWriteMode(XORPut);
  ToggleItemHighlight();
  SetWriteMode(CopyPut);
  EXPECT_EQ(Screen(), before);
}

INSTANTIATE_TEST_SUITE_P(Screens, SampleBook,
                         ::testing::Values(BookScreen{"vga", -1, "vga"}, BookScreen{"vga", 1, "vga350"},
                                           BookScreen{"ega", -1, "ega"}, BookScreen{"cga", -1, "cga"},
                                           BookScreen{"herc", -1, "herc"}));

}  // namespace
