// The main loop and the command dispatch: page order, lists, history, tour,
// bookmark, the enlarged view, the button bar and the idle time-out.
#include "app/main_loop.h"

#include <cstdio>

#include "app/dialogs.h"
#include "app/intro.h"
#include "notes/notes.h"
#include "search_print/search_print.h"
#include "ui/settings.h"
#include "app/page_display.h"
#include "core/program_state.h"
#include "app/startup.h"
#include "content/catalogue.h"
#include "content/messages.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "draw/text.h"
#include "sound/music.h"
#include "draw/items.h"
#include "ui/keys.h"
#include "ui/button_bar.h"
#include "ui/pointer.h"
#include "ui/widgets.h"

namespace {

int LastPageValue() { return static_cast<int>(LastPage); }

// The page is drawn; with --trace its number and the view it was drawn in
// go to standard error.
void ShowPageTraced(int16_t page) {
  ShowPage(page);
  if (State.TracePages)
    std::fprintf(stderr, "page %d zoom %d %d %d list %d items %d\n", page, State.ZoomMode ? 1 : 0,
                 State.ZoomColumn, State.ZoomLine, State.ListKind, State.ItemCount);
}

// Seconds since midnight in hundredths.
int32_t TimeOfDay() {
  int h = 0, m = 0, s = 0, hs = 0;
  GetTime(h, m, s, hs);
  return ((h * 60 + m) * 60 + s) * 100 + hs;
}

void WaitForRelease() {
  WaitMouseRelease();
  if (!State.MousePresent) State.MouseButtons = 0;
}

// The end of a command cycle: until a key is waiting or no button is down. A button
// that is already up ends the wait at once, before the keyboard or the
// mouse is polled: in a scripted run either poll would take the next step.
void WaitKeyOrRelease() {
  if (!State.MousePresent) State.MouseButtons = 0;
  while (MouseButtonHeld()) {
    if (KeyWaiting()) break;
    PollMouse();
    if (State.MouseButtons == 0 || HostQuitRequested()) break;
  }
}

// The command of button b of the bar (set 1 or 2) for the buttons held.
int ButtonCommand(int set, int b, int buttons) {
  int held = buttons & 3;
  if (set == 2 && State.MouseX > State.MaxX - 15) {
    if (held == 1) return CommandBack;
    if (held == 2) return CommandForward;
    return NoCommand;
  }
  if (set == 1) {
    static const int commands[] = {'+', 27, 'A', 'T', 'F', 'Z', CommandPrint, 'D', 'S', 'V', 'P', 'I', ' '};
    if (b == 0) {
      DrawButtonBar(2);
      return '+';
    }
    if (b >= 1 && b <= 12) return commands[b];
    if (b == 13) return held == 1 ? CommandBack : held == 2 ? CommandForward : NoCommand;
    return NoCommand;
  }
  static const int commands2[] = {
      '-', 'B', 'U', CommandFirstPage, CommandLastPage, CommandNewSearch, CommandContinueSearch, 'C'};
  if (b == 0) {
    DrawButtonBar(1);
    return '-';
  }
  if (b >= 1 && b <= 7) return commands2[b];
  return NoCommand;
}

}  // namespace

