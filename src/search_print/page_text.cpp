// The page text for the printer and for a saved text file: one pass over the
// page's stored bytes, decoded with the section key, acting on each byte as
// its class says. The operands of the page text codes are passed over.
#include "search_print/page_text.h"

#include <array>
#include <initializer_list>

#include "core/program_state.h"
#include "content/catalogue.h"
#include "content/messages.h"
#include "content/sections.h"

namespace {

// What a decoded byte of the page text stands for, as both writers see it.
enum class ByteClass : uint8_t {
  Nothing,      // layout codes with nothing to print
  Copy,         // a character: the byte itself
  Include,      // 2: Message n, the number up to the next "."
  Skip1,        // a code with one operand byte
  Skip2,        // 155
  Skip4,        // 210, 212
  Skip6,        // 218, 220, 222
  Skip8,        // 139
  SkipToDot,    // a code whose operand ends with "."
  SkipTo179,    // 151: up to a byte 179 and one byte more
  SkipToEnd,    // 201: up to the end mark 11 and one byte more
  Indent,       // 4: three blanks on the printer, nothing on disk
  Tab,          // 9: three blanks
  LineFeed,     // 10
  LineEnd,      // 13
  ItalicOn,     // 16
  ItalicOff,    // 17
  Rule,         // 95: a rule as wide as the page
  Accented,     // 130, 160-165: overstruck on the printer
  Tee,          // 195: "T"
  RuleLine,     // 196
  Shade,        // a blank on the printer, the byte on disk
  Gap,          // 204, 223: a blank on the printer, nothing on disk
  Mark,         // 206, 207: the byte on the printer, nothing on disk
  Frame,        // 142, 143: two operand bytes on the printer, three blanks on disk
  HardBlank,    // 219
  Label,        // 221: a label up to the line end is not text
  Bullet,       // 249: "."
};

struct Span { int First, Last; };

constexpr std::array<ByteClass, 256> MakeClasses() {
  std::array<ByteClass, 256> c{};
  auto set = [&c](ByteClass k, std::initializer_list<Span> spans) {
    for (Span s : spans)
      for (int b = s.First; b <= s.Last; ++b) c[static_cast<size_t>(b)] = k;
  };
  set(ByteClass::Copy, {{0, 1}, {32, 94}, {96, 126}, {129, 129}, {131, 138}, {144, 144}, {159, 159},
                        {166, 175}, {178, 194}, {250, 255}});
  set(ByteClass::Include, {{2, 2}});
  set(ByteClass::Skip1, {{3, 3}, {27, 28}, {141, 141}, {157, 158}, {224, 224}, {226, 232}});
  set(ByteClass::Indent, {{4, 4}});
  set(ByteClass::Tab, {{9, 9}});
  set(ByteClass::LineFeed, {{10, 10}});
  set(ByteClass::LineEnd, {{13, 13}});
  set(ByteClass::ItalicOn, {{16, 16}});
  set(ByteClass::ItalicOff, {{17, 17}});
  set(ByteClass::SkipToDot, {{29, 29}, {145, 147}, {176, 177}, {200, 200}, {211, 211}, {240, 240}});
  set(ByteClass::Rule, {{95, 95}});
  set(ByteClass::Accented, {{130, 130}, {160, 165}});
  set(ByteClass::Skip8, {{139, 139}});
  set(ByteClass::Frame, {{142, 143}});
  set(ByteClass::SkipTo179, {{151, 151}});
  set(ByteClass::Skip2, {{155, 155}});
  set(ByteClass::Tee, {{195, 195}});
  set(ByteClass::RuleLine, {{196, 196}});
  set(ByteClass::Shade, {{197, 199}, {208, 209}, {213, 217}, {233, 237}, {241, 241}, {244, 248}});
  set(ByteClass::SkipToEnd, {{201, 201}});
  set(ByteClass::Gap, {{204, 204}, {223, 223}});
  set(ByteClass::Mark, {{206, 207}});
  set(ByteClass::Skip4, {{210, 210}, {212, 212}});
  set(ByteClass::Skip6, {{218, 218}, {220, 220}, {222, 222}});
  set(ByteClass::HardBlank, {{219, 219}});
  set(ByteClass::Label, {{221, 221}});
  set(ByteClass::Bullet, {{249, 249}});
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
    case 164: letter = 'n'; accent = '~'; break;
    default: letter = 'N'; accent = '~'; break;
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
    while (e >= static_cast<int64_t>(start) && At(static_cast<uint32_t>(e)) != 10) --e;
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

  // The operand skips that both writers share. True when b was one.
  bool SkipOperands(ByteClass k, uint32_t& p) const {
    switch (k) {
      case ByteClass::Skip1: p += 1; return true;
      case ByteClass::Skip2: p += 2; return true;
      case ByteClass::Skip4: p += 4; return true;
      case ByteClass::Skip6: p += 6; return true;
      case ByteClass::Skip8: p += 8; return true;
      case ByteClass::SkipToDot: ++p; SkipTo(p, '.'); return true;
      case ByteClass::SkipTo179: ++p; SkipTo(p, 179); ++p; return true;
      case ByteClass::SkipToEnd: ++p; SkipTo(p, 11); ++p; return true;
      case ByteClass::Label:
        if (At(p + 1) != 13) {
          ++p;
          while (p <= End && At(p) != 13) ++p;
          --p;   // just before the 13
        }
        return true;
      default: return false;
    }
  }
};

// The printer's line being built.
struct PrinterLine {
  std::string Text;
  int Joining = 1;   // 1: the next line end may join; 2: it ends the line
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

bool AllBlanks(uint8_t a, uint8_t b, uint8_t c) { return a == ' ' && b == ' ' && c == ' '; }

}  // namespace

int16_t PageLineWidth(PageNumber page) {
  const int16_t r = PageRecordOf(page);
  if (r < 0 || r >= MaxPageRecords) return 0;
  const int w = PageRecordTable[r].LineWidth;
  return static_cast<int16_t>(w >= 500 ? w - 500 : w);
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
    const uint8_t b = r.At(p);
    const ByteClass k = Classes[b];
    if (r.SkipOperands(k, p)) continue;
    switch (k) {
      case ByteClass::Copy: case ByteClass::Mark: line.Append(static_cast<char>(b)); break;
      case ByteClass::Include: line.Append(r.Included(p, page)); break;
      case ByteClass::Indent: case ByteClass::Tab: line.Append("   "); break;
      case ByteClass::LineEnd: {
        bool ends = width != 32 || line.Joining == 2;
        if (!ends) {
          const uint8_t n1 = r.At(p + 2), n2 = r.At(p + 3), n3 = r.At(p + 4);
          ends = AllBlanks(n1, n2, n3) || (n1 == 13 && n2 == 10) || n1 == 150 || n1 == 151 ||
                 n1 == 221 || (n1 == 196 && n2 == 196 && n3 == 196);
        }
        if (ends) {
          ++p;   // the line feed
          line.WriteAndNewLine();
          break;
        }
        // Two screen lines make one printed line; a word divided at the
        // line end is printed whole unless its hyphen belongs to it (221).
        const bool ownHyphen = p > 0 && r.At(p - 1) == 221;
        ++p;
        std::string& t = line.Text;
        if (!t.empty() && t.back() == '-') {
          if (!ownHyphen) t.pop_back();
        } else if (t.size() >= 3 && t.compare(t.size() - 3, 3, "-\x1b" "5") == 0) {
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
        line.Append("\x1b" "4");
        italic = true;
        break;
      case ByteClass::ItalicOff:
        if (italic) line.Append("\x1b" "5");
        italic = false;
        break;
      case ByteClass::Rule:
        for (int i = 0; i < width; ++i) line.Append('-');
        break;
      case ByteClass::Accented: {
        char letter, accent;
        AccentParts(b, letter, accent);
        line.Append(letter);
        line.Append('\b');
        line.Append(accent);
        break;
      }
      case ByteClass::Tee: line.Append('T'); break;
      case ByteClass::RuleLine:
        line.Append('-');
        if (r.At(p + 1) == 13 && p >= 2 && r.At(p - 1) == 196 && r.At(p - 2) == 196) {
          line.Out->append(line.Text);
          p += 2;
          line.NewLine();
        }
        break;
      case ByteClass::Shade: case ByteClass::Gap: case ByteClass::HardBlank: line.Append(' '); break;
      case ByteClass::Bullet: line.Append('.'); break;
      case ByteClass::Frame: p += 2; break;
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
    if (r.SkipOperands(k, p)) continue;
    switch (k) {
      case ByteClass::Copy: case ByteClass::Accented: case ByteClass::RuleLine: case ByteClass::Shade:
      case ByteClass::LineFeed: case ByteClass::LineEnd:
        out.push_back(static_cast<char>(b));
        break;
      case ByteClass::Include: out += r.Included(p, page); break;
      case ByteClass::Tab: case ByteClass::Frame: out += "   "; break;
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
