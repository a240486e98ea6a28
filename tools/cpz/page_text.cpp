// The text of a page without its codes. The bytes are read the way the page
// interpreter and the line drawer read them (operands, skips, Message
// includes), on a VGA colour screen of 640x480; what they would draw as
// characters becomes text, in runs that keep bold, italics, items and
// labels, gathered into paragraphs, headings, list items and rules.
#include "page_text.h"

#include "content/messages.h"
#include "content/page_codes.h"
#include "content/sections.h"
#include "core/program_state.h"
#include "platform/console.h"

namespace {

// The reading of one page's bytes.
struct TextReader {
  const uint8_t* Bytes = nullptr;
  uint32_t Size = 0;
  PageText* Out = nullptr;
  // The line gathered so far, and its manner.
  std::vector<PageTextRun> Line;
  bool Bold = false, Italic = false, Label = false, Item = false;
  int32_t Target = 0;
  bool HasTarget = false;
  bool LineHeading = false;   // 150, 152 or 199 made it a heading
  bool LineRule = false;      // 95 or 205 drew a rule on it
  bool LineBullet = false;    // a bullet opened it
  bool LineStartsItem = false;
  bool StartOfLine = true;
  int LeadingBlanks = 0;
  bool ParagraphOpen = false; // the last block is a paragraph that may go on
};

void AppendChar(TextReader& r, uint8_t c) {
  if (r.Line.empty() || r.Line.back().Bold != r.Bold || r.Line.back().Italic != r.Italic ||
      r.Line.back().Label != r.Label || r.Line.back().Item != r.Item ||
      r.Line.back().Target != r.Target || r.Line.back().HasTarget != r.HasTarget) {
    PageTextRun run;
    run.Bold = r.Bold;
    run.Italic = r.Italic;
    run.Label = r.Label;
    run.Item = r.Item;
    run.Target = r.Target;
    run.HasTarget = r.HasTarget;
    r.Line.push_back(run);
  }
  if (c == ' ') {
    if (r.StartOfLine) {
      r.LeadingBlanks++;
      return;
    }
    r.Line.back().Text += ' ';
    return;
  }
  if (r.StartOfLine && r.Item) r.LineStartsItem = true;
  r.StartOfLine = false;
  if (c == 31) r.Line.back().Text += '\x1f';
  else r.Line.back().Text += Cp437ToUtf8(std::string(1, static_cast<char>(c)));
}

bool LineIsEmpty(const std::vector<PageTextRun>& line) {
  for (const PageTextRun& run : line)
    for (char c : run.Text)
      if (c != ' ') return false;
  return true;
}

void TrimRuns(std::vector<PageTextRun>& runs) {
  while (!runs.empty() && runs.front().Text.find_first_not_of(' ') == std::string::npos) runs.erase(runs.begin());
  while (!runs.empty() && runs.back().Text.find_first_not_of(' ') == std::string::npos) runs.pop_back();
  if (runs.empty()) return;
  runs.front().Text.erase(0, runs.front().Text.find_first_not_of(' '));
  runs.back().Text.erase(runs.back().Text.find_last_not_of(' ') + 1);
}

void EndParagraph(TextReader& r) { r.ParagraphOpen = false; }

// Line end: the gathered line becomes a block of its own or goes on the
// paragraph before it.
void EndLine(TextReader& r) {
  std::vector<PageTextRun> line = std::move(r.Line);
  r.Line.clear();
  const bool heading = r.LineHeading, rule = r.LineRule, bullet = r.LineBullet, item = r.LineStartsItem;
  const int blanks = r.LeadingBlanks;
  r.LineHeading = r.LineRule = r.LineBullet = r.LineStartsItem = false;
  r.StartOfLine = true;
  r.LeadingBlanks = 0;
  // An item or label does not run on past its line.
  r.Item = r.Label = r.HasTarget = false;
  r.Target = 0;
  TrimRuns(line);
  std::vector<PageTextBlock>& blocks = r.Out->Blocks;
  if (line.empty()) {
    if (rule) blocks.push_back(PageTextBlock{PageBlockKind::Rule, {}});
    EndParagraph(r);
    return;
  }
  if (heading || bullet || item) {
    blocks.push_back(PageTextBlock{heading ? PageBlockKind::Heading : PageBlockKind::ListItem, std::move(line)});
    EndParagraph(r);
    return;
  }
  if (r.ParagraphOpen && blanks < 2 && !blocks.empty()) {
    std::vector<PageTextRun>& runs = blocks.back().Runs;
    // A soft hyphen at the end joins the word; otherwise a blank.
    if (!runs.empty() && !runs.back().Text.empty() && runs.back().Text.back() == '\x1f')
      runs.back().Text.pop_back();
    else
      runs.back().Text += ' ';
    for (PageTextRun& run : line) runs.push_back(std::move(run));
  } else {
    blocks.push_back(PageTextBlock{PageBlockKind::Paragraph, std::move(line)});
    r.ParagraphOpen = true;
  }
  if (rule) {
    blocks.push_back(PageTextBlock{PageBlockKind::Rule, {}});
    EndParagraph(r);
  }
}

uint8_t At(const TextReader& r, uint32_t i) { return i < r.Size ? r.Bytes[i] : 0; }

// Skips operands up to and including the next `terminator` (within the page).
uint32_t SkipPast(const TextReader& r, uint32_t i, uint8_t terminator) {
  while (i < r.Size && r.Bytes[i] != terminator) i++;
  return i < r.Size ? i + 1 : r.Size;
}

int32_t ReadNumber(const TextReader& r, uint32_t& i, uint8_t terminator) {
  int32_t v = 0;
  bool negative = false;
  uint32_t start = i;
  while (i < r.Size && r.Bytes[i] != terminator) {
    uint8_t c = r.Bytes[i];
    if (c == '-' && i == start) negative = true;
    else if (c >= '0' && c <= '9' && v < 100000) v = v * 10 + (c - '0');
    i++;
  }
  if (i < r.Size) i++;
  return negative ? -v : v;
}

// The inline codes of a line (the line drawer's), for one byte at i; the
// bytes of a Message included by the code 2 go through here too. Returns
// the position after what was used.
uint32_t InlineByte(TextReader& r, const uint8_t* b, uint32_t size, uint32_t i);

void InlineText(TextReader& r, const std::string& cp437) {
  const auto* b = reinterpret_cast<const uint8_t*>(cp437.data());
  const auto size = static_cast<uint32_t>(cp437.size());
  uint32_t i = 0;
  while (i < size) i = InlineByte(r, b, size, i);
}

uint32_t InlineByte(TextReader& r, const uint8_t* b, uint32_t size, uint32_t i) {
  const uint8_t c = b[i];
  auto next = [&](uint32_t k) -> uint8_t { return k < size ? b[k] : 0; };
  const uint32_t afterOperands = AfterOperands(PageOperands(c), i, size, next);
  switch (c) {
    case CodeNudge: AppendChar(r, ' '); return i + 1;
    case CodeFlag: case CodeEscape: case CodeEscape2: case CodeShadow:
      return afterOperands;   // the selector byte goes with the code
    case CodeItem: {
      r.Item = true;
      r.HasTarget = false;
      r.Target = 0;
      uint32_t k = i + 1;
      int32_t sign = 1;
      if (next(k) == '-') {
        sign = -1;
        k++;
      }
      if (next(k) >= '1' && next(k) <= '9') {
        int32_t v = 0;
        int digits = 0;
        while (digits < 8 && next(k) >= '0' && next(k) <= '9') {
          v = v * 10 + (next(k) - '0');
          k++;
          digits++;
        }
        r.Target = sign * v;
        r.HasTarget = true;
      } else if (sign < 0) {
        k = i + 2;
      }
      return k;
    }
    case CodeBold: r.Bold = true; return i + 1;
    case CodeItalic: r.Italic = true; return i + 1;
    case CodePlain:
      r.Bold = r.Italic = false;
      r.Item = r.HasTarget = false;
      r.Target = 0;
      return i + 1;
    case CodeSoftHyphen:                       // kept until the lines are joined
      AppendChar(r, c);
      return i + 1;
    case CodeRule: case CodeDoubleRule: r.LineRule = true; return i + 1;   // a rule across the column
    case CodeBlockBullet: case CodeUpDownBullet: case CodeSquareBullet:
      if (r.StartOfLine) r.LineBullet = true;
      else AppendChar(r, ' ');
      return i + 1;
    case CodeSymbol: AppendChar(r, ' '); return i + 1;
    case CodeLineHeading:
      r.LineHeading = true;
      return i + 1;
    case CodeInitial:                          // the letter is text, its parameters are not
      if (i + 1 < size) AppendChar(r, next(i + 1));
      return afterOperands;
    case CodeHardSpace: AppendChar(r, ' '); return i + 1;
    case CodeLabel: case CodeLabel2: case CodeLabel4: case CodeLabel8:
      r.Label = true;
      return afterOperands;   // the colour digit
    case CodeLabelEnd: r.Label = false; return i + 1;
    case CodeDot: AppendChar(r, '.'); return i + 1;
    case CodeMessage: {                        // a Message include (already expanded by GetMessage)
      uint32_t k = i + 1;
      int32_t n = 0;
      while (k < size && b[k] != '.') {
        if (b[k] >= '0' && b[k] <= '9' && n < 100000) n = n * 10 + (b[k] - '0');
        k++;
      }
      if (n > 0 && n <= 32767) {
        std::string m = GetMessage(static_cast<int16_t>(n));
        // An include inside the Message was expanded already; any byte 2
        // left over is dropped so that nothing can recurse.
        for (char& ch : m)
          if (ch == CodeMessage) ch = ' ';
        InlineText(r, m);
      }
      return k < size ? k + 1 : size;
    }
    // The codes that only move or colour.
    case CodeRaise: case CodeLower: case CodeHighlight: case CodeUnderline: case CodeHighlightEnd:
    case CodeIndex: case CodeIndexEnd: case CodeRaiseCga: case CodeLowerCga:
      return i + 1;
    default: break;
  }
  // Everything else below 32 draws nothing.
  if (c < ' ') return i + 1;
  AppendChar(r, c);
  return i + 1;
}

void ReadBytes(TextReader& r) {
  auto at = [&r](uint32_t k) { return At(r, k); };
  auto after = [&](uint8_t code, uint32_t i) { return AfterOperands(PageOperands(code), i, r.Size, at); };
  uint32_t i = 0;
  if (r.Size > 0 && r.Bytes[0] == CodeLineCount) i = after(CodeLineCount, 0);
  while (i < r.Size) {
    const uint8_t c = r.Bytes[i];
    switch (c) {
      case CodeThreeSpaces:
        for (int k = 0; k < 3; k++) AppendChar(r, ' ');
        i++;
        continue;
      case CodeLineFeed: i++; continue;
      case CodeNextColumn:
        if (!LineIsEmpty(r.Line)) EndLine(r);
        EndParagraph(r);
        i++;
        continue;
      case CodeLineEnd: EndLine(r); i++; continue;
      case CodeCondition: {
        // Conditions that hold on a VGA colour screen of 640x480: the text
        // that follows up to its full stop is not shown.
        i++;
        const int32_t cond = ReadNumber(r, i, '.');
        if (cond == 1 || cond == 3 || cond == 7) i = SkipPast(r, i, '.');
        continue;
      }
      case CodeEffect: {
        const uint8_t letter = At(r, i + 1);
        if (letter != 'i') r.Out->Composition = true;
        i = after(c, i);
        continue;
      }
      case CodeBoxPicture: case CodePlacedPicture: case CodeShapes: case CodePanel:
        r.Out->Composition = true;
        i = after(c, i);
        continue;
      case CodeBoxMarks: case CodeRgbPalette: case CodeEgaPalette: case CodeColumnGeometry: case CodeSkip:
      case CodeSeparator:
        i = after(c, i);
        continue;
      case CodeHeading: case CodeCentredHeading: {
        if (!LineIsEmpty(r.Line)) {
          AppendChar(r, c);
          i++;
          continue;
        }
        r.LineHeading = true;
        i++;
        continue;
      }
      case CodePositionedText: {
        // Positioned text: its characters go into the text; the page is a composition.
        r.Out->Composition = true;
        uint32_t k = i + 1;
        for (int op = 0; op < 7 && k < r.Size; op++) k = SkipPast(r, k, ',');
        uint32_t end = k;
        while (end < r.Size && r.Bytes[end] != CodePositionedTextEnd) end++;
        if (!LineIsEmpty(r.Line)) EndLine(r);
        for (uint32_t j = k; j < end;) j = InlineByte(r, r.Bytes, end, j);
        EndLine(r);
        i = after(c, i);
        continue;
      }
      case CodeScaleOne: case CodeScaleScreen: i++; continue;
      default:
        i = InlineByte(r, r.Bytes, r.Size, i);
        continue;
    }
  }
  if (!LineIsEmpty(r.Line)) EndLine(r);
  // Soft hyphens inside a paragraph are gone with their line ends; any left
  // over is dropped.
  for (PageTextBlock& block : r.Out->Blocks)
    for (PageTextRun& run : block.Runs) {
      std::string clean;
      for (char ch : run.Text)
        if (ch != static_cast<char>(CodeSoftHyphen)) clean += ch;
      run.Text = clean;
    }
}

}  // namespace

