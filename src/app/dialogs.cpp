#include "app/dialogs.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/program_state.h"
#include "content/catalogue.h"
#include "content/messages.h"
#include "content/sections.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "draw/line.h"
#include "draw/text.h"
#include "ui/button_bar.h"
#include "draw/items.h"
#include "ui/keys.h"
#include "ui/pointer.h"
#include "ui/widgets.h"

const int16_t ChooserStyles[8] = {2, 12, 7, 11, 10, 0, 3, 6};

namespace {

// The short screens have no tall bitmap styles: those items give style 0.
const int16_t ShortScreenStyles[8] = {2, 0, 0, 0, 10, 0, 3, 6};

bool TwoColourScreen() { return State.MaxColor == 1; }

// A rectangle of the screen kept while a box covers it.
struct SavedArea {
  int16_t X1 = 0, Y1 = 0, X2 = -1, Y2 = -1;
  std::vector<uint8_t> Image;
};

SavedArea SaveArea(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  SavedArea a;
  a.X1 = std::max<int16_t>(x1, 0);
  a.Y1 = std::max<int16_t>(y1, 0);
  a.X2 = std::min<int16_t>(x2, State.MaxX);
  a.Y2 = std::min<int16_t>(y2, State.MaxY);
  if (a.X1 > a.X2 || a.Y1 > a.Y2) return a;
  a.Image.assign(ImageSize(a.X1, a.Y1, a.X2, a.Y2), 0);
  GetImage(a.X1, a.Y1, a.X2, a.Y2, a.Image.data());
  return a;
}

void RestoreArea(SavedArea& a) {
  if (!a.Image.empty()) PutImage(a.X1, a.Y1, a.Image.data(), CopyPut);
  a.Image.clear();
}

// The current page right-aligned in four characters, as the label shows it.
std::string PageLabelNumber(int16_t page) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%4d", page);
  return buffer;
}

// Draws one character of the page-number field at the graphics cursor and
// returns how far the cursor moved.
int16_t DrawFieldCharacter(char c) {
  const int16_t x = static_cast<int16_t>(GetX()), y = static_cast<int16_t>(GetY());
  const std::string s(1, c);
  DrawTextLine(x, y, s, State.TextStyle, 0, 0);
  int16_t advance = static_cast<int16_t>(GetX() - x);
  if (advance <= 0) {
    advance = static_cast<int16_t>(MeasureText(s));
    MoveTo(x + advance, y);
  } else if (GetY() != y) {
    MoveTo(GetX(), y);
  }
  return advance;
}

}  // namespace

int16_t ChooserStyleOf(int16_t item) {
  if (item < 1 || item > 8) return State.TextStyle;
  return State.MaxY > 200 ? ChooserStyles[item - 1] : ShortScreenStyles[item - 1];
}

void EnterPageNumber(uint8_t c) {
  HidePointer();
  const int16_t savedStyle = State.TextStyle;
  SelectTextStyle(2, 0, 0);
  SetFillStyle(SolidFill, State.PanelFill);
  SetLineStyle(SolidLn, 0, NormWidth);

  const std::string title = GetMessage(21);
  const int16_t w = static_cast<int16_t>(MeasureText(title) / 2);
  const int16_t spacing = State.TextLineSpacing;
  DrawPanel(static_cast<int16_t>(State.HalfX - w - 10), static_cast<int16_t>(State.HalfY - spacing - 10),
            static_cast<int16_t>(State.HalfX + w + 10), static_cast<int16_t>(State.HalfY + spacing + 10),
            State.PanelLight, State.PanelDark, 0);

  SetColor(TwoColourScreen() ? 0 : 11);
  DrawCentredLine(title, 0, static_cast<int16_t>(State.HalfY - spacing - 4), State.HalfX);
  DrawCentredLine(GetMessage(42), 0, State.HalfY, State.HalfX);

  MoveTo(State.HalfX - 12, GetY());
  const int16_t n = ReadPageNumber(std::string(1, static_cast<char>(c)));

  SelectTextStyle(savedStyle, 0, 0);
  SetColor(State.InkColour);
  if (n >= 1 && n <= static_cast<int>(LastPage)) State.CurrentPage = n;
  State.ZoomColumn = 1;
  State.ZoomLine = 1;
  ShowPointer();
}

int16_t ReadPageNumber(const std::string& initial) {
  std::string field;
  int16_t advances[3] = {};
  if (initial != "P" && initial != "p") {
    for (char c : initial) {
      if (field.size() >= 3) break;
      if (c < '0' || c > '9') continue;
      advances[field.size()] = DrawFieldCharacter(c);
      field.push_back(c);
    }
  }

  for (;;) {
    const uint8_t k = WaitKey();
    if (k == 13) break;
    if (k == 27) return 0;
    if (k >= '0' && k <= '9' && field.size() < 3) {
      advances[field.size()] = DrawFieldCharacter(static_cast<char>(k));
      field.push_back(static_cast<char>(k));
    } else if (k == 8 && !field.empty()) {
      const int x = GetX() - advances[field.size() - 1];
      const int y = GetY();
      MoveTo(x, y);
      field.pop_back();
      Bar(x, y, x + 10, y + TextHeight("H") + 2);
    }
  }

  int16_t value = 0;
  for (char c : field) value = static_cast<int16_t>(value * 10 + (c - '0'));
  return value;
}

