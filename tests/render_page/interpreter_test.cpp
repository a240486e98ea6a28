// The page text interpreter on small pages written in the tests: what it
// draws is compared pixel for pixel with the lines drawn directly.
#include <gtest/gtest.h>

#include <ostream>

#include "page_fixture.h"
#include "content/catalogue.h"
#include "content/messages.h"
#include "render/figures.h"
#include "draw/items.h"

namespace {

class PageInterpreter : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpScreen("vga");
    LastPage = 10;
    State.CurrentPage = 5;
  }
  int16_t AverageWidth() { return static_cast<int16_t>(MeasureText("imao") / 4); }
};

// ---- Operands ---------------------------------------------------------------

struct OperandCase {
  const char* Text;
  int Expected;
};
void PrintTo(const OperandCase& c, std::ostream* os) { *os << '"' << c.Text << '"'; }

class PageOperands : public ::testing::TestWithParam<OperandCase> {
 protected:
  void SetUp() override {
    SetUpScreen("vga");  // 640x480: HalfX 319, HalfY 239
    State.ColumnLeft = 100;
    State.ColumnWidth = 200;
    State.ShadowColour = 6;
  }
};

TEST_P(PageOperands, ReadAsTheirValue) { EXPECT_EQ(OperandValue(GetParam().Text), GetParam().Expected); }

INSTANTIATE_TEST_SUITE_P(
    Names, PageOperands,
    ::testing::Values(OperandCase{"12", 12}, OperandCase{"-7", -7}, OperandCase{"0", 0}, OperandCase{"12x", 0},
                      OperandCase{"abc", 0}, OperandCase{"", 0}, OperandCase{"99999", 0},
                      OperandCase{"mxc+12", 12}, OperandCase{"mxc+10", 10}, OperandCase{"myT-5", -244},
                      OperandCase{"mx0", -319}, OperandCase{"mxi", -219}, OperandCase{"mxd+1", -18},
                      OperandCase{"mxx", 320}, OperandCase{"myt", -223}, OperandCase{"myb", 224},
                      OperandCase{"myB", 240}, OperandCase{"myx", 240}, OperandCase{"coF", 7},
                      OperandCase{"coL", 8}, OperandCase{"cof", 6}, OperandCase{"col", 6}, OperandCase{"coX", 15},
                      OperandCase{"coX-3", 12}, OperandCase{"mxc+1234567", 1234}));  // cut to 8 characters

TEST(PageOperandsTwoColour, FollowTheScreen) {
  SetUpScreen("cga");
  State.ShadowColour = 6;
  EXPECT_EQ(OperandValue("coX"), 1);
  EXPECT_EQ(OperandValue("cof"), State.PageColour);
  EXPECT_EQ(OperandValue("col"), State.InkColour);
  EXPECT_EQ(OperandValue("coR"), 0);  // 0 .. MaxColor - 1
}

// ---- Geometry -----------------------------------------------------------------

TEST_F(PageInterpreter, ColumnXSpreadsColumnsWithRoundedMargins) {
  EXPECT_EQ(ColumnX(288, 1, 1), 176);  // one column is centred
  EXPECT_EQ(ColumnX(288, 2, 1), 20);   // g = 64 / 3.2 = 20
  EXPECT_EQ(ColumnX(288, 2, 2), 20 + 312);
  EXPECT_EQ(ColumnX(300, 2, 1), 13);  // g = 12.5 rounds away from zero
  EXPECT_EQ(ColumnX(300, 2, 2), 13 + 315);
  EXPECT_EQ(ColumnX(288, 0, 1), 176);  // no count is one column
}

TEST_F(PageInterpreter, PageGeometryFromWidthAndColumns) {
  RunPage(PageOf("x\r\n"), 5, 532, 2);
  EXPECT_EQ(State.ColumnWidth, 32 * AverageWidth());
  EXPECT_TRUE(State.PageZoomable);  // 32 characters, not free format
  EXPECT_EQ(State.FirstColumnLeft, ColumnX(State.ColumnWidth, 2, 1));
  RunPage(PageOf("x\r\n"), 5, 32, 0);
  EXPECT_FALSE(State.PageZoomable);  // no column count: free format
}

// ---- Lines ---------------------------------------------------------------------

TEST_F(PageInterpreter, HolaIsDrawnAtTheColumnTopWithThePageWidth) {
  PageStart start;
  RunPage(PageOf("Hola\r\n"), 5, 36, 1);
  auto drawn = Screen();
  ASSERT_GT(CountInk(0, 0, State.MaxX, State.MaxY), 0);
  int16_t left = ColumnX(static_cast<uint16_t>(36 * AverageWidth()), 1, 1);
  start.Restore();
  DrawTextLine(left, start.Top, "Hola", start.Style, 36, 0);
  EXPECT_EQ(drawn, Screen());
}