void ApplyMouseRules(int& pending, bool& secondSet, int16_t startPage) {
  const int x = State.MouseX, y = State.MouseY;
  if (y > State.MaxY - State.LineHeight) {
    int b = ButtonAt();
    pending = b < 0 ? NoCommand : ButtonCommand(secondSet ? 2 : 1, b, State.MouseButtons);
    if (b < 0 && secondSet && x > State.MaxX - 15) pending = ButtonCommand(2, b, State.MouseButtons);
    if (pending == '+') {
      pending = NoCommand;
      secondSet = true;
    } else if (pending == '-') {
      pending = NoCommand;
      secondSet = false;
      WaitForRelease();
    }
    return;
  }
  if (y > State.MaxY - 2 * State.LineHeight && y < State.MaxY - State.LineHeight && x > State.MaxX - 20 &&
      State.HistoryCount > 1 && State.CurrentPage == ReturnPageNumber) {
    WaitForRelease();
    PopHistory();
    ShowPageTraced(State.CurrentPage);
    return;
  }
  if (y < State.MaxY - State.LineHeight) {
    if (IsPageList(State.ListKind)) {
      int16_t item = 0;
      bool hit = ItemAt(0, item);
      if (hit && item >= 1 && item <= State.ItemCount) {
        MoveItemTo(item);
        if (State.ListKind == SteppedList) State.LastChosenItem[SteppedList] = item;
        int16_t kind = State.ListKind;
        ActivateItem(item);
        if (State.CurrentPage != startPage && kind > SteppedList && kind <= StyleChooserList)
          State.LastChosenItem[kind] = item;
      }
      ShowPageTraced(State.CurrentPage);
    } else if (State.ListKind == ExplanationList) {
      int16_t item = 0;
      if (ItemAt(1, item) && item >= 1 && item <= State.ItemCount) {
        MoveItemTo(item);
        ShowExplanation(item);
      }
    }
  }
}

namespace {

// The XOR frame round a highlight move: returns the colour to restore.
int BeginHighlightMove() {
  HidePointer();
  SetWriteMode(XORPut);
  int colour = GetColor();
  if (State.MaxColor == 1 && State.ListKind > SteppedList) SetColor(1);
  return colour;
}

void EndHighlightMove(int colour) {
  SetWriteMode(CopyPut);
  SetColor(colour);
  ShowPointer();
}

bool Backspace(bool fromKeyboard) {
  bool redraw = false;
  if (State.ZoomMode) {
    redraw = ZoomBack();
  } else if (State.CurrentPage > 1 || State.CurrentPage == ContentsPageNumber) {
    // The back button on a page beyond the last (page 1000) steps back
    // along the history too, never to a page the book does not have.
    if (State.CurrentPage == ReturnPageNumber && (fromKeyboard || State.CurrentPage - 1 > LastPageValue()))
      PopHistory();
    else State.CurrentPage--;
    redraw = true;
  }
  if (!fromKeyboard) WaitForRelease();
  return redraw;
}

bool Enter() {
  if (State.CurrentPage < LastPageValue() && NoItemList(State.ListKind)) {
    State.CurrentPage++;
    ResetZoomPosition();
    return true;
  }
  if (IsPageList(State.ListKind)) {
    State.LastChosenItem[State.ListKind] = State.CurrentItem;
    ActivateItem(State.CurrentItem);
    ResetZoomPosition();
    return true;
  }
  if (State.ListKind == ExplanationList) ShowExplanation(State.CurrentItem);
  return false;
}

bool ViewEnlarged() { return State.ZoomMode && State.PageZoomable; }

bool LeftRight(uint8_t code) {
  if (State.ListKind == SteppedList) {
    if (code == ScanRight) MoveItemNext();
    else MoveItemPrevious();
    return false;
  }
  if (State.ListKind == ExplanationList) {
    MoveItemAcross(code);
    return false;
  }
  if (State.CurrentPage > 1 && ViewEnlarged()) {
    if (code == ScanRight) {
      if (State.ZoomColumn == 1) {
        State.ZoomColumn = 2;
        return true;
      }
      if (State.ZoomLine == 11 && State.CurrentPage < LastPageValue()) {
        State.CurrentPage++;
        ResetZoomPosition();
        return true;
      }
    } else {
      if (State.ZoomColumn == 2) {
        State.ZoomColumn = 1;
        return true;
      }
      if (State.ZoomLine == 1) {
        State.CurrentPage--;
        State.ZoomColumn = 2;
        State.ZoomLine = 11;
        return true;
      }
    }
  }
  return false;
}

void ChangeColours() {
  if (State.MaxColor == 1) {
    State.PageColour = static_cast<int16_t>((State.PageColour + 1) % 2);
    State.InkColour = static_cast<int16_t>((State.InkColour + 1) % 2);
  } else if (State.GraphDriver == VGA) {
    ColourDialog();
  } else if (State.PageColour == 7) {
    State.PageColour = 8;
    State.InkColour = 11;
  } else {
    State.PageColour = 7;
    State.InkColour = 0;
  }
}

}  // namespace

