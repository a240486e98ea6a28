// The print and save dialog: printer or disk file, the page range, the
// confirmation or the file name, then the pages one after the other.
#include <cctype>
#include <string>

#include "core/program_state.h"
#include "content/catalogue.h"
#include "content/messages.h"
#include "platform/clock.h"
#include "platform/dosfiles.h"
#include "platform/user_files.h"
#include "platform/graph.h"
#include "platform/speaker.h"
#include "draw/text.h"
#include "search_print/page_text.h"
#include "search_print/search_print.h"
#include "ui/button_bar.h"
#include "ui/fixed_texts.h"
#include "draw/items.h"
#include "ui/keys.h"
#include "ui/pointer.h"
#include "ui/widgets.h"

namespace {

constexpr size_t MaxRangeText = 4, MaxFileName = 90, MaxSummary = 90;
constexpr uint8_t ItemStart = 14, ItemEnd = 17;

void Beep(int hertz, int ms) {
  Sound(hertz);
  Delay(ms);
  NoSound();
}

int16_t PastLastPage() { return static_cast<int16_t>(LastPage + 1); }

// A click on one of the dialog's items: its number, 0 for none.
int16_t ClickedItem() {
  PollMouse();
  if (State.MouseButtons == 0) return 0;
  int16_t item = 0;
  const bool hit = ItemAt(0, item);
  WaitMouseRelease();
  State.MouseButtons = 0;
  return hit && item <= State.ItemCount ? item : 0;
}

// Rows are drawn in text style 0, text colour 11, the panel colours.
void Caption(const std::string& text, int16_t x, int16_t y, int16_t right, int16_t hAnchor = 0) {
  DrawCaptionBox(text, x, y, right, State.PanelLight, State.PanelDark, 11, 0, hAnchor, 0);
}
void RowSeparator(int16_t y) { Line(State.FollowX - 1, y, State.FollowX - 1, State.FollowY - 1); }
void RowFrame(int16_t top) { Rectangle(79, top, State.MaxX - 79, State.FollowY - 1); }
std::string Button(const std::string& text) {
  return std::string(1, static_cast<char>(ItemStart)) + text + std::string(1, static_cast<char>(ItemEnd));
}
// Rows marked idle-only are left out while keys are typed ahead.
bool Idle() { return !KeyAlreadyTyped(); }

std::string RangePageText(int16_t page) { return page < 1 ? std::string("I") : std::to_string(page); }

// A range row: the accept field (item `slot`), its caption, the default.
// Returns the row's top.
int16_t DrawRangeRow(int16_t slot, int16_t caption, const std::string& defaultText) {
  const int16_t top = State.FollowY;
  if (Idle()) {
    NextItemSlot = slot;
    Caption(GetMessage(86), static_cast<int16_t>(State.MaxX - 80), top, 0, 2);
    Caption(GetMessage(caption), 80, top, State.FollowX);
    RowSeparator(top);
    OutTextXY(State.HalfX + 15, top + 6, defaultText);
    RowFrame(top);
    State.ItemCount = slot;
  }
  if (Idle()) {
    const int16_t savedStyle = State.TextStyle;
    SelectTextStyle(4, 0, 0);
    DrawCentredLine("(Use I para " + GetMessage(24) + ")", 0, static_cast<int16_t>(State.FollowY - 22), 145);
    SelectTextStyle(savedStyle, 0, 0);
  }
  MoveTo(State.HalfX + 15, top + 6);
  return top;
}

// Printer (I) or disk file (D): the key or the click; 0 for Esc.
uint8_t ReadChoice() {
  for (;;) {
    if (KeyWaiting()) {
      const uint8_t c = static_cast<uint8_t>(std::toupper(PeekKeyCharacter()));
      if (c == 'D' || c == 'I') {
        ReadKeyCode();
        return c;
      }
      DiscardKeys();
      if (c == 27) return 0;
      continue;
    }
    switch (ClickedItem()) {
      case 1: return 'D';
      case 2: return 'I';
      case 3: return 0;
      default: Delay(1); break;
    }
  }
}

// The printer's confirmation: true for I or a click on item 6.
bool ConfirmPrinting() {
  DiscardKeys();
  for (;;) {
    if (KeyWaiting()) {
      const uint8_t k = ReadKeyCode();
      if (k == 0) {
        ReadKeyCode();
        continue;
      }
      if (k == 27) return false;
      if (k == 'I' || k == 'i') return true;
      continue;
    }
    const int16_t item = ClickedItem();
    if (item == 3) return false;
    if (item == 6) return true;
    Delay(1);
  }
}

bool FileNameCharacter(uint8_t k) {
  return (k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z') || k == ':' || k == '\\' ||
         k == '.' || k == '-' || k == '_';
}

// The file name row's typing. False for Esc.
bool ReadFileName(std::string& name) {
  name.clear();
  for (;;) {
    ShowPointer();
    uint8_t k = 0;
    if (KeyWaiting()) {
      k = ReadKeyCode();
      if (k == 0) {
        ReadKeyCode();
        continue;
      }
    } else {
      const int16_t item = ClickedItem();
      if (item == 3) k = 27;
      else if (item == 6) k = 13;
      else {
        Delay(1);
        continue;
      }
    }
    if (k == 13) return true;
    if (k == 27) return false;
    HidePointer();
    if (FileNameCharacter(k) && name.size() < MaxFileName) {
      name.push_back(static_cast<char>(k));
      OutText(std::string(1, static_cast<char>(k)));
    } else if (k == 8 && !name.empty()) {
      MoveTo(GetX() - 8, GetY());
      Bar(GetX(), GetY(), GetX() + 7, GetY() + 7);
      name.pop_back();
    }
  }
}

std::string OpenErrorText() {
  return FixedText(FixedError) + FixedText(FixedInputOutput) + FixedText(FixedPrinter);
}

}  // namespace

int16_t ReadRangePageNumber() {
  const int x = GetX(), y = GetY();
  std::string t;
  bool valid = false, done = false;
  int16_t result = 0;
  auto redraw = [&] {
    HidePointer();
    Bar(x, y, x + 31, y + 7);
    OutTextXY(x, y, t);
    ShowPointer();
  };
  for (;;) {
    bool evaluate = false;
    if (KeyWaiting()) {
      if (PeekKeyCharacter() == 27) {
        DiscardKeys();
        return PastLastPage();
      }
      uint8_t k = ReadKeyCode();
      if (k == 0) {
        ReadKeyCode();
        continue;
      }
      if (k == 'i') k = 'I';
      if ((k >= '0' && k <= '9') || k == 'I') {
        if (t.size() < MaxRangeText) t.push_back(static_cast<char>(k));
        redraw();
        valid = true;
        evaluate = k == 'I';
      } else if (k == 13) {
        done = true;
        evaluate = true;
      } else if (k == 8) {
        if (!t.empty()) {
          t.pop_back();
          redraw();
        }
        if (t.empty()) valid = false;
      }
    } else {
      const int16_t item = ClickedItem();
      if (item == 4 || item == 5) {
        done = true;
        Delay(400);
        evaluate = true;
      } else if (item == 3) {
        return PastLastPage();
      } else {
        Delay(1);
      }
    }
    if (evaluate && valid) {
      done = true;
      if (t.find('I') != std::string::npos) {
        result = -1;
      } else {
        const int n = std::stoi(t);
        if (n > static_cast<int>(LastPage)) {
          Beep(44, 300);
          result = static_cast<int16_t>(LastPage);
        } else {
          result = static_cast<int16_t>(n);
        }
      }
    }
    if (done) return t.empty() || !valid ? 0 : result;
  }
}

void PrintPage(PrintOutput& output, PageNumber page) {
  std::string bytes;
  output.Italic = false;
  if (PrintPageBytes(page, bytes) != 0) return;
  if (DosWrite(output.File, bytes.data(), static_cast<uint32_t>(bytes.size())) != 0) {
    output.Failed = true;
    Beep(44, 100);
  }
}

void SavePageText(PrintOutput& output, PageNumber page) {
  const int16_t x1 = static_cast<int16_t>(State.HalfX - 25), y1 = static_cast<int16_t>(State.HalfY - 20);
  const int16_t x2 = static_cast<int16_t>(State.HalfX + 25), y2 = static_cast<int16_t>(State.HalfY + 20);
  DrawOutlinedBar(x1, y1, x2, y2);
  std::string bytes;
  const int16_t err = SavePageBytes(page, bytes);
  DrawOutlinedBar(x1, y1, x2, y2);
  output.Italic = false;
  const int savedColour = GetColor();
  SetColor(State.MaxColor == 1 ? 0 : 15);
  const std::string number = RangePageText(page);
  OutTextXY(State.HalfX - TextWidth(number) / 2, State.HalfY - TextHeight("1") / 2, number);
  SetColor(savedColour);
  if (err != 0) return;
  if (DosWrite(output.File, bytes.data(), static_cast<uint32_t>(bytes.size())) != 0) {
    output.Failed = true;
    Beep(44, 100);
  }
}

void PrintDialog() {
  const int16_t savedStyle = State.TextStyle;
  const int savedColour = GetColor();
  FillSettingsType savedFill;
  GetFillSettings(savedFill);
  auto restore = [&] {
    SetFillStyle(savedFill.Pattern, savedFill.Color);
    SetColor(savedColour);
    SelectTextStyle(savedStyle, 0, 0);
  };
  SelectTextStyle(0, 0, 0);
  SetColor(0);
  SetFillStyle(SolidFill, 3);
  HidePointer();
  NextItemSlot = 1;

  // Printer or disk file, and the cancel field.
  const int16_t firstTop = static_cast<int16_t>(State.LineHeight + 1);
  Caption(GetMessage(59), 80, firstTop, 0);
  RowSeparator(firstTop);
  const int16_t w = static_cast<int16_t>((State.MaxX - State.FollowX - 80) / 5);
  Caption(Button("  D  "), State.FollowX, firstTop, static_cast<int16_t>(State.FollowX - 1 + w));
  RowSeparator(firstTop);
  Caption(Button("  I  "), State.FollowX, firstTop, static_cast<int16_t>(State.FollowX - 1 + w));
  RowSeparator(firstTop);
  Caption(GetMessage(85), State.FollowX, firstTop, static_cast<int16_t>(State.MaxX - 80));
  Rectangle(79, State.LineHeight, State.MaxX - 79, State.FollowY - 1);
  State.ItemCount = 3;
  ShowPointer();

  const uint8_t choice = ReadChoice();
  if (choice == 0) {
    DiscardKeys();
    restore();
    return;
  }

  // The range.
  DrawRangeRow(4, 44, "1");
  int16_t first = ReadRangePageNumber();
  if (first > static_cast<int>(LastPage)) {
    restore();
    return;
  }
  if (first == 0) first = 1;
  DrawRangeRow(5, 45, std::to_string(LastPage));
  int16_t last = ReadRangePageNumber();
  if (last > static_cast<int>(LastPage)) {
    restore();
    return;
  }
  if (last == 0) last = static_cast<int16_t>(LastPage);
  else if (last == -1) last = 0;
  if (last < first) {
    Beep(44, 500);
    last = first;
  }
  std::string summary = GetMessage(57) + RangePageText(first) + GetMessage(58) + RangePageText(last);
  if (summary.size() > MaxSummary) summary.resize(MaxSummary);

  PrintOutput output;
  const bool toPrinter = choice == 'I';
  const int16_t row = State.FollowY;
  if (toPrinter) {
    if (Idle()) {
      NextItemSlot = 6;
      Caption(Button(" I "), static_cast<int16_t>(State.MaxX - 80), row, 0, 2);
      Caption(summary + GetMessage(46), 80, row, State.FollowX);
      RowSeparator(row);
      RowFrame(row);
      State.ItemCount = 6;
    }
    if (!ConfirmPrinting()) {
      DiscardKeys();
      restore();
      return;
    }
    DiscardKeys();
    HidePointer();
    // The book names its printer; what that name may reach is the
    // platform's business (never a host path of the book's choosing).
    if (DosOpenBookPrinter(output.File, State.ProgramDirectory, GetMessage(87)) != 0) {
      ShowPrompt(OpenErrorText());
      restore();
      return;
    }
  } else {
    if (Idle()) {
      Caption(GetMessage(60) + summary, 80, row, static_cast<int16_t>(State.MaxX - 80));
      RowFrame(row);
    }
    const int16_t nameTop = State.FollowY;
    if (Idle()) {
      NextItemSlot = 6;
      Caption(GetMessage(61), 80, nameTop, 0);
      const int16_t nameLeft = State.FollowX;
      RowSeparator(nameTop);
      Caption(GetMessage(86), static_cast<int16_t>(State.MaxX - 80), nameTop, 0, 2);
      const int16_t acceptLeft = State.FollowX;
      Caption(" ", nameLeft, nameTop, acceptLeft);
      RowSeparator(nameTop);
      RowFrame(nameTop);
      State.ItemCount = 6;
    }
    MoveTo(State.HalfX - 19, nameTop + 6);
    std::string name;
    const bool accepted = ReadFileName(name);
    HidePointer();
    if (!accepted) {
      restore();
      return;
    }
    if (name.empty()) name = "impr";
    // Written to a temporary file beside it and put in place when the run
    // ends: an older file of that name stays whole if the run fails.
    if (DosCreateReplacing(output.File, name) != 0) {
      ShowPrompt(OpenErrorText() + ".  " + GetMessage(20));
      restore();
      return;
    }
  }

  SetFillStyle(savedFill.Pattern, savedFill.Color);
  SetColor(savedColour);
  for (int32_t page = first; page <= last; ++page) {
    if (toPrinter) PrintPage(output, static_cast<PageNumber>(page));
    else SavePageText(output, static_cast<PageNumber>(page));
    if (KeyAlreadyTyped()) {
      const uint8_t k = ReadKeyCode();
      if (k == 0) ReadKeyCode();
      if (k == 27) break;
    }
  }
  // A close that cannot finish the output (the PDF, the spooler, the
  // rename) beeps as a failed write does.
  if (DosClose(output.File) != 0 && !output.Failed) Beep(44, 100);
  SelectTextStyle(savedStyle, 0, 0);
  ShowPointer();
}
