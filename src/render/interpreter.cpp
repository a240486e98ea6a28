// The page text interpreter. A page is a run of bytes of the loaded Section:
// characters gathered into lines, and control codes that lay the lines out in
// columns, insert Messages, draw frames, shapes and pictures and change the
// palette. Finished lines go to DrawTextLine.
#include "render/interpreter.h"

#include <algorithm>
#include <type_traits>

#include "content/page_codes.h"
#include "core/program_state.h"
#include "content/catalogue.h"
#include "content/messages.h"
#include "content/sections.h"
#include "platform/clock.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "render/figures.h"
#include "draw/line.h"
#include "render/pictures.h"
#include "render/elements.h"
#include "draw/text.h"
#include "draw/items.h"
#include "ui/keys.h"
#include "ui/widgets.h"

namespace {

constexpr uint8_t SoftHyphen = CodeSoftHyphen;
constexpr size_t MaxLineLength = 255;

// The page being drawn.
struct PageRun {
  const uint8_t* Bytes = nullptr;
  uint32_t Size = 0;   // bytes in the buffer (the read-ahead limit)
  uint32_t Pos = 0;    // read position
  uint32_t Limit = 0;  // first position never read (the LF of the separator line)
  uint8_t Key = 0;
  int16_t Page = 0;
  int16_t Column = 1;
  int16_t ColumnCount = 1;
  int16_t Line = 1;
  int16_t LinesPerColumn = 20;
  int16_t LineSpacing = 0;
  bool FreeFormat = false;
  bool LinesSplit = false;  // the enlarged view of a one-column page
  int16_t Width = 0;        // column width in average characters
  uint16_t LineWidth = 0;   // justification width, with its UnjustifiedFlag
  int16_t AverageWidth = 0;
  std::string Buffer;
  bool StartOfLine = true;
  // Search highlight.
  int16_t HighlightLeft = 0;
  bool HighlightCounting = false;
  bool HighlightClosePending = false;
};

PageRun Run;
int16_t BoxPictureNumber = 0;
bool BoxPictureNegative = false;

uint8_t ByteAt(uint32_t pos) {
  if (pos >= Run.Size) return CodeLineEnd;
  return static_cast<uint8_t>(Run.Bytes[pos] + Run.Key);
}

int16_t LastChosenFor(int16_t kind) {
  constexpr int n = static_cast<int>(std::extent_v<decltype(State.LastChosenItem)>);
  return kind >= 0 && kind < n ? State.LastChosenItem[kind] : 1;
}

int16_t GlobalCount() { return GlobalMessageCount; }

// Appends one character to the line buffer (at most 255 are kept), closing
// a search highlight whose count has run out first.
void AppendRaw(uint8_t c) {
  if (Run.Buffer.size() < MaxLineLength) Run.Buffer.push_back(static_cast<char>(c));
}

void AppendCounted(uint8_t c) {
  if (Run.HighlightClosePending) {
    AppendRaw(CodeHighlightEnd);
    Run.HighlightClosePending = false;
  }
  AppendRaw(c);
  if (Run.HighlightCounting && c != SoftHyphen) {
    if (--Run.HighlightLeft <= 0) {
      Run.HighlightCounting = false;
      Run.HighlightClosePending = true;
    }
  }
}

void AppendText(const std::string& text) {
  for (char c : text) AppendRaw(static_cast<uint8_t>(c));
}

// Opens the search highlight when the read position reaches the hit.
void TestSearchHit(std::string& into) {
  // Positions run to 33790: the 16-bit hit position is read unsigned.
  if (State.SearchLength > 0 && Run.Pos == static_cast<uint16_t>(State.SearchPos)) {
    if (into.size() + 2 <= MaxLineLength) {
      into.push_back(static_cast<char>(CodeHighlight));
      into.push_back(static_cast<char>(CodeUnderline));
    }
    Run.HighlightLeft = State.SearchLength;
    Run.HighlightCounting = true;
    Run.HighlightClosePending = false;
  }
}

std::string ReadOperandText(uint8_t terminator) {
  std::string text;
  ++Run.Pos;
  while (Run.Pos < Run.Limit && ByteAt(Run.Pos) != terminator) {
    if (text.size() < 8) text.push_back(static_cast<char>(ByteAt(Run.Pos)));
    ++Run.Pos;
  }
  return text;
}

// A decimal number of the whole text, 0 when it is not one.
bool ParseNumber(const std::string& s, int& value) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    negative = s[i] == '-';
    ++i;
  }
  if (i >= s.size()) return false;
  long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
    if (v > 32768) return false;
  }
  if (negative) v = -v;
  if (v > 32767 || v < -32768) return false;
  value = static_cast<int>(v);
  return true;
}

int LineOffset(const std::string& t) {
  if (t.size() < 3 || t[1] < '0' || t[1] > '9' || t[2] < '0' || t[2] > '9') return 0;
  int nn = (t[1] - '0') * 10 + (t[2] - '0');
  return (nn - 1) * Run.LineSpacing + State.PageTextTop - State.HalfY;
}

