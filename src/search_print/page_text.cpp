// The page text for the printer and for a saved text file: one pass over the
// page's stored bytes, decoded with the section key, acting on each byte as
// its class says. The operands of the page text codes are passed over.
#include "search_print/page_text.h"

#include <array>
#include <initializer_list>

#include "content/catalogue.h"
#include "content/page_codes.h"
#include "core/program_state.h"
#include "content/messages.h"
#include "content/sections.h"

namespace {

// What a decoded byte of the page text stands for, as both writers see it.
// The codes with operands are passed over by their shape in the page code
// table (PrintOperands) before their class is looked at.
enum class ByteClass : uint8_t {
  Nothing,  // layout codes with nothing to print
  Copy,     // a character: the byte itself
  Include,  // Message n, the number up to the next "."
  Indent,   // three blanks on the printer, nothing on disk
  Tab,      // three blanks
  LineFeed,
  LineEnd,
  ItalicOn,
  ItalicOff,
  Rule,      // a rule as wide as the page
  Accented,  // overstruck on the printer
  Tee,       // the special symbol: "T"
  RuleLine,  // a box-drawing rule character
  Shade,     // a drawing character: a blank on the printer, the byte on disk
  Gap,       // a blank on the printer, nothing on disk
  Mark,      // the byte on the printer, nothing on disk
  Frame,     // 142, 143: two operand bytes on the printer, three blanks on disk
  HardBlank,
  Bullet,  // "."
};

// The box-drawing character of a rule (a line of three of them).
constexpr uint8_t RuleCharacter = 196;

struct Span {
  int First, Last;
};

constexpr std::array<ByteClass, 256> MakeClasses() {
  std::array<ByteClass, 256> c{};
  auto set = [&c](ByteClass k, std::initializer_list<Span> spans) {
    for (Span s : spans)
      for (int b = s.First; b <= s.Last; ++b) c[static_cast<size_t>(b)] = k;
  };
  auto code = [&c](ByteClass k, std::initializer_list<uint8_t> codes) {
    for (uint8_t b : codes) c[b] = k;
  };
  // Characters, by code page ranges.
  set(ByteClass::Copy, {{0, 1},
                        {32, 94},
                        {96, 126},
                        {129, 129},
                        {131, 138},
                        {144, 144},
                        {159, 159},
                        {166, 175},
                        {178, 194},
                        {250, 255}});
  set(ByteClass::Accented, {{130, 130}, {160, 165}});
  set(ByteClass::Shade,
      {{197, 199}, {208, 209}, {213, 217}, {220, 220}, {222, 222}, {233, 237}, {241, 241}, {244, 248}});
  set(ByteClass::Frame, {{142, 143}});
  set(ByteClass::Gap, {{223, 223}});
  code(ByteClass::Include, {CodeMessage});
  code(ByteClass::Indent, {CodeThreeSpaces});
  code(ByteClass::Tab, {CodeTab});
  code(ByteClass::LineFeed, {CodeLineFeed});
  code(ByteClass::LineEnd, {CodeLineEnd});
  code(ByteClass::ItalicOn, {CodeItalic});
  code(ByteClass::ItalicOff, {CodePlain});
  code(ByteClass::Rule, {CodeRule});
  code(ByteClass::Tee, {CodeSymbol});
  code(ByteClass::RuleLine, {RuleCharacter});
  code(ByteClass::Gap, {CodeHighlight});
  code(ByteClass::Mark, {CodeUnderline, CodeHighlightEnd});
  code(ByteClass::HardBlank, {CodeHardSpace});
  code(ByteClass::Bullet, {CodeDot});
  return c;
}

constexpr std::array<ByteClass, 256> Classes = MakeClasses();

// The letter and the accent the printer overstrikes for an accented byte.
void AccentParts(uint8_t b, char& letter, char& accent) {
  accent = '\'';
  switch (b) {
    case 130: letter = 'e'; break;
    case 160: letter = 'a'; break;
    case 161: letter = 'i'; break;
    case 162: letter = 'o'; break;
    case 163: letter = 'u'; break;
    case 164:
      letter = 'n';
      accent = '~';
      break;
    default:
      letter = 'N';
      accent = '~';
      break;
  }
}

// One page being read: its decoded bytes from Start to End (the page's last
// line feed), with reads past the page's end kept inside the buffer.
struct PageReader {
  uint32_t Start = 0, End = 0;
  bool Empty = true;
  uint8_t Key = 0;
  uint8_t At(uint32_t i) const { return i < SectionLength ? SectionByte(i, Key) : 0; }

