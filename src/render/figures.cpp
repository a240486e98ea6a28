// Polygon figures and figure panels: the polygon lettering, the rosette and
// its panel, the explanation diagram and the panel layout of page code 240.
// The letter outlines are polygon_letters.cpp, the table shapes
// draw/table_shapes.cpp.
#include "render/figures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/catalogue.h"
#include "content/messages.h"
#include "core/program_state.h"
#include "core/types.h"
#include "platform/clock.h"
#include "platform/graph.h"
#include "render/interpreter.h"
#include "draw/palettes.h"
#include "render/pictures.h"
#include "render/polygon_letters.h"
#include "draw/symbols.h"
#include "draw/table_shapes.h"
#include "draw/text.h"
#include "draw/items.h"
#include "ui/keys.h"
#include "ui/pointer.h"
#include "ui/widgets.h"

namespace {

int16_t Product16(int a, int b) { return static_cast<int16_t>(static_cast<int32_t>(a) * b); }

bool TwoColourScreen() { return State.MaxColor == 1; }

std::string PictureFile() { return BookCode + GetMessage(41); }

// The rosette's layers are paced so that it is seen growing; a key cuts it short.
constexpr int RosetteLayerSteps = 4;  // 40 ms a layer

}  // namespace

PolygonFit FitPolygonText(const std::string& text, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t gap) {
  PolygonFit fit;
  for (unsigned char c : text) {
    if (c >= 'A' && c <= 'Z') {
      fit.Total += LetterFitWidth[c - 'A'];
      fit.Tallest = std::max<int>(fit.Tallest, LetterFitHeight[c - 'A']);
    } else if (c == CapitalEnye) {
      fit.Total += 50;
      fit.Tallest = std::max(fit.Tallest, 61);
    } else {
      fit.Total += 40;
    }
  }
  if (fit.Total == 0) return fit;
  const int16_t gaps = Product16(static_cast<int>(text.size()) - 1, gap);
  fit.ScaleX = (static_cast<double>(x2) - x1 - gaps - 1) / fit.Total;
  fit.ScaleY = (static_cast<double>(y2) - y1) / fit.Tallest;
  return fit;
}

void DrawPolygonText(const std::string& text, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t gap,
                     int16_t dx, int16_t dy) {
  // A title with no characters has no width to fit: nothing is drawn.
  const PolygonFit fit = FitPolygonText(text, x1, y1, x2, y2, gap);
  if (fit.Total == 0) return;
  const bool rays = Product16(dx, dy) != 0;
  const PointType vanish = {x1 + dx, y1 + dy};
  double pen = x1;
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || c == CapitalEnye) {
      const int16_t k = c == CapitalEnye ? 26 : static_cast<int16_t>(c - 'A');
      const int base = y2 - RoundHalfAway(LetterHeight[k] * fit.ScaleY);
      const int8_t* p = nullptr;
      const int n = std::min<int>(LetterOutline(k, p), MaxFigurePoints);
      PointType pts[MaxFigurePoints + 1];
      const int left = ClampedCoord(pen);
      for (int j = 0; j < n; ++j)
        pts[j] = {ClampedCoord(left + RoundHalfAway(p[2 * j] * fit.ScaleX)),
                  ClampedCoord(base + RoundHalfAway(p[2 * j + 1] * fit.ScaleY))};
      if (rays) {
        for (int j = n - 2; j >= 0; --j) {
          const PointType tri[4] = {vanish, pts[j], pts[j + 1], vanish};
          DrawPoly(4, tri);
        }
      }
      if (n > 1) {
        FillPoly(n, pts);
        DrawPoly(n, pts);
      }
      pen = left + gap + RoundHalfAway(LetterAdvance[k] * fit.ScaleX);
    } else if (c == ' ') {
      pen = ClampedCoord(pen) + gap + RoundHalfAway(40 * fit.ScaleX);
    }
  }
}