void ReadPageBytes(const uint8_t* bytes, uint32_t size, PageText& out) {
  out = PageText{};
  out.Exists = size > 0;
  TextReader r;
  r.Bytes = bytes;
  r.Size = size;
  r.Out = &out;
  ReadBytes(r);
}

int16_t ReadPageText(PageNumber page, PageText& out) {
  out = PageText{};
  uint16_t start = 0, end = 0;
  const int16_t err = LoadPage(page, start, end);
  if (err != 0) return err;
  if (end <= start || page <= -500) return 0;
  std::vector<uint8_t> bytes;
  const uint8_t key = LoadedSectionKey();
  bytes.reserve(end - start);
  for (uint32_t i = start; i < end; i++) bytes.push_back(SectionByte(i, key));
  ReadPageBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), out);
  return 0;
}

std::string BlockPlainText(const PageTextBlock& block) {
  std::string s;
  for (const PageTextRun& run : block.Runs) s += run.Text;
  return s;
}

std::string PagePlainText(const PageText& text) {
  std::string s;
  PageBlockKind last = PageBlockKind::Rule;
  bool first = true;
  for (const PageTextBlock& block : text.Blocks) {
    if (!first && (block.Kind != PageBlockKind::ListItem || last != PageBlockKind::ListItem)) s += '\n';
    first = false;
    last = block.Kind;
    switch (block.Kind) {
      case PageBlockKind::Rule: s += "----------------------------------------\n"; break;
      case PageBlockKind::ListItem: s += "\xE2\x80\xA2 " + BlockPlainText(block) + "\n"; break;
      default: s += BlockPlainText(block) + "\n"; break;
    }
  }
  return s;
}

