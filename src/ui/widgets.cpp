#include "ui/widgets.h"

#include "core/program_state.h"
#include "core/types.h"
#include "content/messages.h"
#include "platform/graph.h"
#include "render/line.h"
#include "render/palettes.h"
#include "render/text.h"
#include "ui/items.h"
#include "ui/keys.h"
#include "ui/pointer.h"

namespace {

bool TwoColourScreen() { return State.MaxColor == 1; }

}  // namespace

void DrawPanel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t light, int16_t dark,
               uint8_t kind) {
  const bool colour = !TwoColourScreen();
  const bool deep = (kind & PanelDeepBevel) != 0;
  const bool engraved = (kind & PanelEngraved) != 0;
  const bool outlined = (kind & PanelOutlined) != 0;

  Bar(x1 + 2, y1 + 2, x2 - 2, y2 - 2);

  SetColor(colour ? light : 0);
  Line(x1, y1, x1, y2);
  Line(x1 + 1, y1 + 1, x1 + 1, y2 - 1);
  Line(x1, y1, x2, y1);
  Line(x1 + 1, y1 + 1, x2 - 1, y1 + 1);
  if (deep && colour) {
    Line(x1 + 2, y1 + 2, x1 + 2, y2 - 2);
    Line(x1 + 3, y1 + 3, x1 + 3, y2 - 3);
    Line(x1 + 2, y1 + 2, x2 - 2, y1 + 2);
    Line(x1 + 3, y1 + 3, x2 - 3, y1 + 3);
  }
  // The light half of the engraved line goes by the screen height alone.
  if (engraved && State.MaxY > 200) Rectangle(x1 + 10, y1 + 10, x2 - 10, y2 - 10);

  SetColor(colour ? dark : 0);
  Line(x2, y1, x2, y2);
  Line(x2 - 1, y1 + 1, x2 - 1, y2 - 1);
  Line(x1, y2, x2, y2);
  Line(x1 + 1, y2 - 1, x2 - 1, y2 - 1);
  if (deep && colour) {
    Line(x2 - 2, y1 + 2, x2 - 2, y2 - 2);
    Line(x2 - 3, y1 + 3, x2 - 3, y2 - 3);
    Line(x1 + 2, y2 - 2, x2 - 2, y2 - 2);
    Line(x1 + 3, y2 - 3, x2 - 3, y2 - 3);
  }
  if (engraved && colour) Rectangle(x1 + 9, y1 + 9, x2 - 11, y2 - 11);

  SetColor(0);
  if (outlined && colour) Rectangle(x1 - 1, y1 - 1, x2 + 1, y2 + 1);
  if (!colour) {
    SetColor(1);
    Rectangle(x1, y1, x2 + 1, y2 + 1);
  }
}

