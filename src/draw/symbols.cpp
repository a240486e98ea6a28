// Inline symbols: flags, globe, bullets, the special symbol, box-drawing
// cells and the initial letter.
#include "draw/symbols.h"

#include <algorithm>

#include "core/program_state.h"
#include "platform/graph.h"
#include "draw/text.h"

namespace {

// Draws the symbols that stand inside a text line, built from short lines, bars and pixels at or
// near the current position. Functions that take the line also edit it: the bytes they use up
// become zero, a blank or a hard space, and the string keeps its length, so later positions still
// hold. DrawFlagIcon places a flag and leaves the picture to DrawFlag. Sizes follow the screen
// height and State.TextLineSpacing, and several symbols leave the ink colour set instead of the
// caller's colour.
const int8_t BlockLeft[9] = {5, 5, 5, 5, 5, 5, 5, 5, 5};
const int8_t BlockRight[9] = {5, 5, 4, 5, 5, 5, 5, 5, 5};
const int8_t DiamondHalf[5] = {0, 1, 2, 1, 0};
// Half-widths by row: 0, 1, 2 make a triangle pointing up and 2, 1, 0 one pointing down. The two
// middle zeros are the gap, which DrawUpDownBullet skips.
const int8_t UpDownHalf[8] = {0, 1, 2, 0, 0, 2, 1, 0};
const int8_t UpDownHalfLow[5] = {0, 1, 0, 1, 0};
const int16_t GlobeRadius = 6;

inline bool HighResolution() { return State.MaxY > 200; }
inline bool ZoomedPage() { return State.ZoomMode != 0 && State.PageZoomable; }

void RowLine(int a, int b, int r) { Line(a, r, b, r); }

// Both ends are included, so a width of 20 fills 21 columns.
void Band(int fx, int fy, int w, int top, int bottom, int colour) {
  SetFillStyle(SolidFill, colour);
  Bar(fx, fy + top, fx + w, fy + bottom);
}

void ThreeBands(int fx, int fy, int w, int c1, int c2, int c3) {
  Band(fx, fy, w, 0, 2, c1);
  Band(fx, fy, w, 3, 5, c2);
  Band(fx, fy, w, 6, 8, c3);
}

// A byte past the end reads as 0, which as a flag selector draws nothing.
uint8_t ByteAt(const std::string& s, size_t i) { return i < s.size() ? static_cast<uint8_t>(s[i]) : 0; }

}  // namespace

