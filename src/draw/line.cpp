// The text line drawer.
#include "draw/line.h"

#include <algorithm>
#include <bitset>

#include "content/page_codes.h"
#include "core/program_state.h"
#include "platform/graph.h"
#include "draw/symbols.h"
#include "draw/text.h"
#include "draw/items.h"
#include "draw/panels.h"

int16_t ItemRowHeight = 0;
static const StateReset LineReset([] { ItemRowHeight = 0; });

namespace {

const int16_t NormalColours[8] = {14, 10, 11, 9, 12, 13, 15, 7};
const int16_t DarkColourTable[8] = {6, 2, 3, 1, 4, 5, 0, 8};

inline bool ColourScreen() { return State.MaxColor > 1; }
inline bool ZoomedPage() { return State.ZoomMode != 0 && State.PageZoomable; }

// Symbols that leave a blank in their place once drawn.
bool DrawnAsBlank(uint8_t b) {
  return b == CodeBlockBullet || b == CodeUpDownBullet || b == CodeSquareBullet ||
         (b == CodeSymbol && !ZoomedPage());
}

struct LineState {
  int16_t X = 0, Y = 0;
  int16_t CallStyle = 0;
  int16_t Width = 0;
  int16_t Style = 0;
  int16_t PreviousStyle = 0;
  int16_t DrawStyle = 0;  // the style the characters are drawn in
  int16_t StyleSize = 0;  // character size the style is selected with
  int16_t CharWidth = 8, VOffset = 0, Height = 8;
  int16_t GlyphEffect = 0;
  bool Bold = false, Underline = false, DarkColours = false, ItemOpen = false;
  int SavedColour = 0;
  int ExtraSpace = 0;
  // Symbols drawn in the place of a blank that justification widens by one
  // pixel (a real blank is widened by becoming the code 1).
  std::bitset<256> SymbolWidened;
  bool Fitted = false;
  int FittedDown = 100;
  // The Small font at user size advances by its measured width (95 % of
  // TextWidth), counted over the whole run of characters so that the drawn
  // line is exactly as wide as MeasureText says. RunX is where the run would
  // start had every movement that was not a character's been made before it;
  // RunEnd the pen x the last character left (NoRun before the first one).
  static constexpr int NoRun = -32768;
  int RunX = 0, RunEnd = NoRun;
  int32_t RunWidth = 0;
};

// Small font at user size: the characters advance by their measured width.
bool CondensedAdvance(int16_t style) {
  if (style != 2) return false;
  TextSettingsType ts;
  GetTextSettings(ts);
  return ts.CharSize == UserCharSize;
}

// The pen x after a character (or blank) of `width` TextWidth pixels that
// starts at x, in a run of condensed advances.
int CondensedStep(LineState& s, int x, int width, int extra) {
  if (s.RunEnd == LineState::NoRun) {
    s.RunX = x;
    s.RunWidth = 0;
  } else {
    s.RunX += x - s.RunEnd;
  }
  s.RunX += extra;
  s.RunWidth += width;
  s.RunEnd = s.RunX + static_cast<int>(s.RunWidth * 95 / 100);
  return s.RunEnd;
}

// The metrics of the style the characters are drawn in (on short screens a
// style 1 chosen by an escape is drawn with the glyphs and advance of style 0).
void TakeMetrics(LineState& s) { GetStyleMetrics(s.DrawStyle, s.CharWidth, s.VOffset, s.Height); }

// Pixels a fitted line keeps free at the right edge of the screen.
constexpr int FittedRightMargin = 15;

// Style 1000: style 1 with its width shrunk until the line fits the target.
void FitLine(LineState& s, const std::string& text) {
  s.Style = 1;
  s.DrawStyle = 1;
  s.CharWidth = 17;
  s.VOffset = 0;
  s.Height = 30;
  s.FittedDown = State.MaxY <= 200 ? 50 : 100;
  int across = 100;
  SetUserCharSize(across, 100, s.FittedDown, 100);
  SelectTextStyle(1, 0, 0);
  // The target is the width of Width average characters of 17 pixels, the
  // advance of this style (32 of them fill the enlarged view from x = 70).
  // Any line, justified or not, is also kept off the right edge of the screen.
  int room = State.MaxX - FittedRightMargin - s.X;
  int target = s.Width > 0 ? std::min(s.CharWidth * s.Width, room) : room;
  while (across > 1 && MeasureText(text) > target) {
    --across;
    SetUserCharSize(across, 100, s.FittedDown, 100);
  }
}

void SelectLineStyle(LineState& s) {
  SelectTextStyle(s.Style, 0, s.StyleSize);
  TakeMetrics(s);
}

// The escape selector after byte 27 or 28.
void Escape(LineState& s, uint8_t selector) {
  auto toStyle = [&](int16_t style) {
    s.PreviousStyle = s.Style;
    if (State.MaxY < 200 && (style == 7 || style == 11 || style == 12)) style = 0;
    s.Style = style;
    s.StyleSize = style == 1 ? 1 : 0;
    s.DrawStyle = (style == 1 && State.MaxY < 200) ? 0 : style;
  };
  if ((selector >= '0' && selector <= '8') || (selector >= 'a' && selector <= 'f')) {
    toStyle(HexDigitValue(selector));
  } else if (selector == 'E') {
    toStyle(11);
  } else if (selector == '9') {
    s.Style = s.PreviousStyle = State.MaxY > 200 ? 7 : 0;
    s.DrawStyle = s.Style;
    s.StyleSize = 0;
  } else if (selector == 'n' || selector == 'F') {
    s.Style = s.DrawStyle = State.PageStartStyle;
    s.StyleSize = 0;
  } else if (selector == 'x') {
    s.Style = s.DrawStyle = s.PreviousStyle;
    s.StyleSize = s.Style == 1 ? 1 : 0;
  } else if (selector == 'g' || selector == 'w') {
    if (!ColourScreen()) SetColor(selector == 'g' ? 0 : 1);
  } else if (selector >= 16 && selector <= 30) {
    s.GlyphEffect = selector;
  } else if (selector == 31) {
    s.GlyphEffect = 0;
  } else if (selector >= 0xB2 && selector <= 0xEF) {
    int x = GetX(), y = GetY();
    DrawBoxCell(static_cast<int16_t>(x), static_cast<int16_t>(y + s.VOffset), selector);
    MoveTo(x + 8, y);
  }
  SelectLineStyle(s);
}

// Code 14: the item's left, top and bottom, and its target number.
void StartItem(LineState& s, std::string& text, size_t k) {
  int16_t slot = std::clamp<int16_t>(NextItemSlot, 1, MaxItems);
  int x = GetX(), y = GetY();
  ItemTable.Left[slot] = static_cast<int16_t>(x);
  // The bar covers the item's own row and no part of the next one: one row
  // high, the glyph cell (from y + VOffset, Height rows) centred in it.
  int row = ItemRowHeight > 0 ? ItemRowHeight : State.TextLineSpacing;
  if (row < 1) row = 1;
  const int top = y + s.VOffset - (row - s.Height) / 2;
  ItemTable.Top[slot] = static_cast<int16_t>(top);
  ItemTable.Bottom[slot] = static_cast<int16_t>(top + row - 1);
  s.ItemOpen = true;
  int sign = 1;
  size_t d = k + 1;
  if (d < text.size() && text[d] == '-') {
    sign = -1;
    text[d] = ' ';
    ++d;
  }
  if (d < text.size() && text[d] >= '1' && text[d] <= '9') {
    int32_t number = 0;
    for (size_t i = d; i < text.size() && i < d + 8 && text[i] >= '0' && text[i] <= '9'; ++i)
      number = number * 10 + (text[i] - '0');
    ItemTable.Target[slot] = static_cast<int16_t>(sign * number);
    if (sign < 0) text[d] = ' ';
  }
}

void EndItem(LineState& s) {
  if (!s.ItemOpen) return;
  int16_t slot = std::clamp<int16_t>(NextItemSlot, 1, MaxItems);
  ItemTable.Right[slot] = static_cast<int16_t>(GetX());
  if (NextItemSlot < MaxItems) ++NextItemSlot;
  s.ItemOpen = false;
}

// Code C7h: the rest of the line is a heading in a panel (colour) or over a
// hatch (two colours).
void DrawHeading(LineState& s, const std::string& text) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    if (c == CodeLineHeading || c == CodeHighlight) {
      start = i + 1;
      break;
    }
  }
  std::string heading = text.substr(start, 80);
  State.WorkString = heading;
  int16_t x1 = s.X, x2 = static_cast<int16_t>(State.MaxX - s.X);
  int16_t y0 = static_cast<int16_t>(GetY());
  int16_t bottom = static_cast<int16_t>(y0 + RoundHalfAway(State.TextLineSpacing * 2.5));
  int16_t bold = heading.size() > 32 ? 1 : 2;

  s.SavedColour = GetColor();
  SetColor(0);
  SetFillStyle(SolidFill, 0);
  if (ColourScreen()) {
    SetFillStyle(SolidFill, State.PanelFill);
    if (x2 > x1)
      DrawPanel(static_cast<int16_t>(x1 - 4), static_cast<int16_t>(y0 - 4), static_cast<int16_t>(x2 + 4),
                static_cast<int16_t>(y0 + 56), State.PanelLight, State.PanelDark, 3);
    SetColor(0);
    DrawFittedText(heading, bold, 1, x1, x2, y0, bottom);
    SetColor(State.ShadowColour);
    SetFillStyle(SolidFill, State.ShadowColour);
  } else {
    SetColor(State.InkColour & 1);
    SetFillStyle(SolidFill, State.InkColour);
    SetColor(State.InkColour);
    SetLineStyle(UserBitLn, 0x8888, NormWidth);
    int last = RoundHalfAway(State.ScaleFactorY * 20);
    for (int i = -3; i <= last; ++i) Line(x1 - 5, y0 + 11 + 2 * i, x2 + 3, y0 + 11 + 2 * i);
    SetLineStyle(SolidLn, 0, NormWidth);
    SetColor(State.InkColour & 1);
  }
  DrawFittedText(heading, 1, 1, static_cast<int16_t>(x1 + 1), static_cast<int16_t>(x2 + 1),
                 static_cast<int16_t>(y0 + 1), static_cast<int16_t>(bottom + 1));
  DrawFittedText(heading, 1, 1, static_cast<int16_t>(x1 + 1), static_cast<int16_t>(x2 + 1),
                 static_cast<int16_t>(y0 + 2), static_cast<int16_t>(bottom + 2));
  SetColor(s.SavedColour);
  SetFillStyle(SolidFill, State.PanelFill);
}