TEST_F(PageInterpreter, LineBeforeAnEmptyLineIsNotJustified) {
  PageStart start;
  int16_t left = ColumnX(static_cast<uint16_t>(36 * AverageWidth()), 1, 1);
  RunPage(PageOf("uno dos tres\r\n\r\n"), 5, 36, 1);
  auto lastOfParagraph = Screen();
  start.Restore();
  DrawTextLine(left, start.Top, "uno dos tres", start.Style, 0, 0);
  EXPECT_EQ(lastOfParagraph, Screen());

  start.Restore();
  RunPage(PageOf("uno dos tres\r\nmas\r\n"), 5, 36, 1);
  auto inParagraph = Screen();
  start.Restore();
  DrawTextLine(left, start.Top, "uno dos tres", start.Style, 36, 0);
  DrawTextLine(left, static_cast<int16_t>(start.Top + start.Spacing), "mas", start.Style, 36, 0);
  EXPECT_EQ(inParagraph, Screen());
  EXPECT_NE(inParagraph, lastOfParagraph);  // the justified line is spread
}

TEST_F(PageInterpreter, LeadingBlanksBecomeUnbreakable) {
  PageStart start;
  int16_t left = ColumnX(static_cast<uint16_t>(36 * AverageWidth()), 1, 1);
  RunPage(PageOf("   Hola a b\r\nmas\r\n"), 5, 36, 1);
  auto drawn = Screen();
  start.Restore();
  DrawTextLine(left, start.Top, "\xDB\xDB\xDBHola a b", start.Style, 36, 0);
  DrawTextLine(left, static_cast<int16_t>(start.Top + start.Spacing), "mas", start.Style, 36, 0);
  EXPECT_EQ(drawn, Screen());
}

TEST_F(PageInterpreter, CodeFourIsThreeUnbreakableBlanks) {
  PageStart start;
  int16_t left = ColumnX(static_cast<uint16_t>(36 * AverageWidth()), 1, 1);
  RunPage(PageOf("\x04Hola a b\r\nmas\r\n"), 5, 36, 1);
  auto drawn = Screen();
  start.Restore();
  DrawTextLine(left, start.Top, "\xDB\xDB\xDBHola a b", start.Style, 36, 0);
  DrawTextLine(left, static_cast<int16_t>(start.Top + start.Spacing), "mas", start.Style, 36, 0);
  EXPECT_EQ(drawn, Screen());
}

std::string Lines(int count) {
  std::string s;
  for (int i = 1; i <= count; ++i) s += "linea " + std::to_string(i) + "\r\n";
  return s;
}

TEST_F(PageInterpreter, TwentyFirstLineStartsTheSecondColumn) {
  PageStart start;
  RunPage(PageOf(Lines(21)), 5, 536, 2);
  auto drawn = Screen();
  uint16_t width = State.ColumnWidth;
  start.Restore();
  for (int i = 1; i <= 20; ++i)
    DrawTextLine(ColumnX(width, 2, 1), static_cast<int16_t>(start.Top + (i - 1) * start.Spacing),
                 "linea " + std::to_string(i), start.Style, 536, 0);
  DrawTextLine(ColumnX(width, 2, 2), start.Top, "linea 21", start.Style, 536, 0);
  EXPECT_EQ(drawn, Screen());
}

TEST_F(PageInterpreter, OneColumnGoesOnBelowTheTwentiethLine) {
  PageStart start;
  RunPage(PageOf(Lines(21)), 5, 536, 1);
  auto drawn = Screen();
  uint16_t width = State.ColumnWidth;
  start.Restore();
  for (int i = 1; i <= 21; ++i)
    DrawTextLine(ColumnX(width, 1, 1), static_cast<int16_t>(start.Top + (i - 1) * start.Spacing),
                 "linea " + std::to_string(i), start.Style, 536, 0);
  EXPECT_EQ(drawn, Screen());
}

TEST_F(PageInterpreter, ColumnFeedInTheLastColumnReturnsToItsTop) {
  PageStart start;
  RunPage(PageOf("uno\r\n\x0c"
                 "dos\r\n\x0c"
                 "tres\r\n"),
          5, 536, 2);
  auto drawn = Screen();
  uint16_t width = State.ColumnWidth;
  start.Restore();
  DrawTextLine(ColumnX(width, 2, 1), start.Top, "uno", start.Style, 536, 0);
  DrawTextLine(ColumnX(width, 2, 2), start.Top, "dos", start.Style, 536, 0);
  DrawTextLine(ColumnX(width, 2, 2), start.Top, "tres", start.Style, 536, 0);
  EXPECT_EQ(drawn, Screen());
}

