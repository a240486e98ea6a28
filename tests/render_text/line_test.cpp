// The text line drawer: justification, items, escapes, codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "draw/line.h"
#include "screen.h"

namespace {

// Appends each code as one byte, so control codes and codes above 127 can sit in a text next to
// letters. A string literal needs more care, since a \x escape swallows the hex digits that follow
// it.
std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

// Left edges of the ink runs on row y between x1 and x2 (a run = ink after a gap of 3+ columns).
std::vector<int> WordStarts(int x1, int x2, int y1, int y2) {
  std::vector<int> starts;
  // Starts with a wide gap, so that the first ink column counts as a start; gaps of one or two
  // columns inside a word do not split it.
  int gap = 99;
  for (int x = x1; x <= x2; ++x) {
    bool ink = CountInk(x, y1, x, y2) > 0;
    if (ink && gap >= 3) starts.push_back(x);
    gap = ink ? 0 : gap + 1;
  }
  return starts;
}

// Gives each test a blank 480-line VGA screen where x and y name the top left of the line. Many
// expected values follow from style 0 there: 8 pixels per character, and glyph rows that begin 9
// pixels below y, so a line at y = 50 has its ink in rows 59 to 66.
class LineTest : public testing::Test {
 protected:
  void SetUp() override {
    OpenScreen(Vga480);
    ClearDevice();
    SetTextJustify(LeftText, TopText);
  }
};

TEST_F(LineTest, OneBlankTakesTheWholeJustification) {
  // Ten characters with one blank, Width 20 in an 8-pixel style: the blank is 88 pixels.
  DrawTextLine(100, 50, "HHHH HHHHH", 0, 20, 0);
  EXPECT_EQ(GetX(), 100 + 160);
  std::vector<int> starts = WordStarts(90, 300, 59, 66);
  ASSERT_EQ(starts.size(), 2u);
  // Four letters take 32 pixels, the blank 8 + 80 = 88. InkColumn adds the empty columns at the
  // left of the H itself.
  EXPECT_EQ(starts[1], 100 + 32 + 88 + InkColumn('H'));
}

struct SymbolBlankCase {
  const char* Name;
  std::string Text;
  int16_t Width;
  std::vector<int> Words;  // left edges of the HH words
};
void PrintTo(const SymbolBlankCase& c, std::ostream* os) { *os << c.Name; }

// Takes its parameter through WithParamInterface because LineTest already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class SymbolBlankTest : public LineTest, public testing::WithParamInterface<SymbolBlankCase> {};

// A bullet or the special symbol moves on like a blank: by CharWidth and the
// justification extra, sharing the room with the blanks (and their one-pixel
// remainder), so the line still ends on its target.
TEST_P(SymbolBlankTest, TakesTheJustificationExtraLikeABlank) {
  const SymbolBlankCase& c = GetParam();
  DrawTextLine(100, 50, c.Text, 0, c.Width, 0);
  EXPECT_EQ(GetX(), 100 + c.Width * 8);
  std::vector<int> starts = WordStarts(90, 400, 59, 66);
  // Searched, not compared by position, because a symbol's own ink adds starts to the list.
  for (int w : c.Words) EXPECT_NE(std::find(starts.begin(), starts.end(), w + InkColumn('H')), starts.end()) << w;
}

// First case: the symbol takes 8 + 16 = 24, so HH starts at 124; two letters and a blank of 24
// later comes 164. Third case: 100, plus 16 for HH, 22 for the first blank, 21 for the bullet and
// 21 for the second blank, gives 180.
INSTANTIATE_TEST_SUITE_P(Lines, SymbolBlankTest,
                         testing::Values(
                             // 48 natural pixels, 80 wanted, one blank and one bullet: 16 each.
                             SymbolBlankCase{"square bullet",
                                             "\xfe"
                                             "HH HH",
                                             10,
                                             {124, 164}},
                             // 72 natural, 88 wanted: 5 each and the remaining pixel to the bullet.
                             SymbolBlankCase{"square bullet widened",
                                             "\xfe"
                                             "HH HH HH",
                                             11,
                                             {114, 143, 172}},
                             // 56 natural, 96 wanted: 13 each and the pixel to the first blank.
                             SymbolBlankCase{"block bullet between blanks", "HH \x7f HH", 12, {100, 180}},
                             SymbolBlankCase{"up-down bullet",
                                             "\x9d"
                                             "HH HH",
                                             10,
                                             {124, 164}},
                             SymbolBlankCase{"special symbol",
                                             "\xc3"
                                             "HH HH",
                                             10,
                                             {124, 164}}));

struct RemainderCase {
  int Blanks;
  int16_t Width;
};
void PrintTo(const RemainderCase& c, std::ostream* os) { *os << c.Blanks << " blanks, width " << c.Width; }

class RemainderTest : public LineTest, public testing::WithParamInterface<RemainderCase> {};

TEST_P(RemainderTest, WidensBlanksOnePixelFromTheLeftThenTheRight) {
  const RemainderCase& c = GetParam();
  std::string text;
  for (int i = 0; i <= c.Blanks; ++i) text += i ? " H" : "H";
  int natural = 8 * static_cast<int>(text.size());
  int target = 8 * c.Width;
  int q = (target - natural) / c.Blanks, r = (target - natural) % c.Blanks;
  std::vector<int> extra(c.Blanks, 0);
  // Hands out the r spare pixels from both ends by turns, left first. With 5 blanks and width 17,
  // 136 - 88 = 48 gives q = 9 and r = 3, so extra becomes 1, 1, 0, 0, 1.
  for (int i = 0, left = 0, right = c.Blanks - 1; i < r; ++i) extra[i % 2 ? right-- : left++] = 1;

  DrawTextLine(20, 50, text, 0, c.Width, 0);
  EXPECT_EQ(GetX(), 20 + target);
  std::vector<int> starts = WordStarts(10, 600, 59, 66);
  ASSERT_EQ(starts.size(), static_cast<size_t>(c.Blanks + 1));
  int x = 20;
  for (int i = 0; i <= c.Blanks; ++i) {
    EXPECT_EQ(starts[i], x + InkColumn('H')) << "word " << i;
    if (i < c.Blanks) x += 8 + 8 + q + extra[i];
  }
}

// The cases leave remainders of 1, 2, 1, 2, 3, 4 and 0, so both ends and the even split are
// covered.
INSTANTIATE_TEST_SUITE_P(Cases, RemainderTest,
                         testing::Values(RemainderCase{3, 12}, RemainderCase{3, 11}, RemainderCase{5, 13},
                                         RemainderCase{5, 15}, RemainderCase{5, 17}, RemainderCase{5, 14},
                                         RemainderCase{4, 10}));

TEST_F(LineTest, LongerThanTheTargetNarrowsTheBlanks) {
  DrawTextLine(100, 50, "HHHHHHHHHH H", 0, 10, 0);
  // Twelve characters need 96 pixels and 80 are wanted, so the one blank takes -16 and moves the
  // position 8 pixels back.
  EXPECT_EQ(GetX(), 100 + 80);
}

TEST_F(LineTest, FullStopCodeAtTheEndStopsJustificationAndShowsAFullStop) {
  // 249 closes the line and takes a character cell: six cells make 48 pixels, not the 160 that
  // width 20 would ask for.
  DrawTextLine(100, 50, Bytes({'H', 'H', ' ', 'H', 'H', 249}), 0, 20, 0);
  EXPECT_EQ(GetX(), 100 + 48);
  int16_t rows;
  const uint8_t* dot = GlyphRows('A', '.', rows);
  for (int r = 0; r < 8; ++r)
    for (int col = 0; col < 8; ++col) EXPECT_EQ(GetPixel(140 + col, 59 + r) != 0, (dot[r] & (0x80 >> col)) != 0);
}

TEST_F(LineTest, WidthAbove500IsNotJustified) {
  DrawTextLine(100, 50, "HH HH", 0, 600, 0);
  EXPECT_EQ(GetX(), 140);
}

TEST_F(LineTest, ItemRecordsItsRectangleAndTarget) {
  NextItemSlot = 1;
  // 14 opens an item, the digits after it give the target, and 17 closes it. The two codes take no
  // room.
  DrawTextLine(100, 50, Bytes({14, '1', '2', 'H', 'o', 'l', 'a', 17}), 0, 0, 0);
  EXPECT_EQ(ItemTable.Left[1], 100);
  // Style 0: the 8-row cell from y + VOffset (59), centred in a row of
  // TextLineSpacing (20): six rows above it and six below.
  EXPECT_EQ(ItemTable.Top[1], 59 - 6);
  EXPECT_EQ(ItemTable.Bottom[1], 59 - 6 + State.TextLineSpacing - 1);
  EXPECT_EQ(ItemTable.Right[1], 148);  // the digits are drawn too
  EXPECT_EQ(ItemTable.Target[1], 12);
  EXPECT_EQ(NextItemSlot, 2);
}

TEST_F(LineTest, NegativeTargetShowsTwoBlanks) {
  NextItemSlot = 3;
  DrawTextLine(100, 50, Bytes({14, '-', '2', 'H', 'H', 17}), 0, 0, 0);
  EXPECT_EQ(ItemTable.Target[3], -2);
  // Four cells of 8 pixels: the minus sign and the digit keep their room as the two blanks, and HH
  // starts at 116.
  EXPECT_EQ(ItemTable.Right[3], 132);
  EXPECT_EQ(CountInk(100, 40, 115, 80), 0);
  EXPECT_GT(CountInk(116, 40, 131, 80), 0);
  EXPECT_EQ(NextItemSlot, 4);
}

// A list of items drawn one row apart: each item's bar is exactly one row
// high, holds all the ink of its own line and leaves the next line alone.
struct ItemRowCase {
  const ScreenSpec* Screen;
  const char* Name;
  int16_t Style;
  int16_t Row;  // 0: the page's line spacing
};
void PrintTo(const ItemRowCase& c, std::ostream* os) {
  *os << c.Name << ", style " << c.Style << ", row " << (c.Row ? std::to_string(c.Row) : "TextLineSpacing");
}

class ItemRowTest : public testing::TestWithParam<ItemRowCase> {
 protected:
  void SetUp() override {
    OpenScreen(*GetParam().Screen);
    ClearDevice();
    SetTextJustify(LeftText, TopText);
  }
  // ItemRowHeight is global; left set, it would change the bars of later tests.
  void TearDown() override { ItemRowHeight = 0; }
};

TEST_P(ItemRowTest, BarFillsItsOwnRowOnly) {
  const ItemRowCase& c = GetParam();
  ItemRowHeight = c.Row;
  const int row = c.Row ? c.Row : State.TextLineSpacing;
  SelectTextStyle(c.Style, 0, 0);
  // Capitals, a small letter's accent and descenders: the cell's height.
  const std::string text = Bytes({14, '1', ' ', 'P', 0xA0, 'g', 'j', 'y', 17});
  const int y0 = 60;
  NextItemSlot = 1;
  for (int k = 0; k < 3; ++k) DrawTextLine(100, static_cast<int16_t>(y0 + k * row), text, c.Style, 0, 0);
  ASSERT_EQ(NextItemSlot, 4);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(ItemTable.Bottom[k] - ItemTable.Top[k] + 1, row) << "item " << k;
    // The bars must touch: the row after one bar's bottom is the next one's top, with no gap or
    // overlap. The last item has no neighbour to compare with.
    if (k < 3) {
      EXPECT_EQ(ItemTable.Bottom[k] + 1, ItemTable.Top[k + 1]) << "item " << k;
    }
  }
  // The ink of the first line alone lies inside its bar (a stroked letter
  // may stand out of its cell by one row).
  ClearDevice();
  // Drawn alone, so that ink found outside the bar can't come from the neighbours. This item goes
  // to slot 4, so the entry for slot 1 still describes the same line.
  DrawTextLine(100, y0, text, c.Style, 0, 0);
  const int slack = c.Style == 2 ? 1 : 0;
  EXPECT_GT(CountInk(90, ItemTable.Top[1], 300, ItemTable.Bottom[1]), 0);
  EXPECT_EQ(CountInk(90, y0 - row, 300, ItemTable.Top[1] - 1 - slack), 0);
  EXPECT_EQ(CountInk(90, ItemTable.Bottom[1] + 1 + slack, 300, y0 + 2 * row), 0);
}

