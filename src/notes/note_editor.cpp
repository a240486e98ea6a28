// The notes editor: a panel over the page in which the reader writes,
// changes or deletes the note of the current page (16 lines of 64 columns),
// and the note marker drawn on every page that has a note.
#include <string>

#include "content/messages.h"
#include "core/program_state.h"
#include "notes/notes.h"
#include "platform/clock.h"
#include "platform/dosfiles.h"
#include "platform/graph.h"
#include "platform/speaker.h"
#include "draw/line.h"
#include "ui/keys.h"
#include "ui/pointer.h"
#include "ui/widgets.h"

namespace {

constexpr uint8_t ScanDel = 83, ScanShiftF5 = 88, ScanCtrlLeft = 115, ScanCtrlRight = 116, ScanCtrlEnd = 117,
                  ScanCtrlHome = 119;
constexpr uint8_t KeyBackspace = 8, KeyTab = 9, KeyEnter = 13, KeyCtrlY = 25, KeyEsc = 27;
constexpr uint8_t CodeColour18 = 18, CodeColour20 = 20, CodePlain = 17;

enum class Leave { None, Keep, Delete, Drop };

NotesFields& N() { return State; }

int16_t CursorX() { return static_cast<int16_t>(N().NoteLeft0 + (N().NoteCol - 1) * 8); }
int16_t RowTop(int16_t line) { return static_cast<int16_t>(N().NoteTop0 + (line - 1) * State.TextLineSpacing); }
int16_t RowBase(int16_t line) { return static_cast<int16_t>(N().NoteTop0 + line * State.TextLineSpacing); }

// The note's ink: colour 10, or on a two-colour screen the colour that is
// not the panel's fill (colour 10 would be the fill itself there).
int NoteInk() { return State.MaxColor == 1 ? (State.PanelFill + 1) % 2 : 10; }

int16_t LengthPlusOne(int16_t line) { return static_cast<int16_t>(NoteLineLength(line) + 1); }

// Character col (1-based) of a line from GetNoteLine; beyond the line, a blank.
char At(const std::string& s, int16_t col) {
  if (col < 1 || col > static_cast<int16_t>(s.size())) return ' ';
  return s[static_cast<size_t>(col - 1)];
}

std::string DirectoryLabel(const std::string& directory) {
  if (directory.empty()) return std::string(1, static_cast<char>(CodeColour20)) + "DISCO";
  if (directory.size() > 28) return directory.substr(0, 28) + "...";
  return directory;
}

void RedrawNoteLine(int16_t line) {
  SetFillStyle(SolidFill, State.PanelFill);
  Bar(CursorX(), RowBase(line) - ScaleY(10), N().NoteLeft0 + 512, RowBase(line) + ScaleY(2));
  SetColor(NoteInk());
  DrawTextLine(N().NoteLeft0, RowTop(line), GetNoteLine(line), N().NoteStyle, 0, 0);
}

void DeleteNoteChar(int16_t line, int16_t column) {
  const std::string s = GetNoteLine(line);
  const size_t c = static_cast<size_t>(column);
  std::string t = s.substr(0, c - 1);
  if (c < s.size()) t += s.substr(c);
  t += ' ';
  SetNoteLine(line, t);
  RedrawNoteLine(line);
}

void InsertNoteChar(int16_t line, int16_t column, uint8_t ch) {
  const std::string s = GetNoteLine(line);
  if (s[NoteColumns - 1] != ' ') return;
  const size_t c = static_cast<size_t>(column);
  std::string t = s.substr(0, c - 1);
  t += static_cast<char>(ch);
  t += s.substr(c - 1, static_cast<size_t>(NoteColumns - 1) - (c - 1));
  SetNoteLine(line, t);
  RedrawNoteLine(line);
}

// The blinking cursor: a line under the cell, drawn and erased with XOR
// every 200 ms until a key is waiting, always erased before the key is read.
uint8_t ReadNoteKey(int16_t cx, int16_t cy) {
  N().NoteScan = 0;
  SetColor(State.MaxColor);
  SetWriteMode(XORPut);
  bool shown = false;
  while (!KeyWaiting() || shown) {
    Line(cx, cy, cx + 8, cy);
    shown = !shown;
    for (int i = 0; i < 20; ++i) {
      if (KeyAlreadyTyped()) break;
      Delay(10);
    }
  }
  SetWriteMode(CopyPut);
  const uint8_t c = ReadKeyCode();
  if (c == 0) N().NoteScan = ReadKeyCode();
  return c;
}

bool PassesKeyFilter(uint8_t c) {
  return c == 0 || c == KeyBackspace || c == KeyTab || c == KeyEnter || c == KeyCtrlY || c == KeyEsc ||
         (c >= 32 && c <= 175);
}

void CarryOutTextKey(uint8_t c) {
  int16_t& line = N().NoteLine;
  int16_t& col = N().NoteCol;
  N().NoteModified = true;
  SetColor(NoteInk());
  if (c == KeyBackspace) {
    if (col > 1) {
      --col;
      DeleteNoteChar(line, col);
    } else if (line > 1) {
      --line;
      col = LengthPlusOne(line);
    }
    RedrawNoteLine(line);
    return;
  }
  if (col <= NoteColumns && (line < NoteLines || c != KeyEnter) && c != KeyTab && (c != KeyEnter || col == 1)) {
    if (col == LengthPlusOne(line)) {
      State.NoteBuffer[NoteLineStart(line) - 1 + col - 1] = c == ' ' ? HardBlank : c;
      ++col;
      RedrawNoteLine(line);
    } else {
      InsertNoteChar(line, col, c);
      ++col;
    }
  }
  if (c == KeyTab && NoteLineLength(line) + 2 < NoteColumns) {
    const uint8_t fill = col == 1 ? IndentFill : ' ';
    for (int i = 0; i < 3; ++i) {
      if (col <= NoteColumns) InsertNoteChar(line, col, fill);
      col = LengthPlusOne(line);
    }
  }
  if (c == KeyEnter && line < NoteLines) {
    ++line;
    col = LengthPlusOne(line);
  }
  if (c == KeyCtrlY) {
    SetNoteLine(line, " ");
    col = 1;
    RedrawNoteLine(line);
  }
}

Leave CarryOutExtendedKey(uint8_t scan) {
  int16_t& line = N().NoteLine;
  int16_t& col = N().NoteCol;
  switch (scan) {
    case ScanUp:
      if (line > 1) --line;
      col = LengthPlusOne(line);
      break;
    case ScanDown:
      if (line < NoteLines) {
        ++line;
        col = LengthPlusOne(line);
      }
      break;
    case ScanHome: col = 1; break;
    case ScanEnd: col = LengthPlusOne(line); break;
    case ScanLeft:
      if (col > 1) --col;
      break;
    case ScanRight:
      if (col < LengthPlusOne(line)) ++col;
      break;
    case ScanDel: {
      const std::string s = GetNoteLine(line);
      std::string t = s.substr(0, static_cast<size_t>(col - 1));
      if (col < NoteColumns) t += s.substr(static_cast<size_t>(col));
      SetNoteLine(line, t);
      RedrawNoteLine(line);
      N().NoteModified = true;
      break;
    }
    case ScanCtrlLeft: {
      const std::string s = GetNoteLine(line);
      if (col > 1) --col;
      while (At(s, col) != ' ' && col > 1) --col;
      break;
    }
    case ScanCtrlRight: {
      const std::string s = GetNoteLine(line);
      if (col < LengthPlusOne(line)) ++col;
      while (At(s, col) != ' ' && col != LengthPlusOne(line)) ++col;
      break;
    }
    case ScanCtrlEnd:
      line = NoteLines;
      col = LengthPlusOne(line);
      while (col == 1 && line > 1) {
        --line;
        col = LengthPlusOne(line);
      }
      break;
    case ScanCtrlHome:
      line = 1;
      col = 1;
      break;
    case ScanF5: return Leave::Keep;
    case ScanShiftF5: return Leave::Delete;
    default: break;
  }
  return Leave::None;
}

void WarnOfLittleSpace() {
  // The file system the note will be written to (a stick, a separate
  // home), not the one of the drive's root.
  N().NoteFree = DosDirectoryFree(NotesWriteDirectory());
  if (N().NoteFree >= 1024) return;
  Sound(40);
  Delay(500);
  NoSound();
  ShowPrompt(std::string(1, static_cast<char>(CodeColour18)) + GetMessage(128) +
             std::string(1, static_cast<char>(CodePlain)));
}

void DrawEditor(int16_t x, int16_t y) {
  SetColor(0);
  SetFillStyle(SolidFill, State.PanelFill);
  const int16_t bottom = static_cast<int16_t>(y + ScaleY(268));
  DrawPanel(static_cast<int16_t>(x - 484), static_cast<int16_t>(y + 1), static_cast<int16_t>(x + 44), bottom,
            State.PanelLight, State.PanelDark, 0);
  DrawCaptionBox(GetMessage(122), static_cast<int16_t>(x - 484), static_cast<int16_t>(bottom + 1),
                 static_cast<int16_t>(x + 44), State.PanelLight, State.PanelDark, 11, 0, 0, 0);
  const std::string title = GetMessage(123) + " " + static_cast<char>(CodeColour18) +
                            DirectoryLabel(NotesWriteDirectory()) + static_cast<char>(CodeColour20) + " = " +
                            FigureWithPoints(N().NoteFree);
  DrawCaptionBox(title, static_cast<int16_t>(x - 484), static_cast<int16_t>(State.FollowY - 1),
                 static_cast<int16_t>(x + 44), State.PanelLight, State.PanelDark, 11, 0, 0, 0);
  if (State.MaxY > 200) {
    SetColor(0);
    Rectangle(x - 485, y, x + 45, State.FollowY - 1);
  }
  SetColor(NoteInk());
  for (int16_t l = 1; l <= NoteLines; ++l)
    for (int16_t c = 1; c <= NoteColumns; ++c)
      DrawTextLine(static_cast<int16_t>(N().NoteLeft0 + (c - 1) * 8), RowTop(l),
                   std::string(1, static_cast<char>(State.NoteBuffer[NoteLineStart(l) - 1 + c - 1])),
                   N().NoteStyle, 0, 0);
}

void LeaveEditor(Leave how, bool bitOnDisk) {
  const auto page = static_cast<uint16_t>(State.CurrentPage);
  int16_t& err = N().NoteError;
  if (how == Leave::Delete) {
    N().NoteModified = true;
    SetPageBit(State.PageNoteBits, page, 0);
    ClearNoteBuffer();
    EraseNoteFile(NotesTextName(State.CurrentPage), err);
  }
  bool hasText = false;
  for (int16_t l = 1; l <= NoteLines; ++l)
    if (NoteLineLength(l) > 0) hasText = true;
  if (how == Leave::Drop) N().NoteModified = false;
  if (!hasText) {
    ClearNoteBuffer();
    SetPageBit(State.PageNoteBits, page, 0);
  } else if (N().NoteModified) {
    WriteNoteFile(NotesTextName(State.CurrentPage), err);
  }
  if (N().NoteModified) {
    if (err == 0) WriteNotesIndex(NotesIndexName(), err);
    else SetPageBit(State.PageNoteBits, page, 0);
  }
  // Leaving without keeping anything leaves the page's bit as it was on
  // disk: a page without a note keeps none, a page with one keeps it.
  if (how == Leave::Drop) SetPageBit(State.PageNoteBits, page, bitOnDisk ? 1 : 0);
}

}  // namespace

