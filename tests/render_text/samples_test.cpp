// Renders a sample line of every style and every inline code, to look at.
#include <gtest/gtest.h>

#include <algorithm>

#include "draw/line.h"
#include "screen.h"

namespace {

std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

// "¿Qué año? ¡Señor! pingüino" in code page 437, and the other Spanish letters.
const std::string Spanish = Bytes({168}) + "Qu" + Bytes({130}) + " a" + Bytes({164}) + "o? " + Bytes({173}) +
                            "Se" + Bytes({164}) + "or! ping" + Bytes({129}) + "ino " +
                            Bytes({160, 161, 162, 163, 165});

void DrawSamples() {
  ClearDevice();
  SetTextJustify(LeftText, TopText);
  State.ShadowColour = 4;
  State.ColumnWidth = static_cast<uint16_t>(State.MaxX / 2 - 20);
  int y = 4;
  const int step = State.MaxY > 400 ? 22 : (State.MaxY > 200 ? 16 : 10);
  for (int16_t style = 0; style < TextStyleCount; ++style) {
    if (style == 9) continue;
    SetColor(State.InkColour);
    SelectTextStyle(style, 0, style == 1 ? 1 : 0);
    std::string label = std::to_string(style) + ": ";
    int16_t shown = State.TextStyle, cw, off, lh;
    GetStyleMetrics(shown, cw, off, lh);
    if (shown == 1) lh = static_cast<int16_t>(TextHeight("T"));
    DrawTextLine(4, static_cast<int16_t>(y), label + (style == 8 || style == 1 ? Spanish.substr(0, 19) : Spanish),
                 shown, 0, 0);
    y += std::max<int>(step, lh + 2);
  }
  SelectTextStyle(0, 0, 0);
  SetColor(State.InkColour);
  y += step;
  // A heading across the page and an initial letter under it.
  SetColor(State.InkColour);
  DrawTextLine(20, static_cast<int16_t>(State.MaxY - State.TextLineSpacing * 3),
               Bytes({199, 'C', 'a', 'p', 0xA1, 't', 'u', 'l', 'o', ' ', 'p', 'r', 'i', 'm', 'e', 'r', 'o'}), 0, 0,
               0);
  SetColor(State.InkColour);
  DrawTextLine(
      20, static_cast<int16_t>(y + State.TextLineSpacing),
      Bytes({218, 'E', '2', 'c', '0', '2', '2', '4', 'r', 'a', 's', 'e', ' ', 'u', 'n', 'a', ' ', 'v', 'e', 'z'}),
      0, 0, 0);

  // Inline codes, in the right half.
  int x = State.HalfX + 10;
  int yy = 4;
  auto line = [&](const std::string& text, int16_t style = 0, int16_t width = 0) {
    SetColor(State.InkColour);
    DrawTextLine(static_cast<int16_t>(x), static_cast<int16_t>(yy), text, style, width, 0);
    yy += step;
  };
  line("Justificada a 36: uno dos tres cuatro", 0, 36);
  line(Bytes({'C', 'o', 'l', 'o', 'r', 'e', 's', ' ', 18, 'a', 19, 'b', 20, 'c', 21, 'd', 22, 'e', 23, 'f', 24,
              'g', 25,  'h', 30,  18,  'a', 19,  'b', 20, 'c', 21, 'd', 22, 'e', 23, 'f', 24, 'g', 25, 'h', 17}));
  line(Bytes({'N', 'e', 'g', 'r', 'i', 't', 'a', ' ', 16,  'c', 'u', 'r', 's', 'i', 'v', 'a', 17,  ' ', 204, 'r',
              'e', 's', 'a', 'l', 't', 'e', 207, ' ', 206, 's', 'u', 'b', 'r', 'a', 'y', 'a', 'd', 'o', 207}));
  line(Bytes({'S', 'o', 'm', 'b', 'r', 'a', 's', ' ', 27, 22, 'u', 'n', 'o', 27,  31, ' ',
              27,  23,  'd', 'o', 's', 27,  31,  ' ', 27, 16, 't', 'r', 'e', 's', 27, 31}));
  line(Bytes({'B', 'a', 's', 'e', ' ', 202, 'a', 'r', 'r', 'i', 'b', 'a', 203, ' ', 203, 'a', 'b', 'a', 'j',
              'o', 202, ' ', 27,  '7', 'e', 's', 't', 'i', 'l', 'o', ' ', '7', 27,  'x', ' ', 'y', ' ', '0'}));
  line(Bytes({'B',  'a', 'n', 'd', 'e', 'r', 'a', 's', ' ', 3, '1', 3, 'B', 3,
              0xA5, 3,   'A', 3,   '2', 3,   '3', 3,   '4', 3, '5', 3, 'i'}));
  yy += 4;
  line(Bytes(
      {'V', 'i', 'n', 'e', 't', 'a', 's', ' ', 254, 'a', ' ', 127, 'b', ' ', 157, 'c', ' ', 195, 'd', ' ', 249}));
  line(Bytes({224, 'e', 'E', 't', 'i', 'q', 'u', 'e', 't', 'a', 225, ' ', 226, 'c', 'M', 'a', 'r', 'c', 'o',
              225, ' ', 228, '2', 'F', 'o', 'n', 'd', 'o', 225, ' ', 232, 'a', 'A', 'm', 'b', 'a', 's', 225}));
  line(Bytes({'C', 'a',  'j', 'a',  's', ' ',  27,   0xDA, 27,   0xC4, 27,   0xC2, 27,   0xC4, 27,   0xBF, ' ',
              27,  0xC3, 27,  0xC4, 27,  0xC5, 27,   0xC4, 27,   0xB4, ' ',  27,   0xC0, 27,   0xC4, 27,   0xC1,
              27,  0xC4, 27,  0xD9, ' ', 27,   0xB2, 27,   0xBE, 27,   0xDC, 27,   0xDF, 27,   0xB3}));
  line("Regla:");
  line("_");
  line(Bytes({205}));
  NextItemSlot = 1;
  line(Bytes({14, '1', '2', ' ', 'E', 'l', 'e', 'm', 'e', 'n', 't', 'o',
              17, ' ', 14,  '-', '5', ' ', 'o', 't', 'r', 'o', 17}));
  SetColor(State.InkColour);
  SetFillStyle(SolidFill, State.MaxColor);
  Rectangle(ItemTable.Left[1], ItemTable.Top[1], ItemTable.Right[1], ItemTable.Bottom[1]);
  Rectangle(ItemTable.Left[2], ItemTable.Top[2], ItemTable.Right[2], ItemTable.Bottom[2]);
  yy += 6;
  line("Justificada: uno dos tres cuatro cinco", 5, 48);
  line("Estilo 13 comprimido: uno dos tres cuatro", 13, 0);
  line("Ajustada grande", FittedLineStyle, 14);
}

struct SampleCase {
  const char* Name;
  ScreenSpec Screen;
};
void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.Name; }