int NamedValue(const std::string& t) {
  const bool twoColour = State.MaxColor == 1;
  std::string n = t.substr(0, 3);
  if (n == "mx0") return -State.HalfX;
  if (n == "mxc") return 0;
  if (n == "mxi") return State.ColumnLeft - State.HalfX;
  if (n == "mxd") return State.ColumnLeft + State.ColumnWidth - State.HalfX;
  if (n == "mxx") return State.MaxX - State.HalfX;
  if (n == "myT") return -State.HalfY;
  if (n == "myc") return 0;
  if (n == "myt") return State.LineHeight - State.HalfY;
  if (n == "myb") return State.MaxY - State.LineHeight - State.HalfY;
  if (n == "myB" || n == "myx") return State.MaxY - State.HalfY;
  if (n == "coF") return State.PageColour;
  if (n == "coL") return State.InkColour;
  if (n == "cof") return twoColour ? State.PageColour : State.ShadowColour;
  if (n == "col") return twoColour ? State.InkColour : State.ShadowColour;
  if (n == "coX") return State.MaxColor;
  if (n == "coR") return Random(State.MaxColor);
  if (!t.empty() && t[0] == 'l') {
    double f = State.ScaleFactorY != 0 ? State.ScaleFactorY : 1.0;
    return RoundHalfAway(LineOffset(t) / f);
  }
  if (!t.empty() && t[0] == 'L') return LineOffset(t);
  return 0;
}

bool TwoColour() { return State.MaxColor == 1; }

bool ZoomView() { return State.ZoomMode != 0 && State.PageZoomable; }

// ---- The leaving-key test ----------------------------------------------

bool InSet(uint8_t c, const char* set) {
  for (const char* p = set; *p; ++p)
    if (static_cast<uint8_t>(*p) == c) return true;
  return false;
}

// The waiting key is looked at through the keyboard buffer itself: a page
// being drawn is not the program waiting for input, so a scripted run types
// its next key only once the page is drawn.
bool KeyLeavesPage() {
  uint8_t ch = 0, scan = 0;
  if (!PeekKey(ch, scan)) return false;
  uint8_t up = (ch >= 'a' && ch <= 'z') ? static_cast<uint8_t>(ch - 32) : ch;
  const bool digit = up >= '1' && up <= '9';
  const bool inS = up == CharEnter || up == CharEsc || up == ' ' || digit || InSet(up, "ABDFIPSTUV");
  const bool backward = scan == ScanHome || scan == ScanUp || scan == ScanPgUp;
  const bool forward = scan == ScanEnd || scan == ScanDown || scan == ScanPgDn;
  const int16_t page = Run.Page;
  const int last = LastPage;
  if (page == OpeningPageNumber || page == ContentsPageNumber)
    return up == CharEsc || up == ' ' || digit || InSet(up, "ABDFPTUV") || scan == ScanHome || scan == ScanEnd ||
           scan == ScanPgDn;
  if (page == 1) return inS || forward;
  if (page >= 2 && page <= last - 1) return inS || up == CharBackspace || backward || forward;
  if (page == last) return inS || backward;
  return false;
}

// ---- Line end ------------------------------------------------------------

bool ParagraphEnds() {
  // The bytes after the LF of this line.
  if (Run.Pos + 4 > Run.Size) return false;
  uint8_t a = ByteAt(Run.Pos + 2), b = ByteAt(Run.Pos + 3);
  if (a == 32 && b == 32) return true;
  if (a == CodeNextColumn && b == 32) return true;
  switch (a) {
    case CodeLineEnd:
    case CodeBoxMarks:
    case CodeDoubleRule:
    case CodeTab:
    case CodeThreeSpaces:
    case CodeSeparator:
    case CodeBoxPicture: return true;
    default: return false;
  }
}

// The top of row r (0..9) of the enlarged view: rows 44 pixels apart from
// 10 below the header row on 480-line screens, 31 apart from 5 above its
// bottom on 350-line screens, 16 apart from 5 below it on 200-line screens.
// The large letters reach from their top down: a row or a heading that
// would start inside the header row, or touch it, starts two pixels below
// it, so the header never cuts or touches the tops of its letters.
int16_t ZoomRowHeight() { return State.MaxY > 400 ? 44 : State.MaxY > 200 ? 31 : 16; }

int16_t BelowHeader(int y) { return static_cast<int16_t>(std::max<int>(y, State.LineHeight + 2)); }

int16_t ZoomRowTop(int r) {
  int o;
  if (State.MaxY > 400) o = 10;
  else if (State.MaxY > 200) o = -5;
  else o = 5;
  return BelowHeader(r * ZoomRowHeight() + State.LineHeight + o);
}

// A heading of the enlarged view sits on a grid of its own: twelve rows to
// the screen height, from 5 above the bottom of the header row.
int16_t ZoomHeadingTop(int r) { return BelowHeader(r * (State.MaxY / 12) + State.LineHeight - 5); }

// A line of the enlarged view: its items fill the view's rows.
void DrawZoomLine(int16_t y, const std::string& text, int16_t width) {
  const int16_t savedRow = ItemRowHeight;
  ItemRowHeight = ZoomRowHeight();
  DrawTextLine(70, y, text, 1000, width, 0);
  ItemRowHeight = savedRow;
}

