// Special page elements: the contents page, the title box, ornaments, the
// full-page picture, the picture panels, the framed picture, the picture
// presets and the book's title as a stack of growing outlines. Vertical
// distances are designed for a 350-line screen and scaled with ScaleY.
#include "render/elements.h"

#include <iterator>
#include <string>

#include "content/catalogue.h"
#include "content/messages.h"
#include "core/program_state.h"
#include "core/types.h"
#include "platform/graph.h"
#include "draw/line.h"
#include "draw/palettes.h"
#include "render/pictures.h"
#include "draw/text.h"
#include "ui/widgets.h"

namespace {

bool TwoColourScreen() { return State.MaxColor == 1; }

std::string PictureFile() { return BookCode + GetMessage(41); }

// The enlarged view shows another quarter than its first: the presets and
// the book title are not drawn.
bool BeyondFirstQuarter() {
  return State.ZoomMode && State.PageZoomable && !(State.ZoomColumn == 1 && State.ZoomLine == 1);
}

// A ShowPicture call of this Part: every operand not named is 0.
struct PictureCall {
  bool Centre = false, Halve = false, ForceImage = false, Negative = false, Clear = false;
  uint8_t FrameBits = 0;
  int16_t Ink = 0, Paper = 0, Effect = 0;
};

void Show(int16_t number, const PictureCall& c) {
  ShowPicture(PictureFile(), State.FollowX, State.FollowY, c.Centre, c.Halve, c.ForceImage, c.Negative, c.Clear,
              c.FrameBits, c.Ink, c.Paper, c.Effect, 0, 0, 0, 0, number, false);
}

std::string Escaped(uint8_t selector, const std::string& text) {
  return std::string{27, static_cast<char>(selector)} + text;
}

}  // namespace

void DrawContentsPage(int16_t a) {
  // The page panel and its two sunken panels.
  SetFillStyle(SolidFill, TwoColourScreen() ? 0 : 1);
  State.ShadowColour = 0;
  DrawPanel(4, static_cast<int16_t>(State.LineHeight + 3), static_cast<int16_t>(State.MaxX - 4),
            static_cast<int16_t>(State.MaxY - State.LineHeight - 3), State.PanelLight, State.PanelDark, 6);
  const int16_t top = static_cast<int16_t>(State.LineHeight + 2 * ScaleY(8));
  const int16_t bottom = static_cast<int16_t>(State.MaxY - State.LineHeight - ScaleY(8) - ScaleY(9));
  DrawPanel(static_cast<int16_t>(State.HalfX - 300), top, static_cast<int16_t>(State.HalfX + 30), bottom,
            State.PanelDark, State.PanelLight, 4);
  DrawPanel(static_cast<int16_t>(State.HalfX + 50), top, static_cast<int16_t>(State.HalfX + 301), bottom,
            State.PanelDark, State.PanelLight, 4);
  // The list on the right, one line per section string.
  SetColor(State.MaxColor);
  const int s = State.MaxY > 200 ? 12 : 8;
  const int lines = State.MaxY < 200 ? 17 : 22;
  for (int i = 1; i <= lines; ++i)
    DrawTextLine(static_cast<int16_t>(State.HalfX + 70), static_cast<int16_t>(i * s + 22),
                 Escaped(22, GetMessage(static_cast<int16_t>(a + i))), 0, 0, 0);
  // The title.
  std::string t = GetMessage(a);
  DrawTextLine(static_cast<int16_t>(State.HalfX - 130 - (static_cast<int>(t.size()) - 2) * 8), ScaleY(36), t, 8, 0,
               0);
  // Four lines, then five in colour 10, centred on the left panel.
  const int s2 = State.MaxY > 200 ? 23 : 13;
  for (int i = 1; i <= 4; ++i) {
    t = GetMessage(static_cast<int16_t>(a + 27 + i));
    DrawTextLine(static_cast<int16_t>(State.HalfX - 130 - static_cast<int>(t.size()) * 4),
                 static_cast<int16_t>(ScaleY(196) + i * s2), Escaped(23, t), 11, 0, 0);
  }
  SetColor(TwoColourScreen() ? 1 : 10);
  for (int i = 1; i <= 5; ++i) {
    t = GetMessage(static_cast<int16_t>(a + 22 + i));
    DrawTextLine(static_cast<int16_t>(State.HalfX - 130 - static_cast<int>(t.size()) * 4),
                 static_cast<int16_t>(ScaleY(52) + i * s2), Escaped(23, t), 12, 0, 0);
  }
}