bool IsPageList(int16_t kind) {
  return (kind >= SteppedList && kind < ExplanationList) || (kind > ExplanationList && kind <= StyleChooserList);
}

bool NoItemList(int16_t kind) { return kind == NoList || kind > StyleChooserList; }

void ResetZoomPosition() {
  State.ZoomColumn = 1;
  State.ZoomLine = 1;
}

void PushHistory() {
  int16_t n = State.HistoryCount;
  if (n < 1) n = 1;
  if (n > 64) n = 64;
  State.PageHistory[n] = State.CurrentPage;
  State.HistoryCount = n < 64 ? static_cast<int16_t>(n + 1) : n;
}

void PopHistory() {
  if (State.HistoryCount > 1) {
    if (State.HistoryCount > 64) State.HistoryCount = 64;
    State.HistoryCount--;
    State.CurrentPage = State.PageHistory[State.HistoryCount];
  }
}

void ActivateItem(int16_t item) {
  if (item < 1 || item > MaxItems) return;
  int t = ItemTable.Target[item];
  if (t <= LastPageValue()) {
    if (State.ListKind == HistoryList || (State.ListKind >= FirstHistoryList && State.ListKind <= LastHistoryList))
      PushHistory();
    State.CurrentPage = static_cast<int16_t>(t);
  } else {
    SelectTextStyle(ChooserStyleOf(static_cast<int16_t>(t - LastPageValue())), 0, 0);
  }
}

void MoveItemNext() {
  if (State.ItemCount < 1) return;
  int colour = BeginHighlightMove();
  ToggleItemHighlight();
  State.CurrentItem = State.CurrentItem >= State.ItemCount ? 1 : static_cast<int16_t>(State.CurrentItem + 1);
  ToggleItemHighlight();
  EndHighlightMove(colour);
}

void MoveItemPrevious() {
  if (State.ItemCount < 1) return;
  int colour = BeginHighlightMove();
  ToggleItemHighlight();
  State.CurrentItem = State.CurrentItem <= 1 ? State.ItemCount : static_cast<int16_t>(State.CurrentItem - 1);
  ToggleItemHighlight();
  EndHighlightMove(colour);
}

void MoveItemAcross(uint8_t key) {
  HidePointer();
  SetWriteMode(XORPut);
  ToggleItemHighlight();
  int16_t& i = State.CurrentItem;
  const int16_t was = i;
  if (i < 20) i = static_cast<int16_t>(i + 20);
  else if (i == 20 && key == ScanRight) i = 39;
  else if (i == 39 && key == ScanLeft) i = 20;
  else if (i > 20) i = static_cast<int16_t>(i - 20);
  // A right column shorter than the left one: the highlight stays where it
  // was rather than move to an item that is not on the screen.
  if (i > State.ItemCount) i = was;
  ToggleItemHighlight();
  SetWriteMode(CopyPut);
  ShowPointer();
}

void MoveItemTo(int16_t item) {
  if (item < 1 || item > State.ItemCount) return;
  int colour = BeginHighlightMove();
  ToggleItemHighlight();
  for (int n = 0; State.CurrentItem != item && n <= MaxItems; n++)
    State.CurrentItem = State.CurrentItem >= State.ItemCount ? 1 : static_cast<int16_t>(State.CurrentItem + 1);
  State.CurrentItem = item;
  ToggleItemHighlight();
  EndHighlightMove(colour);
}