void NoteEditor(int16_t x, int16_t y) {
  if (State.CurrentPage < 1 || State.CurrentPage > LastNotePage) return;
  N().NoteModified = false;
  N().NoteError = 0;
  N().NoteLeft0 = static_cast<int16_t>(x - 476);
  N().NoteTop0 = static_cast<int16_t>(y + ScaleY(8));
  N().NoteStyle = State.MaxY >= 200 ? 11 : 0;
  WarnOfLittleSpace();
  HidePointer();
  const auto page = static_cast<uint16_t>(State.CurrentPage);
  ReadNotesIndex(NotesIndexName(), N().NoteError);
  const bool bitOnDisk = TestPageBit(State.PageNoteBits, page);
  ReadNoteFile(NotesTextName(State.CurrentPage), N().NoteError);
  SetPageBit(State.PageNoteBits, page, 1);
  DrawEditor(x, y);
  int16_t& line = N().NoteLine;
  line = 1;
  for (int16_t l = NoteLines; l >= 1; --l)
    if (NoteLineLength(l) != 0) {
      line = l;
      break;
    }
  N().NoteCol = LengthPlusOne(line);
  Leave how = Leave::None;
  while (how == Leave::None) {
    const uint8_t c = ReadNoteKey(CursorX(), RowBase(line));
    if (!PassesKeyFilter(c)) continue;
    if (c == KeyEsc) how = Leave::Drop;
    else if (c == 0) how = CarryOutExtendedKey(N().NoteScan);
    else CarryOutTextKey(c);
  }
  LeaveEditor(how, bitOnDisk);
  SetFillStyle(SolidFill, 3);
  SetColor(State.InkColour);
  ShowPointer();
}

void DrawNoteMarker(int16_t x, int16_t y) {
  SetFillStyle(SolidFill, 15);
  SetColor(State.MaxColor == 1 ? 0 : 6);
  DrawOutlinedBar(x, y, static_cast<int16_t>(x + 30), static_cast<int16_t>(y + 22));
  SetColor(0);
  Line(x + 11, y + 6, x + 15, y + 2);
  Line(x + 3, y + 14, x + 7, y + 10);
  Line(x + 15, y + 2, x + 16, y + 3);
  Line(x + 15, y + 2, x + 13, y + 2);
  DrawTextLine(static_cast<int16_t>(x + 17), static_cast<int16_t>(y + 5), "F5", 5, State.MaxX, 0);
  SetFillStyle(SolidFill, 3);
  SetColor(State.InkColour);
}
