#include "ui/button_bar.h"

#include <algorithm>

#include "core/program_state.h"
#include "content/messages.h"
#include "platform/graph.h"
#include "draw/items.h"
#include "ui/pointer.h"
#include "ui/widgets.h"

void DrawButtonBar(int16_t set) {
  const int16_t f = set == 2 ? SecondSetMessage : FirstSetMessage;
  if (State.BarDrawnSet == f) return;

  const uint16_t wasVisible = State.CursorVisible;
  HidePointer();

  const bool twoColour = State.MaxColor == 1;
  int16_t yo = twoColour ? 0 : 1;
  int16_t s = 5;
  if (State.MaxY < 200) {
    s = 13;
    yo = static_cast<int16_t>(yo + 5);
  }
  const int16_t n = f == FirstSetMessage ? 12 : 7;
  const int16_t c = twoColour ? 0 : 11;
  const int16_t bottom = static_cast<int16_t>(State.MaxY + yo);
  SetFillStyle(SolidFill, State.PanelFill);

  std::string label;
  if (State.MaxX >= 640) label = f == FirstSetMessage ? "   +   " : "  -  ";
  else label = f == FirstSetMessage ? "+" : "-";
  State.ButtonLeft[1] = 0;
  DrawCaptionBox(label, 0, bottom, 0, State.PanelLight, State.PanelDark, c, s, 0, 2);
  State.ButtonLeft[2] = State.FollowX;

  for (int16_t i = 0; i <= n; i++) {
    const std::string caption = GetMessage(static_cast<int16_t>(f + i));
    const int16_t x = static_cast<int16_t>(State.FollowX - 1);
    if (i == n) {
      DrawCaptionBox(caption, x, bottom, static_cast<int16_t>(State.MaxX + yo), State.PanelLight, State.PanelDark,
                     c, s, 0, 2);
    } else if (i == 4 && f == FirstSetMessage && State.ZoomMode) {
      DrawCaptionBox(caption, x, bottom, 0, State.PanelDark, 11, c, s, 0, 2);
    } else {
      DrawCaptionBox(caption, x, bottom, 0, State.PanelLight, State.PanelDark, c, s, 0, 2);
    }
    State.ButtonLeft[i + 3] = State.FollowX;
  }
  for (int k = n + 3; k <= 16; k++) State.ButtonLeft[k] = State.MaxX;

  if (wasVisible == 1) ShowPointer();
  State.BarDrawnSet = f;
}

int16_t ButtonAt() {
  for (int k = 1; k <= 15; k++)
    if (State.ButtonLeft[k] < State.MouseX && State.MouseX < State.ButtonLeft[k + 1])
      return static_cast<int16_t>(k - 1);
  return NoButton;
}

// The rows below an item's top on which a click chooses it: one text line
// for a list drawn at the text's line pitch; the item's own bar (one row of
// the list) for the book index menu, whose rows are closer than a text line,
// and for the enlarged view, whose rows are taller. These lists and the
// labels of the explanation diagram, placed closer than a text line, end an
// item's rows where the next item of its column begins.
int16_t ItemRows(int16_t i, int16_t count) {
  const bool ownRows = State.ListKind == MessageMenuList || (State.ZoomMode && State.PageZoomable);
  int rows = ownRows ? std::max(0, ItemTable.Bottom[i] - ItemTable.Top[i]) : State.TextLineSpacing;
  if ((ownRows || State.ListKind == ExplanationList) && i < count) {
    const int pitch = ItemTable.Top[i + 1] - ItemTable.Top[i];
    if (pitch > 0 && pitch <= rows) rows = pitch - 1;
  }
  return static_cast<int16_t>(rows);
}

bool ItemAt(int16_t mode, int16_t& item) {
  int16_t count = State.ItemCount;
  if (count > MaxItems) count = MaxItems;
  int16_t i = 1;
  item = i;
  // No list on the screen: nothing to hit.
  if (count < 1) return false;
  const int mouseX = State.MouseX, mouseY = State.MouseY;
  auto rowsDown = [&] {
    while (ItemTable.Top[i] < mouseY - ItemRows(i, count) && i < count) i++;
  };
  auto columnsAcross = [&] {
    while (mouseX > ItemTable.Right[i] && i < count) i++;
  };
  if (mode == 1) {
    columnsAcross();
    rowsDown();
  } else {
    rowsDown();
    columnsAcross();
  }
  item = i;
  return ItemTable.Left[i] - 20 < mouseX && mouseX < ItemTable.Right[i] + 20 && ItemTable.Top[i] <= mouseY &&
         mouseY <= ItemTable.Top[i] + ItemRows(i, count);
}