// Changes the colour and often the fill without restoring them; DrawFlagIcon sets both again
// afterwards. Unknown kinds draw nothing.
void DrawFlag(uint8_t kind, int16_t x, int16_t y, int16_t width) {
  int fx = x, fy = y, w = width;
  switch (kind) {
    case '1': ThreeBands(fx, fy, w, 11, 15, 11); break;
    case 'B': ThreeBands(fx, fy, w, 15, 2, 4); break;
    case 0xA5: ThreeBands(fx, fy, w, 4, 14, 4); break;
    case 'A':
      // Redefines colour 5 itself, so whatever else on the screen uses colour 5 changes with it.
      if (State.GraphDriver == VGA) SetRGBPalette(5, 32, 32, 0);
      else SetPalette(5, 20);
      ThreeBands(fx, fy, w, 5, 4, 14);
      break;
    case '2':
      for (int i = 0; i <= 8; ++i) {
        SetColor(i % 2 ? 15 : 4);
        RowLine(fx, fx + w, fy + i);
        if (i <= 4) {
          SetColor(1);
          RowLine(fx, fx + 7, fy + i);
        }
      }
      for (int dx : {1, 3, 5})
        for (int dy : {1, 3}) PutPixel(fx + dx, fy + dy, 15);
      break;
    case '3':
      for (int i = 0; i <= 9; ++i) {
        SetColor((i == 2 || i == 3 || i == 6 || i == 7) ? 15 : 9);
        RowLine(fx, fx + w, fy + i);
        SetColor(4);
        // The wedge grows by two pixels a row and shrinks again: its end is at 0 in row 0, 8 in
        // rows 4 and 5, and 0 in row 9.
        RowLine(fx, i <= 4 ? fx + 2 * i : fx + 2 * (9 - i), fy + i);
        if (i == 4 || i == 5) {
          SetColor(15);
          RowLine(fx + 3, fx + 5, fy + i);
        }
      }
      break;
    case '4': {
      // For a width of 20, t1 = 6, t2 = 13 and m = 10: the bands are 0 to 6, 7 to 14 and 14 to 20,
      // the last drawn over the shared column. The mark in the middle covers 9 to 11, with 8 to 12
      // in row 4.
      int t1 = w / 3, t2 = (2 * w) / 3, m = w / 2;
      for (int i = 0; i <= 8; ++i) {
        SetColor(2);
        RowLine(fx, fx + t1, fy + i);
        SetColor(15);
        RowLine(fx + t1 + 1, fx + t2 + 1, fy + i);
        SetColor(4);
        if (i == 3 || i == 5) RowLine(fx + m - 1, fx + m + 1, fy + i);
        if (i == 4) RowLine(fx + m - 2, fx + m + 2, fy + i);
        RowLine(fx + t2 + 1, fx + w, fy + i);
      }
      break;
    }
    case '5': {
      SetFillStyle(SolidFill, 1);
      Bar(fx, fy - 1, fx + w, fy + 9);
      // The first pass draws thick lines in 15 and the second thin ones in 4 over them, which
      // leaves a border of 15 on both sides. The other order would hide the thin lines.
      for (int pass = 0; pass < 2; ++pass) {
        SetLineStyle(SolidLn, 0, pass == 0 ? ThickWidth : NormWidth);
        SetColor(pass == 0 ? 15 : 4);
        Line(fx, fy, fx + w, fy + 8);
        Line(fx, fy + 8, fx + w, fy);
        Line(fx + w / 2, fy - 1, fx + w / 2, fy + 9);
        Line(fx, fy + 4, fx + w, fy + 4);
      }
      // Without this the lines drawn later would stay thick.
      SetLineStyle(SolidLn, 0, NormWidth);
      break;
    }
    case 'i': {
      int cx = fx + w / 2, r = GlobeRadius;
      int xasp = 1, yasp = 1;
      GetAspectRatio(xasp, yasp);
      // Scales the vertical radius so that the globe looks round where pixels are not square: a
      // ratio of 0.775 gives 6 x 0.775 = 4.65, so 5 rows. A zero yasp falls back to 1.
      double a = yasp != 0 ? static_cast<double>(xasp) / yasp : 1.0;
      int ra = RoundHalfAway(r * a);
      SetColor(9);
      SetFillStyle(SolidFill, 9);
      // With the centre ra rows down, the top of the globe stays at fy whatever the ratio.
      FillEllipse(cx, fy + ra, r + 1, ra);
      SetColor(10);
      RowLine(cx - 2, cx + 3, fy + 1);
      RowLine(cx - 1, cx + 2, fy + 2);
      RowLine(cx - 1, cx, fy + 3);
      RowLine(cx - 1, cx - 1, fy + 4);
      RowLine(cx - 1, cx, fy + 5);
      RowLine(cx - 2, cx + 1, fy + 6);
      RowLine(cx - 1, cx + 2, fy + 7);
      RowLine(cx, cx + 1, fy + 8);
      RowLine(cx, cx, fy + 9);
      Line(cx + 7, fy + 4, cx + 7, fy + 5);
      break;
    }
    default: break;
  }
}

void DrawFlagIcon(std::string& line, size_t position, const SymbolContext& ctx) {
  if (State.MaxColor <= 1) {
    // Two-colour screens get no icon: the selector turns into a hard space and the position does
    // not move.
    if (position + 1 < line.size()) line[position + 1] = static_cast<char>(CodeHardSpace);
    return;
  }
  int x = GetX(), y = GetY();
  uint8_t selector = ByteAt(line, position + 1);
  // The globe sits one pixel higher than the flags.
  if (selector == 'i') DrawFlag(selector, static_cast<int16_t>(x), static_cast<int16_t>(y + ctx.VOffset), 20);
  else DrawFlag(selector, static_cast<int16_t>(x), static_cast<int16_t>(y + ctx.VOffset + 1), 20);
  SetFillStyle(SolidFill, 3);
  SetColor(State.InkColour);
  if (position + 1 < line.size()) line[position + 1] = 0;
  MoveTo(x + 20, y);
}