void DrawRosette(int16_t x0, int16_t y0, int16_t n, int16_t size, double phase, double aspect) {
  if (n < 1) return;
  n = std::min<int16_t>(n, 64);
  const double step = M_PI / n;
  const int layers = Random(5) + 5 + 100 / n;
  int fill = 0;
  const bool paced = !State.RevealPacingOff;
  for (int k = layers; k >= 1; --k) {
    // A waiting key (looked at, not taken) skips every remaining layer.
    if (KeyAlreadyTyped()) continue;
    if (TwoColourScreen()) SetFillStyle(Random(2) * Random(2) * (Random(3) + 8) + 1, fill);
    else SetFillStyle(SolidFill, fill);
    int line = 0;
    do line = Random(State.MaxColor + 1);
    while (line == fill && State.MaxColor > 0);
    SetColor(line);
    double angle[5], radius[5];
    for (int i = 0; i < 5; ++i) {
      angle[i] = (0.5 - RandomReal()) * M_PI * 0.5;
      radius[i] = (std::sqrt(RandomReal()) - 0.2) * 1.25 * size * k / layers;
    }
    for (int mirror = 0; mirror < 2; ++mirror) {
      for (int j = 1; j <= n; ++j) {
        PointType v[6];
        for (int i = 0; i < 5; ++i) {
          const double t = 2 * j * step + phase + angle[i];
          v[i] = {ClampedCoord(x0 + RoundHalfAway(std::cos(t) * radius[i])),
                  ClampedCoord(y0 + RoundHalfAway(std::sin(t) * radius[i] * aspect))};
        }
        v[5] = v[0];
        FillPoly(5, v);
        DrawPoly(6, v);
      }
      for (double& a : angle) a = -a;
    }
    fill = Random(State.MaxColor + 1);
    if (paced) PauseLoopSteps(static_cast<uint32_t>(RosetteLayerSteps) * State.ClockReadsPerSecond);
  }
}

void RosetteLineTops(int16_t tops[18]) {
  const bool tall = State.MaxY > 200;
  const int spacing = State.TextLineSpacing;
  const int step = tall ? spacing - 2 : spacing;
  int base = tall ? 2 * spacing : 2 * spacing + 4;
  for (int i = 1; i <= 18; ++i) {
    if (tall) {
      if (i == 6 || i == 8 || i == 11 || i == 13 || i == 18) base += 6;
      if (i == 17) base += 4;
    }
    tops[i - 1] = static_cast<int16_t>(step * i + base - 4);
  }
}

void DrawRosettePanel(int16_t first, int16_t x, int16_t top, int16_t width, int16_t) {
  // Drawn after a key, which is consumed; not at all in a hidden quarter.
  if (QuarterHidden(2, 1)) return;
  while (!KeyWaiting()) Delay(5);
  DiscardKeys();
  // The screen's aspect, and colour 5 for the rosette.
  int xasp = 1, yasp = 1;
  GetAspectRatio(xasp, yasp);
  if (yasp == 0) yasp = 1;
  if (State.GraphDriver == VGA) SetRGBPalette(5, 0, 35, 35);
  else if (State.GraphDriver == EGA) SetPalette(5, 48);
  // The rosette, turned at random.
  DrawRosette(static_cast<int16_t>(State.ColumnLeft - 20), State.PageTextTop, static_cast<int16_t>(Random(11) + 6),
              500, RandomReal() * M_PI, static_cast<double>(xasp) / yasp);
  // The black margin and the panel.
  HidePointer();
  const int16_t bottom = static_cast<int16_t>(State.MaxY - top);
  SetFillStyle(SolidFill, 0);
  Bar(x - 26, top - 5, x + width + 26, bottom + 5);
  SetFillStyle(SolidFill, 3);
  if (TwoColourScreen())
    DrawPanel(static_cast<int16_t>(x - 20), top, static_cast<int16_t>(x + width + 20), bottom, 0, 0, 0);
  else DrawPanel(static_cast<int16_t>(x - 20), top, static_cast<int16_t>(x + width + 20), bottom, 11, 5, 1);
  // The 18 lines.
  const int16_t centre = static_cast<int16_t>(x + width / 2);
  SetFillStyle(SolidFill, State.PanelFill);
  const int16_t savedStyle = State.TextStyle;
  SelectTextStyle(0, 0, 0);
  SetColor(0);
  int16_t tops[18];
  RosetteLineTops(tops);
  for (int i = 1; i <= 18; ++i) {
    if (!TwoColourScreen()) SetColor(i == 1 || i == 2 || i == 5 || i == 17 ? 15 : 11);
    DrawCentredLine(GetMessage(static_cast<int16_t>(first + i)), 0, tops[i - 1], centre);
  }
  // The arrow into the panel.
  if (!TwoColourScreen())
    DrawTableShape(static_cast<int16_t>(x - 45), static_cast<int16_t>(top + 237), 0, 0, 6, 12.0, 12.0, 1, 12, 15,
                   0, 0, 0);
  else
    DrawTableShape(static_cast<int16_t>(x - 38), static_cast<int16_t>(top + ScaleY(237)), 0, 0, 6, 12.0, 12.0, 1,
                   0, 1, 0, 0, 0);
  // Style, colour and fill come back.
  SelectTextStyle(savedStyle, 0, 0);
  SetColor(State.InkColour);
  SetFillStyle(SolidFill, 3);
  ShowPointer();
  State.BarDrawnSet = 0;
}