// A Row of 0 keeps ItemRowHeight at 0, and the bar takes TextLineSpacing. The others force a row
// height, down to 8 on the CGA, which is exactly the height of a style 0 cell.
const ItemRowCase ItemRowCases[] = {
    {&Vga480, "VGA 480", 2, 0},  {&Vga350, "VGA 350", 2, 0},
    {&Cga, "CGA", 2, 0},         {&Herc, "Hercules", 2, 0},
    {&Vga480, "VGA 480", 0, 10}, {&Vga350, "VGA 350", 0, 10},
    {&Cga, "CGA", 0, 8},         {&Vga480, "VGA 480", 12, 0},
    {&Vga480, "VGA 480", 7, 0},  {&Vga350, "VGA 350 directive", 2, 22},
};
INSTANTIATE_TEST_SUITE_P(Lists, ItemRowTest, testing::ValuesIn(ItemRowCases));

TEST_F(LineTest, ItemSlotsNeverPass45) {
  NextItemSlot = 1;
  for (int i = 1; i <= 50; ++i) {
    std::string line = Bytes({14}) + std::to_string(i) + Bytes({17});
    DrawTextLine(10, 10, line, 0, 0, 0);
  }
  EXPECT_EQ(NextItemSlot, MaxItems);
  // Items past the limit reuse the last slot: 45 to 50 all write it and the last one stays, while
  // slot 44 keeps its own.
  EXPECT_EQ(ItemTable.Target[45], 50);
  EXPECT_EQ(ItemTable.Target[44], 44);
}