void DrawLinePiece(const std::string& text, int16_t j, int second) {
  State.CurrentLineTop = static_cast<int16_t>(GetY());  // code 6 moves back to it
  const bool normal = State.ZoomMode == 0 || Run.FreeFormat || Run.Width != 32;
  if (normal) {
    DrawTextLine(GetX(), GetY(), text, State.TextStyle, j, 0);
    return;
  }
  const bool sideShown = (State.ZoomColumn == 1 && State.ColumnLeft < State.HalfX) ||
                         (State.ZoomColumn == 2 && State.ColumnLeft > State.HalfX);
  if (State.ZoomLine <= Run.Line && Run.Line < State.ZoomLine + 10 && sideShown) {
    int r = (Run.Line - 1 + second) % 10;
    int x = GetX(), y = GetY();
    DrawZoomLine(ZoomRowTop(r), text, j);
    MoveTo(x, y);
  }
  if (Run.Line == 1 || Run.Line == 11) DrawZoomPanel();
}

// Where a line of the enlarged one-column view is cut in two: the blank at
// character h (counting from 1), or the nearest blank or soft hyphen to
// either side of it, the left one first. Gives the index of the cut.
size_t FindCut(const std::string& s, size_t h) {
  const long at = static_cast<long>(h) - 1;  // character h as an index
  auto isCut = [&](long i) {
    return i >= 0 && static_cast<size_t>(i) < s.size() &&
           (s[i] == ' ' || static_cast<uint8_t>(s[i]) == SoftHyphen);
  };
  if (at >= 0 && static_cast<size_t>(at) < s.size() && s[at] == ' ') return static_cast<size_t>(at);
  for (long k = 1; k <= static_cast<long>(s.size()) + static_cast<long>(h); ++k) {
    if (isCut(at - k)) return static_cast<size_t>(at - k);
    if (isCut(at + k)) return static_cast<size_t>(at + k);
  }
  return s.size();  // no place to cut: the line stays whole
}

void LineEnd() {
  if (Run.Line > Run.LinesPerColumn && Run.Column < Run.ColumnCount) {
    ++Run.Column;
    State.ColumnLeft = ColumnX(State.ColumnWidth, Run.ColumnCount, Run.Column);
    MoveTo(State.ColumnLeft, State.PageTextTop);
    Run.Line = 1;
  } else {
    MoveTo(State.ColumnLeft, GetY());
  }
  // A hit that ends with the line ends its highlight there too, or the
  // highlight colour would stay on the lines after it.
  if (Run.HighlightClosePending) {
    AppendRaw(CodeHighlightEnd);
    Run.HighlightClosePending = false;
  }
  int16_t j = static_cast<int16_t>(Run.LineWidth);
  const bool split = State.ZoomMode != 0 && Run.ColumnCount == 1 && !Run.FreeFormat;
  Run.LinesSplit = split;
  std::string first = Run.Buffer, second;
  if (split) {
    int16_t w = Run.Width;
    size_t h = static_cast<size_t>(w > 0 ? w / 2 : 0);
    j = static_cast<int16_t>(h);
    size_t cut = FindCut(first, h);
    if (cut < first.size()) {
      bool hyphen = static_cast<uint8_t>(first[cut]) == SoftHyphen;
      second = first.substr(cut + 1);
      first = first.substr(0, cut);
      if (hyphen) first.push_back('-');
    }
    State.ColumnLeft = ColumnX(static_cast<uint16_t>(Run.AverageWidth * 32), 2, Run.Column);
    MoveTo(State.ColumnLeft, GetY());
    State.PageZoomable = true;
    Run.Width = 32;
  }
  const bool paragraphEnd = ParagraphEnds();
  const int x0 = GetX(), y0 = GetY();
  const int pieces = split ? 2 : 1;
  for (int piece = 0; piece < pieces; ++piece) {
    std::string text = first;
    int16_t jj = j;
    if (piece == 1) {
      text = second.empty() ? std::string(" ") : second;
      MoveTo(x0, y0 + Run.LineSpacing);
    }
    if (paragraphEnd) jj = 0;
    if (split) {
      if (piece == 0) {
        if (!second.empty()) jj = 32;
        if (first.size() + second.size() <= 36 && !second.empty()) {
          text = first + " " + second;
          second.clear();
        }
      }
      if (jj > 32) jj = 32;
      if (first.size() > 32 || second.size() > 32) jj = 32;
    }
    DrawLinePiece(text, jj, piece);
  }
  Run.Buffer.clear();
  if (split) {
    ++Run.Line;
    if (Run.Line == 20) {
      Run.Line = State.ZoomColumn == 1 ? -2 : 0;
      State.ColumnLeft = ColumnX(static_cast<uint16_t>(Run.AverageWidth * 32), 2, 2);
      MoveTo(State.ColumnLeft, State.PageTextTop - Run.LineSpacing);
      Run.Column = 2;
    }
  }
}

// ---- Codes with operands ---------------------------------------------------

bool ConditionHolds(int16_t c) {
  switch (c) {
    case 0: return State.MaxColor == 1;
    case 1: return State.MaxColor != 1;
    case 2: return State.MaxY < 200;
    case 3: return State.MaxY > 200;
    case 4: return State.MaxX < 640;
    case 5: return State.MaxX > 640;
    case 6: return State.ZoomMode != 0;
    case 7: return State.GraphDriver == VGA;
    case 8: return State.GraphDriver != VGA;
    default: return false;
  }
}