void DrawCaptionBox(const std::string& text, int16_t x, int16_t y, int16_t right, int16_t light,
                    int16_t dark, int16_t textColour, int16_t style, int16_t hAnchor,
                    int16_t vAnchor) {
  FillSettingsType savedFill;
  GetFillSettings(savedFill);
  const int16_t savedStyle = State.TextStyle;
  const int savedColour = GetColor();
  SelectTextStyle(style, 0, 0);

  int16_t h;
  switch (style) {
    case 0: case 3: case 5: case 6: case 10: h = 8; break;
    case 7: case 8: case 9: case 12: h = 14; break;
    case 11: h = 12; break;
    case 13: h = 6; break;
    default: h = static_cast<int16_t>(TextHeight("T")); break;
  }

  SetTextJustify(LeftText, CenterText);
  const std::string caption = " " + text + " ";
  const int16_t w = static_cast<int16_t>(MeasureText(caption));

  int16_t left, rightEdge;
  switch (hAnchor) {
    case 0: left = x; rightEdge = right != 0 ? right : static_cast<int16_t>(x + w); break;
    case 1: left = static_cast<int16_t>(x - w / 2); rightEdge = static_cast<int16_t>(x + w / 2); break;
    default: left = static_cast<int16_t>(x - w); rightEdge = x; break;
  }
  int16_t top, bottom;
  switch (vAnchor) {
    case 0: top = y; bottom = static_cast<int16_t>(y + h + 8); break;
    case 1: top = static_cast<int16_t>(y - h / 2 - 4); bottom = static_cast<int16_t>(y + h / 2 + 4); break;
    default: top = static_cast<int16_t>(y - h - 8); bottom = y; break;
  }
  if (style == 5 || style == 13) rightEdge--;
  if (style == 5) bottom--;

  // Beside or below the box; a centred box leaves its far edge.
  if (hAnchor == 2) State.FollowX = static_cast<int16_t>(left - 1);
  else State.FollowX = static_cast<int16_t>(rightEdge + 2);
  if (vAnchor == 2) State.FollowY = static_cast<int16_t>(top - 1);
  else State.FollowY = static_cast<int16_t>(bottom + 2);
  if (style == 13) State.FollowY = static_cast<int16_t>(top + 12);

  int16_t g;
  switch (style) {
    case 0: case 3: case 6: case 10: g = 6; break;
    case 2: case 7: case 8: case 9: case 12: g = 8; break;
    case 11: g = 7; break;
    default: g = 5; break;
  }

  const bool upper = top < State.HalfY;
  if (style == 13) {
    if (upper) DrawPanel(left, static_cast<int16_t>(top - 1), rightEdge, static_cast<int16_t>(bottom - 5), light, dark, 0);
    else DrawPanel(left, static_cast<int16_t>(top + 1), rightEdge, static_cast<int16_t>(bottom - 2), light, dark, 0);
  } else {
    DrawPanel(left, top, rightEdge, bottom, light, dark, 0);
  }

  SetColor(TwoColourScreen() ? (savedFill.Color + 1) % 2 : textColour);
  const int16_t centre = static_cast<int16_t>((rightEdge - left) / 2 + left + 1);
  if (style == 13) {
    DrawCentredLine(caption, 0, static_cast<int16_t>(upper ? top + 2 : top + 4), centre);
    if (upper) {
      SetColor(State.PageColour);
      Line(0, top + 9, State.MaxX, top + 9);
    }
  } else {
    DrawCentredLine(caption, 0, static_cast<int16_t>(top + g), centre);
  }

  SelectTextStyle(savedStyle, 0, 0);
  SetTextJustify(LeftText, TopText);
  SetColor(savedColour);
  // The caption's codes may have changed the fill; a user pattern cannot be
  // read back and is left alone.
  FillSettingsType fill;
  GetFillSettings(fill);
  if ((fill.Pattern != savedFill.Pattern || fill.Color != savedFill.Color) && savedFill.Pattern != UserFill)
    SetFillStyle(savedFill.Pattern, savedFill.Color);
}

uint8_t ShowPrompt(const std::string& text) {
  // The bar is drawn with the pointer out of the way, as every drawing is.
  const uint16_t wasVisible = State.CursorVisible;
  if (wasVisible == 1) HidePointer();
  SetFillStyle(SolidFill, State.PanelFill);
  SetPromptShade();
  DrawCaptionBox(text, 0, 0, State.MaxX, State.PanelLight, State.PanelDark, State.MaxColor, 0, 0, 0);
  if (wasVisible == 1) ShowPointer();
  return WaitKey();
}

bool AskYesNo(const std::string& text) {
  uint8_t c = ShowPrompt(text);
  return c == 'S' || c == 's';
}

