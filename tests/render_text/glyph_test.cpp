// Glyph tables and the glyph plotter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>

#include "draw/text_glyphs.h"
#include "screen.h"

namespace {

struct TableCase {
  char Name;
  int Rows;  // bytes per glyph
  int LastCode;
};
void PrintTo(const TableCase& c, std::ostream* os) { *os << "table " << c.Name; }

const TableCase Tables[] = {{'A', 8, 255},  {'B', 8, 175},  {'C', 5, 201}, {'D', 14, 236},
                            {'E', 10, 175}, {'F', 13, 175}, {'G', 18, 174}};

bool GlyphEmpty(char table, int code) {
  GlyphTableInfo t = GlyphTable(table);
  const uint8_t* g = t.Bits + (code - 32) * t.BytesPerGlyph;
  for (int i = 0; i < t.BytesPerGlyph; ++i)
    if (g[i]) return false;
  return true;
}

// Pixel (x, y) of a glyph, whatever the layout.
bool GlyphPixel(char table, int code, int x, int y) {
  GlyphTableInfo t = GlyphTable(table);
  const uint8_t* g = t.Bits + (code - 32) * t.BytesPerGlyph;
  if (table == 'C') return g[x] & (0x80 >> y);
  return g[y] & (0x80 >> x);
}

class GlyphTableTest : public testing::TestWithParam<TableCase> {};

TEST_P(GlyphTableTest, LayoutAndCoverage) {
  const TableCase& c = GetParam();
  GlyphTableInfo t = GlyphTable(c.Name);
  ASSERT_NE(t.Bits, nullptr);
  EXPECT_EQ(t.BytesPerGlyph, c.Rows);
  EXPECT_EQ(t.LastCode, c.LastCode);
  EXPECT_TRUE(GlyphEmpty(c.Name, 32));
}

TEST_P(GlyphTableTest, LettersDigitsAndSpanishSignsHaveInk) {
  const TableCase& c = GetParam();
  for (int code = 33; code < 127; ++code) EXPECT_FALSE(GlyphEmpty(c.Name, code)) << code;
  for (int code : {160, 130, 161, 162, 163, 129, 164, 165, 168, 173})
    EXPECT_FALSE(GlyphEmpty(c.Name, code)) << code;
}

// The ink box of glyph `code` (x2 < 0 when it has none).
void InkBox(char table, int code, int& x1, int& y1, int& x2, int& y2) {
  GlyphTableInfo t = GlyphTable(table);
  int width = table == 'C' ? 5 : 8, height = table == 'C' ? 8 : t.BytesPerGlyph;
  x1 = y1 = 99;
  x2 = y2 = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (GlyphPixel(table, code, x, y)) {
        x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
      }
}

// The full stop is a small dot on the baseline, as low as the lower dot of
// the colon: it never reaches below the line.
TEST_P(GlyphTableTest, FullStopIsASmallDotOnTheBaseline) {
  const TableCase& c = GetParam();
  int x1, y1, x2, y2, cx1, cy1, cx2, cy2;
  InkBox(c.Name, '.', x1, y1, x2, y2);
  InkBox(c.Name, ':', cx1, cy1, cx2, cy2);
  ASSERT_GE(x2, 0);
  EXPECT_LE(x2 - x1, 2);
  EXPECT_LE(y2 - y1, 2);
  EXPECT_EQ(y2, cy2);
}

// In the five-column table a cross-shaped dot reads as a "+" ("P\xa0g."):
// its full stop is a solid square.
TEST(GlyphTables, FullStopOfTableCIsASolidSquare) {
  int x1, y1, x2, y2;
  InkBox('C', '.', x1, y1, x2, y2);
  ASSERT_GE(x2, 0);
  EXPECT_EQ(x2 - x1, 1);
  EXPECT_EQ(y2 - y1, 1);
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) EXPECT_TRUE(GlyphPixel('C', '.', x, y)) << x << "," << y;
}