TEST_F(LineTest, ItemEndWithoutStartRecordsNothing) {
  NextItemSlot = 1;
  DrawTextLine(10, 10, Bytes({'a', 17}), 0, 0, 0);
  EXPECT_EQ(NextItemSlot, 1);
  EXPECT_EQ(ItemTable.Right[1], 0);
}

TEST_F(LineTest, EscapeSwitchesStyleAndItsMetrics) {
  DrawTextLine(100, 50, Bytes({27, '8', 'H', 'H'}), 0, 0, 0);
  // Style 8 advances 16 pixels a letter, twice as much as style 0; the escape and its selector
  // take no room.
  EXPECT_EQ(GetX(), 132);
  EXPECT_EQ(State.TextStyle, 8);
}

TEST_F(LineTest, InTheEnlargedViewEscapesAreOnlyRemoved) {
  State.ZoomMode = 1;
  State.PageZoomable = true;
  DrawTextLine(100, 50, Bytes({27, '8', 'H', 'H'}), 0, 0, 0);
  EXPECT_EQ(GetX(), 116);
  EXPECT_EQ(State.TextStyle, 0);
}

struct EscapeCase {
  const char* Name;
  ScreenSpec Screen;
  std::string Text;
  int16_t StartStyle;
  int16_t EndStyle;
};
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.Name; }

class EscapeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTest, LeavesTheStyle) {
  const EscapeCase& c = GetParam();
  OpenScreen(c.Screen);
  // Differs from the start styles of the cases, so selector n can be told from a selector that
  // does nothing.
  State.PageStartStyle = 10;
  SelectTextStyle(c.StartStyle, 0, 0);
  DrawTextLine(10, 40, c.Text, c.StartStyle, 0, 0);
  EXPECT_EQ(State.TextStyle, c.EndStyle);
}

// Small letters count on from the digits, b being 11 and c 12. In the case that goes back, 7 and
// then 3 are selected and x returns to 7. On the short screen 9 and b both end in style 0.
INSTANTIATE_TEST_SUITE_P(
    Selectors, EscapeTest,
    testing::Values(EscapeCase{"digit", Vga480, Bytes({27, 'c', 'a'}), 0, 12},
                    EscapeCase{"capital E is eleven", Vga480, Bytes({28, 'E', 'a'}), 0, 11},
                    EscapeCase{"nine on a tall screen", Vga480, Bytes({27, '9', 'a'}), 0, 7},
                    EscapeCase{"nine on a short screen", Cga, Bytes({27, '9', 'a'}), 3, 0},
                    EscapeCase{"tall style on a short screen", Cga, Bytes({27, 'b', 'a'}), 3, 0},
                    EscapeCase{"page style", Vga480, Bytes({27, 'n', 'a'}), 0, 10},
                    EscapeCase{"back to the previous", Vga480, Bytes({27, '7', 'a', 27, '3', 'b', 27, 'x'}), 0, 7},
                    EscapeCase{"unknown selector keeps it", Vga480, Bytes({27, 'z', 'a'}), 5, 5}));

TEST_F(LineTest, ShadowSelectorGivesTheGlyphsAShadow) {
  State.ShadowColour = 4;
  DrawTextLine(100, 50, Bytes({27, 22, 'H', 27, 31, 'H'}), 0, 0, 0);
  EXPECT_GT(CountPixels(100, 50, 108, 70, 4), 0);
  // The first H covers columns 100 to 107 and its shadow, one pixel to the right, can reach 108.
  // Selector 31 has ended the effect by then, so this window starts at 109.
  EXPECT_EQ(CountPixels(109, 50, 130, 70, 4), 0);
}

TEST_F(LineTest, ColourCodesOnColourScreensOnly) {
  DrawTextLine(10, 10, Bytes({18}), 0, 0, 0);
  EXPECT_EQ(GetColor(), 14);
  DrawTextLine(10, 10, Bytes({30, 20}), 0, 0, 0);
  EXPECT_EQ(GetColor(), 3);
  DrawTextLine(10, 10, Bytes({24, 17}), 0, 0, 0);
  EXPECT_EQ(GetColor(), State.InkColour);
  OpenScreen(Cga);
  SetColor(1);
  // A colour code leaves the pen alone on the two-colour screen, while the escape selector g still
  // sets it to 0 below.
  DrawTextLine(10, 10, Bytes({18}), 0, 0, 0);
  EXPECT_EQ(GetColor(), 1);
  DrawTextLine(10, 10, Bytes({27, 'g'}), 0, 0, 0);
  EXPECT_EQ(GetColor(), 0);
}

TEST_F(LineTest, HighlightCodeSavesAndRestoresTheColour) {
  SetColor(11);
  DrawTextLine(10, 10, Bytes({204, 'H', 207}), 0, 0, 0);
  EXPECT_EQ(GetColor(), 11);
  // 204 draws its text in colour 14 until 207, which brings back the 11 set before.
  EXPECT_GT(CountPixels(10, 19, 18, 27, 14), 0);
  OpenScreen(Cga);
  ClearDevice();
  DrawTextLine(10, 10, Bytes({204, 'H', 207, 'H'}), 0, 0, 0);
  // Underlined on two-colour screens: a line under the first letter only.
  int uy = 10 + State.TextLineSpacing + 2;
  EXPECT_EQ(CountInk(10, uy, 17, uy), 8);
  EXPECT_EQ(CountInk(19, uy, 26, uy), 0);
}

struct ShiftCase {
  const char* Name;
  ScreenSpec Screen;
  int Code;
  int Shift;
};
void PrintTo(const ShiftCase& c, std::ostream* os) { *os << c.Name; }

class BaselineTest : public testing::TestWithParam<ShiftCase> {};