bool ZoomBack() {
  const bool inList = IsPageList(State.ListKind);
  if (State.CurrentPage <= 1 && !inList) return false;
  if (State.ZoomMode && !inList && State.CurrentPage > 1 && State.PageZoomable) {
    if (State.ZoomLine == 11) {
      State.ZoomLine = 1;
    } else if (State.ZoomColumn == 2) {
      State.ZoomColumn = 1;
      State.ZoomLine = 11;
    } else {
      State.CurrentPage--;
      State.ZoomColumn = 2;
      State.ZoomLine = 11;
    }
    return true;
  }
  if (NoItemList(State.ListKind)) {
    ResetZoomPosition();
    State.CurrentPage--;
    return true;
  }
  MoveItemPrevious();
  return false;
}

bool ZoomForward() {
  const bool inList = IsPageList(State.ListKind);
  if (State.CurrentPage >= LastPageValue() && State.ListKind != IndexMenuList &&
      State.ListKind != StyleChooserList)
    return false;
  if (State.ZoomMode && !inList && State.PageZoomable) {
    if (State.ZoomLine == 1) {
      State.ZoomLine = 11;
    } else if (State.ZoomColumn == 1) {
      State.ZoomLine = 1;
      State.ZoomColumn = 2;
    } else {
      if (State.CurrentPage >= LastPageValue()) return false;
      ResetZoomPosition();
      State.CurrentPage++;
    }
    return true;
  }
  if (NoItemList(State.ListKind)) {
    State.CurrentPage++;
    return true;
  }
  if ((State.ListKind == SteppedList || State.ListKind == PageZeroList) && State.PageInterrupted) {
    State.CurrentPage++;
    return true;
  }
  MoveItemNext();
  return false;
}

void LeaveThroughConsole() {
  if (SoundDeviceInUse()) StopMusic();
  uint8_t key = ConsolePrompt();
  if (key == ' ') {
    if (!State.GraphicsReady) SetUpGraphicsMode(State.GraphMode);
    PlacePointer();
    return;
  }
  SaveSettings();
  // The reader has asked to quit: the notes index is written without
  // showing its errors (the text screen is back, no prompt could be seen).
  State.QuitFlag = true;
  int16_t err = 0;
  WriteNotesIndex(State.NotesDirectory + "n" + BookCode + ".idx", err);
  Halt(0);
}

bool CarryOutSecondCode(uint8_t code, bool&) {
  switch (code) {
    case ScanShiftTab:
      // Shift+Tab acts as Left, but moves across the explanation list as itself.
      if (State.ListKind == ExplanationList) {
        MoveItemAcross(ScanShiftTab);
        return false;
      }
      return LeftRight(ScanLeft);
    case ScanF1: PrintDialog(); return true;
    case ScanF2:
      State.ZoomMode = false;
      TextSearch(false);
      return true;
    case ScanF5:
      if (State.CurrentPage <= ContentsPageNumber) return false;
      NoteEditor(static_cast<int16_t>(State.HalfX + 220), static_cast<int16_t>(State.MaxY > 200 ? 24 : 0));
      return true;
    case ScanHome:
      if (State.CurrentPage == 1) return false;
      State.CurrentPage = 1;
      ResetZoomPosition();
      return true;
    case ScanUp: return ZoomBack();
    case ScanPgUp:
      if (!(State.CurrentPage > 1 || State.CurrentPage == ContentsPageNumber)) return false;
      State.CurrentPage--;
      ResetZoomPosition();
      return true;
    case ScanLeft: return LeftRight(ScanLeft);
    case ScanRight: return LeftRight(ScanRight);
    case ScanEnd:
      if (State.CurrentPage == LastPageValue()) return false;
      State.CurrentPage = static_cast<int16_t>(LastPageValue());
      ResetZoomPosition();
      return true;
    case ScanDown: return ZoomForward();
    case ScanPgDn:
      if (State.CurrentPage >= LastPageValue()) return false;
      State.CurrentPage++;
      ResetZoomPosition();
      return true;
    case ScanShiftF2:
      State.ZoomMode = false;
      TextSearch(true);
      return true;
    default: return true;
  }
}