class SampleTest : public testing::TestWithParam<SampleCase> {};

TEST_P(SampleTest, RendersEveryStyleAndCode) {
  OpenScreen(GetParam().Screen);
  DrawSamples();
  EXPECT_GT(CountInk(0, 0, State.MaxX, State.MaxY), 5000);
  std::string path = std::string(LECTOR_BINARY_DIR) + "/text-styles-" + GetParam().Name + ".png";
  EXPECT_TRUE(GraphWritePng(path));
}

INSTANTIATE_TEST_SUITE_P(Screens, SampleTest,
                         testing::Values(SampleCase{"vga480", Vga480}, SampleCase{"vga350", Vga350},
                                         SampleCase{"cga", Cga}, SampleCase{"herc", Herc}));

}  // namespace

namespace {

// Every glyph of the seven tables, one block per table, to look at.
TEST(GlyphSheet, RendersEveryTable) {
  OpenScreen(Vga480);
  ClearDevice();
  const struct {
    int16_t Style;
    int Last;
    int Height;
  } tables[] = {{0, 255, 8}, {3, 175, 8}, {6, 201, 8}, {7, 236, 14}, {10, 175, 10}, {11, 175, 13}, {12, 174, 18}};
  int y = 2;
  for (const auto& t : tables) {
    SetColor(15);
    for (int code = 32; code <= t.Last; ++code) {
      int i = code - 32;
      int x = 2 + (i % 64) * 10;
      int row = i / 64;
      MoveTo(x, y + row * (t.Height + 2));
      SetColor(code >= 176 && code <= 223 ? 11 : (code >= 128 ? 14 : 15));
      DrawGlyph(static_cast<int16_t>(x), static_cast<int16_t>(y + row * (t.Height + 2)),
                static_cast<uint8_t>(code), t.Style, 0);
    }
    y += ((t.Last - 32) / 64 + 1) * (t.Height + 2) + 4;
  }
  EXPECT_TRUE(GraphWritePng(std::string(LECTOR_BINARY_DIR) + "/glyph-tables.png"));
}

}  // namespace