TEST_F(PageInterpreter, LineCountDirective) {
  RunPage(PageOf("\xC6"
                 "0"
                 "x\r\n"),
          5, 36, 1);  // 48 - 28 = 20 lines
  EXPECT_EQ(State.PageTextTop, 16 + (479 - 32) / 22);
  PageStart start;
  start.Restore();
  RunPage(PageOf("\xC6&uno\r\ndos\r\n"), 5, 536, 1);  // 38 - 28 = 10 lines
  const int spacing = (479 - 32) / 12;
  EXPECT_EQ(State.PageTextTop, 16 + spacing);
  auto drawn = Screen();
  uint16_t width = State.ColumnWidth;
  start.Restore();
  DrawTextLine(ColumnX(width, 1, 1), static_cast<int16_t>(16 + spacing), "uno", start.Style, 536, 0);
  DrawTextLine(ColumnX(width, 1, 1), static_cast<int16_t>(16 + 2 * spacing), "dos", start.Style, 536, 0);
  EXPECT_EQ(drawn, Screen());
}

// ---- Conditions, messages, positioned text, shapes -------------------------------

TEST_F(PageInterpreter, ConditionalSkipFollowsTheScreen) {
  const std::string text = "\x1d"
                           "1.oculto.visible\r\n";
  PageStart start;
  RunPage(PageOf(text), 5, 536, 1);
  auto colour = Screen();
  int16_t left = State.FirstColumnLeft;
  start.Restore();
  DrawTextLine(left, start.Top, "visible", start.Style, 536, 0);
  EXPECT_EQ(colour, Screen());

  State.MaxColor = 1;  // the same page on a two-colour screen shows the full stop
  start.Restore();
  RunPage(PageOf(text), 5, 536, 1);
  auto twoColour = Screen();
  start.Restore();
  DrawTextLine(left, start.Top, "oculto.visible", start.Style, 536, 0);
  EXPECT_EQ(twoColour, Screen());
}

TEST_F(PageInterpreter, PositionedTextCentredAndTheByteAfterItsEndIsSkipped) {
  PageStart start;
  RunPage(PageOf("\x97"
                 "0,1,0,300,3,0,0,Hola\xB3Xz\r\n"),
          5, 536, 1);
  auto drawn = Screen();
  int16_t left = State.FirstColumnLeft;
  EXPECT_EQ(State.WorkString, "Hola");
  start.Restore();
  SelectTextStyle(0, 0, 0);
  DrawTextLine(static_cast<int16_t>(300 - MeasureText("Hola") / 2), State.HalfY, "Hola", 0, 0, 0);
  SelectTextStyle(start.Style, 0, 0);
  DrawTextLine(left, start.Top, "z", start.Style, 536, 0);  // "X" is not interpreted
  EXPECT_EQ(drawn, Screen());
  EXPECT_EQ(State.TextStyle, start.Style);
}

TEST_F(PageInterpreter, ShapeWithSuffixedOperands) {
  SetColor(3);
  RunPage(PageOf("\xD3"
                 "0,0,mxc-10,myc-5,mxc+10,myc+5,14.\r\n"),
          5, 536, 1);
  const int x1 = 309, x2 = 329, y1 = 239 + RoundHalfAway(-5 * State.ScaleFactorY),
            y2 = 239 + RoundHalfAway(5 * State.ScaleFactorY);
  EXPECT_EQ(GetPixel(x1, y1), 14);
  EXPECT_EQ(GetPixel(x2, y2), 14);
  EXPECT_EQ(GetPixel(x1, (y1 + y2) / 2), 14);
  EXPECT_EQ(GetPixel(x1 - 1, y1), 0);
  EXPECT_EQ(GetPixel(State.HalfX, State.HalfY), 0);  // an outline only
  EXPECT_EQ(GetColor(), 3);                          // the colour is restored
  EXPECT_EQ(CountInk(0, 0, State.MaxX, State.MaxY), 2 * (x2 - x1 + 1) + 2 * (y2 - y1 - 1));
}

TEST_F(PageInterpreter, ShapeOfTheHiddenQuarterIsNotDrawnButKindNineIs) {
  State.ZoomMode = true;
  State.ZoomColumn = 1;
  State.ZoomLine = 1;
  RunPage(PageOf("\xD3"
                 "3,0,0,0,10,10,14.\xD3"
                 "3,9,20,0,30,10,14,0.\r\n"),
          5, 532, 2);
  ASSERT_TRUE(State.PageZoomable);
  EXPECT_EQ(GetPixel(State.HalfX, State.HalfY), 0);
  EXPECT_EQ(GetPixel(State.HalfX + 20, State.HalfY), 14);
}