// Codes E0h, E2h, E4h, E8h (CodeLabel ...): a coloured or framed label under
// the text up to E1h (CodeLabelEnd).
void StartLabel(LineState& s, std::string& text, size_t k) {
  uint8_t code = static_cast<uint8_t>(text[k]);
  text[k] = 0;
  int colour = k + 1 < text.size() ? HexDigitValue(static_cast<uint8_t>(text[k + 1])) : 0;
  if (k + 1 < text.size()) text[k + 1] = 0;
  size_t from = std::min(k + 2, text.size());
  size_t end = text.find(static_cast<char>(CodeLabelEnd), from);
  std::string label = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
  State.WorkString = label.substr(0, 80);
  // As wide as the label is drawn: its blanks take the line's justification
  // extra (a blank widened by one pixel is a code 1).
  std::string measured = label;
  int blanks = 0, widened = 0;
  for (char& ch : measured) {
    if (DrawnAsBlank(static_cast<uint8_t>(ch))) ch = ' ';
    if (ch == ' ') ++blanks;
    if (ch == 1) {
      ++blanks;
      ++widened;
      ch = ' ';
    }
  }
  int w = MeasureText(measured) + blanks * s.ExtraSpace + widened;
  int x = GetX(), y = GetY();
  int left = x, right = x + w;
  int top = y + s.VOffset - s.Height / 4, bottom = y + s.VOffset + s.Height + s.Height / 4;
  if (ColourScreen() && (code == CodeLabel || code == CodeLabel4 || code == CodeLabel8)) {
    if (!ZoomedPage()) {
      SetFillStyle(SolidFill, colour);
      Bar(left, top, right, bottom);
    }
    SetFillStyle(SolidFill, State.PanelFill);
  }
  if (!ColourScreen() && code == CodeLabel4) {
    SetFillStyle(SolidFill, State.PageColour);
    Bar(left, top, right, bottom);
    SetFillStyle(SolidFill, State.PanelFill);
  }
  if ((code == CodeLabel2 || code == CodeLabel8) && State.ZoomMode == 0) Rectangle(left, top, right, bottom);
}