void DrawTitleBox(int16_t a) {
  // The box.
  SetFillStyle(SolidFill, 3);
  DrawPanel(static_cast<int16_t>(State.HalfX - 300), static_cast<int16_t>(State.HalfY - ScaleY(150)),
            static_cast<int16_t>(State.HalfX + 300), static_cast<int16_t>(State.HalfY + ScaleY(150)), 11, 6, 7);
  // The title, with a light copy over it on colour screens.
  const std::string title = GetMessage(a);
  SetColor(0);
  DrawFittedText(title, 3, 1, static_cast<int16_t>(State.HalfX - 170), static_cast<int16_t>(State.HalfX + 170),
                 static_cast<int16_t>(State.HalfY - ScaleY(100)), static_cast<int16_t>(State.HalfY - ScaleY(46)));
  if (!TwoColourScreen()) {
    SetColor(11);
    DrawFittedText(title, 3, 1, static_cast<int16_t>(State.HalfX - 172), static_cast<int16_t>(State.HalfX + 168),
                   static_cast<int16_t>(State.HalfY - ScaleY(102)),
                   static_cast<int16_t>(State.HalfY - ScaleY(48)));
  }
  // Four centred lines with a shadow.
  const int16_t savedStyle = State.TextStyle;
  SelectTextStyle(12, 0, 0);
  State.ShadowColour = 6;
  for (int i = 1; i <= 4; ++i) {
    State.WorkString = GetMessage(static_cast<int16_t>(a + i)).substr(0, 80);
    const std::string line = State.WorkString;
    const int w = MeasureText(line);
    DrawTextLine(static_cast<int16_t>(State.HalfX - w / 2),
                 static_cast<int16_t>(ScaleY(26) * (i - 1) + State.HalfY), line, 12, 0, 23);
  }
  // Fill, colour and style come back.
  SetFillStyle(SolidFill, 3);
  SetColor(State.InkColour);
  SelectTextStyle(savedStyle, 0, 0);
}

void PlaceOrnament(int16_t picture, int16_t where) {
  const bool centred = where == 0;
  const int16_t lineTop = static_cast<int16_t>(GetY());
  // Measure.
  PictureCall measure;
  measure.ForceImage = true;
  Show(picture, measure);
  // Below the current line, centred across the screen.
  const int16_t x = static_cast<int16_t>(State.HalfX - State.FollowX / 2);
  State.FollowX = x;
  State.FollowY = lineTop;
  // Draw.
  PictureCall draw;
  draw.ForceImage = true;
  draw.Negative = true;
  draw.Effect = 110;
  draw.Centre = centred;
  Show(picture, draw);
  // A centred ornament leaves the next position below it.
  if (centred) {
    State.FollowY = static_cast<int16_t>(lineTop + State.FollowY);
    State.FollowX = x;
  }
}

void DrawFullPagePicture(int16_t n) {
  if (State.GraphDriver == VGA) SetRGBPalette(PaletteEntryOf[15], 58, 58, 58);
  SetFillStyle(SolidFill, State.MaxColor);
  Bar(0, State.LineHeight, State.MaxX, State.MaxY - State.LineHeight);
  PictureCall c;
  c.Centre = c.Halve = c.ForceImage = c.Negative = true;
  c.Effect = 2;
  Show(n, c);
  SetFillStyle(SolidFill, State.PanelFill);
}

namespace {

// The picture and place of a picture panel; false for a type without them.
bool PicturePanelPlace(int16_t type, int16_t& number, int16_t& x, int16_t& y) {
  struct Place {
    int16_t Number, FromCentre, Top;  // x = HalfX + FromCentre, y = ScaleY(Top) below the header row
  };
  static constexpr Place Places[] = {{15, -178, 30}, {22, -160, 38}, {20, -95, 32}, {22, -200, 32}};
  if (type < 0 || type >= static_cast<int16_t>(std::size(Places))) return false;
  const Place& p = Places[type];
  number = p.Number;
  x = static_cast<int16_t>(State.HalfX + p.FromCentre);
  y = static_cast<int16_t>(ScaleY(p.Top) + State.LineHeight);
  return true;
}

}  // namespace

void DrawPicturePanel(int16_t type) {
  int16_t number = 0, x = 0, y = 0;
  if (!PicturePanelPlace(type, number, x, y)) return;
  State.FollowX = x;
  State.FollowY = y;
  PictureCall c;
  c.ForceImage = true;
  if (State.GraphDriver == VGA) {
    SetGreyPalette();
    c.FrameBits = 63;
    c.Effect = 110;
    Show(number, c);
  } else {
    // The one-bit version beside it in the container, revealed row by row
    // and not framed.
    c.Halve = c.Clear = true;
    c.Ink = State.MaxColor;
    c.Effect = 2;
    Show(static_cast<int16_t>(number + 1), c);
  }
  State.BarDrawnSet = 0;
}