void ShowMessageMenu(int16_t first, int16_t last) {
  const int16_t ih = State.MaxY > 200 ? 10 : 8;
  State.ListKind = MessageMenuList;
  NextItemSlot = 1;
  SetMenuColours();
  const int menuColour = GetColor();
  const int16_t savedStyle = State.TextStyle;
  SelectTextStyle(0, 0, 0);

  uint16_t widest = 0;
  for (int16_t i = first; i <= last; i++) {
    uint16_t w = MeasureText(GetMessage(i));
    if (w > widest) widest = w;
  }
  const int16_t cw = static_cast<int16_t>(widest / 8);
  const int16_t bw = static_cast<int16_t>(widest + 16);
  const int16_t left = static_cast<int16_t>(State.MaxX - bw - 10);
  const int16_t lines = last >= first ? static_cast<int16_t>(last - first + 2) : 1;
  DrawPanel(left, State.PageTextTop, static_cast<int16_t>(left + bw),
            static_cast<int16_t>(State.PageTextTop + lines * ih), State.PanelLight, State.PanelDark, 0);

  // Each entry's highlight bar is as high as the menu's own rows.
  const int16_t savedRow = ItemRowHeight;
  ItemRowHeight = ih;
  for (int16_t i = first; i <= last; i++) {
    SetColor(menuColour);
    std::string line = GetMessage(i);
    int pad = cw - static_cast<int>(line.size()) + 1;
    if (pad > 0) line.append(static_cast<size_t>(pad), ' ');
    if (line.size() > 80) line.resize(80);
    line.push_back(static_cast<char>(17));
    DrawCentredLine(line, 0, static_cast<int16_t>(State.PageTextTop + (i - first) * ih),
                    static_cast<int16_t>(bw / 2 + left));
  }
  ItemRowHeight = savedRow;

  SelectTextStyle(savedStyle, 0, 0);
  SelectItem(State.LastChosenItem[MessageMenuList], MessageMenuList);
}

void SelectItem(int16_t item, int16_t kind) {
  State.ListKind = kind;
  NextItemSlot--;
  if (NextItemSlot < 0) NextItemSlot = 0;
  if (NextItemSlot > MaxItems) NextItemSlot = MaxItems;
  State.ItemCount = NextItemSlot;
  State.CurrentItem = (item >= 1 && item <= State.ItemCount) ? item : 1;
  SetColor(15);
  HidePointer();
  SetWriteMode(XORPut);
  ToggleItemHighlight();
  SetWriteMode(CopyPut);
  ShowPointer();
}

void ToggleItemHighlight() {
  const int16_t i = State.CurrentItem;
  // No list on the screen, or a stale item number: nothing to invert.
  if (i < 1 || i > State.ItemCount || i > MaxItems) return;
  const int savedColour = GetColor();
  // Colour 8 does not exist on a two-colour screen; there the bar inverts.
  SetColor(TwoColourScreen() ? 1 : 8);
  for (int y = ItemTable.Top[i]; y <= ItemTable.Bottom[i]; y++)
    Line(ItemTable.Left[i] - 3, y, ItemTable.Right[i] + 2, y);
  SetColor(savedColour);
}

void SetMenuColours() {
  if (TwoColourScreen()) {
    SetColor(0);
    SetFillStyle(SolidFill, 1);
  } else {
    SetColor(11);
    SetFillStyle(SolidFill, State.PanelFill);
  }
}

void DrawWaitIcon(int16_t x, int16_t y) {
  const int savedColour = GetColor();
  SetColor(State.MaxColor);
  SetWriteMode(XORPut);
  SetLineStyle(SolidLn, 0, NormWidth);
  Rectangle(x, y, x + 16, y + 16);
  Line(x + 4, y + 8, x + 8, y + 8);
  Line(x + 8, y + 3, x + 8, y + 8);
  SetWriteMode(CopyPut);
  SetColor(savedColour);
}

void DrawOutlinedBar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  Bar(x1, y1, x2, y2);
  Rectangle(x1, y1, x2, y2);
}

int16_t ScaleY(int16_t y) { return static_cast<int16_t>(RoundHalfAway(y * State.ScaleFactorY)); }