// Draws the character c by the character rule. A symbol that leaves a blank
// behind (bullets, the special symbol) moves on like any blank, with the
// justification extra.
void DrawCharacter(LineState& s, uint8_t c) {
  if (c < 32) return;
  bool symbolBlank = false;
  int16_t style = s.DrawStyle;
  bool condensed = CondensedAdvance(style);
  bool stroked = style == 1 || style == 2 || style == 4;
  // The stroked fonts have no glyph for the unbreakable space: it moves on
  // like a blank that takes no justification extra (leading blanks of a
  // line, the cells of an initial letter's parameters).
  if (stroked && c == UnbreakableSpace) {
    c = 32;
    symbolBlank = true;
  }
  if (c == 32) {
    // A blank of a stroked font is as wide as MeasureText counts it, so that
    // a justified line ends on its target and a measured one where measured.
    int extra = symbolBlank ? 0 : s.ExtraSpace;
    if (condensed) MoveTo(CondensedStep(s, GetX(), TextWidth(" "), extra), GetY());
    else if (stroked) MoveRel(TextWidth(" ") + extra, 0);
    else MoveRel(s.CharWidth + extra, 0);
    return;
  }
  std::string one(1, static_cast<char>(c));
  int x = GetX(), y = GetY();
  if (s.Bold) {
    if (style == 2 || style == 4) {
      if (State.MaxY > 200) OutTextXY(x, y - 1 + s.VOffset, one);
      else OutTextXY(x - 1, y + s.VOffset, one);
    } else if (style == 1) {
      if (State.MaxY > 200) OutTextXY(x, y - 1 + s.VOffset, one);
      OutTextXY(x - 2, y + s.VOffset, one);
    } else {
      DrawGlyph(static_cast<int16_t>(x - 1), static_cast<int16_t>(y + s.VOffset), c, style, s.GlyphEffect);
    }
  }
  if (stroked) {
    MoveTo(x, y + s.VOffset);
    OutText(one);
    if (condensed) MoveTo(CondensedStep(s, x, TextWidth(one), 0), y + s.VOffset);
    if (s.Underline) {
      int ny = GetY(), nx = GetX();
      int uy = (State.ZoomMode != 0 && style == 1) ? ny + s.VOffset + ScaleY(36)
                                                   : ny + State.TextLineSpacing + s.VOffset + 2;
      Line(nx, uy, nx - s.CharWidth, uy);
    }
    MoveRel(0, -s.VOffset);
  } else {
    DrawGlyph(static_cast<int16_t>(x), static_cast<int16_t>(y + s.VOffset), c, style, s.GlyphEffect);
    MoveRel(s.CharWidth, 0);
    if (s.Underline) {
      int nx = GetX();
      if (style == 5) Line(nx - 1, y + 7, nx - s.CharWidth, y + 7);
      else if (style == 13) Line(nx - 1, y + 5, nx - s.CharWidth, y + 5);
      else Line(nx, y + State.TextLineSpacing + 2, nx - s.CharWidth, y + State.TextLineSpacing + 2);
    }
  }
}