  // Loads the page and finds its range; false with an error number.
  int16_t Open(PageNumber page) {
    uint16_t start = 0, end = 0;
    int16_t err = LoadPage(page, start, end);
    if (err) return err;
    Key = LoadedSectionKey();
    Start = start;
    // The range ends at the page's last line feed (that of its separator
    // line); a page with no bytes has nothing to read.
    int64_t e = end;
    if (e >= static_cast<int64_t>(SectionLength)) e = static_cast<int64_t>(SectionLength) - 1;
    while (e >= static_cast<int64_t>(start) && At(static_cast<uint32_t>(e)) != CodeLineFeed) --e;
    Empty = e < static_cast<int64_t>(start);
    End = Empty ? Start : static_cast<uint32_t>(e);
    return 0;
  }

  // Passes over bytes up to the next byte `stop` (p is left on it).
  void SkipTo(uint32_t& p, uint8_t stop) const {
    while (p <= End && At(p) != stop) ++p;
  }

  // The Message whose number follows a code 2, up to the next ".";
  // p is left on the ".".
  std::string Included(uint32_t& p, PageNumber page) const {
    int32_t n = 0;
    bool digits = false, valid = true;
    ++p;
    while (p <= End && At(p) != '.') {
      const uint8_t d = At(p);
      if (d >= '0' && d <= '9') {
        digits = true;
        if (n < 100000) n = n * 10 + (d - '0');
      } else {
        valid = false;
      }
      ++p;
    }
    if (!digits || !valid || n > 32767) return std::string();
    // Section strings are read with the key of the page's own section.
    const PageNumber shown = State.CurrentPage;
    State.CurrentPage = page;
    std::string text = GetMessage(static_cast<int16_t>(n));
    State.CurrentPage = shown;
    return text;
  }

  // Passes over the operands of the code at p by its shape in the page
  // code table, p left on their last byte. True when b was such a code;
  // `letter` then holds an initial's letter (0 for none), which is text.
  bool SkipOperands(uint32_t& p, uint8_t& letter) const {
    const uint8_t b = At(p);
    const OperandShape shape = PrintOperands(b);
    letter = 0;
    // Message includes are text; the line count is a code only as the page's
    // first byte.
    if (shape.Kind == Operands::None || b == CodeMessage || (b == CodeLineCount && p != Start)) return false;
    if (shape.Kind == Operands::Letter && p + 1 <= End) letter = At(p + 1);
    p = AfterOperands(shape, p, End + 1, [this](uint32_t i) { return At(i); }) - 1;
    return true;
  }
};

// The printer's line being built.
struct PrinterLine {
  std::string Text;
  int Joining = 1;  // 1: the next line end may join; 2: it ends the line
  std::string* Out = nullptr;

  void Append(char c) {
    if (Text.size() < MaxPrintLine) Text.push_back(c);
  }
  void Append(const std::string& s) {
    for (char c : s) Append(c);
  }
  void NewLine() {
    Out->append("\r\n");
    Text.assign(PrintMargin, ' ');
    Joining = 1;
  }
  void WriteAndNewLine() {
    Out->append(Text);
    NewLine();
  }
};

// A character on the printer: an accented letter is overstruck.
void PrintCharacter(PrinterLine& line, uint8_t b) {
  if (Classes[b] != ByteClass::Accented) {
    line.Append(static_cast<char>(b));
    return;
  }
  char letter, accent;
  AccentParts(b, letter, accent);
  line.Append(letter);
  line.Append('\b');
  line.Append(accent);
}

bool AllBlanks(uint8_t a, uint8_t b, uint8_t c) { return a == ' ' && b == ' ' && c == ' '; }

}  // namespace

int16_t PageLineWidth(PageNumber page) {
  const int16_t r = PageRecordOf(page);
  if (r < 0 || r >= MaxPageRecords) return 0;
  const int w = PageRecordTable[r].LineWidth;
  return static_cast<int16_t>(WidthWithoutFlag(w));
}