// Where picture 14's parts lie on a 640 x 350 screen: the left labels 1 to
// 20, then the right labels 1 to 19.
const int16_t LabelTargets[39][2] = {
    {286, 97},  {278, 112}, {246, 112}, {266, 119}, {275, 122}, {280, 136}, {290, 144}, {318, 153},
    {305, 154}, {308, 163}, {307, 166}, {302, 171}, {313, 174}, {306, 177}, {303, 179}, {296, 183},
    {301, 188}, {307, 191}, {313, 195}, {311, 216}, {306, 123}, {397, 110}, {419, 112}, {415, 117},
    {413, 120}, {413, 122}, {410, 131}, {345, 156}, {323, 163}, {335, 166}, {325, 171}, {338, 175},
    {317, 172}, {323, 175}, {326, 178}, {319, 177}, {324, 182}, {315, 181}, {308, 291},
};

void LabelLeaderEnd(int16_t label, int16_t& x, int16_t& y) {
  const bool tall = State.MaxY >= 400;
  const double s = tall ? 1.0 : State.MaxY / 349.0;
  const int yo = tall ? 65 : 0;
  const int hx = (State.MaxX - 639) / 2;
  const int i = std::clamp<int>(label, 0, 38);
  x = static_cast<int16_t>(hx + LabelTargets[i][0]);
  y = static_cast<int16_t>(yo + RoundHalfAway(LabelTargets[i][1] * s));
}

