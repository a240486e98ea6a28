// Graphics library: text in the 8x8 DefaultFont and the two stroked fonts.
//
// Stroked glyphs are in font units (capitals from -12 to the baseline at
// 9, descenders to 16: a cell of 28 units). At the natural size (size 4, or
// user size 1:1) the cell is 31 pixels high for the triplex font and 9 for
// the small font; sizes 1..10 scale it by 3/5, 2/3, 3/4, 1, 4/3, 5/3, 2,
// 5/2, 3, 4. The text box of TextWidth x TextHeight starts at the cell top,
// and justification places that box about the given point.
#include <cmath>

#include "platform/graph.h"
#include "platform/graph_fonts.h"
#include "platform/graph_internal.h"

namespace {

constexpr int CellUnits = 28;
constexpr int CellTop = -12;
const int CellPixels[2] = {31, 9};  // triplex, small at the natural size
const int SizeMult[11] = {1, 3, 2, 3, 1, 4, 5, 2, 5, 3, 4};
const int SizeDiv[11] = {1, 5, 3, 4, 1, 3, 3, 1, 2, 1, 1};

bool Stroked() { return Gd.Font == TriplexFont || Gd.Font == SmallFont; }

const StrokeFont& CurrentStrokeFont() { return GraphStrokeFonts[Gd.Font == TriplexFont ? 0 : 1]; }

int BitmapSize() { return Gd.CharSize < 1 ? 1 : Gd.CharSize; }

void StrokeScale(int& mx, int& dx, int& my, int& dy) {
  if (Gd.CharSize == UserCharSize) {
    mx = Gd.MultX;
    dx = Gd.DivX;
    my = Gd.MultY;
    dy = Gd.DivY;
  } else {
    int s = Gd.CharSize > 10 ? 10 : Gd.CharSize;
    mx = my = SizeMult[s];
    dx = dy = SizeDiv[s];
  }
}

// Pixels = units * cell * mult / (28 * div), rounded half up.
int ScaleUnits(int units, int mult, int div) {
  long long num = 1LL * units * CellPixels[Gd.Font == TriplexFont ? 0 : 1] * mult;
  long long den = 1LL * CellUnits * div;
  if (num >= 0) return static_cast<int>((2 * num + den) / (2 * den));
  return -static_cast<int>((-2 * num + den) / (2 * den));
}

int StrokeAdvance(uint8_t ch) {
  const StrokeGlyph& g = CurrentStrokeFont().Glyphs[ch];
  if (!g.Present) return 0;
  int mx, dx, my, dy;
  StrokeScale(mx, dx, my, dy);
  return ScaleUnits(g.Right - g.Left, mx, dx);
}

// Draws one stroked glyph; along and across are pixel offsets of the
// glyph's cell origin in the writing direction and down the cell.
void DrawStrokeGlyph(uint8_t ch, int ox, int oy, int along, uint8_t ink) {
  const StrokeFont& f = CurrentStrokeFont();
  const StrokeGlyph& g = f.Glyphs[ch];
  if (!g.Present) return;
  int mx, dx, my, dy;
  StrokeScale(mx, dx, my, dy);
  bool down = false;
  int px = 0, py = 0;
  for (int k = 0; k < g.Count; ++k) {
    int hx = f.Points[2 * (g.Start + k)], hy = f.Points[2 * (g.Start + k) + 1];
    if (hx == StrokePenUp) {
      down = false;
      continue;
    }
    int a = along + ScaleUnits(hx - g.Left, mx, dx);
    int c = ScaleUnits(hy - CellTop, my, dy);
    int x, y;
    if (Gd.Direction == VertDir) {
      x = ox + c;
      y = oy - a;
    } else {
      x = ox + a;
      y = oy + c;
    }
    if (down) GraphPlainLineAbs(px, py, x, y, ink);
    else GraphPlainLineAbs(x, y, x, y, ink);
    px = x;
    py = y;
    down = true;
  }
}

void DrawBitmapGlyph(uint8_t ch, int ox, int oy, int along, uint8_t ink) {
  const uint8_t* rows = GraphDefaultFontData + 8 * ch;
  int s = BitmapSize();
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      if (!((rows[r] >> (7 - c)) & 1)) continue;
      for (int i = 0; i < s; ++i)
        for (int j = 0; j < s; ++j) {
          if (Gd.Direction == VertDir) GraphPlotAbs(ox + r * s + j, oy - 1 - along - c * s - i, ink, CopyPut);
          else GraphPlotAbs(ox + along + c * s + j, oy + r * s + i, ink, CopyPut);
        }
    }
  }
}

}  // namespace

