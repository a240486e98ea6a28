// The page header and the page display.
#include <gtest/gtest.h>

#include "app/page_display.h"
#include "content/catalogue.h"
#include "content/sections.h"
#include "page_fixture.h"
#include "render/header.h"
#include "sound/music.h"

namespace {

class PageHeader : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpScreen("vga");
    LastPage = 10;
    State.CurrentPage = 5;
  }
};

TEST_F(PageHeader, TwentyLinesCentredOnTheScreen) {
  DrawPageHeader("Hola");
  EXPECT_EQ(State.TextLineSpacing, 20);
  EXPECT_EQ(State.PageTextTop, (479 - 400) / 2);
}

TEST_F(PageHeader, TitleCentredInSixtyCharacters) {
  DrawPageHeader("Hola");
  EXPECT_EQ(State.WorkString, std::string(27, ' ') + "Hola" + std::string(29, ' '));
  const std::string long60(60, 'x');
  DrawPageHeader(long60);
  EXPECT_EQ(State.WorkString, long60);  // no blanks added
  DrawPageHeader(std::string(100, 'y'));
  EXPECT_EQ(State.WorkString, std::string(80, 'y'));  // the WorkString holds 80
}

TEST_F(PageHeader, OpeningPageIgnoresTheTitle) {
  State.CurrentPage = -1;
  DrawPageHeader("Hola");
  EXPECT_EQ(State.WorkString.find("Hola"), std::string::npos);
  EXPECT_EQ(State.WorkString.size(), 60u);
}

TEST_F(PageHeader, BookmarkMarkBesideThePageNumber) {
  State.Bookmark = NoBookmark;
  DrawPageHeader("Hola");
  auto plain = Screen();
  ClearDevice();
  State.BarDrawnSet = 0;  // the cleared screen has no bar
  State.Bookmark = 5;
  DrawPageHeader("Hola");
  auto marked = Screen();
  // The difference lies in the header row, left of the middle.
  int firstX = -1;
  const int w = GraphScreenWidth();
  for (int y = 0; y < State.LineHeight + 4; ++y)
    for (int x = 0; x < w; ++x)
      if (plain[y * w + x] != marked[y * w + x] && (firstX < 0 || x < firstX)) firstX = x;
  ASSERT_GE(firstX, 0);
  EXPECT_GT(firstX, 40);
  EXPECT_LT(firstX, State.HalfX);
  for (int y = State.LineHeight + 4; y <= State.MaxY; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(plain[y * w + x], marked[y * w + x]);
}

// ---- Page display --------------------------------------------------------------

class PageDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpScreen("vga");
    LastPage = 10;
    State.GraphicsReady = true;
    State.HistoryCount = 1;
    State.ChosenDevice = NoSoundDevice;
    savedHalt = ContentHalt;
    ContentHalt = [](int) {};  // no book here: a page that does not load stays empty
  }
  void TearDown() override { ContentHalt = savedHalt; }
  void (*savedHalt)(int) = nullptr;
  PageRecord& Record(int i) { return PageRecordTable[i]; }
};

TEST_F(PageDisplay, BackgroundColourHundredIsThePageColour) {
  Record(3) = PageRecord{};
  Record(3).BackgroundColour = 100;
  Record(3).BaseTextStyle = 100;
  Record(3).LineWidth = 36;
  Record(3).ColumnCount = 1;
  State.PageColour = 7;
  State.CurrentPage = 5;
  DisplayPage(3);
  EXPECT_EQ(GetPixel(State.HalfX, State.HalfY), 7);
  Record(3).BackgroundColour = 3;
  DisplayPage(3);
  EXPECT_EQ(GetPixel(State.HalfX, State.HalfY), 3);
  EXPECT_TRUE(State.GraphicsReady);
}

TEST_F(PageDisplay, BackButtonOnlyWithAPageToGoBackTo) {
  Record(47) = PageRecord{};
  Record(47).BackgroundColour = 7;
  Record(47).BaseTextStyle = 100;
  State.CurrentPage = 1000;
  State.HistoryCount = 1;
  DisplayPage(47);
  const int x = State.MaxX - 4, y = State.MaxY - State.LineHeight - 4;
  EXPECT_EQ(GetPixel(x, y), 7);
  State.HistoryCount = 2;
  DisplayPage(47);
  EXPECT_NE(GetPixel(x, y), 7);
}

TEST_F(PageDisplay, TextStyleOfTheRecordAndBack) {
  Record(3) = PageRecord{};
  Record(3).BaseTextStyle = 3;
  State.CurrentPage = 5;
  SelectTextStyle(0, 0, 0);
  DisplayPage(3);
  EXPECT_EQ(State.TextStyle, 0);  // restored after the page
  EXPECT_EQ(State.CurrentScheme, Record(3).ColourScheme);
}

}  // namespace
