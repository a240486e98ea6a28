// The text console: 25 rows of character and attribute pairs laid out as a
// colour adapter's text memory (row-major, two bytes a cell, 40 or 80 cells
// a row), the cursor, the text attribute, and the echo of everything
// written to the process's standard output.
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/host_internal.h"
#include "platform/speaker.h"

namespace {

constexpr int Rows = 25;
constexpr uint8_t DefaultAttr = 0x07;  // light grey on black

struct ConsoleRecord {
  uint8_t Screen[4000];
  int Mode = CO80;
  int Columns = 80;
  int CursorX = 0;  // 0-based
  int CursorY = 0;
  uint8_t Attr = DefaultAttr;
  bool BreakCheck = true;
  bool Echo = true;
  bool EchoAtLineStart = true;  // the last byte echoed ended a line
  uint32_t Changes = 1;
};

ConsoleRecord Con;

void FillCells(int from, int count, uint8_t attr) {
  for (int i = from; i < from + count && i < 2000; ++i) {
    Con.Screen[i * 2] = ' ';
    Con.Screen[i * 2 + 1] = attr;
  }
}

void ClearAll() {
  for (int i = 0; i < 2000; ++i) {
    Con.Screen[i * 2] = ' ';
    Con.Screen[i * 2 + 1] = DefaultAttr;
  }
}

void Changed() { ++Con.Changes; }

void LineFeed() {
  if (Con.CursorY < Rows - 1) {
    ++Con.CursorY;
    return;
  }
  const int rowBytes = Con.Columns * 2;
  std::memmove(Con.Screen, Con.Screen + rowBytes, static_cast<size_t>(rowBytes) * (Rows - 1));
  FillCells(Con.Columns * (Rows - 1), Con.Columns, Con.Attr);
}

void PutCell(uint8_t c) {
  const int cell = Con.CursorY * Con.Columns + Con.CursorX;
  Con.Screen[cell * 2] = c;
  Con.Screen[cell * 2 + 1] = Con.Attr;
  if (++Con.CursorX >= Con.Columns) {
    Con.CursorX = 0;
    LineFeed();
  }
}

void EchoToStdout(const std::string& cp437) {
  if (!Con.Echo) return;
  std::string text;
  text.reserve(cp437.size());
  for (char ch : cp437) {
    const auto c = static_cast<uint8_t>(ch);
    if (c == 7 || c == 13 || c == 0) continue;  // bell, carriage return, NUL
    text += ch;
  }
  if (text.empty()) return;
  Con.EchoAtLineStart = text.back() == '\n';
  const std::string utf8 = Cp437ToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

int GetTextMode() { return Con.Mode; }

void SetTextMode(int mode) {
  if (mode != BW40 && mode != CO40 && mode != BW80 && mode != CO80 && mode != Mono) mode = CO80;
  Con.Mode = mode;
  Con.Columns = (mode == BW40 || mode == CO40) ? 40 : 80;
  Con.Attr = DefaultAttr;
  ClearAll();
  Con.CursorX = 0;
  Con.CursorY = 0;
  Changed();
}

int ConsoleColumns() { return Con.Columns; }
int WhereX() { return Con.CursorX + 1; }
int WhereY() { return Con.CursorY + 1; }

// Standard output has no cursor: a move to another row there starts a new
// line, so that texts placed on the screen row by row read as lines.
static void EchoRowChange() {
  if (!Con.Echo || Con.EchoAtLineStart) return;
  std::fputc('\n', stdout);
  std::fflush(stdout);
  Con.EchoAtLineStart = true;
}

void GotoXY(int x, int y) {
  if (x < 1 || x > Con.Columns || y < 1 || y > Rows) return;
  if (y - 1 != Con.CursorY) EchoRowChange();
  Con.CursorX = x - 1;
  Con.CursorY = y - 1;
  Changed();
}

void ClrEol() {
  FillCells(Con.CursorY * Con.Columns + Con.CursorX, Con.Columns - Con.CursorX, Con.Attr);
  Changed();
}

void ClrScr() {
  EchoRowChange();
  FillCells(0, Con.Columns * Rows, Con.Attr);
  Con.CursorX = 0;
  Con.CursorY = 0;
  Changed();
}

uint8_t GetTextAttr() { return Con.Attr; }
void SetTextAttr(uint8_t attr) { Con.Attr = attr; }

// The colour's low four bits and its blink bit (16 and up) set the
// foreground; the background stays.
void TextColor(int color) {
  Con.Attr = static_cast<uint8_t>((Con.Attr & 0x70) | (color & 0x0F) | ((color & 0x10) ? 0x80 : 0));
}

void TextBackground(int color) { Con.Attr = static_cast<uint8_t>((Con.Attr & 0x8F) | ((color & 0x07) << 4)); }

void ConsoleWrite(const std::string& cp437) {
  bool bell = false;
  for (char ch : cp437) {
    const auto c = static_cast<uint8_t>(ch);
    switch (c) {
      case 7: bell = true; break;
      case 8:
        if (Con.CursorX > 0) --Con.CursorX;
        break;
      case 10: LineFeed(); break;
      case 13: Con.CursorX = 0; break;
      default: PutCell(c); break;
    }
  }
  Changed();
  EchoToStdout(cp437);
  if (bell) ConsoleBell();
}

void ConsoleWriteLn(const std::string& cp437) { ConsoleWrite(cp437 + "\r\n"); }

void ReadTextScreen(uint8_t out[4000]) { std::memcpy(out, Con.Screen, 4000); }

void WriteTextScreen(const uint8_t in[4000]) {
  std::memcpy(Con.Screen, in, 4000);
  Changed();
}

void SetBreakCheck(bool on) { Con.BreakCheck = on; }

void ConsoleEndEchoLine() { EchoRowChange(); }

void ConsoleErrorLine(const std::string& cp437) {
  std::string line = Cp437ToUtf8(cp437) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

const uint8_t* ConsoleScreen() { return Con.Screen; }
int ConsoleCursorX() { return Con.CursorX; }
int ConsoleCursorY() { return Con.CursorY; }
uint32_t ConsoleChangeCount() { return Con.Changes; }

void ConsoleInitForStart(const std::string& promptLine) {
  const bool echo = Con.Echo;
  const uint32_t changes = Con.Changes;
  Con = ConsoleRecord{};
  Con.Echo = echo;
  Con.Changes = changes + 1;
  ClearAll();
  if (!promptLine.empty()) {
    for (char ch : promptLine.substr(0, 80)) PutCell(static_cast<uint8_t>(ch));
    Con.CursorX = 0;
    Con.CursorY = 1;
  }
}

void ConsoleResetForTests() { ConsoleInitForStart(""); }

void ConsoleSetEcho(bool on) { Con.Echo = on; }

namespace {
// The screen starts blank, with the cursor at the top left.
struct ConsoleStart {
  ConsoleStart() { ClearAll(); }
} TheConsoleStart;
}  // namespace