// The caller's style (or the fitted line's), the mirrored glyph effects, and
// a leading style escape that chooses the style the line is measured in.
void StartLine(LineState& s, std::string& text) {
  if (s.CallStyle == FittedLineStyle) {
    s.Fitted = true;
    FitLine(s, text);
  } else {
    s.Style = s.DrawStyle = s.CallStyle;
    TakeMetrics(s);
  }
  s.PreviousStyle = s.Style;
  if ((s.Style == 0 || s.Style == 5 || s.Style == 6 || s.Style == 7 || s.Style == 8) &&
      (s.GlyphEffect == 5 || s.GlyphEffect == 15))
    std::reverse(text.begin(), text.end());

  MoveTo(s.X, s.Y);
  s.SavedColour = GetColor();

  if (text.size() >= 2 && static_cast<uint8_t>(text[0]) == CodeEscape2 && State.ZoomMode == 0) {
    int16_t v = HexDigitValue(static_cast<uint8_t>(text[1]));
    if (v <= 12) SelectTextStyle(v, 0, v == 1 ? 1 : 0);
  }
  if (DrawnUnjustified(s.Width)) s.Width = 0;
}

// Justification: the blanks share the room up to Width characters; the
// remainder widens single blanks by one pixel (code 1), alternately from the
// left and the right end. A bullet or the special symbol is a blank once
// drawn: it is measured as one and shares the room like one, so a line with
// bullets ends on its target too.
void JustifyLine(LineState& s, std::string& text) {
  if (s.Width > 0) {
    int target = s.Width * s.CharWidth;
    size_t blanks[256];
    int count = 0;
    std::string measured = text;
    for (size_t i = 0; i < text.size(); ++i) {
      const uint8_t b = static_cast<uint8_t>(text[i]);
      if (b == ' ' || DrawnAsBlank(b)) blanks[count++] = i;
      if (DrawnAsBlank(b)) measured[i] = ' ';
    }
    int natural = MeasureText(measured);
    SelectTextStyle(s.Style, 0, s.StyleSize);
    uint8_t last = text.empty() ? 0 : static_cast<uint8_t>(text.back());
    if (count > 0 && last != CodeNoJustify && last != CodeDot) {
      s.ExtraSpace = (target - natural) / count;
      int r = (target - natural) % count;
      int left = 0, right = count - 1;
      bool fromLeft = true;
      while (r > 0 && left <= right) {
        const size_t at = blanks[fromLeft ? left++ : right--];
        if (text[at] == ' ') text[at] = CodeNudge;
        else s.SymbolWidened[at] = true;
        fromLeft = !fromLeft;
        --r;
      }
    }
  }
  if (!text.empty()) {
    size_t n = text.size();
    if (static_cast<uint8_t>(text[n - 1]) == CodeDot || (n >= 2 && static_cast<uint8_t>(text[n - 2]) == CodeDot))
      s.ExtraSpace = 0;
  }
}