// Quarter conditions 1 to 4 of codes 151 and 211.
bool QuarterConditionHides(int16_t q) {
  switch (q) {
    case 1: return QuarterHidden(1, 1);
    case 2: return QuarterHidden(1, 11);
    case 3: return QuarterHidden(2, 1);
    case 4: return QuarterHidden(2, 11);
    default: return false;
  }
}

int16_t BoxLine() { return Run.Line >= 21 ? Run.Line - 20 : Run.Line; }

void BoxMarks() {
  ++Run.Pos;
  uint8_t letter = ByteAt(Run.Pos);
  if (Run.Pos >= Run.Limit) return;
  if (letter == 'a') {
    int l = Run.Line >= 21 ? Run.Line - 21 : Run.Line - 1;
    State.FollowY = static_cast<int16_t>(State.PageTextTop + l * Run.LineSpacing);
    return;
  }
  int n;
  bool highlight = false;
  if (letter >= '1' && letter <= '8') n = letter - '0';
  else if (letter >= 's' && letter <= 'z') {
    n = letter - 's';
    highlight = true;
  } else return;
  if (State.MaxY < 200) n &= 3;
  if (!ZoomView()) DrawLineFrame(static_cast<int16_t>(n), BoxLine(), State.ColumnWidth);
  if (!highlight) return;
  int saved = GetColor();
  int colour = State.ShadowColour;
  if (colour > 15 || colour < 0) {
    int r = Random(100);
    int f = Run.Page == ContentsPageNumber ? 1 : 0;
    if (r <= 8) colour = 7 * f + 2;
    else if (r <= 18) colour = f + 3;
    else if (r <= 30) colour = f + 7;
    else if (r <= 52) colour = 3 * f + 8;
    else if (r <= 64) colour = f + 9;
    else if (r <= 76) colour = 12;
    else if (r <= 88) colour = 13;
    else colour = 2 * f + 3;
  }
  int cx = Run.ColumnCount == 2 ? ColumnX(State.ColumnWidth, 2, Run.Column) + State.ColumnWidth / 2 : State.HalfX;
  int y2 = State.PageTextTop + Run.Line * Run.LineSpacing;
  if (!ZoomView()) {
    SetWriteMode(XORPut);
    SetColor(colour);
    int half = State.ColumnWidth / 2 + 1;
    Line(cx, State.FollowY, cx, y2);  // the centre line once: twice would undo it
    for (int i = 1; i <= half; ++i) {
      Line(cx + i, State.FollowY, cx + i, y2);
      Line(cx - i, State.FollowY, cx - i, y2);
    }
    SetWriteMode(CopyPut);
  }
  SetColor(saved);
}

void EffectCode() {
  ++Run.Pos;
  uint8_t letter = ByteAt(Run.Pos);
  int16_t n = ReadOperand('.');
  // The position and the ink come back afterwards: the highlight of a list
  // end leaves its own colour set, and the text that follows keeps the page's.
  int x = GetX(), y = GetY();
  int colour = GetColor();
  int16_t g = GlobalCount();
  switch (letter) {
    case 'i': SelectItem(LastChosenFor(n), n); break;
    case '1':
      if (TwoColour()) PicturePreset(1, 11, 2);
      else PicturePreset(1, 10, 110);
      break;
    case '2': PicturePreset(2, 6, 110); break;
    case '3': PicturePreset(3, 12, 4); break;
    case '4': PicturePreset(3, 11, 8); break;
    case '5': PicturePreset(4, 14, 7); break;
    case '6': DrawFramedPicture(n); break;
    case '7': PicturePreset(5, 24, 110); break;
    case 'k': DrawContentsPage(static_cast<int16_t>(g + n)); break;
    case 'b': DrawTitleBox(static_cast<int16_t>(g + n)); break;
    case 'm': DrawExplanationDiagram(); break;
    case 'o': PlaceOrnament(17, 0); break;
    case 'e':
      DrawRosettePanel(static_cast<int16_t>(g + n - 1), static_cast<int16_t>(State.ColumnLeft + 16),
                       State.PageTextTop, static_cast<int16_t>(State.ColumnWidth), 1);
      break;
    case 'f': DrawFullPagePicture(n); break;
    case 'n': DrawPicturePanel(n); break;
    case 'q': PlaceOrnament(9, 1); break;
    default: break;
  }
  SetColor(colour);
  MoveTo(x, y);
}

std::string PictureFileName() { return BookCode + GetMessage(41); }

void BoxPicture() {
  ++Run.Pos;
  char letter = static_cast<char>(ByteAt(Run.Pos));
  bool f = ReadOperand(',') == 1;
  int16_t t = ReadOperand(',');
  int16_t e = ReadOperand(',');
  int16_t p = ReadOperand(',');
  int16_t i = ReadOperand(',');
  std::string name;
  int16_t m = BoxPictureNumber;
  if (t >= 2 && t <= 99) name = ReadOperandText('.');
  else m = ReadOperand('.');
  bool negative = BoxPictureNegative;
  ComposeBoxPictureName(t, e, name, f, negative, m);
  BoxPictureNumber = m;
  BoxPictureNegative = negative;
  int x = GetX(), y = GetY();
  // A copy: the picture's caption is read into the WorkString meanwhile.
  const std::string file = State.WorkString;
  ShowBoxPicture(file, e, p, i, letter, false, true, negative, "n", m);
  MoveTo(x, y);
  if (ZoomView()) DrawZoomPanel();
}