TEST_P(BaselineTest, MovesTheRestOfTheLine) {
  const ShiftCase& c = GetParam();
  OpenScreen(c.Screen);
  SetTextJustify(LeftText, TopText);
  DrawTextLine(10, 40, Bytes({'a', c.Code}), 0, 0, 0);
  EXPECT_EQ(GetY(), 40 + c.Shift);
  EXPECT_EQ(GetX(), 18);  // the code itself takes no room
}

// 202 and 203 act on the VGA by 3 pixels, 242 and 243 on the CGA by 2. Used on the other screen,
// 202 and 243 move nothing and still take no room.
INSTANTIATE_TEST_SUITE_P(
    Codes, BaselineTest,
    testing::Values(ShiftCase{"up on VGA", Vga480, 202, -3}, ShiftCase{"down on VGA", Vga480, 203, 3},
                    ShiftCase{"no up on CGA", Cga, 202, 0}, ShiftCase{"up on CGA", Cga, 242, -2},
                    ShiftCase{"down on CGA", Cga, 243, 2}, ShiftCase{"no down on VGA", Vga480, 243, 0}));

TEST_F(LineTest, RulesSpanTheColumn) {
  State.ColumnWidth = 300;
  int h = State.TextLineSpacing;
  DrawTextLine(100, 50, "_", 0, 0, 0);
  int ry = 50 + 9 + h / 2;
  // Both end points are drawn, so a column of 300 gives 301 pixels. The same total over the whole
  // screen proves that the underscore glyph itself is not drawn.
  EXPECT_EQ(CountPixels(100, ry, 400, ry, State.InkColour), 301);
  EXPECT_EQ(CountInk(0, 0, 639, 479), 301);
  ClearDevice();
  DrawTextLine(100, 50, Bytes({205}), 0, 0, 0);
  // Code 205 draws two rules and measures from y without the 9 pixels that the single rule adds.
  // With a spacing of 20 they lie on rows 63 and 66.
  EXPECT_EQ(CountInk(100, 50 + h / 2 + h / 8 + 1, 400, 50 + h / 2 + h / 8 + 1), 301);
  EXPECT_EQ(CountInk(100, 50 + h / 2 + h / 4 + 1, 400, 50 + h / 2 + h / 4 + 1), 301);
  EXPECT_EQ(CountInk(0, 0, 639, 479), 602);
}

TEST_F(LineTest, LabelPaintsABarUnderItsText) {
  // 224 opens a label, the next byte is its colour and 225 closes it. With cells 8 pixels high the
  // bar runs from row 59 - 2 = 57 to 59 + 8 + 2 = 69.
  DrawTextLine(100, 50, Bytes({224, '4', 'H', 'o', 'l', 'a', 225, ' ', 'x'}), 0, 0, 0);
  EXPECT_EQ(GetPixel(100, 57), 4);  // y + VOffset - Height div 4
  EXPECT_EQ(GetPixel(132, 69), 4);  // x + width, y + VOffset + Height + Height div 4
  EXPECT_EQ(GetPixel(133, 69), 0);
  EXPECT_GT(CountPixels(100, 59, 131, 66, State.InkColour), 0);
  EXPECT_EQ(State.WorkString, "Hola");
  EXPECT_EQ(GetX(), 100 + 6 * 8);  // neither the code nor its colour byte takes room
}

// In a justified line the label's blanks widen like the others: its bar
// still lies under the whole of its text.
TEST_F(LineTest, LabelInAJustifiedLineCoversItsText) {
  // The colour byte e is 14. Codes aside, there are 28 characters with six blanks: 400 - 224 = 176
  // gives 29 more to each blank and leaves 2 spare pixels.
  std::string line = "Una " + Bytes({224, 'e'}) + " etiqueta " + Bytes({225}) + " pone el texto";
  DrawTextLine(40, 50, line, 0, 50, 0);  // 400 pixels for 28 characters
  ASSERT_EQ(GetX(), 40 + 400);
  // This row is in the bar but above the letter cells, which start at 59, so letters can't break
  // up the scan.
  const int barRow = 50 + 9 - 2;  // y + VOffset - Height div 4
  int barLeft = -1, barRight = -1;
  for (int x = 0; x <= State.MaxX; ++x)
    if (GetPixel(x, barRow) == 14) {
      if (barLeft < 0) barLeft = x;
      barRight = x;
    }
  // The second word is the label's; the third starts after a widened blank.
  std::vector<int> starts;
  int gap = 99, end2 = -1;
  for (int x = 0; x <= State.MaxX; ++x) {
    bool ink = CountPixels(x, 59, x, 66, State.InkColour) > 0;
    if (ink && gap >= 10) starts.push_back(x);  // blanks here are 8 + 29 pixels
    // Moves on until the third word starts, so it ends on the last ink column of the label.
    if (ink && starts.size() == 2) end2 = x;
    gap = ink ? 0 : gap + 1;
  }
  ASSERT_GE(starts.size(), 3u);
  EXPECT_LE(barLeft, starts[1]);
  EXPECT_GE(barRight, end2);
  EXPECT_LT(barRight, starts[2]);
}

