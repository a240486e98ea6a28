// Text output: styles, metrics, measuring, centred and fitted text, glyphs.
#include "draw/text.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "core/program_state.h"
#include "platform/graph.h"
#include "draw/line.h"
#include "draw/text_glyphs.h"
#include "core/ui_fields.h"

namespace {

// Vertical offsets per style: tall centred, tall other, short centred, short other.
const int16_t StyleOffsets[TextStyleCount][4] = {
    {-1, 9, -1, 2}, {0, -2, 0, -1},  {0, 1, 0, -1},   {-1, 9, -1, 2}, {-1, 6, -1, 2},
    {-1, 9, -1, 2}, {-1, 9, -1, 2},  {-3, 5, -3, -2}, {-4, 5, -4, 2}, {-4, 4, -4, -3},
    {-2, 8, -2, 1}, {-3, 5, -3, -2}, {-6, 1, -6, -6}, {0, 0, 0, 0},
};
// Indexed by style. The 0 of style 2 is not handed out: GetStyleMetrics measures the height of a
// "T" for that style instead.
const int16_t StyleLineHeights[TextStyleCount] = {8, 8, 0, 8, 8, 8, 8, 14, 14, 14, 10, 13, 18, 6};

// Bitmap styles and the table each one draws from.
char StyleTable(int16_t style) {
  switch (style) {
    case 0: return 'A';
    case 3: return 'B';
    case 5:
    case 6:
    case 13: return 'C';
    case 7: return 'D';
    case 10: return 'E';
    case 11: return 'F';
    case 12: return 'G';
    default: return 0;
  }
}

// Row of the bit-7-topmost column bytes of style 13: eight bit rows on six pixel rows.
const int8_t SqueezedRows[8] = {0, 0, 1, 2, 2, 3, 4, 5};

// Shadow directions of effects 16..23 (pairs: one-pixel, two-pixel).
const int8_t ShadowDX[4] = {-1, 1, -1, 1};
const int8_t ShadowDY[4] = {-1, -1, 1, 1};

inline bool ShortScreen() { return State.MaxY < 200; }

// One pixel of glyph row r through the effect, in colour ink.
inline void PlotThroughEffect(int x, int y, int r, int16_t effect, int ink) {
  if (effect == 0) {
    PutPixel(x, y, ink);
  } else if (effect == 1) {
    // Leans to the left going down, one pixel every two rows: row 0 moves 4 right, row 7 moves 1
    // right, row 13 moves 2 left.
    PutPixel(x - r / 2 + 4, y, ink);
  } else if (effect >= 16 && effect <= 23) {
    if (State.MaxColor > 1) {
      // Example: effects 20 and 21 both give dir 2, the offset (-1, 1), down and to the left; 21
      // is odd and adds the second shadow pixel at (-2, 2).
      int dir = (effect - 16) / 2;
      int dx = ShadowDX[dir], dy = ShadowDY[dir];
      // A shadow pixel is laid only where this ink does not already stand, since a neighbouring
      // pixel of the glyph may have been drawn before; ink drawn later covers a shadow in its way.
      if (effect & 1) {
        if (GetPixel(x + 2 * dx, y + 2 * dy) != ink) PutPixel(x + 2 * dx, y + 2 * dy, State.ShadowColour);
      }
      if (GetPixel(x + dx, y + dy) != ink) PutPixel(x + dx, y + dy, State.ShadowColour);
    }
    PutPixel(x, y, ink);
  }
}

}  // namespace

GlyphTableInfo GlyphTable(char table) {
  switch (table) {
    case 'A': return {GlyphTableA, 8, 255};
    case 'B': return {GlyphTableB, 8, 175};
    case 'C': return {GlyphTableC, 5, 201};
    case 'D': return {GlyphTableD, 14, 236};
    case 'E': return {GlyphTableE, 10, 175};
    case 'F': return {GlyphTableF, 13, 175};
    case 'G': return {GlyphTableG, 18, 174};
    default: return {nullptr, 0, 0};
  }
}

const uint8_t* GlyphRows(char table, uint8_t c, int16_t& rows) {
  rows = 0;
  if (table == 'C') return nullptr;
  GlyphTableInfo t = GlyphTable(table);
  if (!t.Bits || c < 32 || c > t.LastCode) return nullptr;
  rows = t.BytesPerGlyph;
  return t.Bits + (c - 32) * t.BytesPerGlyph;
}

const uint8_t* GlyphColumns(uint8_t c) {
  if (c < 32 || c > 201) return nullptr;
  return GlyphTableC + (c - 32) * 5;
}