int16_t PrintPageBytes(PageNumber page, std::string& out) {
  out.clear();
  PageReader r;
  if (int16_t err = r.Open(page)) return err;

  out += "< " + GetMessage(25) + std::to_string(page) + " >\r\n";
  bool italic = false;
  PrinterLine line;
  line.Out = &out;
  line.Text.assign(PrintMargin, ' ');
  const int16_t width = PageLineWidth(page);

  for (uint32_t p = r.Start; !r.Empty && p <= r.End; ++p) {
    uint8_t letter = 0;
    if (r.SkipOperands(p, letter)) {
      if (letter) PrintCharacter(line, letter);
      continue;
    }
    const uint8_t b = r.At(p);
    const ByteClass k = Classes[b];
    switch (k) {
      case ByteClass::Copy:
      case ByteClass::Mark: line.Append(static_cast<char>(b)); break;
      case ByteClass::Include: line.Append(r.Included(p, page)); break;
      case ByteClass::Indent:
      case ByteClass::Tab: line.Append("   "); break;
      case ByteClass::LineEnd: {
        bool ends = width != 32 || line.Joining == 2;
        if (!ends) {
          const uint8_t n1 = r.At(p + 2), n2 = r.At(p + 3), n3 = r.At(p + 4);
          ends = AllBlanks(n1, n2, n3) || (n1 == CodeLineEnd && n2 == CodeLineFeed) || n1 == CodeHeading ||
                 n1 == CodePositionedText || n1 == CodeSeparator ||
                 (n1 == RuleCharacter && n2 == RuleCharacter && n3 == RuleCharacter);
        }
        if (ends) {
          ++p;  // the line feed
          line.WriteAndNewLine();
          break;
        }
        // Two screen lines make one printed line; a word divided at the
        // line end is printed whole unless its hyphen belongs to it (221).
        const bool ownHyphen = p > 0 && r.At(p - 1) == CodeSeparator;
        ++p;
        std::string& t = line.Text;
        if (!t.empty() && t.back() == '-') {
          if (!ownHyphen) t.pop_back();
        } else if (t.size() >= 3 && t.compare(t.size() - 3, 3,
                                              "-\x1b"
                                              "5") == 0) {
          // The hyphen goes; the end of the italics stays, or the printer
          // would go on in italics past the join.
          t.erase(t.size() - 3, 1);
        } else {
          line.Append(' ');
        }
        line.Joining = 2;
        break;
      }
      case ByteClass::ItalicOn:
        line.Append("\x1b"
                    "4");
        italic = true;
        break;
      case ByteClass::ItalicOff:
        if (italic)
          line.Append("\x1b"
                      "5");
        italic = false;
        break;
      case ByteClass::Rule:
        for (int i = 0; i < width; ++i) line.Append('-');
        break;
      case ByteClass::Accented: PrintCharacter(line, b); break;
      case ByteClass::Tee: line.Append('T'); break;
      case ByteClass::RuleLine:
        line.Append('-');
        if (r.At(p + 1) == CodeLineEnd && p >= 2 && r.At(p - 1) == RuleCharacter && r.At(p - 2) == RuleCharacter) {
          line.Out->append(line.Text);
          p += 2;
          line.NewLine();
        }
        break;
      case ByteClass::Shade:
      case ByteClass::Gap:
      case ByteClass::HardBlank: line.Append(' '); break;
      case ByteClass::Bullet: line.Append('.'); break;
      default: break;
    }
  }
  line.WriteAndNewLine();
  return 0;
}

int16_t SavePageBytes(PageNumber page, std::string& out) {
  out.clear();
  PageReader r;
  if (int16_t err = r.Open(page)) return err;
  bool italic = false;
  const int16_t width = PageLineWidth(page);

  for (uint32_t p = r.Start; !r.Empty && p <= r.End; ++p) {
    const uint8_t b = r.At(p);
    const ByteClass k = Classes[b];
    uint8_t letter = 0;
    // The printer's operands of 142 and 143 are text in a saved file.
    if (k != ByteClass::Frame && r.SkipOperands(p, letter)) {
      if (letter) out.push_back(static_cast<char>(letter));
      continue;
    }
    switch (k) {
      case ByteClass::Copy:
      case ByteClass::Accented:
      case ByteClass::RuleLine:
      case ByteClass::Shade:
      case ByteClass::LineFeed:
      case ByteClass::LineEnd: out.push_back(static_cast<char>(b)); break;
      case ByteClass::Include: out += r.Included(p, page); break;
      case ByteClass::Tab:
      case ByteClass::Frame: out += "   "; break;
      case ByteClass::ItalicOn:
        out.push_back(16);
        italic = true;
        break;
      case ByteClass::ItalicOff:
        if (italic) out.push_back(17);
        italic = false;
        break;
      case ByteClass::Rule:
        for (int i = 0; i < width; ++i) out.push_back('-');
        break;
      case ByteClass::Tee: out.push_back('T'); break;
      case ByteClass::HardBlank: out.push_back(' '); break;
      case ByteClass::Bullet: out.push_back('.'); break;
      default: break;
    }
  }
  return 0;
}