// Codes that draw nothing themselves leave a 0 behind.
uint8_t Consumed(std::string& text, size_t k) {
  text[k] = 0;
  return 0;
}

// Symbols drawn in the place of a blank.
uint8_t AsBlank(std::string& text, size_t k) {
  text[k] = ' ';
  return 32;
}

void DrawRule(const LineState& s) {
  int ry = GetY() + s.VOffset + State.TextLineSpacing / 2;
  Line(s.X, ry, s.X + State.ColumnWidth, ry);
}

void DrawDoubleRule(const LineState& s) {
  int h = State.TextLineSpacing, cy = GetY();
  int y1 = cy + h / 2 + h / 8 + 1, y2 = cy + h / 2 + h / 4 + 1;
  Line(s.X, y1, s.X + State.ColumnWidth, y1);
  Line(s.X, y2, s.X + State.ColumnWidth, y2);
}

void TakeShadowColour(std::string& text, size_t k) {
  if (text.size() > 1 && k + 1 < text.size()) {
    State.ShadowColour = HexDigitValue(static_cast<uint8_t>(text[k + 1]));
    text[k + 1] = 0;
  }
}

void StartHighlight(LineState& s) {
  if (ColourScreen()) {
    s.SavedColour = GetColor();
    SetColor(14);
  } else {
    s.Underline = true;
  }
}

// An initial letter takes doubled line spacing in the enlarged view of a
// one-column page; a fitted line is fitted again to what follows it.
size_t InitialLetter(LineState& s, std::string& text, size_t k) {
  bool doubled = ZoomedPage() && State.ColumnWidth == 256;
  int16_t spacing = State.TextLineSpacing;
  if (doubled) State.TextLineSpacing = static_cast<int16_t>(spacing * 2);
  k = DrawInitialLetter(text, k);
  State.TextLineSpacing = spacing;
  if (s.Fitted) FitLine(s, text);
  return k;
}