void SelectTextStyle(int16_t style, int16_t direction, int16_t size) {
  if (static_cast<uint16_t>(style) >= 100) return;
  if (ShortScreen() && (style == 7 || style == 11 || style == 12)) style = 0;
  // Style 9 is not stored: it becomes 7, or 0 on a short screen. The replacements come before the
  // store because MeasureText goes by State.TextStyle.
  if (style == 9) style = ShortScreen() ? 0 : 7;
  State.TextStyle = style;
  // For styles 1 and 2 the style number is itself the BGI font number. Style 4 ignores direction
  // and size and stays at size 4. The others select DefaultFont, although DrawGlyph plots the
  // bitmap styles itself.
  if (style == 1 || style == 2) SetTextStyle(style, direction, size);
  else if (style == 4) SetTextStyle(SmallFont, HorizDir, 4);
  else SetTextStyle(DefaultFont, direction, size);
}

void SetupTextMetrics() {
  // The sizes are tenths: 14 is 1.4 times the font's width. They are kept in State because
  // DrawFittedText sets a user size of its own and afterwards restores this one from there.
  State.UserCharMultX = 14;
  State.UserCharMultY = State.MaxY > 400 ? 18 : (State.MaxY > 200 ? 16 : 10);
  SetUserCharSize(State.UserCharMultX, 10, State.UserCharMultY, 10);
  // The Small font has to be selected at user size before the spacing is worked out, since on a
  // short screen the spacing is the measured height of its "T".
  SetTextStyle(SmallFont, HorizDir, UserCharSize);
  if (State.MaxY > 400) State.TextLineSpacing = 20;
  else if (State.MaxY > 200) State.TextLineSpacing = 15;
  else State.TextLineSpacing = static_cast<int16_t>(TextHeight("T"));
  // The current style's font at user size: the stroked fonts of styles 1
  // and 2, the Small font of style 4, the DefaultFont for the others.
  int16_t s = State.TextStyle;
  if (s == 1 || s == 2) SetTextStyle(s, HorizDir, UserCharSize);
  else if (s == 4) SetTextStyle(SmallFont, HorizDir, UserCharSize);
  else SetTextStyle(DefaultFont, HorizDir, UserCharSize);
}

void GetStyleMetrics(int16_t style, int16_t& charWidth, int16_t& yOffset, int16_t& lineHeight) {
  if (style < 0 || style >= TextStyleCount) style = 0;
  switch (style) {
    case 0:
    case 2:
    case 3:
    case 6:
    case 7:
    case 10:
    case 11:
    case 12: charWidth = 8; break;
    case 5:
    case 13: charWidth = 6; break;
    case 8: charWidth = 16; break;
    // Styles 1, 4 and 9 come here. MeasureText goes by State.TextStyle, not by this `style`, so
    // the width fits when the style asked for is the selected one.
    default: charWidth = static_cast<int16_t>(MeasureText("a")); break;
  }
  TextSettingsType ts;
  GetTextSettings(ts);
  // Example: MaxY 349 with text not centred vertically gives 0 + 1, the second offset of the row;
  // MaxY 199 with centred text gives 2 + 0, the third.
  int column = (State.MaxY > 200 ? 0 : 2) + (ts.Vert == CenterText ? 0 : 1);
  yOffset = StyleOffsets[style][column];
  lineHeight = style == 2 ? static_cast<int16_t>(TextHeight("T")) : StyleLineHeights[style];
}

namespace {

// How MeasureText passes over the line drawer's codes. It measures the cells
// a line takes: an initial letter's letter is drawn large, not in the line,
// so it goes with its code, while its six parameters keep a cell each.
enum class Measured : uint8_t { Kept, CodeAlone, WithNextByte, UpToFullStop };

constexpr std::array<Measured, 256> MakeMeasuredTable() {
  // Value initialisation leaves each entry at Kept, the first enumerator, so the loops below list
  // just the bytes that are codes.
  std::array<Measured, 256> t{};
  for (uint8_t c : std::initializer_list<uint8_t>{CodeMessage, CodeCondition}) t[c] = Measured::UpToFullStop;
  for (uint8_t c : std::initializer_list<uint8_t>{CodeEscape, CodeEscape2, CodeShadow, CodeInitial, CodeLabel})
    t[c] = Measured::WithNextByte;
  // Bytes 5, 26 and 244 draw nothing either.
  for (uint8_t c : std::initializer_list<uint8_t>{5, CodeLineTop, CodeItem, CodeBold, CodeItalic, CodePlain, 26,
                                                  CodeDarkInks, CodeSoftHyphen, CodeRaise, CodeLower,
                                                  CodeHighlight, CodeUnderline, CodeHighlightEnd, CodeSeparator,
                                                  CodeLabelEnd, CodeRaiseCga, CodeLowerCga, 244})
    t[c] = Measured::CodeAlone;
  for (int c = CodeInk0; c <= CodeInk7; ++c) t[static_cast<size_t>(c)] = Measured::CodeAlone;
  return t;
}

constexpr std::array<Measured, 256> MeasuredTable = MakeMeasuredTable();

}  // namespace