TEST_F(LineTest, FramedLabelDrawsARectangle) {
  SetColor(15);
  DrawTextLine(100, 50, Bytes({226, '4', 'H', 'H', 225}), 0, 0, 0);
  EXPECT_EQ(GetPixel(100, 57), 15);
  EXPECT_EQ(GetPixel(116, 69), 15);
  // 226 draws an outline in the current colour in place of the filled bar; the colour byte must
  // leave no pixel of 4.
  EXPECT_EQ(CountPixels(0, 0, 639, 479, 4), 0);
}

TEST_F(LineTest, HeadingOnAColourScreenSitsOnAPanel) {
  State.ShadowColour = 14;
  State.PanelFill = 1;
  DrawTextLine(40, 100, Bytes({199, 'C', 'a', 'p', 'i', 't', 'u', 'l', 'o'}), 0, 0, 0);
  EXPECT_EQ(State.WorkString, "Capitulo");
  EXPECT_GT(CountPixels(36, 96, 604, 156, 1), 1000);   // the panel
  EXPECT_GT(CountPixels(40, 100, 604, 150, 14), 100);  // the heading in the shadow colour
  EXPECT_EQ(GetColor(), State.InkColour);
}

TEST(LineHeading, OnATwoColourScreenGetsADottedHatchAndNoPanel) {
  OpenScreen(Cga);
  ClearDevice();
  SetTextJustify(LeftText, TopText);
  DrawTextLine(40, 60, Bytes({199, 'T', 'i', 't', 'u', 'l', 'o'}), 0, 0, 0);
  // Hatch rows y0 + 11 + 2i from X - 5, every fourth pixel set; left of the text.
  int last = RoundHalfAway(State.ScaleFactorY * 20);
  for (int i = -3; i <= last; ++i) {
    // Any four neighbouring columns hold exactly one pixel of the pattern, whatever its phase. The
    // row right after it is blank, which gives the two-row step.
    EXPECT_EQ(CountInk(35, 71 + 2 * i, 38, 71 + 2 * i), 1) << i;
    EXPECT_EQ(CountInk(35, 72 + 2 * i, 38, 72 + 2 * i), 0) << i;
  }
  EXPECT_EQ(CountInk(0, 0, 33, 199), 0);
  EXPECT_EQ(State.WorkString, "Titulo");
}

TEST_F(LineTest, BoldOnTwoColourScreensDrawsEachCharacterTwice) {
  OpenScreen(Cga);
  ClearDevice();
  DrawTextLine(10, 40, "I", 0, 0, 0);
  int plain = CountInk(0, 30, 40, 60);
  ClearDevice();
  DrawTextLine(10, 40, Bytes({15, 'I'}), 0, 0, 0);
  EXPECT_GT(CountInk(0, 30, 40, 60), plain);
  // The second copy lies one pixel to the left, which also makes the ink count above grow.
  EXPECT_EQ(LeftmostInk(0, 30, 40, 60), 10 + InkColumn('I') - 1);
}

TEST_F(LineTest, ItalicCodeSlantsBitmapGlyphs) {
  DrawTextLine(10, 40, Bytes({16, 'I'}), 0, 0, 0);
  // Rows 49 and 55 are rows 0 and 6 of the glyph. An upright letter would start in the same column
  // on both; the slant pushes the top further right.
  int top = LeftmostInk(0, 49, 40, 49), bottom = LeftmostInk(0, 55, 40, 55);
  EXPECT_GT(top, bottom);
}

TEST_F(LineTest, CodeSixReturnsToTheLineTop) {
  State.CurrentLineTop = 77;
  DrawTextLine(100, 50, Bytes({'a', 'b', 6}), 0, 0, 0);
  EXPECT_EQ(GetX(), 100);
  EXPECT_EQ(GetY(), 77);
}

TEST_F(LineTest, ShadowColourCode) {
  DrawTextLine(10, 10, Bytes({'a', 158, 'c', 'b'}), 0, 0, 0);
  // The byte after 158 is the colour, c meaning 12. It is consumed with the code, so only a and b
  // advance, by 16 pixels.
  EXPECT_EQ(State.ShadowColour, 12);
  EXPECT_EQ(GetX(), 26);
  DrawTextLine(10, 10, Bytes({'a', 158}), 0, 0, 0);  // no digit after it: nothing read past the end
  EXPECT_EQ(State.ShadowColour, 12);
}

TEST_F(LineTest, FittedLineShrinksToItsWidth) {
  SetUserCharSize(100, 100, 100, 100);
  SelectTextStyle(1, 0, 0);
  const std::string text = "Una linea demasiado larga para el ancho";
  int target = 17 * 12;  // twelve characters of the style's 17-pixel advance
  ASSERT_GT(TextWidth(text), target);
  DrawTextLine(70, 100, text, FittedLineStyle, 12, 0);
  EXPECT_EQ(GetX() - 70, target);  // justified onto its target
  EXPECT_LE(RightmostInk(70, 80, State.MaxX, 140), 70 + target + 1);
  // The standing user size is set again.
  SetUserCharSize(State.UserCharMultX, 10, State.UserCharMultY, 10);
  // Measured with the factors in State over 10, the size that the next fitted line must leave in
  // force when it returns.
  int standing = TextWidth("Hola");
  DrawTextLine(70, 200, "Hola", FittedLineStyle, 0, 0);
  EXPECT_EQ(TextWidth("Hola"), standing);
}