void MarkBookmark(int16_t p) {
  const int16_t savedStyle = State.TextStyle;
  const int savedColour = GetColor();
  SelectTextStyle(2, 0, 0);

  if ((p >= 1 && p <= static_cast<int>(LastPage)) || p == NoBookmark) {
    const bool marking = p != NoBookmark;
    SetColor(TwoColourScreen() ? 0 : 11);
    std::string t = GetMessage(marking ? 16 : 17);
    if (t.size() > 40) t.resize(40);
    SetTextJustify(LeftText, CenterText);

    const int16_t half = static_cast<int16_t>(MeasureText(t) / 2);
    const int16_t spacing = State.TextLineSpacing;
    const int16_t x1 = static_cast<int16_t>(State.HalfX - half - 10);
    const int16_t y1 = static_cast<int16_t>(State.HalfY - spacing - 3);
    const int16_t x2 = static_cast<int16_t>(State.HalfX + half + 10);
    const int16_t y2 = static_cast<int16_t>(State.HalfY + spacing + 5);

    SavedArea area = SaveArea(x1, y1, x2, y2);
    HidePointer();
    DrawOutlinedBar(x1, y1, x2, y2);
    DrawCentredLine(t, 0, State.HalfY, State.HalfX);
    SetTextJustify(LeftText, TopText);

    State.Bookmark = p;

    RestoreArea(area);
    SetMenuColours();

    const int16_t c = TwoColourScreen() ? 0 : 11;
    const int16_t style = State.MaxY > 200 ? 5 : 13;
    DrawCaptionBox(GetMessage(25) + PageLabelNumber(State.CurrentPage), 0, 0, 80, State.PanelLight,
                   State.PanelDark, c, style, 0, 0);
    DrawCaptionBox(marking ? "*" : " ", static_cast<int16_t>(State.FollowX - 1), 0, 0, State.PanelLight,
                   State.PanelDark, c, style, 0, 0);

    SetColor(State.PageColour);
    Line(State.FollowX - 2, 0, State.FollowX - 2, State.FollowY);
    SetColor(TwoColourScreen() ? 0 : State.PanelLight);
    Line(State.FollowX - 1, 1, State.FollowX - 1, State.FollowY - 3);
    Line(State.FollowX, 2, State.FollowX, State.FollowY - 4);

    SetColor(savedColour);
    ShowPointer();
  }

  SelectTextStyle(savedStyle, 0, 0);
}

void ChooseTextStyle() {
  HidePointer();
  const int savedColour = GetColor();
  const int16_t savedStyle = State.TextStyle;
  const int16_t d = State.MaxY < 201 ? 15 : 20;

  SetFillStyle(SolidFill, State.PanelFill);
  DrawPanel(static_cast<int16_t>(State.HalfX - 310), static_cast<int16_t>(State.HalfY - 80),
            static_cast<int16_t>(State.HalfX + 310), static_cast<int16_t>(State.HalfY + 6 * d), State.PanelLight,
            State.PanelDark, PanelEngraved);

  SetColor(TwoColourScreen() ? 0 : 15);
  DrawCaptionBox(GetMessage(66), static_cast<int16_t>(State.HalfX - 310), static_cast<int16_t>(State.HalfY - 81),
                 static_cast<int16_t>(State.HalfX + 310), State.PanelLight, State.PanelDark,
                 static_cast<int16_t>(GetColor()), 0, 0, 2);

  SelectTextStyle(2, 0, 0);
  NextItemSlot = 1;
  State.WorkString = GetMessage(84);
  if (State.WorkString.size() > 80) State.WorkString.resize(80);
  // Each sample line is one item of the list; a sample without the item
  // codes is given them, or the chooser could not be used.
  if (State.WorkString.find(static_cast<char>(14)) == std::string::npos)
    State.WorkString = std::string(1, static_cast<char>(14)) + State.WorkString + static_cast<char>(17);
  const std::string sample = State.WorkString;
  const int16_t x = static_cast<int16_t>(State.HalfX - MeasureText(sample) / 2);
  for (int16_t i = 0; i <= 7; i++) {
    DrawTextLine(x, static_cast<int16_t>(State.HalfY + (i - 3) * d), sample, ChooserStyles[i], 0, 0);
    SetColor(TwoColourScreen() ? 0 : 15);
  }

  // The style in use, or the first item when it is none of the eight.
  int16_t f = 1;
  for (int16_t k = 0; k < 8; k++)
    if (ChooserStyles[k] == savedStyle) {
      f = static_cast<int16_t>(k + 1);
      break;
    }
  SelectItem(f, StyleChooserList);
  for (int16_t k = 1; k <= State.ItemCount && k <= MaxItems; k++)
    ItemTable.Target[k] = static_cast<int16_t>(LastPage + k);

  State.BarDrawnSet = 0;
  SelectTextStyle(savedStyle, 0, 0);
  SetColor(savedColour);
  ShowPointer();
}