void DrawSquareBullet() {
  int bx = GetX() + 2, by = GetY() + State.TextLineSpacing - 7;
  // With a spacing of 16 the square fills rows 10 to 16 below the current position; on low screens
  // it has four rows instead of seven.
  if (HighResolution())
    for (int r = by + 1; r <= by + 7; ++r) RowLine(bx - 3, bx + 3, r);
  else
    for (int r = by; r <= by + 3; ++r) RowLine(bx - 3, bx + 3, r);
}

void DrawBlockBullet() {
  int bx = GetX() + 2, by = GetY() + State.TextLineSpacing - 8;
  if (HighResolution()) {
    for (int i = 0; i <= 8; ++i) RowLine(bx - BlockLeft[i], bx + BlockRight[i], by + i);
    // The figure is cut out of the finished block in the page colour, so the block must come
    // first. Afterwards the ink colour is set, not the colour the caller had.
    SetColor(State.PageColour);
    Circle(bx, by + 4, 2);
    RowLine(bx - 2, bx + 2, by + 4);
    Line(bx, by + 6, bx, by + 7);
    SetColor(State.InkColour);
  } else {
    for (int i = 0; i <= 4; ++i) RowLine(bx - DiamondHalf[i], bx + DiamondHalf[i], by + i);
  }
}

void DrawUpDownBullet(const SymbolContext& ctx) {
  int bx = GetX() + 2, by = GetY() + ctx.VOffset;
  if (HighResolution()) {
    for (int i : {0, 1, 2, 5, 6, 7}) RowLine(bx - UpDownHalf[i], bx + UpDownHalf[i], by + i);
  } else {
    for (int i : {0, 1, 3, 4}) RowLine(bx - UpDownHalfLow[i], bx + UpDownHalfLow[i], by + i);
  }
}

bool DrawSpecialSymbol(std::string& line, size_t position, const SymbolContext& ctx) {
  if (position >= line.size()) return false;
  if (ZoomedPage()) {
    // The letter stays in the line as ordinary text, and false tells the caller that nothing has
    // been drawn.
    line[position] = 'T';
    return false;
  }
  DrawGlyph(static_cast<int16_t>(GetX()), static_cast<int16_t>(GetY() + ctx.VOffset), 0xC3, 0, 0);
  line[position] = ' ';
  return true;
}

// Lines run from cx to cx + 8 and from cy to cy + h, both included, so neighbouring cells 8 pixels
// and one line spacing apart share their border and the strokes join. Stems stand at cx + 3 and
// crossbars at half height. BEh fills the whole cell, and an unlisted selector draws nothing.
void DrawBoxCell(int16_t x, int16_t y, uint8_t selector) {
  int cx = x, cy = y, h = State.TextLineSpacing, mid = cy + h / 2;
  auto leftHalf = [&] { RowLine(cx, cx + 3, mid); };
  auto rightHalf = [&] { RowLine(cx + 3, cx + 8, mid); };
  auto across = [&] { RowLine(cx, cx + 8, mid); };
  auto upperStem = [&] { Line(cx + 3, cy, cx + 3, mid); };
  auto lowerStem = [&] { Line(cx + 3, mid, cx + 3, cy + h); };
  auto stem = [&] { Line(cx + 3, cy, cx + 3, cy + h); };
  switch (selector) {
    case 0xB2:
      // The dotted style makes the filled rows a shade; it must be set back to solid, or the next
      // cells would be dotted too.
      SetLineStyle(DottedLn, 0, NormWidth);
      for (int i = 0; i <= h; ++i) RowLine(cx, cx + 8, cy + i);
      SetLineStyle(SolidLn, 0, NormWidth);
      break;
    case 0xB3: stem(); break;
    case 0xB4:
      stem();
      leftHalf();
      break;
    case 0xBE:
      for (int i = 0; i <= h; ++i) RowLine(cx, cx + 8, cy + i);
      break;
    case 0xBF:
      leftHalf();
      lowerStem();
      break;
    case 0xC0:
      rightHalf();
      upperStem();
      break;
    case 0xC1:
      across();
      upperStem();
      break;
    case 0xC2:
      across();
      lowerStem();
      break;
    case 0xC3:
      stem();
      rightHalf();
      break;
    case 0xC4: across(); break;
    case 0xC5:
      stem();
      across();
      break;
    case 0xD9:
      leftHalf();
      upperStem();
      break;
    case 0xDA:
      rightHalf();
      lowerStem();
      break;
    case 0xDC:
      // Eight rows whatever the spacing: with 16 they are rows 8 to 15, the lower half.
      for (int i = 0; i <= 7; ++i) RowLine(cx, cx + 8, mid + i);
      break;
    case 0xDF:
      for (int i = 0; i <= 7; ++i) RowLine(cx, cx + 8, cy + i);
      break;
    default: break;
  }
}