struct FittedEdgeCase {
  const char* Name;
  const char* Adapter;
  int Mode;
  int16_t Width;
};
void PrintTo(const FittedEdgeCase& c, std::ostream* os) { *os << c.Name; }
class FittedEdgeTest : public testing::TestWithParam<FittedEdgeCase> {};

// The enlarged view draws its lines from x = 70: a long line, justified or
// not (the last line of a paragraph), never runs past the right edge.
TEST_P(FittedEdgeTest, LongLinesStayOnTheScreen) {
  const FittedEdgeCase& c = GetParam();
  OpenScreen({c.Adapter, c.Mode});
  ClearDevice();
  SetTextJustify(LeftText, TopText);
  const std::string text = "mismo cuando la vista no est\xa0 ampliada, siempre";  // 44 characters
  DrawTextLine(70, 60, text, FittedLineStyle, c.Width, 0);
  int right = RightmostInk(0, 40, State.MaxX, 120);
  EXPECT_LE(right, State.MaxX - 10);
  // Guards the other way, since a line shrunk to a sliver would also stay on the screen. With MaxX
  // = 639 the right end must lie between 480 and 629.
  EXPECT_GT(right, State.MaxX * 3 / 4);
  EXPECT_EQ(CountInk(State.MaxX - 9, 0, State.MaxX, State.MaxY), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, FittedEdgeTest,
                         testing::Values(FittedEdgeCase{"vga480 justified", "vga", -1, 32},
                                         FittedEdgeCase{"vga480 unjustified", "vga", -1, 0},
                                         FittedEdgeCase{"vga350 unjustified", "vga", VGAMed, 0},
                                         FittedEdgeCase{"cga justified", "cga", -1, 32},
                                         FittedEdgeCase{"cga unjustified", "cga", -1, 0}));

TEST_F(LineTest, FittedLineWithoutWidthKeepsFullSize) {
  SetUserCharSize(100, 100, 100, 100);
  SelectTextStyle(1, 0, 0);
  int natural = TextWidth("Hola");
  DrawTextLine(70, 100, "Hola", FittedLineStyle, 0, 0);
  EXPECT_EQ(GetX() - 70, natural);
  EXPECT_EQ(State.TextStyle, 1);
}

struct AdvanceCase {
  const char* Name;
  int16_t Style;
  int16_t Size;  // character size the style is selected with
  std::string Text;
  int16_t Width;  // justification
};
void PrintTo(const AdvanceCase& c, std::ostream* os) { *os << c.Name; }

class StrokedAdvanceTest : public testing::TestWithParam<AdvanceCase> {
 protected:
  void SetUp() override {
    OpenScreen(Vga480);
    ClearDevice();
    SetTextJustify(LeftText, TopText);
  }
};

// Panels are sized with MeasureText: the drawn line must end where it says,
// and its ink must stay inside.
TEST_P(StrokedAdvanceTest, DrawnWidthIsTheMeasuredWidth) {
  const AdvanceCase& c = GetParam();
  SelectTextStyle(c.Style, 0, c.Size);
  // Justified cases must end on their target, 40 characters of 8 pixels being 320; the rest must
  // agree with MeasureText, codes included.
  int expected = c.Width > 0 ? c.Width * 8 : MeasureText(c.Text);
  DrawTextLine(50, 50, c.Text, c.Style, c.Width, 0);
  EXPECT_EQ(GetX() - 50, expected);
  EXPECT_EQ(GetY(), 50);
  int right = RightmostInk(50, 30, State.MaxX, 110);
  // The ink must nearly fill the measured width, so a line that is drawn too small fails even when
  // its end position is right.
  EXPECT_GT(right, 50 + expected * 9 / 10);
  EXPECT_LE(right, 50 + expected + 1);
}

// The text after "\xa8" is a literal of its own because A is a hex digit and would be read as part
// of the escape.
INSTANTIATE_TEST_SUITE_P(
    Lines, StrokedAdvanceTest,
    testing::Values(AdvanceCase{"small font at user size", 2, 0, "Hola", 0},
                    AdvanceCase{"user size with blanks and accents", 2, 0,
                                "\xa8"
                                "A qu\x82 p\xa0gina quiere ir?",
                                0},
                    AdvanceCase{"user size with codes", 2, 0,
                                Bytes({16, 'N', 'e', 'g', 17, ' ', 'y', ' ', 18, 'c'}), 0},
                    AdvanceCase{"user size justified", 2, 0, "Lector muestra libros electr\xa2nicos", 40},
                    AdvanceCase{"user size justified narrower", 2, 0, "Lector muestra libros electr\xa2nicos", 30},
                    AdvanceCase{"user size justified bullet line", 2, 0, "\xfe D: la ruta de lectura.", 60},
                    AdvanceCase{"user size justified block bullet", 2, 0, "\x7f D: la ruta \x9d de lectura.", 50},
                    AdvanceCase{"bitmap justified bullet line", 0, 0, "\xfe D: la ruta de lectura.", 60},
                    AdvanceCase{"small font at size 4", 2, 4, "Hola y adi\xa2s", 0},
                    AdvanceCase{"triplex", 1, 1, "Hola y adi\xa2s", 0}));

// Leading blanks of a page line arrive as unbreakable spaces: in the stroked
// styles, which have no glyph for them, they still indent like blanks, and
// take no justification extra.
TEST_F(LineTest, UnbreakableSpacesIndentStrokedLines) {
  for (int16_t style : {1, 2, 4}) {
    SelectTextStyle(style, 0, style == 1 ? 1 : 0);
    const std::string indented = Bytes({219, 219, 'a', 'b', ' ', 'c', 'd'});
    ClearDevice();
    DrawTextLine(50, 50, "ab cd", style, 0, 0);
    int plain = LeftmostInk(0, 30, State.MaxX, 110);
    ClearDevice();
    DrawTextLine(50, 50, indented, style, 0, 0);
    EXPECT_EQ(GetX() - 50, MeasureText(indented)) << style;
    int moved = LeftmostInk(0, 30, State.MaxX, 110);
    EXPECT_GE(moved - plain, MeasureText("  ") - 1) << style;
    EXPECT_GT(moved - plain, 4) << style;
    // Justified: only the real blank widens.
    ClearDevice();
    DrawTextLine(50, 50, indented, style, 30, 0);
    // The two leading spaces stand before all ink, so any extra given to them would shift this
    // edge.
    EXPECT_EQ(LeftmostInk(0, 30, State.MaxX, 110), moved) << style;
  }
}

TEST_F(LineTest, SmallFontAtAFixedSizeAdvancesByTextWidth) {
  SelectTextStyle(2, 0, 4);
  int w = TextWidth("Hola");
  DrawTextLine(50, 50, "Hola", 2, 0, 0);
  EXPECT_EQ(GetX(), 50 + w);
  EXPECT_EQ(static_cast<int>(MeasureText("Hola")), w);
}

TEST_F(LineTest, LineOfOnlyCodesAndEmptyLineAreSafe) {
  DrawTextLine(10, 10, "", 0, 20, 0);
  EXPECT_EQ(GetX(), 10);
  // Lines that stop before a code has what it needs: an escape without its selector, a minus
  // without digits, a label without colour or end. Passing means that the calls return.
  DrawTextLine(10, 10, Bytes({27}), 0, 20, 0);
  DrawTextLine(10, 10, Bytes({14, '-'}), 0, 0, 0);
  DrawTextLine(10, 10, Bytes({224}), 0, 0, 0);
  DrawTextLine(10, 10, Bytes({218, 'A'}), 0, 0, 0);
  DrawTextLine(10, 10, Bytes({3}), 0, 0, 0);
  DrawTextLine(400, 10, Bytes({199, 'a', 'b'}), 0, 0, 0);  // a heading box with no width
  // 2400 natural pixels against a target of 1600: the 300 blanks have to narrow.
  DrawTextLine(10, 10, std::string(300, ' '), 0, 200, 0);
  SUCCEED();
}

}  // namespace