void SetTextStyle(int font, int direction, int charSize) {
  if (font < DefaultFont || font > SmallFont) {
    Gd.Result = grInvalidFontNum;
    return;
  }
  Gd.Font = font;
  Gd.Direction = direction == VertDir ? VertDir : HorizDir;
  Gd.CharSize = charSize < 0 ? 1 : (charSize > 10 ? 10 : charSize);
}

void SetUserCharSize(int multX, int divX, int multY, int divY) {
  if (multX < 0 || multY < 0 || divX <= 0 || divY <= 0) {
    Gd.Result = grError;
    return;
  }
  Gd.MultX = multX;
  Gd.DivX = divX;
  Gd.MultY = multY;
  Gd.DivY = divY;
  Gd.CharSize = UserCharSize;
}

void SetTextJustify(int horiz, int vert) {
  if (horiz < LeftText || horiz > RightText || vert < BottomText || vert > TopText) {
    Gd.Result = grError;
    return;
  }
  Gd.Horiz = horiz;
  Gd.Vert = vert;
}

void GetTextSettings(TextSettingsType& ts) {
  ts.Font = Gd.Font;
  ts.Direction = Gd.Direction;
  ts.CharSize = Gd.CharSize;
  ts.Horiz = Gd.Horiz;
  ts.Vert = Gd.Vert;
}

int TextWidth(const std::string& text) {
  if (!Stroked()) return static_cast<int>(text.size()) * 8 * BitmapSize();
  int w = 0;
  for (char ch : text) w += StrokeAdvance(static_cast<uint8_t>(ch));
  return w;
}

int TextHeight(const std::string& /*text*/) {
  if (!Stroked()) return 8 * BitmapSize();
  int mx, dx, my, dy;
  StrokeScale(mx, dx, my, dy);
  return ScaleUnits(CellUnits, my, dy);
}

void OutTextXY(int x, int y, const std::string& text) {
  if (!Gd.Ready) {
    Gd.Result = grNoInitGraph;
    return;
  }
  int w = TextWidth(text), h = TextHeight(text);
  bool vertical = Gd.Direction == VertDir;
  int bw = vertical ? h : w, bh = vertical ? w : h;  // the box on the screen
  int x0 = x + Gd.View.X1, y0 = y + Gd.View.Y1;
  if (Gd.Horiz == CenterText) x0 -= bw / 2;
  else if (Gd.Horiz == RightText) x0 -= bw - 1;
  if (Gd.Vert == CenterText) y0 -= bh / 2;
  else if (Gd.Vert == BottomText) y0 -= bh - 1;
  // Vertical text grows upward from the bottom of its box.
  int oy = vertical ? y0 + bh : y0;
  uint8_t ink = GraphInk(Gd.Colour);
  int along = 0;
  for (char c : text) {
    uint8_t ch = static_cast<uint8_t>(c);
    if (Stroked()) {
      DrawStrokeGlyph(ch, x0, oy, along, ink);
      along += StrokeAdvance(ch);
    } else {
      DrawBitmapGlyph(ch, x0, oy, along, ink);
      along += 8 * BitmapSize();
    }
  }
  GraphTouch();
}

void OutText(const std::string& text) {
  OutTextXY(Gd.CpX, Gd.CpY, text);
  if (Gd.Direction == HorizDir && Gd.Horiz == LeftText) Gd.CpX += TextWidth(text);
}