std::string PrintableText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    switch (MeasuredTable[c]) {
      case Measured::UpToFullStop: {
        size_t stop = text.find('.', i + 1);
        // The loop's ++i then steps past the full stop; without one the rest of the text is
        // dropped.
        i = stop == std::string::npos ? text.size() : stop;
        break;
      }
      case Measured::WithNextByte: ++i; break;
      case Measured::CodeAlone: break;
      case Measured::Kept: out += static_cast<char>(c); break;
    }
  }
  return out;
}

uint16_t MeasureText(const std::string& text) {
  std::string printable = PrintableText(text);
  // The unbreakable space is as wide as a blank (the stroked fonts have no
  // glyph for it; the line drawer advances it like a blank).
  if (State.TextStyle == 1 || State.TextStyle == 2 || State.TextStyle == 4)
    std::replace(printable.begin(), printable.end(), static_cast<char>(UnbreakableSpace), ' ');
  uint16_t length = static_cast<uint16_t>(printable.size());
  TextSettingsType ts;
  GetTextSettings(ts);
  // The Small font at user size is drawn with 95 % of its TextWidth (the
  // line drawer advances it so). Counted in 32 bits: a wide text never wraps
  // round to a small width.
  if (State.TextStyle == 2 && ts.CharSize == UserCharSize)
    return static_cast<uint16_t>(std::min<int32_t>(TextWidth(printable) * 95 / 100, 65535));
  // Bitmap styles have a fixed cell, so the count is enough: 10 characters of style 8 are 160
  // pixels. Style 6 shares the five-column glyphs of styles 5 and 13 but spaces them 8 pixels
  // apart instead of 6.
  switch (State.TextStyle) {
    case 0:
    case 3:
    case 6:
    case 7:
    case 10:
    case 11:
    case 12: return static_cast<uint16_t>(length * 8);
    case 5:
    case 13: return static_cast<uint16_t>(length * 6);
    case 8: return static_cast<uint16_t>(length * 16);
    default: return static_cast<uint16_t>(TextWidth(printable));
  }
}

// ':' is the character after '9', and 'a' is 97, which gives 10. The argument is not checked here;
// DrawCentredLine tests for a digit or a lower-case a to f first.
int16_t HexDigitValue(uint8_t c) { return c < ':' ? c - 48 : c - 87; }

void DrawCentredLine(const std::string& text, int16_t lineNumber, int16_t top, int16_t centreX) {
  int16_t savedStyle = State.TextStyle;
  TextSettingsType ts;
  GetTextSettings(ts);
  if (text.size() >= 2 && static_cast<uint8_t>(text[0]) == 27) {
    uint8_t d = static_cast<uint8_t>(text[1]);
    // The style named at the head of the line is selected before measuring, or the line would be
    // centred by the width of another style.
    if ((d >= '0' && d <= '9') || (d >= 'a' && d <= 'f')) SelectTextStyle(HexDigitValue(d), 0, 0);
  }
  uint16_t w = MeasureText(text);
  DrawTextLine(static_cast<int16_t>(centreX - w / 2),
               static_cast<int16_t>(State.TextLineSpacing * lineNumber + top), text, State.TextStyle, 0, 0);
  SelectTextStyle(savedStyle, static_cast<int16_t>(ts.Direction), static_cast<int16_t>(ts.CharSize));
}