void PlacedPicture() {
  int x = GetX(), y = GetY();
  int16_t o[18] = {};
  for (int k = 1; k <= 17; ++k) o[k] = ReadOperand(k < 17 ? ',' : '.');
  State.FollowX = static_cast<int16_t>(State.HalfX + o[1]);
  State.FollowY = static_cast<int16_t>(State.HalfY + ScaleY(o[2]));
  ShowPicture(PictureFileName(), State.FollowX, State.FollowY, o[3] == 1, o[4] == 1, o[5] == 1, o[6] == 1,
              o[7] == 1, static_cast<uint8_t>(o[8] & 255), o[9], o[10], o[11], o[12], o[13], o[14], o[15], o[16],
              o[17] == 1, true);
  MoveTo(x, y);
}

void Heading(uint8_t code) {
  if (!Run.Buffer.empty()) {
    AppendCounted(code);
    Run.StartOfLine = false;
    return;
  }
  std::string text;
  ++Run.Pos;
  while (Run.Pos < Run.Limit && ByteAt(Run.Pos) != CodeLineEnd) {
    TestSearchHit(text);
    uint8_t b = ByteAt(Run.Pos);
    if (b == CodeMessage) {
      int16_t n = ReadOperand('.');
      std::string m = GetMessage(n);
      for (char c : m)
        if (text.size() < MaxLineLength) text.push_back(c);
    } else if (b != CodeSeparator) {
      if (Run.HighlightClosePending) {
        if (text.size() < MaxLineLength) text.push_back(static_cast<char>(CodeHighlightEnd));
        Run.HighlightClosePending = false;
      }
      if (text.size() < MaxLineLength) text.push_back(static_cast<char>(b));
      if (Run.HighlightCounting && b != SoftHyphen && --Run.HighlightLeft <= 0) {
        Run.HighlightCounting = false;
        Run.HighlightClosePending = true;
      }
    }
    ++Run.Pos;
  }
  --Run.Pos;  // the 13 is handled next, as the end of an empty line
  size_t open = text.rfind(static_cast<char>(CodeHighlight));
  if (open != std::string::npos && text.find(static_cast<char>(CodeHighlightEnd), open) == std::string::npos) {
    if (text.size() >= MaxLineLength) text.resize(MaxLineLength - 1);
    text.push_back(static_cast<char>(CodeHighlightEnd));
    Run.HighlightClosePending = false;
  }
  int centre = code == CodeHeading
                   ? ColumnX(State.ColumnWidth, Run.ColumnCount, Run.Column) + State.ColumnWidth / 2
                   : State.HalfX;
  if (!ZoomView()) {
    int x = GetX(), y = GetY();
    DrawCentredLine(text, 0, static_cast<int16_t>(y), static_cast<int16_t>(centre));
    MoveTo(x, y);
  } else if (code == CodeHeading && !QuarterHidden(Run.Column, Run.Line)) {
    int x = GetX(), y = GetY();
    int16_t w = text.size() > 32 ? 32 : 0;
    DrawZoomLine(ZoomHeadingTop((Run.Line - 1) % 10), text, w);
    MoveTo(x, y);
  }
  Run.Buffer.clear();
}

void PositionedText() {
  int16_t savedStyle = State.TextStyle;
  int16_t q = ReadOperand(',');
  int16_t a = ReadOperand(',');
  int16_t xm = ReadOperand(',');
  int x = ReadOperand(',');
  int16_t ym = ReadOperand(',');
  int16_t yv = ReadOperand(',');
  int16_t s = ReadOperand(',');
  bool hidden = QuarterConditionHides(q);
  switch (xm) {
    case 1: x += State.ColumnLeft; break;
    case 2: x += State.ColumnLeft + State.ColumnWidth; break;
    case 3: x += State.ColumnLeft + State.ColumnWidth / 2; break;
    default: break;
  }
  int y = yv;
  switch (ym) {
    case 1: y = State.PageTextTop + ScaleY(yv); break;
    case 2: y = State.MaxY - State.PageTextTop + ScaleY(yv); break;
    case 3: y = State.HalfY + ScaleY(yv); break;
    case 4: y = State.PageTextTop + (Run.Line - 1) * Run.LineSpacing + ScaleY(yv); break;
    default: break;
  }
  std::string& text = State.WorkString;
  text.clear();
  ++Run.Pos;
  while (Run.Pos < Run.Limit && ByteAt(Run.Pos) != CodePositionedTextEnd) {
    if (text.size() < 80) text.push_back(static_cast<char>(ByteAt(Run.Pos)));
    ++Run.Pos;
  }
  ++Run.Pos;  // the byte after the CodePositionedTextEnd is not interpreted
  if (hidden) return;
  const bool savedZoom = State.ZoomMode;
  State.ZoomMode = false;
  SelectTextStyle(s, 0, 0);
  int16_t width = 0;
  int16_t at = static_cast<int16_t>(x);
  if (a == 1) at = static_cast<int16_t>(x - MeasureText(text) / 2);
  else if (a == 2) at = static_cast<int16_t>(x - MeasureText(text));
  else if (a == 3) width = static_cast<int16_t>(State.ColumnWidth / 8);
  int px = GetX(), py = GetY();
  DrawTextLine(at, static_cast<int16_t>(y), text, s, width, 0);
  MoveTo(px, py);
  SelectTextStyle(savedStyle, 0, 0);
  State.ZoomMode = savedZoom;
}

