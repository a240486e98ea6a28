#include "ui/widgets.h"

#include "core/program_state.h"
#include "core/types.h"
#include "content/messages.h"
#include "platform/graph.h"
#include "draw/line.h"
#include "draw/palettes.h"
#include "draw/text.h"
#include "draw/items.h"
#include "ui/keys.h"
#include "ui/pointer.h"

namespace {

bool TwoColourScreen() { return State.MaxColor == 1; }

}  // namespace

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