void DrawFittedText(const std::string& text, int16_t mode, int16_t style, int16_t x1, int16_t x2, int16_t y1,
                    int16_t y2) {
  int16_t savedStyle = State.TextStyle;
  SelectTextStyle(style, 0, 0);
  if (mode > 100) {
    SetUserCharSize(State.FollowX, 100, State.FollowY, 100);
  } else {
    int across = x2 - x1, down = y2 - y1;
    // The sizes are percentages, raised from 50 in steps of one until the text is at least as wide
    // as the box or 1300 is reached, so the result can pass the box by the last step. Width is
    // settled first and stays fixed while the height is fitted.
    int mx = 50;
    for (;;) {
      SetUserCharSize(mx, 100, 100, 100);
      if (across < 0 || TextWidth(text) >= across || mx / 100 > 12) break;
      ++mx;
    }
    int my = 50;
    for (;;) {
      SetUserCharSize(mx, 100, my, 100);
      // A box without width stops the vertical fitting at once as well.
      if (across < 0 || down < 0 || TextHeight("T") >= down || my / 100 > 12) break;
      ++my;
    }
  }
  // Modes 1, 2 and 3 strike the text 2, 3 and 5 times side by side, mode 4 nine times in a 3 by 3
  // block. The fitting does not count the extra strikes, so they start 1 or 2 pixels left of x1.
  switch (mode) {
    case 0: OutTextXY(x1, y1, text); break;
    case 1:
      for (int dx = -1; dx <= 0; ++dx) OutTextXY(x1 + dx, y1, text);
      break;
    case 2:
      for (int dx = -1; dx <= 1; ++dx) OutTextXY(x1 + dx, y1, text);
      break;
    case 3:
      for (int dx = -2; dx <= 2; ++dx) OutTextXY(x1 + dx, y1, text);
      break;
    case 4:
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) OutTextXY(x1 + dx, y1 + dy, text);
      break;
    default: break;
  }
  SetUserCharSize(State.UserCharMultX, 10, State.UserCharMultY, 10);
  SelectTextStyle(savedStyle, 0, 0);
}

void DrawGlyph(int16_t x, int16_t y, uint8_t c, int16_t style, int16_t effect) {
  if (c == 255 || c == 219) return;
  int ink = GetColor();
  // Code 196 is the horizontal rule of code page 437. Tables B, E, F and G end before it, and the
  // five columns of style 6 would leave gaps in an 8-pixel cell, so a line is drawn across the
  // cell to join its neighbours. It starts at the current point's x, not at the x argument.
  if (c == 196 && (style == 3 || style == 10 || style == 11 || style == 12 || style == 6)) {
    int px = GetX();
    if (style == 6) {
      Line(px, y + 3, px + 7, y + 3);
    } else {
      int k = style == 3 ? 3 : style == 10 ? 4 : style == 11 ? 7 : 10;
      Line(px, y + k, px + 8, y + k);
    }
    return;
  }
  switch (style) {
    case 0:
    case 3:
    case 7:
    case 10:
    case 11:
    case 12: {
      int16_t rows;
      const uint8_t* bits = GlyphRows(StyleTable(style), c, rows);
      if (!bits) return;
      for (int r = 0; r < rows; ++r) {
        uint8_t row = bits[r];
        if (!row) continue;
        for (int col = 0; col < 8; ++col)
          if (row & (0x80 >> col)) PlotThroughEffect(x + col, y + r, r, effect, ink);
      }
      return;
    }
    case 5:
    case 6:
    case 13: {
      const uint8_t* cols = GlyphColumns(c);
      if (!cols) return;
      for (int col = 0; col < 5; ++col)
        for (int r = 0; r < 8; ++r) {
          if (!(cols[col] & (0x80 >> r))) continue;
          // Two bit rows can fall on one pixel row, as 3 and 4 both do on row 2, and the pixel is
          // set if either bit is. Style 13 disregards the effect.
          if (style == 13) PutPixel(x + col, y + SqueezedRows[r], ink);
          else PlotThroughEffect(x + col, y + r, r, effect, ink);
        }
      return;
    }
    case 8: {
      bool tall = State.MaxY > 200;
      int16_t rows;
      const uint8_t* bits = GlyphRows(tall ? 'D' : 'A', c, rows);
      if (!bits) return;
      // On a tall screen row 0 of the 14 is skipped and 13 rows are drawn, moved up so that row 1
      // lands on y.
      int first = tall ? 1 : 0, last = tall ? 13 : 7;
      for (int r = first; r <= last; ++r) {
        uint8_t row = bits[r];
        int py = y + r - first;
        for (int col = 0; col < 8; ++col) {
          if (!(row & (0x80 >> col))) continue;
          // Each glyph pixel becomes two side by side. A nonzero effect slants: in table D row 1
          // moves 8 right and row 13 moves 2.
          int px = effect == 0 ? x + 2 * col : x + 2 * col + 8 - r / 2;
          PutPixel(px, py, ink);
          PutPixel(px + 1, py, ink);
        }
      }
      return;
    }
    default: return;  // stroked styles are drawn with OutText
  }
}