TEST_P(GlyphTableTest, AccentedLettersDifferFromTheirBaseLetters) {
  const TableCase& c = GetParam();
  const int pairs[][2] = {{160, 'a'}, {130, 'e'}, {161, 'i'}, {162, 'o'}, {163, 'u'},
                          {129, 'u'}, {164, 'n'}, {165, 'N'}, {168, '?'}, {173, '!'}};
  GlyphTableInfo t = GlyphTable(c.Name);
  for (const auto& p : pairs) {
    const uint8_t* a = t.Bits + (p[0] - 32) * t.BytesPerGlyph;
    const uint8_t* b = t.Bits + (p[1] - 32) * t.BytesPerGlyph;
    EXPECT_NE(0, memcmp(a, b, t.BytesPerGlyph)) << p[0];
  }
}

TEST_P(GlyphTableTest, BoxDrawingCellsReachTheirEdges) {
  const TableCase& c = GetParam();
  int width = c.Name == 'C' ? 5 : 8;
  int height = c.Name == 'C' ? 8 : c.Rows;
  for (int code = 176; code <= 223 && code <= c.LastCode; ++code) EXPECT_FALSE(GlyphEmpty(c.Name, code)) << code;
  if (c.LastCode < 218) return;
  // A vertical bar joins the cells above and below, a horizontal one those beside.
  bool top = false, bottom = false, left = false, right = false;
  for (int x = 0; x < width; ++x) {
    top |= GlyphPixel(c.Name, 179, x, 0);
    bottom |= GlyphPixel(c.Name, 179, x, height - 1);
  }
  for (int y = 0; y < height; ++y) {
    left |= GlyphPixel(c.Name, 196, 0, y);
    right |= GlyphPixel(c.Name, 196, width - 1, y);
  }
  EXPECT_TRUE(top && bottom) << "vertical bar";
  EXPECT_TRUE(left && right) << "horizontal bar";
  // The full block fills its cell.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) EXPECT_TRUE(GlyphPixel(c.Name, 219, x, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(AllTables, GlyphTableTest, testing::ValuesIn(Tables));

TEST(GlyphTables, TallTablesLeaveBlankRowsAboveCapitals) {
  for (char t : {'E', 'F', 'G'}) {
    GlyphTableInfo info = GlyphTable(t);
    const uint8_t* a = info.Bits + ('A' - 32) * info.BytesPerGlyph;
    EXPECT_EQ(a[0], 0) << t;
    EXPECT_EQ(a[info.BytesPerGlyph - 1], 0) << t;
  }
  GlyphTableInfo g = GlyphTable('G');
  const uint8_t* a = g.Bits + ('A' - 32) * 18;
  EXPECT_EQ(a[0] | a[1] | a[2], 0);
}

TEST(GlyphTables, OutsideTheTableGivesNothing) {
  int16_t rows;
  EXPECT_EQ(GlyphRows('B', 176, rows), nullptr);
  EXPECT_EQ(GlyphRows('G', 175, rows), nullptr);
  EXPECT_EQ(GlyphRows('A', 31, rows), nullptr);
  EXPECT_NE(GlyphRows('A', 255, rows), nullptr);
  EXPECT_EQ(rows, 8);
  EXPECT_EQ(GlyphColumns(202), nullptr);
  EXPECT_EQ(GlyphTable('Z').Bits, nullptr);
}

// ---- DrawGlyph ----

// Expects exactly the glyph's pixels (shifted by dx per row) in colour ink.
void ExpectGlyphAt(char table, uint8_t code, int x, int y, int ink, int slantOf = -1) {
  int16_t rows;
  const uint8_t* bits = GlyphRows(table, code, rows);
  ASSERT_NE(bits, nullptr);
  int total = 0;
  for (int r = 0; r < rows; ++r)
    for (int col = 0; col < 8; ++col) {
      int px = x + col + (slantOf >= 0 ? 4 - r / 2 : 0);
      bool on = bits[r] & (0x80 >> col);
      if (on) {
        EXPECT_EQ(GetPixel(px, y + r), ink) << "row " << r << " col " << col;
        ++total;
      }
    }
  EXPECT_EQ(CountInk(x - 8, y - 4, x + 20, y + rows + 4), total);
}

TEST(DrawGlyph, PlainGlyphsOfEveryRowMajorStyle) {
  const struct {
    int16_t Style;
    char Table;
  } cases[] = {{0, 'A'}, {3, 'B'}, {7, 'D'}, {10, 'E'}, {11, 'F'}, {12, 'G'}};
  OpenScreen(Vga480);
  for (const auto& c : cases) {
    for (uint8_t code : {uint8_t{'A'}, uint8_t{164}, uint8_t{168}}) {
      ClearDevice();
      SetColor(14);
      DrawGlyph(40, 30, code, c.Style, 0);
      ExpectGlyphAt(c.Table, code, 40, 30, 14);
    }
  }
}

TEST(DrawGlyph, SlantMovesEachRowHalfItsIndexLeft) {
  OpenScreen(Vga480);
  ClearDevice();
  SetColor(15);
  DrawGlyph(40, 30, 'H', 0, 1);
  ExpectGlyphAt('A', 'H', 40, 30, 15, 1);
}

TEST(DrawGlyph, ColumnMajorStylesAndTheSqueezedOne) {
  OpenScreen(Vga480);
  const uint8_t* cols = GlyphColumns('B');
  ASSERT_NE(cols, nullptr);
  for (int16_t style : {5, 6, 13}) {
    ClearDevice();
    SetColor(15);
    DrawGlyph(50, 50, 'B', style, 0);
    const int squeeze[8] = {0, 0, 1, 2, 2, 3, 4, 5};
    for (int col = 0; col < 5; ++col)
      for (int r = 0; r < 8; ++r)
        if (cols[col] & (0x80 >> r)) {
          EXPECT_EQ(GetPixel(50 + col, 50 + (style == 13 ? squeeze[r] : r)), 15);
        }
    EXPECT_EQ(CountInk(40, 40, 70, 70) > 0, true);
    if (style == 13) {
      EXPECT_EQ(CountInk(40, 56, 70, 70), 0);
    }
  }
}

TEST(DrawGlyph, DoubleWidthStyleTakesTableDOnTallScreensAndAOnShortOnes) {
  for (int screen = 0; screen < 2; ++screen) {
    OpenScreen(screen == 0 ? Vga480 : Cga);
    ClearDevice();
    SetColor(State.MaxColor);
    DrawGlyph(40, 30, 'A', 8, 0);
    char table = screen == 0 ? 'D' : 'A';
    int first = screen == 0 ? 1 : 0, last = screen == 0 ? 13 : 7;
    int16_t rows;
    const uint8_t* bits = GlyphRows(table, 'A', rows);
    int total = 0;
    for (int r = first; r <= last; ++r)
      for (int col = 0; col < 8; ++col)
        if (bits[r] & (0x80 >> col)) {
          EXPECT_NE(GetPixel(40 + 2 * col, 30 + r - first), 0);
          EXPECT_NE(GetPixel(41 + 2 * col, 30 + r - first), 0);
          total += 2;
        }
    EXPECT_EQ(CountInk(30, 20, 80, 60), total);
  }
}

TEST(DrawGlyph, UnbreakableSpaceAndCode255DrawNothing) {
  OpenScreen(Vga480);
  for (int16_t style : {0, 3, 5, 7, 8, 12, 13}) {
    ClearDevice();
    uint32_t before = GraphChangeCount();
    DrawGlyph(40, 30, 219, style, 0);
    DrawGlyph(60, 30, 255, style, 0);
    EXPECT_EQ(GraphChangeCount(), before) << style;
    EXPECT_EQ(CountInk(0, 0, 100, 60), 0) << style;
  }
}

TEST(DrawGlyph, StrokedStylesAndUnknownEffectsDrawNothing) {
  OpenScreen(Vga480);
  ClearDevice();
  for (int16_t style : {1, 2, 4, 9}) DrawGlyph(40, 30, 'A', style, 0);
  for (int16_t effect : {2, 5, 15, 24, 31}) DrawGlyph(40, 30, 'A', 0, effect);
  EXPECT_EQ(CountInk(0, 0, 100, 60), 0);
}

TEST(DrawGlyph, HorizontalRuleIsALineInSomeStyles) {
  OpenScreen(Vga480);
  const struct {
    int16_t Style;
    int K;
    int Length;
  } cases[] = {{3, 3, 8}, {10, 4, 8}, {11, 7, 8}, {12, 10, 8}, {6, 3, 7}};
  for (const auto& c : cases) {
    ClearDevice();
    SetColor(15);
    MoveTo(100, 0);
    DrawGlyph(40, 30, 196, c.Style, 0);  // the line starts at the current x, not at x
    EXPECT_EQ(CountPixels(100, 30 + c.K, 100 + c.Length, 30 + c.K, 15), c.Length + 1) << c.Style;
    EXPECT_EQ(CountInk(0, 0, 200, 100), c.Length + 1) << c.Style;
  }
}

TEST(DrawGlyph, ShadowTowardsRightAndDownKeepsTextColour) {
  OpenScreen(Vga480);
  ClearDevice();
  State.ShadowColour = 4;
  SetColor(15);
  DrawGlyph(40, 30, 'A', 0, 22);
  int16_t rows;
  const uint8_t* bits = GlyphRows('A', 'A', rows);
  for (int r = 0; r < rows; ++r)
    for (int col = 0; col < 8; ++col) {
      bool on = bits[r] & (0x80 >> col);
      bool below = r > 0 && col > 0 && (bits[r - 1] & (0x80 >> (col - 1)));
      int p = GetPixel(40 + col, 30 + r);
      if (on) EXPECT_EQ(p, 15) << r << "," << col;
      else if (below) EXPECT_EQ(p, 4) << r << "," << col;
      else EXPECT_EQ(p, 0) << r << "," << col;
    }
  // No shadow falls on strokes already drawn in the text colour.
  ClearDevice();
  SetColor(15);
  SetFillStyle(SolidFill, 15);
  Bar(41, 31, 60, 50);
  DrawGlyph(40, 30, 'A', 0, 23);
  EXPECT_EQ(CountPixels(41, 31, 60, 50, 4), 0);
}

TEST(DrawGlyph, TwoPixelShadowsAndTheFourDirections) {
  OpenScreen(Vga480);
  State.ShadowColour = 2;
  const struct {
    int16_t Effect;
    int DX, DY;
  } cases[] = {{16, -1, -1}, {18, 1, -1}, {20, -1, 1}, {22, 1, 1},
               {17, -2, -2}, {19, 2, -2}, {21, -2, 2}, {23, 2, 2}};
  for (const auto& c : cases) {
    ClearDevice();
    SetColor(15);
    DrawGlyph(40, 30, '.', 0, c.Effect);  // a small blob: its shadow shows at the far corner
    int16_t rows;
    const uint8_t* bits = GlyphRows('A', '.', rows);
    // Find one ink pixel and look at the far shadow point.
    for (int r = 0; r < rows; ++r)
      for (int col = 0; col < 8; ++col)
        if (bits[r] & (0x80 >> col)) {
          int sx = 40 + col + c.DX, sy = 30 + r + c.DY;
          int p = GetPixel(sx, sy);
          EXPECT_TRUE(p == 15 || p == 2) << c.Effect;
        }
    EXPECT_GT(CountPixels(0, 0, 100, 60, 2), 0) << c.Effect;
  }
}

TEST(DrawGlyph, TwoColourScreensDrawShadowsAsPlainPixels) {
  OpenScreen(Cga);
  ClearDevice();
  State.ShadowColour = 0;
  SetColor(1);
  DrawGlyph(40, 30, 'A', 0, 23);
  ExpectGlyphAt('A', 'A', 40, 30, 1);
}

}  // namespace