TEST_F(PageInterpreter, PaletteCodesOnlyOnTheirScreens) {
  RunPage(PageOf("\xB0"
                 "3,63,0,0.\xB1"
                 "3,4.x\r\n"),
          5, 536, 1);
  uint8_t rgb[16][3];
  GraphShownColours(rgb);
  EXPECT_EQ(rgb[3][0], 255);  // VGA entry 3 set
  EXPECT_EQ(rgb[3][1], 0);
}

// ---- Search highlight ------------------------------------------------------------

TEST_F(PageInterpreter, SearchHitIsHighlighted) {
  PageStart start;
  State.SearchPos = 3;
  State.SearchLength = 4;
  RunPage(PageOf("el Hola de\r\n"), 5, 536, 1);
  auto drawn = Screen();
  int16_t left = State.FirstColumnLeft;
  start.Restore();
  DrawTextLine(left, start.Top, "el \xCC\xCEHola\xCF de", start.Style, 536, 0);
  EXPECT_EQ(drawn, Screen());
}

// A hit that ends with its line: the highlight ends there, so the lines
// after it add no pixel of the highlight colour.
TEST_F(PageInterpreter, SearchHitAtTheEndOfALineEndsThere) {
  auto highlighted = [&](const std::string& text) {
    ClearDevice();
    State.SearchPos = 3;
    State.SearchLength = 4;
    RunPage(PageOf(text), 5, 536, 1);
    int n = 0;
    for (int y = 0; y <= State.MaxY; y++)
      for (int x = 0; x <= State.MaxX; x++) n += GetPixel(x, y) == 14;
    return n;
  };
  const int alone = highlighted("el Hola\r\n");
  ASSERT_GT(alone, 0);
  EXPECT_EQ(highlighted("el Hola\r\nde aqu\xA1 y de all\xA0\r\ny m\xA0s\r\n"), alone);
}

// ---- The leaving key ---------------------------------------------------------------

struct KeyCase {
  int16_t Page;
  uint8_t Character, Scan;
  bool Stops;
};
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << "page " << c.Page << " char " << int(c.Character) << " scan " << int(c.Scan);
}

class LeavingKey : public ::testing::TestWithParam<KeyCase> {
 protected:
  void SetUp() override {
    SetUpScreen("vga");
    LastPage = 10;
  }
  void TearDown() override { FlushKeys(); }
};

TEST_P(LeavingKey, StopsTheDrawingAndStaysWaiting) {
  const KeyCase& c = GetParam();
  PushKey(c.Character, c.Scan);
  RunPage(PageOf("Hola\r\n"), c.Page, 36, 1);
  EXPECT_EQ(State.PageInterrupted, c.Stops);
  EXPECT_EQ(KeysBuffered(), 1);
  EXPECT_EQ(CountInk(0, 0, State.MaxX, State.MaxY) == 0, c.Stops);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LeavingKey,
    ::testing::Values(KeyCase{1, 0, 79, true},                                // End on page 1
                      KeyCase{-2, 0, 79, false},                              // the help page draws on
                      KeyCase{5, 0, 81, true},                                // PgDn
                      KeyCase{5, 0, 73, true},                                // PgUp
                      KeyCase{5, 8, 14, true},                                // Backspace
                      KeyCase{5, 'a', 30, true},                              // upper-cased
                      KeyCase{5, 'x', 45, false}, KeyCase{1, 0, 81, true},    // PgDn and Down leave page 1
                      KeyCase{1, 0, 80, true}, KeyCase{1, 0, 71, false},      // Home does not leave page 1
                      KeyCase{1, 'i', 23, true}, KeyCase{0, 'i', 23, false},  // I is not in the set of 0 and -1
                      KeyCase{0, 0, 71, true}, KeyCase{-1, ' ', 57, true},
                      KeyCase{10, 0, 81, false},  // PgDn on the last page
                      KeyCase{10, 0, 73, true}, KeyCase{10, 8, 14, false},
                      KeyCase{11, 27, 1, false}));  // beyond the last page

// ---- The enlarged view -------------------------------------------------------------

TEST_F(PageInterpreter, EnlargedViewShowsOnlyItsQuarter) {
  State.ZoomMode = true;
  State.ZoomColumn = 2;
  State.ZoomLine = 11;
  PageStart start;
  std::string text = Lines(20) + "\x0c" + Lines(12);  // column 2: lines 1 .. 12
  RunPage(PageOf(text), 5, 532, 2);
  ASSERT_TRUE(State.PageZoomable);
  auto drawn = Screen();
  start.Restore();
  DrawZoomPanel();
  // Lines 11 and 12 of column 2 in the large fitted style, rows 0 and 1.
  DrawTextLine(70, static_cast<int16_t>(0 * 44 + 16 + 10), "linea 11", 1000, 532, 0);
  DrawTextLine(70, static_cast<int16_t>(1 * 44 + 16 + 10), "linea 12", 1000, 532, 0);
  EXPECT_EQ(drawn, Screen());
}