namespace {

// The codes only the buttons give.
bool CarryOutButtonCommand(uint8_t c) {
  switch (c) {
    case CommandNewSearch:
      State.ZoomMode = false;
      TextSearch(false);
      return true;
    case CommandContinueSearch:
      State.ZoomMode = false;
      TextSearch(true);
      return true;
    case CommandPrint: PrintDialog(); return true;
    case CommandFirstPage:
      if (State.CurrentPage == 1) return false;
      State.CurrentPage = 1;
      return true;
    case CommandLastPage:
      if (State.CurrentPage == LastPageValue()) return false;
      State.CurrentPage = static_cast<int16_t>(LastPageValue());
      return true;
    case CommandForward: {
      bool redraw = false;
      if (State.ZoomMode) {
        redraw = ZoomForward();
      } else if (State.CurrentPage < LastPageValue()) {
        State.CurrentPage++;
        redraw = true;
      }
      WaitForRelease();
      return redraw;
    }
    default: return false;
  }
}

// The letter commands (upper-cased).
bool CarryOutLetterCommand(uint8_t c, bool& secondSet) {
  switch (c) {
    case 'A':
      ShowHelpPage();
      DiscardKeys();
      return true;
    case 'B':
      if (State.Bookmark == NoBookmark) return false;
      MarkBookmark(NoBookmark);
      return State.PageInterrupted || State.CurrentPage <= ContentsPageNumber;
    case 'C':
      HidePointer();
      State.CursorShape = State.CursorShape >= 22 ? 0 : static_cast<int16_t>(State.CursorShape + 1);
      ShowPointer();
      return false;
    case 'D':
      if (TourCount < 1) return false;
      State.TourIndex++;
      ResetZoomPosition();
      if (State.TourIndex > TourCount || State.TourIndex < 1) State.TourIndex = 1;
      State.CurrentPage = TourPages[State.TourIndex];
      return true;
    case 'F': ChangeColours(); return true;
    case 'I':
      if (State.ListKind == SteppedList) return false;
      if (State.ListKind == IndexMenuList) {
        State.CurrentPage = OpeningPageNumber;
        State.LastChosenItem[IndexMenuList] = 1;
        return true;
      }
      ShowMessageMenu(IndexFirstMessage, IndexLastMessage);
      return false;
    case 'M':
      if (!State.SoundEnabled) return false;
      HidePointer();
      FadeOutMusic(1);
      ChooseSoundDevice();
      ShowPointer();
      return true;
    case 'O':
      LoadSettings("13");
      if (State.GraphDriver == VGA || State.GraphDriver == IBM8514) {
        State.PageColour = 7;
        State.InkColour = 8;
      }
      return true;
    case 'P': EnterPageNumber(c); return true;
    case 'S':
      if (State.Bookmark == State.CurrentPage) return false;
      MarkBookmark(State.CurrentPage);
      return State.PageInterrupted;
    case 'T':
      ChooseTextStyle();
      State.ListKind = StyleChooserList;
      return false;
    case 'U':
      if (State.CurrentPage != ContentsPageNumber) {
        State.CurrentPage = 0;
        ResetZoomPosition();
      }
      return true;
    case 'V':
      if (State.Bookmark == NoBookmark || State.Bookmark == State.CurrentPage) return false;
      State.CurrentPage = State.Bookmark;
      return true;
    case 'Z':
      if (State.ZoomMode) {
        State.ZoomMode = false;
      } else {
        State.ZoomMode = true;
        ResetZoomPosition();
      }
      State.BarDrawnSet = 0;
      DrawButtonBar(1);
      secondSet = false;
      return true;
    default: return false;
  }
}

// The digits, the blank, the button-set keys and the control characters.
bool CarryOutOtherCommand(uint8_t c, bool fromKeyboard, bool& secondSet) {
  switch (c) {
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9': EnterPageNumber(c); return true;
    case ' ': LeaveThroughConsole(); return true;
    case '+':
      if (!secondSet) {
        DrawButtonBar(2);
        secondSet = true;
      }
      return false;
    case '-':
      if (secondSet) {
        DrawButtonBar(1);
        secondSet = false;
      }
      return false;
    case CommandBack: return Backspace(fromKeyboard);
    case 9:
      if (State.ListKind == SteppedList) MoveItemNext();
      else if (State.ListKind == ExplanationList) MoveItemAcross(9);
      return false;
    case 13: return Enter();
    case 27:
      if (State.ListKind != IndexMenuList && State.ListKind != StyleChooserList) State.QuitFlag = true;
      return true;
    case 0: return CarryOutSecondCode(ReadKeyCode(), secondSet);
    default: return false;
  }
}

}  // namespace