void DrawFramedPicture(int16_t n) {
  if (State.GraphDriver == VGA) {
    if (n == 1) SetRGBPalette(PaletteEntryOf[8], 12, 12, 60);
    else SetRGBPalette(PaletteEntryOf[8], 32, 32, 32);
  }
  const int16_t x1 = static_cast<int16_t>(State.HalfX - 230), x2 = static_cast<int16_t>(State.HalfX + 230);
  if (!TwoColourScreen()) {
    SetFillStyle(SolidFill, 8);
    const int16_t y1 = static_cast<int16_t>(State.LineHeight + 20);
    const int16_t y2 = static_cast<int16_t>(State.MaxY - State.LineHeight - 20);
    DrawPanel(x1, y1, x2, y2, 7, 0, 3);
    Rectangle(x1, y1, x2, y2);
  } else {
    SetFillStyle(SolidFill, 0);
    Bar(x1, State.LineHeight + ScaleY(20), x2, State.MaxY - State.LineHeight - ScaleY(20));
  }
  PictureCall c;
  c.Centre = c.ForceImage = true;
  c.Effect = n == 1 ? 110 : 112;
  Show(n == 1 ? 13 : 17, c);
}

void PicturePreset(int16_t kind, int16_t picture, int16_t effect) {
  if (BeyondFirstQuarter()) return;
  PictureCall c;
  c.ForceImage = true;
  c.Effect = effect;
  switch (kind) {
    case 1:
      c.Centre = true;
      c.FrameBits = 195;
      Show(picture, c);
      break;
    case 2: {
      // Two pictures one above the other: the number and the next one.
      const int16_t x = static_cast<int16_t>(State.HalfX - 214);
      const int16_t y = static_cast<int16_t>(State.MaxY <= 200 ? State.LineHeight + 4 : State.HalfY - 157);
      State.FollowX = x;
      State.FollowY = y;
      Show(picture, c);
      const int16_t below = static_cast<int16_t>(y + State.FollowY + 1);
      State.FollowX = x;
      State.FollowY = below;
      Show(static_cast<int16_t>(picture + 1), c);
      break;
    }
    case 3:
    case 4:
      c.Centre = c.Halve = c.Clear = true;
      c.Negative = kind == 3;
      c.Ink = 15;
      c.Paper = TwoColourScreen() ? 0 : 1;
      Show(picture, c);
      break;
    case 5:
      c.Centre = c.Negative = true;
      c.Ink = 15;
      c.Effect = 111;
      Show(picture, c);
      break;
    default: break;
  }
}

void DrawBookTitle(int16_t x, int16_t y) {
  if (BeyondFirstQuarter()) return;
  const std::string t = GetMessage(27);
  // Fourteen growing copies.
  for (int i = 7; i <= 20; ++i) {
    if (TwoColourScreen()) SetColor(State.InkColour);
    else SetColor(i % 2 == 0 ? 1 : 9);
    const int top = y + ScaleY(static_cast<int16_t>(2 * i));
    DrawFittedText(t, 2, 1, x, static_cast<int16_t>(x + 20 * i - 80), static_cast<int16_t>(top),
                   static_cast<int16_t>(top + RoundHalfAway(i * State.TextLineSpacing * 0.15)));
  }
  // A dark outline four ways, then the title itself.
  SetColor(TwoColourScreen() ? State.InkColour : 0);
  const int16_t y1 = static_cast<int16_t>(y + ScaleY(40));
  const int16_t y2 = static_cast<int16_t>(y1 + 3 * State.TextLineSpacing);
  static const int16_t offsets[4][2] = {{2, 1}, {-2, -1}, {-2, 1}, {2, -1}};
  for (const auto& d : offsets)
    DrawFittedText(t, 3, 1, static_cast<int16_t>(x + d[0]), static_cast<int16_t>(x + 320 + d[0]),
                   static_cast<int16_t>(y1 + d[1]), static_cast<int16_t>(y2 + d[1]));
  SetColor(TwoColourScreen() ? State.PageColour : 15);
  DrawFittedText(t, 3, 1, x, static_cast<int16_t>(x + 320), y1, y2);
  // The ink and the fill come back.
  SetColor(State.InkColour);
  SetFillStyle(SolidFill, 1);
}