void DrawExplanationDiagram() {
  // A list of its own kind, drawn with the pointer hidden.
  State.ListKind = ExplanationList;
  HidePointer();
  SetColor(0);
  const int16_t savedStyle = State.TextStyle;
  const bool tall = State.MaxY >= 400;
  const double s = tall ? 1.0 : State.MaxY / 349.0;
  const int yo = tall ? 65 : 0;
  const int16_t g = GlobalMessageCount;
  // Picture 14, centred.
  if (State.MaxY < 200) Bar(0, State.MaxY - State.LineHeight - 2, State.MaxX, State.MaxY);
  ShowPicture(PictureFile(), State.FollowX, State.FollowY, true, true, true, false, false, 0, 1, 1, 1, 0, 0, 0, 0,
              14, false);
  // The titles.
  SelectTextStyle(4, 0, 0);
  const int16_t y0 = static_cast<int16_t>(State.LineHeight + ScaleY(8));
  auto message = [g](int n) { return GetMessage(static_cast<int16_t>(g + n)); };
  DrawCentredLine(message(59), 0, static_cast<int16_t>(State.MaxY - ScaleY(35)), State.HalfX);
  DrawCentredLine(message(60), 0, static_cast<int16_t>(y0 - 10), static_cast<int16_t>(State.HalfX - 106));
  DrawCentredLine(message(61), 0, y0, static_cast<int16_t>(State.HalfX - 106));
  DrawCentredLine(message(62), 0, static_cast<int16_t>(y0 - 10), static_cast<int16_t>(State.HalfX + 106));
  DrawCentredLine(message(63), 0, y0, static_cast<int16_t>(State.HalfX + 106));
  // The labels and their leader lines; the labels record the items.
  SelectTextStyle(0, 0, 0);
  const int leader = TwoColourScreen() ? 0 : 12;
  for (int i = 0; i <= 38; ++i) {
    const bool leftSide = i < 20;
    const int row = leftSide ? i : i - 20;
    State.WorkString = message(leftSide ? 20 + i : 40 + row).substr(0, 80);
    const std::string t = State.WorkString;
    const int h = MeasureText(t) / 2;
    const int ry = yo + State.PageTextTop + row * RoundHalfAway((leftSide ? 15 : 16) * s);
    int16_t tx = 0, ty = 0;
    LabelLeaderEnd(static_cast<int16_t>(i), tx, ty);
    if (leftSide) {
      SetColor(leader);
      Line(State.HalfX - 310 + 2 * h + 1, ry + RoundHalfAway(13 * s), tx, ty);
      SetColor(0);
      DrawCentredLine(t, 0, static_cast<int16_t>(ry), static_cast<int16_t>(State.HalfX - 310 + h));
    } else {
      SetColor(0);
      DrawCentredLine(t, 0, static_cast<int16_t>(ry), static_cast<int16_t>(State.HalfX + 310 - h));
      SetColor(leader);
      Line(State.HalfX + 310 - 2 * h - 3, ry + RoundHalfAway(13 * s), tx, ty);
    }
  }
  // The explanation list, its first item highlighted.
  // (No label with an item leaves an empty list: nothing to highlight.)
  NextItemSlot = static_cast<int16_t>(std::max(0, NextItemSlot - 1));
  State.ItemCount = NextItemSlot;
  State.CurrentItem = 1;
  SetColor(TwoColourScreen() ? 1 : State.PageColour);
  SetWriteMode(XORPut);
  if (State.ItemCount >= 1) ToggleItemHighlight();
  SetWriteMode(CopyPut);
  // The style comes back; the picture covered the button bar.
  SelectTextStyle(savedStyle, 0, 0);
  State.BarDrawnSet = 0;
  ShowPointer();
}

