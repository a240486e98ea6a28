// Inline symbols: flags, bullets, the special symbol, box cells, initial letters.
#include <gtest/gtest.h>

#include <cstring>

#include "draw/line.h"
#include "draw/symbols.h"
#include "screen.h"

namespace {

std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

class SymbolTest : public testing::Test {
 protected:
  void SetUp() override {
    OpenScreen(Vga480);
    ClearDevice();
    SetTextJustify(LeftText, TopText);
  }
};

TEST_F(SymbolTest, FlagTwoHasABlueCornerAndSixWhiteDots) {
  DrawTextLine(100, 50, Bytes({3, '2', 'H'}), 0, 0, 0);
  int fx = 100, fy = 50 + 9 + 1;  // y + VOffset + 1
  // Blue corner 8 x 5 with six white dots in it.
  EXPECT_EQ(CountPixels(fx, fy, fx + 7, fy + 4, 1), 40 - 6);
  EXPECT_EQ(CountPixels(fx, fy, fx + 7, fy + 4, 15), 6);
  EXPECT_EQ(GetPixel(fx + 1, fy + 1), 15);
  EXPECT_EQ(GetPixel(fx + 5, fy + 3), 15);
  // Stripes: even rows red, odd rows white, right of the corner and below it.
  EXPECT_EQ(GetPixel(fx + 12, fy), 4);
  EXPECT_EQ(GetPixel(fx + 12, fy + 1), 15);
  EXPECT_EQ(GetPixel(fx + 3, fy + 6), 4);
  EXPECT_EQ(GetPixel(fx + 20, fy + 8), 4);
  EXPECT_EQ(CountInk(fx, fy + 9, fx + 20, fy + 9), 0);
  // The text goes on 20 pixels further right.
  EXPECT_EQ(GetX(), 100 + 20 + 8);
}

TEST(FlagIcon, OnATwoColourScreenDrawsNothingAndTakesOneCell) {
  OpenScreen(Cga);
  ClearDevice();
  DrawTextLine(100, 50, Bytes({3, '2', 'H'}), 0, 0, 0);
  EXPECT_EQ(GetX(), 100 + 8 + 8);
  EXPECT_EQ(CountInk(100, 40, 107, 70), 0);
}

TEST_F(SymbolTest, FlagAChangesPaletteEntryFive) {
  uint8_t before[16][3];
  GraphShownColours(before);
  DrawTextLine(100, 50, Bytes({3, 'A'}), 0, 0, 0);
  uint8_t after[16][3];
  GraphShownColours(after);
  EXPECT_NE(0, memcmp(before[5], after[5], 3));
  EXPECT_EQ(after[5][2], 0);  // red 32, green 32, blue 0 of 63
  EXPECT_EQ(after[5][0], after[5][1]);
  EXPECT_GT(CountPixels(100, 60, 120, 62, 5), 0);
}

TEST_F(SymbolTest, UnknownFlagStillMovesTwentyPixels) {
  DrawTextLine(100, 50, Bytes({3, 'Z', 'H'}), 0, 0, 0);
  EXPECT_EQ(GetX(), 128);
  EXPECT_EQ(CountInk(100, 40, 119, 80), 0);
}

TEST_F(SymbolTest, EveryFlagDrawsInsideItsBox) {
  for (int kind : {int{'1'}, int{'B'}, 0xA5, int{'A'}, int{'2'}, int{'3'}, int{'4'}, int{'5'}, int{'i'}}) {
    ClearDevice();
    DrawFlag(static_cast<uint8_t>(kind), 100, 100, 20);
    EXPECT_GT(CountInk(98, 97, 122, 112), 60) << kind;
    EXPECT_EQ(CountInk(0, 0, 639, 479), CountInk(96, 96, 124, 113)) << kind;
  }
}

TEST_F(SymbolTest, BoxCellCrossIsCentredThreePixelsIn) {
  int h = State.TextLineSpacing;
  DrawTextLine(100, 50, Bytes({27, 0xC5, 'H'}), 0, 0, 0);
  int cy = 50 + 9;
  EXPECT_EQ(CountInk(103, cy, 103, cy + h), h + 1);          // the stem
  EXPECT_EQ(CountInk(100, cy + h / 2, 108, cy + h / 2), 9);  // across
  EXPECT_EQ(CountInk(100, cy, 102, cy + h / 2 - 1), 0);
  EXPECT_EQ(GetX(), 100 + 8 + 8);
}

TEST_F(SymbolTest, BoxCellCornersAndBlocks) {
  int h = State.TextLineSpacing;
  DrawBoxCell(100, 100, 0xDA);  // right half and lower stem
  EXPECT_EQ(CountInk(100, 100, 102, 100 + h), 0);
  EXPECT_EQ(CountInk(103, 100 + h / 2, 108, 100 + h / 2), 6);
  EXPECT_EQ(CountInk(103, 100, 103, 100 + h / 2 - 1), 0);
  ClearDevice();
  DrawBoxCell(100, 100, 0xBE);
  EXPECT_EQ(CountInk(100, 100, 108, 100 + h), 9 * (h + 1));
  ClearDevice();
  DrawBoxCell(100, 100, 0xB2);  // dotted
  int n = CountInk(100, 100, 108, 100 + h);
  EXPECT_GT(n, 0);
  EXPECT_LT(n, 9 * (h + 1));
  LineSettingsType ls;
  GetLineSettings(ls);
  EXPECT_EQ(ls.LineStyle, SolidLn);
  ClearDevice();
  DrawBoxCell(100, 100, 0xB5);  // in range, nothing drawn
  EXPECT_EQ(CountInk(90, 90, 120, 130), 0);
}

TEST_F(SymbolTest, BulletsAreBlanksAfterTheirSymbol) {
  for (int code : {0xFE, 0x7F, 0x9D}) {
    ClearDevice();
    DrawTextLine(100, 50, Bytes({code, 'H'}), 0, 0, 0);
    EXPECT_EQ(GetX(), 116) << code;
    EXPECT_GT(CountInk(94, 40, 107, 80), 5) << code;
  }
}

TEST_F(SymbolTest, SquareBulletGeometry) {
  int h = State.TextLineSpacing;
  MoveTo(100, 50);
  DrawSquareBullet();
  int by = 50 + h - 7;
  EXPECT_EQ(CountInk(99, by + 1, 105, by + 7), 49);
  EXPECT_EQ(CountInk(0, 0, 639, 479), 49);
}

TEST_F(SymbolTest, BlockBulletHasAHoleInThePageColour) {
  int h = State.TextLineSpacing;
  MoveTo(100, 50);
  SetColor(15);
  DrawBlockBullet();
  int bx = 102, by = 50 + h - 8;
  EXPECT_EQ(GetPixel(bx - 5, by), 15);
  EXPECT_EQ(GetPixel(bx, by + 4), State.PageColour);
  EXPECT_EQ(GetColor(), State.InkColour);
}

TEST_F(SymbolTest, SpecialSymbolIsTheGlyphOfStyleZero) {
  DrawTextLine(100, 50, Bytes({0xC3, 'H'}), 7, 0, 0);
  int16_t w, o, h;
  GetStyleMetrics(7, w, o, h);
  int16_t rows;
  const uint8_t* bits = GlyphRows('A', 0xC3, rows);
  for (int r = 0; r < 8; ++r)
    for (int col = 0; col < 8; ++col)
      EXPECT_EQ(GetPixel(100 + col, 50 + o + r) != 0, (bits[r] & (0x80 >> col)) != 0) << r << "," << col;
  EXPECT_EQ(GetX(), 116);
}

TEST_F(SymbolTest, SpecialSymbolInTheEnlargedViewIsAT) {
  State.ZoomMode = 1;
  State.PageZoomable = true;
  DrawTextLine(100, 50, Bytes({0xC3}), 0, 0, 0);
  int16_t rows;
  const uint8_t* bits = GlyphRows('A', 'T', rows);
  for (int r = 0; r < 8; ++r)
    for (int col = 0; col < 8; ++col) EXPECT_EQ(GetPixel(100 + col, 59 + r) != 0, (bits[r] & (0x80 >> col)) != 0);
}

TEST_F(SymbolTest, InitialLetterWidthIsAtMost80) {
  // Width parameter f (15) in an 8-pixel style: 15 x 8 = 120, cut to 80.
  DrawTextLine(100, 200, Bytes({218, 'M', '1', 'f', '0', '1', '1', 'f', 'x'}), 0, 0, 0);
  int left = LeftmostInk(0, 0, 639, 479);
  int right = RightmostInk(0, 150, 639, 479);
  EXPECT_GE(left, 100);
  EXPECT_LE(right, 102 + 80 + 4);
  EXPECT_GT(right - left, 60);
  // The six parameters still take a cell each; the letter none.
  EXPECT_EQ(GetX(), 100 + 6 * 8 + 8);
}

TEST_F(SymbolTest, InitialLetterKindTwoAddsAColouredCopy) {
  SetColor(15);
  DrawTextLine(100, 200, Bytes({218, 'M', '2', 'c', '0', '3', '3', '4'}), 0, 0, 0);
  EXPECT_GT(CountPixels(0, 100, 300, 300, 12), 50);
  EXPECT_GT(CountPixels(0, 100, 300, 300, 15), 50);
  EXPECT_EQ(GetColor(), 15);
}

TEST_F(SymbolTest, InitialLetterStaysOnScreenNearTheBottom) {
  DrawTextLine(100, State.MaxY - 30, Bytes({218, 'M', '1', 'f', '0', '1', '1', '4'}), 0, 0, 0);
  EXPECT_EQ(CountInk(0, State.MaxY - State.LineHeight, 639, State.MaxY), 0);
}

}  // namespace