void ColumnGeometry() {
  int16_t mode = ReadOperand(',');
  int16_t n = ReadOperand('.');
  if (mode < 2) {
    Run.LineWidth = static_cast<uint16_t>(n);
    Run.Width = static_cast<int16_t>(WidthWithoutFlag(n));
  }
  switch (mode) {
    case 1:
      State.ColumnLeft = ColumnX(static_cast<uint16_t>(Run.Width * Run.AverageWidth), Run.ColumnCount, 1);
      break;
    case 2: State.ColumnLeft = ColumnX(static_cast<uint16_t>(n * Run.AverageWidth), 1, 1); break;
    case 3: Run.LineWidth = JustificationOn(Run.LineWidth); break;
    case 4: Run.LineWidth = JustificationOff(Run.LineWidth); break;
    case 5: State.ColumnLeft = static_cast<int16_t>(State.HalfX + n); break;
    default: break;
  }
  State.ColumnWidth = static_cast<uint16_t>(Run.Width * Run.AverageWidth);
}

void Shapes() {
  int savedColour = GetColor();
  int x = GetX(), y = GetY();
  int16_t q = ReadOperand(',');
  bool hidden = QuarterConditionHides(q) || (q == 5 && State.ZoomMode != 0);
  int16_t kind = ReadOperand(',');
  int16_t x1 = ReadOperand(','), y1 = ReadOperand(','), x2 = ReadOperand(','), y2 = ReadOperand(',');
  int l = State.HalfX + x1, t = State.HalfY + ScaleY(y1);
  int r = State.HalfX + x2, b = State.HalfY + ScaleY(y2);
  switch (kind) {
    case 0: {
      int16_t c = ReadOperand('.');
      if (!hidden) {
        SetColor(c);
        Rectangle(l, t, r, b);
      }
      break;
    }
    case 1:
    case 4: {
      int16_t pattern = ReadOperand(','), c = ReadOperand('.');
      if (!hidden) {
        SetFillStyle(pattern, c);
        Bar(l, t, r, b);
      }
      break;
    }
    case 2:
    case 5: {
      int16_t pattern = ReadOperand(','), fill = ReadOperand(','), line = ReadOperand('.');
      if (!hidden) {
        SetFillStyle(pattern, fill);
        SetColor(line & State.MaxColor);
        DrawOutlinedBar(static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r),
                        static_cast<int16_t>(b));
      }
      break;
    }
    case 3: {
      int16_t pattern = ReadOperand(','), c = ReadOperand(','), light = ReadOperand(',');
      int16_t dark = ReadOperand(','), panel = ReadOperand('.');
      if (!hidden) {
        SetFillStyle(pattern, c);
        DrawPanel(static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r),
                  static_cast<int16_t>(b), light, dark, panel);
      }
      break;
    }
    case 6: {
      int16_t bits = ReadOperand('.');
      if (!hidden)
        DrawPictureFrame(static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r),
                         static_cast<int16_t>(b), static_cast<uint8_t>(bits & 255));
      break;
    }
    case 9:
    case 10: {
      int16_t c = ReadOperand(',');
      ReadOperand('.');
      SetColor(c);
      Rectangle(l, t, r, b);
      break;
    }
    default:
      ReadOperand('.');  // 7, 8 and unknown kinds: their last operand
      break;
  }
  SetColor(savedColour);
  SetFillStyle(SolidFill, State.PanelFill);
  MoveTo(x, y);
}

// Passes over the operands of the code at the read position by their shape
// in the page code table; the position is left on their last byte.
void SkipOperands(uint8_t code) { Run.Pos = AfterOperands(PageOperands(code), Run.Pos, Run.Limit, ByteAt) - 1; }

void Interpret(uint8_t b) {
  switch (b) {
    case CodeMessage: AppendText(GetMessage(ReadOperand('.'))); break;
    case CodeThreeSpaces:
      for (int k = 0; k < 3; ++k) AppendCounted(UnbreakableSpace);
      break;
    case CodeLineFeed:
      MoveTo(GetX(), GetY() + Run.LineSpacing);
      ++Run.Line;
      Run.StartOfLine = true;
      break;
    case CodeNextColumn:
      if (Run.Column < Run.ColumnCount) ++Run.Column;
      State.ColumnLeft = ColumnX(State.ColumnWidth, Run.ColumnCount, Run.Column);
      MoveTo(State.ColumnLeft, State.PageTextTop);
      Run.Line = 1;
      break;
    case CodeLineEnd: LineEnd(); break;
    case CodeCondition:
      if (ConditionHolds(ReadOperand('.'))) ReadOperand('.');
      break;
    case ' ': AppendCounted(Run.StartOfLine ? UnbreakableSpace : ' '); break;
    case CodeBoxMarks: BoxMarks(); break;
    case CodeEffect: EffectCode(); break;
    case CodeBoxPicture: BoxPicture(); break;
    case CodePlacedPicture: PlacedPicture(); break;
    case CodeHeading:
    case CodeCentredHeading: Heading(b); break;
    case CodePositionedText: PositionedText(); break;
    case CodeRgbPalette: {
      int16_t c = ReadOperand(','), r = ReadOperand(','), g = ReadOperand(','), bl = ReadOperand('.');
      if (State.GraphDriver == VGA) SetRGBPalette(c, r, g, bl);
      break;
    }
    case CodeEgaPalette: {
      int16_t c = ReadOperand(','), v = ReadOperand('.');
      if (State.GraphDriver == EGA) SetPalette(c, v);
      break;
    }
    case CodeColumnGeometry: ColumnGeometry(); break;
    case CodeSkip: SkipOperands(b); break;  // to the CodeSectionEnd, which goes too
    case CodeShapes: Shapes(); break;
    case CodeSeparator: SkipOperands(b); break;  // the 13 is read next, as a line end
    case CodeScaleOne: State.ScaleFactorY = 1.0; break;
    case CodeScaleScreen: State.ScaleFactorY = State.MaxY / 349.0; break;
    case CodePanel: {
      int16_t o[9];
      for (int k = 0; k < 9; ++k) o[k] = ReadOperand(k < 8 ? ',' : '.');
      DrawPanelLayout(o[0], o[1], o[2], static_cast<int16_t>(State.ColumnWidth), o[3], State.ColumnLeft, o[4],
                      o[5], o[6], o[7], o[8]);
      break;
    }
    default:
      AppendCounted(b);
      Run.StartOfLine = false;
      break;
  }
}

}  // namespace