bool CarryOutCommand(uint8_t c, bool fromKeyboard, bool& secondSet) {
  if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
  if (c >= CommandNewSearch && c <= CommandForward) return CarryOutButtonCommand(c);
  if (c >= 'A' && c <= 'Z') return CarryOutLetterCommand(c, secondSet);
  return CarryOutOtherCommand(c, fromKeyboard, secondSet);
}

void DispatchCommand() {
  bool secondSet = false;
  int pending = NoCommand;
  for (;;) {
    int32_t idleReference = TimeOfDay();
    if (pending == 'I') Delay(500);
    pending = NoCommand;
    const int16_t startPage = State.CurrentPage;
    // Waiting. The clock is read on every pass (instead of once every
    // ClockReadsPerSecond passes): the time-out stays exact whatever speed
    // the machine was measured at, and each idle pass sleeps a millisecond.
    // The keyboard is asked once a pass, and not at all once a button is
    // down: a scripted run types its next key only when the reader really
    // waits for it, never on top of a click.
    bool keyReady = false;
    while (State.MouseButtons == 0) {
      if (KeyWaiting()) {
        keyReady = true;
        break;
      }
      if (HostQuitRequested()) break;
      int32_t now = TimeOfDay();
      if (now < idleReference) {
        idleReference = now;
      } else if ((now - idleReference) / 100 > static_cast<int32_t>(State.IdleSeconds)) {
        State.QuitFlag = true;
        return;
      }
      PollMouse();
      if (State.MouseButtons != 0) ApplyMouseRules(pending, secondSet, startPage);
      else Delay(1);  // nothing yet: give the processor back for a moment
    }
    // A key typed while the button went down (in a window) still wins.
    if (!keyReady && KeyAlreadyTyped()) keyReady = true;
    State.MouseButtons = 0;
    bool fromKeyboard = false;
    int c = pending;
    if (keyReady || HostQuitRequested()) {
      c = ReadKeyCode();
      fromKeyboard = true;
    }
    if (State.TracePages && c != NoCommand) std::fprintf(stderr, "command %d\n", c);
    bool redraw = c != NoCommand && CarryOutCommand(static_cast<uint8_t>(c), fromKeyboard, secondSet);
    // Until the button that gave the command is let go. A key command with
    // no button down has nothing to wait for, and asking for a key here
    // would take the next one before the page is drawn.
    WaitKeyOrRelease();
    if (redraw) return;
  }
}

void MainLoop() {
  while (!State.QuitFlag) {
    ShowPageTraced(State.CurrentPage);
    // Another reader of the book may have written a note on this page.
    if (State.CurrentPage > ContentsPageNumber) RefreshNotesIndex();
    if (State.CurrentPage > ContentsPageNumber &&
        TestPageBit(State.PageNoteBits, static_cast<uint16_t>(State.CurrentPage)))
      DrawNoteMarker(static_cast<int16_t>(State.HalfX + 200), 0);
    DispatchCommand();
    if (State.QuitFlag) {
      HidePointer();
      uint8_t key = RunIntro();
      PlacePointer();
      DiscardKeys();
      if (key != 27) State.QuitFlag = false;
    }
  }
}