namespace {

TEST(LineShortScreen, StyleOneByEscapeIsDrawnWithStyleZeroGlyphs) {
  OpenScreen(Cga);
  ClearDevice();
  SetTextJustify(LeftText, TopText);
  DrawTextLine(100, 50, Bytes({27, '1', 'H', 'H'}), 0, 0, 0);
  // State keeps the style asked for, although the glyphs and the 8-pixel advance are those of
  // style 0.
  EXPECT_EQ(State.TextStyle, 1);
  EXPECT_EQ(GetX(), 116);
  int16_t rows;
  const uint8_t* bits = GlyphRows('A', 'H', rows);
  // Glyph rows start 2 pixels below y here, not 9 as on the VGA.
  for (int r = 0; r < 8; ++r)
    for (int col = 0; col < 8; ++col)
      EXPECT_EQ(GetPixel(100 + col, 52 + r) != 0, (bits[r] & (0x80 >> col)) != 0) << r << "," << col;
}

TEST(LineShortScreen, TallStyleByEscapeBecomesZero) {
  OpenScreen(Cga);
  ClearDevice();
  DrawTextLine(100, 50, Bytes({27, 'c', 'H', 'H'}), 0, 0, 0);
  // Selector c asks for style 12, which the short screen replaces by 0; unlike style 1 above,
  // State shows the replacement.
  EXPECT_EQ(State.TextStyle, 0);
  EXPECT_EQ(GetX(), 116);
}

}  // namespace