int16_t OperandValue(const std::string& text) {
  std::string t = text.substr(0, 8);
  int value = 0;
  if (!t.empty() && ((t[0] >= '0' && t[0] <= '9') || t[0] == '-')) {
    if (!ParseNumber(t, value)) value = 0;
  } else {
    value = NamedValue(t);
  }
  if (t.size() >= 4 && (t[3] == '+' || t[3] == '-')) {
    int add = 0;
    if (ParseNumber(t.substr(3), add)) value += add;
  }
  return static_cast<int16_t>(value);
}

int16_t ReadOperand(uint8_t terminator) { return OperandValue(ReadOperandText(terminator)); }

void ComposeBoxPictureName(int16_t& t, int16_t& e, const std::string& name, bool f, bool& negative,
                           int16_t& number) {
  if (t > 99 && e > 99) {
    if (t >= 102 && t <= 150) {
      e = static_cast<int16_t>(t - 100);
      t = 0;
    } else if (t >= 202 && t <= 250) {
      e = static_cast<int16_t>(t - 200);
      t = 1;
    }
  }
  std::string& ws = State.WorkString;
  if (t == 0 || t == 1) {
    ws = BookCode + GetMessage(41);
    negative = t == 1;
  } else if (t == 2 || t == 3) {
    ws = name + GetMessage(41);
    number = 0;
    negative = t == 3;
  } else if ((t >= 102 && t <= 150) || (t >= 202 && t <= 252)) {
    ws = GetMessage(129) + "13" + GetMessage(130) + "." + GetMessage(133);
    negative = t >= 202;
  } else if (t >= 302 && t <= 452) {
    ws.clear();
    negative = f;
  }
  if (ws.size() > 80) ws.resize(80);
}

int16_t ColumnX(uint16_t width, int16_t count, int16_t index) {
  if (count < 1) count = 1;
  double g = (State.MaxX + 1 - static_cast<double>(count) * width) / ((count - 1) * 1.2 + 2);
  return static_cast<int16_t>(RoundHalfAway(g) + (index - 1) * RoundHalfAway(width + 1.2 * g));
}

bool QuarterHidden(int16_t column, int16_t line) {
  if (State.ZoomMode == 0 || !State.PageZoomable) return false;
  return !(column == State.ZoomColumn && State.ZoomLine <= line && line < State.ZoomLine + 10);
}

void DrawLineFrame(int16_t count, int16_t lines, uint16_t width) {
  for (int i = 0; i < count; ++i)
    Rectangle(State.ColumnLeft + 3 * i, State.FollowY + 2 * i, State.ColumnLeft + width - 3 * i,
              lines * State.TextLineSpacing + State.PageTextTop - 2 * i);
}

namespace {

// A word of the enlarged view's panel, centred on x = 25 in the room left of
// the panel's line. A word wider than that room starts at the screen's
// left edge instead of losing its first letters.
void PanelWord(const std::string& text, int16_t lineNumber) {
  const int half = MeasureText(text) / 2;
  const int centre = 25 - half < 1 ? half + 1 : 25;
  DrawCentredLine(text, lineNumber, 0, static_cast<int16_t>(centre));
}

}  // namespace