void DrawPanelLayout(int16_t title, int16_t rightCaption, int16_t picture, int16_t width, int16_t leftCaption,
                     int16_t left, int16_t rayDX, int16_t rayDY, int16_t pictureDX, int16_t pictureDY,
                     int16_t plane) {
  // Picture 10 stands for 1, a plane out of range for 0.
  if (picture == 10) picture = 1;
  if (plane < 0 || plane > 3) plane = 0;
  State.ShadowColour = 6;
  const int16_t savedStyle = State.TextStyle;
  const int16_t top = State.PageTextTop;
  const int16_t yb = static_cast<int16_t>(top + 6 * State.TextLineSpacing);
  const int16_t rightLeft = static_cast<int16_t>(State.MaxX - left - width);
  const int16_t rightEnd = static_cast<int16_t>(State.MaxX - left);
  // The header panels.
  DrawPanel(left, static_cast<int16_t>(top + 7), static_cast<int16_t>(left + width), static_cast<int16_t>(yb - 3),
            State.PanelLight, State.PanelDark, 1);
  DrawPanel(rightLeft, static_cast<int16_t>(top + 7), rightEnd, static_cast<int16_t>(yb - 3), State.PanelLight,
            State.PanelDark, 1);
  // The captions, shadowed.
  auto caption = [](int16_t n) {
    return std::string{27, 23} + GetMessage(n) + std::string{17, 20, static_cast<char>(219)};
  };
  DrawCaptionBox(caption(leftCaption), left, static_cast<int16_t>(yb - 2), static_cast<int16_t>(left + width),
                 State.PanelLight, State.PanelDark, 11, 0, 0, 0);
  DrawCaptionBox(caption(rightCaption), rightLeft, static_cast<int16_t>(yb - 2), rightEnd, State.PanelLight,
                 State.PanelDark, 11, 0, 0, 0);
  // The lower panel and the one between the header panels.
  const int16_t t = static_cast<int16_t>(State.FollowY - 1);
  DrawPanel(left, t, rightEnd, static_cast<int16_t>(State.MaxY - top), State.PanelLight, State.PanelDark, 1);
  DrawPanel(static_cast<int16_t>(left + width + 1), static_cast<int16_t>(top + 7),
            static_cast<int16_t>(rightLeft - 1), static_cast<int16_t>(t - 1), State.PanelLight, State.PanelDark,
            1);
  // The title in polygon letters, with rays on colour screens.
  SetTextJustify(LeftText, CenterText);
  const int16_t o = picture == 7 ? 10 : 0;
  const int16_t bx1 = static_cast<int16_t>(left + 28 - o), by1 = static_cast<int16_t>(top + ScaleY(36));
  const int16_t bx2 = static_cast<int16_t>(left + width - 90 - o), by2 = static_cast<int16_t>(top + ScaleY(66));
  const std::string titleText = GetMessage(title);
  if (!TwoColourScreen()) {
    SetColor(0);
    SetFillStyle(SolidFill, 9);
    DrawPolygonText(titleText, bx1, by1, bx2, by2, 2, rayDX, rayDY);
  }
  SetColor(TwoColourScreen() ? 0 : 15);
  DrawPolygonText(titleText, bx1, by1, bx2, by2, 2, 0, 0);
  // The flags beside the right caption.
  SetFillStyle(SolidFill, State.PanelFill);
  SetColor(State.InkColour);
  if (!TwoColourScreen()) {
    const int cx = State.MaxX - left - width / 2;
    const int h = MeasureText(GetMessage(rightCaption)) / 2;
    uint8_t kind = 0;
    switch (rightCaption) {
      case 69: kind = '1'; break;
      case 176: kind = 'B'; break;
      case 72: kind = '2'; break;
      case 73: kind = 'i'; break;
      case 75: kind = '5'; break;
      default: break;
    }
    if (kind != 0) {
      const int16_t fy = static_cast<int16_t>(kind == 'i' ? yb + 1 : yb + 2);
      DrawFlag(kind, static_cast<int16_t>(cx - h - 55), fy, 20);
      DrawFlag(kind, static_cast<int16_t>(cx + h + 35), fy, 20);
    }
  }
  // The picture.
  SetFillStyle(SolidFill, State.PanelFill);
  State.FollowX = static_cast<int16_t>(left + 215 + pictureDX);
  State.FollowY = static_cast<int16_t>(top + ScaleY(pictureDY));
  if (picture == 11) {
    if (State.GraphDriver == HercMono) State.FollowY = static_cast<int16_t>(State.FollowY + 1);
    else if (State.MaxY > 400) State.FollowY = static_cast<int16_t>(State.FollowY - 4);
  }
  ShowPicture(PictureFile(), State.FollowX, State.FollowY, false, false, true, false, false, 0, 0, 0,
              static_cast<int16_t>(plane + 110), 0, 0, 0, 0, picture, false);
  // Picture 11 on a tall screen: its edge mended at fixed places.
  if (picture == 11 && State.MaxY > 400) {
    SetColor(State.PanelLight);
    Line(298, 90, 298, 130);
    SetColor(State.PanelDark);
    Line(297, 90, 297, 130);
    SetColor(State.PanelFill);
    Line(230, 116, 296, 116);
    Line(230, 115, 296, 115);
  }
  // Justification, colour and style come back.
  SetTextJustify(LeftText, TopText);
  SetColor(State.InkColour);
  SelectTextStyle(savedStyle, 0, 0);
}