void ShowExplanation(int16_t i) {
  // The entry's lines: each 208 after the section strings marker starts an
  // entry at the count of line ends so far; the 209 closes the last one.
  const uint8_t key = (PackedMode == 1 && LoadedSection >= 0 && LoadedSection <= 50) ? SectionKeys[LoadedSection]
                                                                                     : 0;
  const uint32_t limit = std::min<uint32_t>({32767u, SectionLength, SectionBufferSize});
  std::vector<int16_t> starts(1, 0);  // starts[1..]
  uint32_t pos = 0;
  while (pos < limit && SectionByte(pos, key) != 201) pos++;
  bool closed = false;
  int16_t count = 0;
  for (; pos < limit; pos++) {
    const uint8_t b = SectionByte(pos, key);
    if (b == 13) count++;
    else if (b == 208) starts.push_back(count);
    else if (b == 209) {
      starts.push_back(static_cast<int16_t>(count - 1));
      closed = true;
      break;
    }
  }
  // An entry the section does not hold shows nothing.
  if (!closed || i < 1 || static_cast<size_t>(i) + 1 >= starts.size()) return;
  const int16_t a = starts[i];
  int16_t b = static_cast<int16_t>(starts[i + 1] - 1);
  if (b < a) return;
  // No more lines than a screen holds.
  if (b - a > 60) b = static_cast<int16_t>(a + 60);
  const int16_t g = GlobalMessageCount;

  HidePointer();
  const int16_t savedStyle = State.TextStyle;
  int16_t p = State.MaxY > 200 ? 10 : 8;
  int16_t s = 5;

  int16_t widest = 0;
  for (int16_t k = a; k <= b; k++)
    widest = std::max<int16_t>(widest, static_cast<int16_t>(GetMessage(static_cast<int16_t>(g + k)).size() * 6));
  const int16_t x1 = static_cast<int16_t>(State.HalfX - (widest / 2 + 6));
  const int16_t x2 = static_cast<int16_t>(State.HalfX + (widest / 2 + 6));

  bool smallFont = false;
  if (State.MaxY < 200 && b - a > 23) {
    SetTextStyle(SmallFont, HorizDir, UserCharSize);
    SetUserCharSize(1, 1, 19, 20);
    p = 7;
    s = 4;
    smallFont = true;
  }
  const int16_t y1 = std::max<int16_t>(static_cast<int16_t>(State.HalfY - (b - a + 2) * s), 0);
  const int16_t y2 = std::min<int16_t>(static_cast<int16_t>(State.HalfY + (b - a + 2) * s), State.MaxY);
  const int16_t lineStyle = s == 4 ? 2 : 5;

  SavedArea area = SaveArea(x1, y1, x2, y2);
  const int savedColour = GetColor();
  SetColor(0);
  SetFillStyle(SolidFill, 3);
  DrawOutlinedBar(x1, y1, x2, y2);
  SetFillStyle(SolidFill, State.PanelFill);

  const int16_t m = static_cast<int16_t>((y2 - y1 - (b - a + 2) * p) / 2);
  for (int16_t k = a; k <= b; k++) {
    std::string t = GetMessage(static_cast<int16_t>(g + k));
    if (!t.empty() && static_cast<uint8_t>(t[0]) == 208) t.erase(0, 1);
    if (lineStyle == 2)
      for (char& ch : t)
        if (static_cast<uint8_t>(ch) == 195) ch = 'T';
    DrawTextLine(static_cast<int16_t>(x1 + 10), static_cast<int16_t>(y1 + m + p * (k - a)), t, lineStyle, 0, 0);
  }
  if (smallFont) SetUserCharSize(State.UserCharMultX, 10, State.UserCharMultY, 10);
  SelectTextStyle(savedStyle, 0, 0);

  SetColor(savedColour);
  ShowPointer();
  // Until the buttons are up, then until a key or a click. Buttons already
  // up are not polled for: the poll would take the click that is meant to
  // close the box.
  while (MouseButtonHeld()) {
    if (KeyWaiting()) break;
    PollMouse();
    if (State.MouseButtons == 0 || HostQuitRequested()) break;
  }
  State.MouseButtons = 0;
  for (;;) {
    PollMouse();
    if (State.MouseButtons != 0 || KeyWaiting() || HostQuitRequested()) break;
  }
  DiscardKeys();

  HidePointer();
  RestoreArea(area);
  ShowPointer();
}
