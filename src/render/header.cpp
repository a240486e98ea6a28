// The page header: the book's name at the right, the page number or the
// special page's name at the left, the bookmark mark and the title between.
#include "render/header.h"

#include <cstdint>

#include "core/program_state.h"
#include "content/catalogue.h"
#include "content/messages.h"
#include "platform/graph.h"
#include "draw/palettes.h"
#include "draw/text.h"
#include "ui/button_bar.h"
#include "ui/widgets.h"

namespace {

int16_t CaptionColour() { return State.MaxColor == 1 ? 0 : 11; }
int16_t CaptionStyle() { return State.MaxY > 200 ? 5 : 13; }

// By value: the caption may be the WorkString, which drawing may reuse.
void Caption(const std::string text, int x, int right) {
  DrawCaptionBox(text, static_cast<int16_t>(x), 0, static_cast<int16_t>(right), State.PanelLight, State.PanelDark,
                 CaptionColour(), CaptionStyle(), 0, 0);
}

// The title in a field of 60 characters, centred with blanks (WorkString).
void CentreTitle(const std::string& title) {
  int n = 60 - static_cast<int>(title.size());
  std::string& ws = State.WorkString;
  ws.assign(n > 0 ? n : 0, ' ');
  int p = n / 2;
  if (p < 1) p = 1;
  if (static_cast<size_t>(p - 1) > ws.size()) p = static_cast<int>(ws.size()) + 1;
  ws.insert(static_cast<size_t>(p - 1), title);
  if (ws.size() > 80) ws.resize(80);
}

}  // namespace

void DrawPageHeader(const std::string& title) {
  SetMenuColours();
  if (State.MaxColor != 1) {
    if (State.GraphDriver == VGA) ApplyColourScheme();
    SetPromptShade();
  }
  Caption(GetMessage(1), State.MaxX - 80, State.MaxX + 1);
  const int16_t page = State.CurrentPage;
  if (page == HelpPageNumber) {
    Caption(GetMessage(26), 0, 80);
    Caption(GetMessage(20), State.FollowX - 1, State.MaxX - 80);
  } else if (page == OpeningPageNumber || page == ContentsPageNumber) {
    Caption(GetMessage(24), 0, 80);
    CentreTitle(GetMessage(31));
    Caption(State.WorkString, State.FollowX - 1, State.MaxX - 80);
    DrawButtonBar(1);  // drawn again only when missing or showing set 2
  } else if (page >= 1 && page <= static_cast<int>(LastPage)) {
    Caption(GetMessage(25) + std::to_string(page), 0, 80);
    if (State.Bookmark == page) Caption("*", State.FollowX - 1, 0);
    CentreTitle(title);
    Caption(State.WorkString, State.FollowX - 1, State.MaxX - 80);
    DrawButtonBar(1);  // drawn again only when missing or showing set 2
  }
  SetColor(State.InkColour);
  SetupTextMetrics();
  State.PageTextTop = static_cast<int16_t>((State.MaxY - 20 * State.TextLineSpacing) / 2);
}