// The panel's words are centred on x = 25; one wider than the room left of
// the panel's line starts at x = 1 instead of losing its first letters.
TEST_F(PageInterpreter, ZoomPanelKeepsItsWordsOnTheScreen) {
  std::string block;
  for (int n = 1; n <= 143; ++n) {
    if (n == 136) block += "Use";
    if (n == 137) block += "cursores";  // 64 pixels in style 0
    block += "\r\n";
  }
  block.push_back(26);
  IndexGlobalMessages(reinterpret_cast<const uint8_t*>(block.data()), static_cast<uint32_t>(block.size()));
  State.ZoomColumn = 1;
  State.ZoomLine = 1;
  DrawZoomPanel();
  const auto drawn = Screen();
  const int16_t spacing = State.TextLineSpacing;
  ClearDevice();
  SetColor(State.InkColour);
  SelectTextStyle(0, 0, 0);
  DrawTextLine(25 - 12, static_cast<int16_t>(10 * spacing), "Use", 0, 0, 0);  // centred on 25
  DrawTextLine(1, static_cast<int16_t>(11 * spacing), "cursores", 0, 0, 0);   // from x = 1
  const auto words = Screen();
  const int w = GraphScreenWidth();
  for (int y = 10 * spacing; y < 12 * spacing; ++y)
    for (int x = 0; x < 49; ++x) ASSERT_EQ(drawn[y * w + x], words[y * w + x]) << x << "," << y;
  ResetMessages();
}

TEST_F(PageInterpreter, QuarterHiddenOnlyInTheEnlargedView) {
  State.PageZoomable = true;
  State.ZoomMode = false;
  EXPECT_FALSE(QuarterHidden(2, 11));
  State.ZoomMode = true;
  State.ZoomColumn = 1;
  State.ZoomLine = 11;
  EXPECT_FALSE(QuarterHidden(1, 11));
  EXPECT_FALSE(QuarterHidden(1, 20));
  EXPECT_TRUE(QuarterHidden(1, 10));
  EXPECT_TRUE(QuarterHidden(2, 11));
  State.PageZoomable = false;
  EXPECT_FALSE(QuarterHidden(2, 11));
}

TEST_F(PageInterpreter, OneColumnLinesAreSplitInTheEnlargedView) {
  State.ZoomMode = true;
  State.ZoomColumn = 1;
  State.ZoomLine = 1;
  PageStart start;
  // 40 characters, a blank at position 18 = 36 div 2.
  const std::string line = "aaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbbb";
  RunPage(PageOf(line + "\r\nfin\r\n"), 5, 36, 1);
  EXPECT_TRUE(State.PageZoomable);
  auto drawn = Screen();
  start.Restore();
  DrawZoomPanel();
  DrawTextLine(70, 0 * 44 + 26, "aaaaaaaaaaaaaaaaaa", 1000, 32, 0);
  DrawTextLine(70, 1 * 44 + 26, "bbbbbbbbbbbbbbbbbbbbb", 1000, 18, 0);
  // Line 3: "fin" has no place to cut; the second piece is a blank. The
  // first split left the width at 32, so its half is now 16.
  DrawTextLine(70, 2 * 44 + 26, "fin", 1000, 16, 0);
  DrawTextLine(70, 3 * 44 + 26, " ", 1000, 16, 0);
  EXPECT_EQ(drawn, Screen());
}

// The cut of a split line looks first at character h counting from 1 (h =
// width div 2 = 18): here a blank at the 17th character, none at the 18th
// and one at the 19th; the nearest to the 18th on the left wins.
TEST_F(PageInterpreter, SplitCutCountsCharactersFromOne) {
  State.ZoomMode = true;
  State.ZoomColumn = 1;
  State.ZoomLine = 1;
  PageStart start;
  const std::string line = std::string(16, 'a') + " b " + std::string(21, 'c');
  RunPage(PageOf(line + "\r\nfin\r\n"), 5, 36, 1);
  auto drawn = Screen();
  start.Restore();
  DrawZoomPanel();
  DrawTextLine(70, 0 * 44 + 26, std::string(16, 'a'), 1000, 32, 0);
  DrawTextLine(70, 1 * 44 + 26, "b " + std::string(21, 'c'), 1000, 18, 0);
  DrawTextLine(70, 2 * 44 + 26, "fin", 1000, 16, 0);
  DrawTextLine(70, 3 * 44 + 26, " ", 1000, 16, 0);
  EXPECT_EQ(drawn, Screen());
}