size_t DrawInitialLetter(std::string& line, size_t position) {
  const int H = State.TextLineSpacing;
  std::string letter(1, static_cast<char>(ByteAt(line, position + 1)));
  // The six parameters; a missing or unreadable one takes its out-of-range value.
  static_assert(PageOperands(CodeInitial).Count == 6);
  int p[7] = {};
  // Counted from 1, with the letter itself before them. Each is overwritten once read, so its
  // digit does not appear as text, and a missing one becomes -1 and so takes its default below.
  for (int n = 1; n <= 6; ++n) {
    size_t at = position + 1 + n;
    p[n] = at < line.size() ? HexDigitValue(static_cast<uint8_t>(line[at])) : -1;
    if (at < line.size()) line[at] = static_cast<char>(CodeHardSpace);
  }
  int kind = (p[1] < 0 || p[1] > 9) ? 1 : p[1];
  int colour = (p[2] < 0 || p[2] > 15) ? State.InkColour : p[2];
  int mode = (p[3] < 0 || p[3] > 4) ? 4 : p[3];
  int shiftX = (p[4] < 0 || p[4] > 9) ? 1 : p[4];
  int shiftY = (p[5] < 0 || p[5] > 9) ? 1 : p[5];
  int chars = (p[6] < 0 || p[6] > 20) ? 6 : p[6];

  int x0 = GetX() + 2, y0 = GetY();
  int saved = GetColor();
  // Six characters of 8 pixels make 48; twelve would make 96 and are cut to 80.
  int w = std::min(static_cast<int>(MeasureText("a")) * chars, 80);
  int lineHeight = HighResolution() ? 16 : 9;
  // The letter reaches two line spacings down unless the bottom bar is near: with a spacing of 16,
  // MaxY 479 and y0 440, 479 - 16 - 440 - 2 leaves 21 instead of 32.
  int h = std::min(2 * H, State.MaxY - lineHeight - y0 - 2);
  int top = (kind == 3 || kind == 4 || kind == 6) ? H / 2 : H;
  // Limits the rise so that the letter does not reach into the header: at y0 = 20 with a line
  // height of 16 it may rise 4 pixels.
  top = std::min(top, y0 - lineHeight);

  auto fitted = [&](int m, int dx, int dy) {
    DrawFittedText(letter, static_cast<int16_t>(m), 1, static_cast<int16_t>(x0 + dx),
                   static_cast<int16_t>(x0 + w + dx), static_cast<int16_t>(y0 - top + dy),
                   static_cast<int16_t>(y0 + h + dy));
  };
  // Six copies, 2 pixels left and right and up to 1 up and down, form an outline in the current
  // colour; the letter then goes over them. It is skipped where the letter has the ink colour, as
  // the outline would not stand out. Two-colour screens use an ink outline around a letter in the
  // page colour.
  if ((kind == 5 || kind == 6) && (colour != State.InkColour || State.MaxColor <= 1)) {
    if (State.MaxColor <= 1) SetColor(State.InkColour);
    for (int j = -1; j <= 1; ++j)
      for (int i : {-2, 2}) fitted(2, i, j);
    SetColor(State.MaxColor <= 1 ? State.PageColour : colour);
  }
  fitted(mode, 0, 0);
  // For these kinds the letter just drawn serves as the shadow, and a second one in the chosen
  // colour goes over it, moved left and up by the two shifts.
  if ((kind == 2 || kind == 4) && State.MaxColor > 1 && colour != GetColor()) {
    SetColor(colour);
    fitted(mode, -shiftX, -shiftY);
  }
  // The letter has been drawn large, so its byte is cleared to keep it from being drawn again as
  // text.
  if (position + 1 < line.size()) line[position + 1] = 0;
  SetColor(saved);
  return position + 1;
}
