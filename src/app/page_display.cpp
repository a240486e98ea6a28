// Page display: the record that governs a page, the cleared page area,
// palette and text style, the header, the page's music and its text.
#include "app/page_display.h"

#include <cstdio>

#include "core/program_state.h"
#include "app/startup.h"
#include "content/catalogue.h"
#include "content/sections.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "render/page_setup.h"
#include "draw/palettes.h"
#include "draw/text.h"
#include "sound/music.h"
#include "ui/keys.h"
#include "ui/pointer.h"
#include "ui/widgets.h"

void ShowPage(int16_t page) {
  // No list is on the screen until the page's text draws one: the counts of
  // the list shown before (its items, the highlighted one) go with it.
  State.ListKind = NoList;
  State.ItemCount = 0;
  State.CurrentItem = 0;
  int16_t record = PageRecordOf(page);
  if (page == ContentsPageNumber) State.ListKind = PageZeroList;
  DisplayPage(record);
}

namespace {

// The reader's additions to a page: the back button of the page the history
// returns from, and the page's music.
void BackButtonAndMusic() {
  if (State.CurrentPage == ReturnPageNumber && State.HistoryCount > 1)
    DrawCaptionBox(std::string(1, static_cast<char>(216)), State.MaxX,
                   static_cast<int16_t>(State.MaxY - State.LineHeight - 1), 0, 11, 6, 11, 0, 2, 2);
  PageMusic(State.CurrentPage);
}

}  // namespace

void DisplayPage(int16_t record) {
  HidePointer();
  DrawPageOfRecord(record, PageSetupSteps{ClearPage, BackButtonAndMusic});
  // With --trace: the page whose bytes were drawn and the section held, so
  // that a scripted run can check them against the page the state says.
  if (State.TracePages)
    std::fprintf(stderr, "drawn %d section %d of %d\n", State.CurrentPage, LoadedSection,
                 SectionOfPage(State.CurrentPage));
  ShowPointer();
}

void ShowHelpPage() {
  const int16_t savedStyle = State.TextStyle;
  SelectTextStyle(2, 0, 0);
  DiscardKeys();
  const int16_t savedPage = State.CurrentPage;
  State.CurrentPage = HelpPageNumber;
  DisplayPage(0);
  // The button that opened the page (a click on the bar) is let go first;
  // only a new key or a new press closes it.
  while (MouseButtonHeld()) {
    if (KeyWaiting() || HostQuitRequested()) break;
    PollMouse();
    if (State.MouseButtons == 0) break;
  }
  State.MouseButtons = 0;
  for (;;) {
    PollMouse();
    if (KeyWaiting() || State.MouseButtons != 0 || HostQuitRequested()) break;
  }
  State.CurrentPage = savedPage;
  SelectTextStyle(savedStyle, 0, 0);
}

void ClearPage(int16_t colour) {
  if (State.GraphDriver == VGA && GetGraphMode() != State.GraphMode) {
    SetUpGraphicsMode(State.GraphMode);
    State.BarDrawnSet = 0;
    if (State.MousePresent) PlacePointer();
  }
  if (!State.GraphicsReady) {
    SetUpGraphicsMode(State.GraphMode);
    if (State.MousePresent) SetUpMouse();
  }
  ClearPageArea(colour);
  State.GraphicsReady = true;
  SetTextJustify(LeftText, TopText);
}