void DrawZoomPanel() {
  int savedColour = GetColor();
  SetColor(State.InkColour);
  Line(50, State.LineHeight + 2, 50, State.MaxY - State.LineHeight - 2);
  int16_t savedStyle = State.TextStyle;
  SelectTextStyle(0, 0, 0);
  PanelWord(GetMessage(135), 5);
  for (int i = 0; i <= 7; ++i) PanelWord(GetMessage(static_cast<int16_t>(136 + i)), static_cast<int16_t>(i + 10));
  int b = State.MaxY - State.LineHeight - ScaleY(40);
  if (!TwoColour()) DrawTableShape(18, static_cast<int16_t>(b - ScaleY(14)), 0, 0, 8, 4.0, 2.0, 1, 12, 9, 0, 0, 0);
  else
    DrawTableShape(18, static_cast<int16_t>(b - ScaleY(14)), 0, 0, 8, 4.0, 2.0, 1, State.InkColour,
                   State.InkColour, 0, 0, 1);
  SetFillStyle(SolidFill, 14);
  if (State.GraphDriver == VGA) SetRGBPalette(62, 63, 63, 63);
  DrawOutlinedBar(5, static_cast<int16_t>(b), 45, static_cast<int16_t>(b + ScaleY(33)));
  SetColor(0);
  const int zc = State.ZoomColumn - 1, zl = State.ZoomLine % 11;
  if (!Run.LinesSplit)
    DrawOutlinedBar(static_cast<int16_t>(7 + 18 * zc), static_cast<int16_t>(b + ScaleY(16 - 14 * zl)),
                    static_cast<int16_t>(25 + 18 * zc), static_cast<int16_t>(b + ScaleY(31 - 14 * zl)));
  else
    DrawOutlinedBar(7, static_cast<int16_t>(b + ScaleY(9 - 7 * zl + 16 * zc)), 43,
                    static_cast<int16_t>(b + ScaleY(15 - 7 * zl + 16 * zc)));
  SelectTextStyle(savedStyle, 0, 0);
  SetColor(savedColour);
  SetFillStyle(SolidFill, State.PanelFill);
}

namespace {

void InterpretPage(int16_t page, const uint8_t* bytes, uint32_t bufferSize, uint16_t start, uint16_t end,
                   uint8_t key, uint16_t lineWidth, uint16_t columnCount) {
  Run = PageRun{};
  Run.Bytes = bytes;
  Run.Size = bufferSize;
  Run.Key = key;
  Run.Page = page;
  State.PageInterrupted = false;
  if (end == 0) end = 1;
  Run.Limit = end - 1u;
  if (Run.Limit > bufferSize) Run.Limit = bufferSize;
  Run.Pos = start;
  const int16_t startStyle = State.TextStyle;
  State.PageStartStyle = startStyle;  // the line drawer's "n" and "F" selectors
  NextItemSlot = 1;
  Run.AverageWidth = static_cast<int16_t>(MeasureText("imao") / 4);
  Run.LineSpacing = State.TextLineSpacing;
  Run.LineWidth = lineWidth;
  Run.Width = static_cast<int16_t>(WidthWithoutFlag(lineWidth));
  const bool hasBytes = Run.Pos < Run.Limit;
  const uint8_t firstByte = hasBytes ? ByteAt(Run.Pos) : 0;
  if (firstByte == CodePanel) {
    Run.FreeFormat = true;
    Run.ColumnCount = 2;
    State.ZoomColumn = 1;
    State.ZoomLine = 1;
    Run.Width = 36;
  }
  if (columnCount == 0) {
    Run.ColumnCount = 1;
    Run.FreeFormat = true;
  } else {
    Run.ColumnCount = static_cast<int16_t>(columnCount);
  }
  State.ColumnWidth = static_cast<uint16_t>(Run.Width * Run.AverageWidth);
  State.PageZoomable = Run.Width == 32 && !Run.FreeFormat;
  State.ColumnLeft = State.FirstColumnLeft = ColumnX(State.ColumnWidth, Run.ColumnCount, 1);
  Run.Line = 1;
  if (firstByte == CodeLineCount) {
    int n = (ByteAt(Run.Pos + 1) - LineCountBias) & 255;
    Run.Pos += 2;
    if (n == 0) n = 1;  // a count of 0 would divide by zero
    Run.LinesPerColumn = static_cast<int16_t>(n);
    if (State.MaxY > 200) {
      Run.LineSpacing = static_cast<int16_t>((State.MaxY - 2 * State.LineHeight) / (n + 2));
      State.PageTextTop = static_cast<int16_t>(State.LineHeight + Run.LineSpacing);
    } else {
      Run.LineSpacing = static_cast<int16_t>((State.MaxY - State.LineHeight) / n);
      State.PageTextTop = State.LineHeight;
    }
  } else {
    Run.LinesPerColumn = 20;
    SetupTextMetrics();
  }
  MoveTo(State.ColumnLeft, State.PageTextTop);
  ItemRowHeight = Run.LineSpacing;  // the items of the page's lists fill its rows

  while (Run.Pos < Run.Limit) {
    if (KeyLeavesPage()) {
      SelectTextStyle(startStyle, 0, 0);
      State.PageInterrupted = true;
      return;
    }
    TestSearchHit(Run.Buffer);
    Interpret(ByteAt(Run.Pos));
    ++Run.Pos;
  }
}

}  // namespace

void DrawPageBytes(int16_t page, const uint8_t* bytes, uint32_t bufferSize, uint16_t start, uint16_t end,
                   uint8_t key, uint16_t lineWidth, uint16_t columnCount) {
  const int16_t savedRow = ItemRowHeight;
  InterpretPage(page, bytes, bufferSize, start, end, key, lineWidth, columnCount);
  ItemRowHeight = savedRow;
}

void DrawPageText(int16_t page, uint16_t lineWidth, uint16_t colourScheme, uint16_t columnCount) {
  (void)colourScheme;
  uint16_t start = 0, end = 1;
  State.PageInterrupted = false;
  if (LoadPage(page, start, end) != 0) return;  // the loader has reported it
  DrawPageBytes(page, SectionBuffer, SectionBufferSize, start, end, LoadedSectionKey(), lineWidth, columnCount);
}