struct ZoomRowsCase {
  const char* Name;
  const char* Adapter;
  int Mode;
  int16_t Line11, Line12, Heading13, Line14;  // tops of what the view draws
};
void PrintTo(const ZoomRowsCase& c, std::ostream* os) { *os << c.Name; }
class ZoomRows : public ::testing::TestWithParam<ZoomRowsCase> {};

// The lower quarter of column 1: text rows 44 pixels apart from 26 (480
// lines), 31 apart from 11 (350 lines; the first row keeps two pixels below
// the header row, from 18), 16 apart from 14 (200 lines); a heading on its own grid of
// MaxY div 12 from LineHeight - 5.
TEST_P(ZoomRows, LinesAndHeadingsSitOnTheirGrids) {
  const ZoomRowsCase& c = GetParam();
  SetUpScreen(c.Adapter, c.Mode);
  LastPage = 10;
  State.CurrentPage = 5;
  State.ZoomMode = true;
  State.ZoomColumn = 1;
  State.ZoomLine = 11;
  PageStart start;
  std::string text;
  for (int n = 1; n <= 10; ++n) text += "x\r\n";
  text += "l11\r\nl12\r\n\x96"
          "Titulo\r\nl14\r\n";
  RunPage(PageOf(text), 5, 32, 2);
  ASSERT_TRUE(State.PageZoomable);
  auto drawn = Screen();
  start.Restore();
  DrawZoomPanel();
  DrawTextLine(70, c.Line11, "l11", 1000, 32, 0);
  DrawTextLine(70, c.Line12, "l12", 1000, 32, 0);
  DrawTextLine(70, c.Heading13, "Titulo", 1000, 0, 0);
  DrawTextLine(70, c.Line14, "l14", 1000, 32, 0);
  EXPECT_EQ(drawn, Screen());
}

INSTANTIATE_TEST_SUITE_P(Screens, ZoomRows,
                         ::testing::Values(ZoomRowsCase{"vga480", "vga", -1, 26, 70, 89, 158},
                                           ZoomRowsCase{"vga350", "vga", VGAMed, 18, 42, 69, 104},
                                           ZoomRowsCase{"cga", "cga", -1, 14, 30, 36, 62}));

struct ZoomScreenCase {
  const char* Name;
  const char* Adapter;
  int Mode;
};
void PrintTo(const ZoomScreenCase& c, std::ostream* os) { *os << c.Name; }
class ZoomEdges : public ::testing::TestWithParam<ZoomScreenCase> {};

// The enlarged view keeps off the header row and the right edge: a heading
// on the first line, full lines and the long last line of a paragraph.
TEST_P(ZoomEdges, HeadingAndLongLinesStayInTheView) {
  SetUpScreen(GetParam().Adapter, GetParam().Mode);
  LastPage = 10;
  State.CurrentPage = 5;
  State.ZoomMode = true;
  State.ZoomColumn = 1;
  State.ZoomLine = 1;
  std::string text = "\x96"
                     "Pasar las p\xa0ginas\r\n\r\n";
  text += "mismo cuando la vista no est\xa0 ampliada\r\n";
  text += "desde la primera p\xa0gina, siempre igual\r\n\r\n";
  RunPage(PageOf(text), 5, 32, 2);
  ASSERT_TRUE(State.PageZoomable);
  EXPECT_EQ(CountInk(51, 0, State.MaxX, State.LineHeight - 1), 0) << "header row";
  EXPECT_EQ(CountInk(State.MaxX - 9, 0, State.MaxX, State.MaxY), 0) << "right edge";
  EXPECT_EQ(CountInk(51, State.MaxY - State.LineHeight + 1, State.MaxX, State.MaxY), 0) << "button bar";
  // The heading sits in the first row, where a line of text would.
  EXPECT_GT(CountInk(70, State.LineHeight, State.MaxX, State.LineHeight + 24), 0);
  EXPECT_GT(CountInk(State.MaxX * 3 / 4, State.LineHeight, State.MaxX, State.MaxY), 0) << "lines reach across";
}

INSTANTIATE_TEST_SUITE_P(Screens, ZoomEdges,
                         ::testing::Values(ZoomScreenCase{"vga480", "vga", -1},
                                           ZoomScreenCase{"vga350", "vga", VGAMed},
                                           ZoomScreenCase{"cga", "cga", -1}, ZoomScreenCase{"herc", "herc", -1}));