// One byte of the line: carries out its code and gives the character to
// draw for it (0 for none). k may move on past the bytes the code takes.
uint8_t DoLineCode(LineState& s, std::string& text, size_t& k) {
  uint8_t c = static_cast<uint8_t>(text[k]);
  SymbolContext ctx{s.VOffset, s.CharWidth};
  if (InkOfCode(c) >= 0) {
    const int ink = InkOfCode(c);
    if (ColourScreen()) SetColor(s.DarkColours ? DarkColourTable[ink] : NormalColours[ink]);
    return c;
  }
  switch (c) {
    case CodeNudge: MoveRel(1, 0); return 32;
    case CodeFlag: DrawFlagIcon(text, k, ctx); return c;
    case CodeLineTop: MoveTo(s.X, State.CurrentLineTop); return c;
    case CodeItem: StartItem(s, text, k); return c;
    case CodeBold:
      if (!ColourScreen()) s.Bold = true;
      return c;
    case CodeItalic:
      if (s.Style == 1 || s.Style == 2) s.Bold = true;
      else s.GlyphEffect = 1;
      return c;
    case CodePlain:
      s.Bold = false;
      s.DarkColours = false;
      s.GlyphEffect = 0;
      SetColor(State.InkColour);
      EndItem(s);
      return c;
    case CodeEscape:
    case CodeEscape2:
      if (k + 1 < text.size()) {
        uint8_t selector = static_cast<uint8_t>(text[k + 1]);
        text[k + 1] = 0;
        if (!ZoomedPage()) Escape(s, selector);
      }
      return c;
    case CodeDarkInks: s.DarkColours = true; return c;
    case CodeRule: DrawRule(s); return Consumed(text, k);
    case CodeBlockBullet: DrawBlockBullet(); return AsBlank(text, k);
    case CodeUpDownBullet: DrawUpDownBullet(ctx); return AsBlank(text, k);
    case CodeShadow: TakeShadowColour(text, k); return Consumed(text, k);
    case CodeSymbol: DrawSpecialSymbol(text, k, ctx); return static_cast<uint8_t>(text[k]);
    case CodeLineHeading:
      DrawHeading(s, text);
      k = text.size();
      return 0;
    case CodeRaise:
    case CodeLower:
      if (State.MaxY > 200) MoveRel(0, c == CodeRaise ? -3 : 3);
      return Consumed(text, k);
    case CodeHighlight: StartHighlight(s); return Consumed(text, k);
    case CodeDoubleRule: DrawDoubleRule(s); return Consumed(text, k);
    case CodeUnderline: s.Underline = true; return Consumed(text, k);
    case CodeHighlightEnd:
      if (ColourScreen()) SetColor(s.SavedColour);
      s.Underline = false;
      return Consumed(text, k);
    case CodeInitial: k = InitialLetter(s, text, k); return 0;
    case CodeLabel:
    case CodeLabel2:
    case CodeLabel4:
    case CodeLabel8: StartLabel(s, text, k); return 0;
    case CodeLabelEnd: return Consumed(text, k);
    case CodeRaiseCga:
    case CodeLowerCga:
      if (State.MaxY < 200) MoveRel(0, c == CodeRaiseCga ? -2 : 2);
      return Consumed(text, k);
    case CodeDot: return '.';
    case CodeSquareBullet: DrawSquareBullet(); return AsBlank(text, k);
    default: return c;
  }
}

}  // namespace

void DrawTextLine(int16_t x, int16_t y, const std::string& textIn, int16_t style, int16_t width, int16_t effect) {
  std::string text = textIn.substr(0, 255);
  LineState s;
  s.X = x;
  s.Y = y;
  s.CallStyle = style;
  s.Width = width;
  s.GlyphEffect = effect;
  StartLine(s, text);
  JustifyLine(s, text);
  for (size_t k = 0; k < text.size(); ++k) {
    const size_t at = k;
    const uint8_t draw = DoLineCode(s, text, k);
    if (draw == 32 && s.SymbolWidened[at]) MoveRel(1, 0);
    DrawCharacter(s, draw);
  }
  if (s.Style == 1 || s.Fitted) SetUserCharSize(State.UserCharMultX, 10, State.UserCharMultY, 10);
}