// A list ends with its highlight (code 145 "i"); the text after it is still
// drawn in the page's ink, not in the highlight's colour.
TEST_F(PageInterpreter, TextAfterAListEndKeepsTheInk) {
  std::string text = "\x0e"
                     "5 uno\x11\r\n\x91"
                     "i3.\r\nHola\r\n";
  RunPage(PageOf(text), 5, 536, 1);
  EXPECT_EQ(State.ListKind, 3);
  EXPECT_EQ(State.ItemCount, 1);
  const int top = State.PageTextTop + 2 * State.TextLineSpacing;
  int ink = 0, other = 0;
  for (int y = top; y < top + State.TextLineSpacing; ++y)
    for (int x = State.ColumnLeft; x < State.ColumnLeft + 60; ++x) {
      int c = GetPixel(x, y);
      if (c == State.InkColour) ++ink;
      else if (c != 0) ++other;
    }
  EXPECT_GT(ink, 20);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(GetColor(), State.InkColour);
}

// ---- Frames ----------------------------------------------------------------------

TEST_F(PageInterpreter, BoxFrameAroundTheLinesSinceItsTop) {
  RunPage(PageOf("\x8d"
                 "a\r\nuno\r\ndos\r\n\x8d"
                 "1\r\n"),
          5, 536, 1);
  // The top of the box is line 1; the frame closes below line 3.
  int16_t left = State.FirstColumnLeft;
  // The marks stand on lines of their own: the box is lines 1 to 4.
  int top = State.PageTextTop, bottom = 4 * State.TextLineSpacing + State.PageTextTop;
  EXPECT_EQ(GetPixel(left, top), State.InkColour);
  EXPECT_EQ(GetPixel(left, bottom), State.InkColour);
  EXPECT_EQ(GetPixel(left + State.ColumnWidth, (top + bottom) / 2), State.InkColour);
}

TEST_F(PageInterpreter, ItemSlotsStartAfreshOnEveryPage) {
  NextItemSlot = 7;
  RunPage(PageOf("x\r\n"), 5, 36, 1);
  EXPECT_EQ(NextItemSlot, 1);
}

TEST_F(PageInterpreter, EndOfRangeStopsTheOperandReader) {
  // A condition whose operand has no terminator ends with the page: the
  // bytes after the range ("5.Hola" would skip nothing and draw Hola) are
  // never read.
  std::vector<uint8_t> bytes = PageOf("\x1d"
                                      "5");
  const uint16_t end = static_cast<uint16_t>(bytes.size());
  for (char c : std::string(".Hola\r\n\n")) bytes.push_back(static_cast<uint8_t>(c));
  DrawPageBytes(5, bytes.data(), static_cast<uint32_t>(bytes.size()), 0, end, 0, 36, 1);
  EXPECT_EQ(CountInk(0, 0, State.MaxX, State.MaxY), 0);
}

}  // namespace

namespace {

// ---- Box picture file names ---------------------------------------------------------

struct BoxNameCase {
  int16_t T, E;
  const char* Name;
  bool F;
  const char* File;  // nullptr: the WorkString stays as it was
  int16_t T2, E2;
  bool Negative;
  int16_t Number;  // the number after the call, from 9
};
void PrintTo(const BoxNameCase& c, std::ostream* os) { *os << "t " << c.T << " e " << c.E; }

class BoxPictureNames : public ::testing::TestWithParam<BoxNameCase> {};

TEST_P(BoxPictureNames, FromTheSource) {
  ResetAllState();
  BookCode = "13";
  const BoxNameCase& c = GetParam();
  State.WorkString = "antes";
  int16_t t = c.T, e = c.E, number = 9;
  bool negative = false;
  ComposeBoxPictureName(t, e, c.Name, c.F, negative, number);
  EXPECT_EQ(State.WorkString, c.File ? c.File : "antes");
  EXPECT_EQ(t, c.T2);
  EXPECT_EQ(e, c.E2);
  EXPECT_EQ(negative, c.Negative);
  EXPECT_EQ(number, c.Number);
}

// Without Messages loaded, GetMessage gives empty texts.
INSTANTIATE_TEST_SUITE_P(Sources, BoxPictureNames,
                         ::testing::Values(BoxNameCase{0, 5, "", false, "13", 0, 5, false, 9},
                                           BoxNameCase{1, 5, "", false, "13", 1, 5, true, 9},
                                           BoxNameCase{2, 5, "FOTO", false, "FOTO", 2, 5, false, 0},
                                           BoxNameCase{3, 5, "FOTO", false, "FOTO", 3, 5, true, 0},
                                           BoxNameCase{105, 110, "", false, "13", 0, 5, false, 9},
                                           BoxNameCase{207, 110, "", false, "13", 1, 7, true, 9},
                                           BoxNameCase{120, 5, "", false, "13.", 120, 5, false, 9},
                                           BoxNameCase{251, 5, "", false, "13.", 251, 5, true, 9},
                                           BoxNameCase{302, 5, "", true, "", 302, 5, true, 9},
                                           BoxNameCase{50, 5, "X", false, nullptr, 50, 5, false, 9}));

}  // namespace

namespace {

// ---- Codes that draw elements and panels: their operands are read, the page goes on ----

struct LaterCodeCase {
  const char* Name;
  std::string Bytes;
};
void PrintTo(const LaterCodeCase& c, std::ostream* os) { *os << c.Name; }

class LaterCodes : public ::testing::TestWithParam<LaterCodeCase> {
 protected:
  void SetUp() override {
    SetUpScreen("vga");
    // The elements and panels show pictures of the book's container.
    ASSERT_TRUE(SampleBookReady()) << SampleBookFile() << " is missing: the build writes it";
    ASSERT_EQ(ReadCatalogue(), 0);
    ASSERT_EQ(LoadGlobalMessages(), 0);
    State.RevealPacingOff = true;
    PushKey('x', 45);  // the rosette panel (e) is drawn after a key
    LastPage = 10;
  }
  void TearDown() override {
    FlushKeys();
    ResetSections();
    ResetMessages();
    ResetCatalogue();
    ContentMemoryFiles.clear();
  }
};

TEST_P(LaterCodes, ReadTheirOperandsAndTheRestOfThePageIsDrawn) {
  // A marker after the code: a kind-9 rectangle in the top right corner
  // (design y -174 is the top row of a 480-line screen).
  RunPage(PageOf(GetParam().Bytes + "\xD3"
                                    "0,9,mxx-3,-174,mxx,-172,14,0.\r\n"),
          5, 536, 2);
  const int y = State.HalfY + RoundHalfAway(-174 * State.ScaleFactorY);
  EXPECT_EQ(GetPixel(State.MaxX - 3, y), 14);
  EXPECT_EQ(GetPixel(State.MaxX, y), 14);
}

INSTANTIATE_TEST_SUITE_P(
    Letters, LaterCodes,
    ::testing::Values(LaterCodeCase{"panel_layout", "\xF0"
                                                    "1,2,3,4,5,6,7,8,9."},
                      LaterCodeCase{"effect_k", "\x91k5."},
                      LaterCodeCase{"effect_b", "\x91"
                                                "b2."},
                      LaterCodeCase{"effect_1", "\x91"
                                                "10."},
                      LaterCodeCase{"effect_7", "\x91"
                                                "70."},
                      LaterCodeCase{"effect_m", "\x91m0."}, LaterCodeCase{"effect_o", "\x91o0."},
                      LaterCodeCase{"effect_e", "\x91"
                                                "e3."},
                      LaterCodeCase{"effect_q", "\x91q0."}, LaterCodeCase{"effect_other", "\x91z123."},
                      LaterCodeCase{"skip_to_11", "\xC9 salta esto \x0b"},
                      LaterCodeCase{"placed_picture_skipped",  // screen condition 2: not on 16 colours
                                    "\x93"
                                    "0,0,0,0,0,0,0,0,1,0,100,0,0,2,0,1,0."},
                      LaterCodeCase{"shape_kind_7", "\xD3"
                                                    "0,7,0,0,1,1,5."},
                      LaterCodeCase{"shape_unknown_kind", "\xD3"
                                                          "0,42,0,0,1,1,5."},
                      LaterCodeCase{"scale_codes", "\xEE\xEF"}));

TEST(PageColumnGeometry, JustificationOffAndColumnMoves) {
  SetUpScreen("vga");
  LastPage = 10;
  PageStart start;
  RunPage(PageOf("\xC8"
                 "4,0.uno dos\r\nmas\r\n\xC8"
                 "5,-100.x\r\n"),
          5, 36, 1);
  EXPECT_EQ(State.ColumnLeft, State.HalfX - 100);
  auto drawn = Screen();
  const int16_t left = State.FirstColumnLeft;
  start.Restore();
  DrawTextLine(left, start.Top, "uno dos", start.Style, 536, 0);  // 36 + 500: not justified
  DrawTextLine(left, static_cast<int16_t>(start.Top + start.Spacing), "mas", start.Style, 536, 0);
  DrawTextLine(static_cast<int16_t>(State.HalfX - 100), static_cast<int16_t>(start.Top + 2 * start.Spacing), "x",
               start.Style, 536, 0);
  EXPECT_EQ(drawn, Screen());
}

}  // namespace
