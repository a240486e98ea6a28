// The text of a page without its codes. The bytes are read the way the page
// interpreter and the line drawer read them (operands, skips, Message
// includes), on a VGA colour screen of 640x480; what they would draw as
// characters becomes text, in runs that keep bold, italics, items and
// labels, gathered into paragraphs, headings, list items and rules.
#include "page_text.h"

#include "content/catalogue.h"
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
  bool LineHeading = false;  // 150, 152 or 199 made it a heading
  bool LineRule = false;     // 95 or 205 drew a rule on it
  bool LineBullet = false;   // a bullet opened it
  bool LineStartsItem = false;
  bool StartOfLine = true;
  int LeadingBlanks = 0;
  bool LineInitial = false;            // an initial letter opened it
  bool ParagraphOpen = false;          // the last block is a paragraph that may go on
  bool InitialOpen = false;            // that paragraph opened with an initial letter
  bool ListOpen = false;               // the last block is a list item that may go on
  bool JoinLines = false;              // the lines of a panel: kept as lines of one paragraph
  int Width = 60;                      // the column's width in characters
  int LastIndent = 0, LastLength = 0;  // of the paragraph's last line (characters)
  // A picture loaded and kept for a later call (placed pictures, modes 1 and 2).
  bool Kept = false;
  PagePicture KeptPicture;
};

void AppendChar(TextReader& r, uint8_t c) {
  if (r.Line.empty() || r.Line.back().Bold != r.Bold || r.Line.back().Italic != r.Italic ||
      r.Line.back().Label != r.Label || r.Line.back().Item != r.Item || r.Line.back().Target != r.Target ||
      r.Line.back().HasTarget != r.HasTarget) {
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

void EndParagraph(TextReader& r) { r.ParagraphOpen = r.InitialOpen = r.ListOpen = false; }

// Joins a line to the block before it: a soft hyphen at the end joins the
// word, otherwise a blank (or, for the lines of a panel, a line break).
void JoinLine(std::vector<PageTextRun>& runs, std::vector<PageTextRun>& line, bool asLines) {
  if (!runs.empty() && !runs.back().Text.empty() && runs.back().Text.back() == '\x1f') runs.back().Text.pop_back();
  else if (!runs.empty()) runs.back().Text += asLines ? '\n' : ' ';
  for (PageTextRun& run : line) runs.push_back(std::move(run));
}

// Line end: the gathered line becomes a block of its own or goes on the
// paragraph before it.
void EndLine(TextReader& r) {
  std::vector<PageTextRun> line = std::move(r.Line);
  r.Line.clear();
  const bool heading = r.LineHeading, rule = r.LineRule, bullet = r.LineBullet, item = r.LineStartsItem;
  const bool initial = r.LineInitial;
  const int blanks = r.LeadingBlanks;
  r.LineHeading = r.LineRule = r.LineBullet = r.LineStartsItem = r.LineInitial = false;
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
    r.ListOpen = !heading;
    return;
  }
  // The line's length and its first word's, in characters.
  int length = blanks, firstWord = -1;
  for (const PageTextRun& run : line)
    for (unsigned char c : run.Text) {
      if ((c & 0xC0) == 0x80) continue;
      if (c == ' ' && firstWord < 0) firstWord = length - blanks;
      length++;
    }
  if (firstWord < 0) firstWord = length - blanks;
  // Two blanks open a paragraph; but in a paragraph indented as a whole, a
  // line as indented as the one before whose first word did not fit there
  // goes on it.
  const bool indentedGoesOn = blanks >= 2 && blanks == r.LastIndent && r.LastLength + 1 + firstWord > r.Width;
  const bool joins = !blocks.empty() && !r.JoinLines &&
                     ((r.ListOpen && blanks >= 1) ||
                      (r.ParagraphOpen && (blanks < 2 || r.InitialOpen || indentedGoesOn)));
  r.LastIndent = blanks;
  r.LastLength = length;
  if (joins || (r.JoinLines && r.ParagraphOpen && !blocks.empty())) {
    // A line the page broke only for the column's width: the paragraph, or
    // the list item whose indented continuation it is, goes on.
    JoinLine(blocks.back().Runs, line, r.JoinLines);
  } else {
    blocks.push_back(PageTextBlock{PageBlockKind::Paragraph, std::move(line)});
    r.ParagraphOpen = true;
    r.InitialOpen = initial;
    r.ListOpen = false;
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
    case CodeFlag:
    case CodeEscape:
    case CodeEscape2:
    case CodeShadow: return afterOperands;  // the selector byte goes with the code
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
    case CodeSoftHyphen:  // kept until the lines are joined
      AppendChar(r, c);
      return i + 1;
    case CodeRule:
    case CodeDoubleRule: r.LineRule = true; return i + 1;  // a rule across the column
    case CodeBlockBullet:
    case CodeUpDownBullet:
    case CodeSquareBullet:
      if (r.StartOfLine) r.LineBullet = true;
      else AppendChar(r, ' ');
      return i + 1;
    case CodeSymbol: AppendChar(r, 'T'); return i + 1;  // the special symbol is the letter T
    case CodeLineHeading: r.LineHeading = true; return i + 1;
    case CodeInitial:  // the letter is text, its parameters are not
      if (r.StartOfLine) r.LineInitial = true;
      if (i + 1 < size) AppendChar(r, next(i + 1));
      return afterOperands;
    case CodeHardSpace: AppendChar(r, ' '); return i + 1;
    case CodeLabel:
    case CodeLabel2:
    case CodeLabel4:
    case CodeLabel8: r.Label = true; return afterOperands;  // the colour digit
    case CodeLabelEnd: r.Label = false; return i + 1;
    case CodeDot: AppendChar(r, '.'); return i + 1;
    case CodeMessage: {  // a Message include (already expanded by GetMessage)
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
    case CodeRaise:
    case CodeLower:
    case CodeHighlight:
    case CodeUnderline:
    case CodeHighlightEnd:
    case CodeIndex:
    case CodeIndexEnd:
    case CodeRaiseCga:
    case CodeLowerCga: return i + 1;
    default: break;
  }
  // Everything else below 32 draws nothing.
  if (c < ' ') return i + 1;
  AppendChar(r, c);
  return i + 1;
}

// An operand of a picture or element code, read as the page interpreter
// reads it on a VGA colour screen: a number, or one of the names of colours
// (the positions' names count 0 here: only what a picture is matters).
int32_t Operand(const TextReader& r, uint32_t& i, uint8_t terminator) {
  std::string text;
  while (i < r.Size && r.Bytes[i] != terminator) {
    if (text.size() < 8) text += static_cast<char>(r.Bytes[i]);
    i++;
  }
  if (i < r.Size) i++;
  auto number = [](const std::string& t) {
    int32_t v = 0;
    size_t k = 0;
    const bool negative = !t.empty() && t[0] == '-';
    if (negative || (!t.empty() && t[0] == '+')) k = 1;
    for (; k < t.size() && t[k] >= '0' && t[k] <= '9'; k++) v = v * 10 + (t[k] - '0');
    return negative ? -v : v;
  };
  int32_t v = 0;
  if (!text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '-')) return number(text);
  if (text.rfind("coF", 0) == 0) v = State.PageColour;
  else if (text.rfind("coL", 0) == 0) v = State.InkColour;
  else if (text.rfind("coX", 0) == 0) v = 15;
  if (text.size() > 3 && (text[3] == '+' || text[3] == '-')) v += number(text.substr(3));
  return v;
}

std::string ContainerName() { return BookCode + GetMessage(41); }

// A picture shown where the page shows it: the line gathered so far ends,
// the picture follows it.
void AddPicture(TextReader& r, const PagePicture& picture) {
  if (!LineIsEmpty(r.Line)) EndLine(r);
  r.Line.clear();
  EndParagraph(r);
  r.Out->Pictures.push_back(picture);
  PageTextBlock block;
  block.Kind = PageBlockKind::Picture;
  block.Picture = static_cast<int>(r.Out->Pictures.size()) - 1;
  r.Out->Blocks.push_back(std::move(block));
}

// A picture of the book's container drawn by one of the page's elements.
PagePicture ContainerPicture(int16_t number, int16_t effect) {
  PagePicture p;
  p.File = ContainerName();
  p.Number = number;
  p.Colour = effect >= 100;
  if (effect == 1) {
    // Put row by row in white on black, whatever the ink and paper.
    p.Ink = 15;
    p.Paper = 0;
    p.Clear = true;
  }
  return p;
}

// Messages first..last as text of the page (a composition's texts): as the
// lines of paragraphs (an empty Message ends one), or as list items.
void AddMessages(TextReader& r, int first, int last, bool list) {
  if (!LineIsEmpty(r.Line)) EndLine(r);
  r.Line.clear();
  EndParagraph(r);
  r.JoinLines = !list;
  for (int n = first; n <= last && n <= 32767; n++) {
    if (n < 1) continue;
    InlineText(r, GetMessage(static_cast<int16_t>(n)));
    if (list && !LineIsEmpty(r.Line)) r.LineBullet = true;
    EndLine(r);
  }
  r.JoinLines = false;
  EndParagraph(r);
}

// The code 145 (a letter, a number): the pictures of the special elements
// on their own, the composed elements' texts.
void EffectCode(TextReader& r, uint8_t letter, int32_t n) {
  const int g = GlobalMessageCount;
  auto preset = [&](int16_t number, int16_t effect, bool negative, bool clear, int16_t ink, int16_t paper) {
    PagePicture p = ContainerPicture(number, effect);
    if (effect < 100) {
      p.Negative = negative;
      p.Clear = clear;
      p.Ink = ink;
      p.Paper = paper;
    }
    AddPicture(r, p);
  };
  switch (letter) {
    case 'i': return;
    case '1': preset(10, 110, false, false, 15, 0); return;
    case '2':
      preset(6, 110, false, false, 15, 0);
      preset(7, 110, false, false, 15, 0);
      return;
    case '3': preset(12, 4, true, true, 15, 1); return;
    case '4': preset(11, 8, true, true, 15, 1); return;
    case '5': preset(14, 7, false, true, 15, 1); return;
    case '7': preset(24, 111, true, false, 15, 0); return;
    case '6': preset(n == 1 ? 13 : 17, n == 1 ? 110 : 112, false, false, 15, 0); return;
    case 'f': preset(static_cast<int16_t>(n), 2, true, false, 0, 0); return;
    case 'n': {
      static constexpr int16_t PanelPictures[4] = {15, 22, 20, 22};
      if (n < 0 || n > 3) return;
      PagePicture p = ContainerPicture(PanelPictures[n], 110);
      p.Grey = true;  // the VGA panel shows it in greys
      AddPicture(r, p);
      return;
    }
    default: break;
  }
  // The composed elements: drawn only as the page's image; their texts
  // follow it.
  r.Out->Composition = true;
  switch (letter) {
    case 'k':  // the contents page: its title, the list, the two groups of lines
      AddMessages(r, g + n, g + n, false);
      AddMessages(r, g + n + 1, g + n + 22, false);
      AddMessages(r, g + n + 23, g + n + 27, false);
      AddMessages(r, g + n + 28, g + n + 31, false);
      return;
    case 'b':  // the title box: its title and four lines
      AddMessages(r, g + n, g + n, false);
      AddMessages(r, g + n + 1, g + n + 4, false);
      return;
    case 'e':  // the rosette's panel of 18 lines
      AddMessages(r, g + n, g + n + 17, false);
      return;
    case 'm':  // the explanation diagram: its titles and its 39 labels
      AddMessages(r, g + 60, g + 61, false);
      AddMessages(r, g + 62, g + 63, false);
      AddMessages(r, g + 20, g + 58, true);
      AddMessages(r, g + 59, g + 59, false);
      return;
    default: return;  // the ornaments have no text
  }
}

// The code 146: a box picture beside the text ('i' left, 'd' right) or in
// the middle, with its caption.
void BoxPicture(TextReader& r, uint32_t& i) {
  const uint8_t place = At(r, i + 1);
  i += 2;
  Operand(r, i, ',');  // f: the halving flag, nothing on a VGA screen
  int32_t t = Operand(r, i, ',');
  int32_t e = Operand(r, i, ',');
  const int32_t paper = Operand(r, i, ',');
  const int32_t ink = Operand(r, i, ',');
  std::string name;
  int32_t m = 0;
  if (t >= 2 && t <= 99) {
    while (i < r.Size && r.Bytes[i] != '.') {
      if (name.size() < 8) name += static_cast<char>(r.Bytes[i]);
      i++;
    }
    if (i < r.Size) i++;
  } else {
    m = Operand(r, i, '.');
  }
  if (t > 99 && e > 99) {
    if (t >= 102 && t <= 150) {
      e = t - 100;
      t = 0;
    } else if (t >= 202 && t <= 250) {
      e = t - 200;
      t = 1;
    }
  }
  PagePicture p;
  p.Place = static_cast<char>(place);
  p.Negative = t == 1 || t == 3 || (t >= 202 && t <= 252);
  if (t == 0 || t == 1) {
    p.File = ContainerName();
  } else if (t == 2 || t == 3) {
    p.File = name + GetMessage(41);
    m = 0;
  } else if (t >= 102 && t <= 252) {
    p.File = GetMessage(129) + "13" + GetMessage(130) + "." + GetMessage(133);
  } else if (t >= 302 && t <= 452) {
    p.Placeholder = "IMAGEN EN DISCO 2";
  } else {
    return;  // a source the page never names
  }
  p.Number = static_cast<int16_t>(m);
  p.Colour = e >= 100;
  p.Ink = static_cast<int16_t>(ink);
  p.Paper = static_cast<int16_t>(paper);
  p.Clear = true;
  if (p.Colour) p.Negative = true;
  p.TakeCaption = p.Placeholder.empty() && m != 16;
  AddPicture(r, p);
}

// The code 147: a picture placed on the page, with its 17 operands.
void PlacedPicture(TextReader& r, uint32_t& i) {
  i++;
  int32_t v[18] = {};
  for (int k = 1; k <= 17; k++) v[k] = Operand(r, i, k < 17 ? ',' : '.');
  const int32_t effect = v[11], mode = v[12], condition = v[14];
  if (condition == 2 || mode >= 5) return;  // not on a colour screen; or nothing at all
  PagePicture p;
  if (mode == 3 || mode == 4) {
    if (!r.Kept) return;
    p = r.KeptPicture;
  } else {
    p.File = ContainerName();
    p.Number = static_cast<int16_t>(v[16]);
    p.TakeCaption = v[17] == 1;
  }
  p.Colour = effect >= 100;
  p.Negative = v[6] == 1;
  p.Clear = v[7] == 1;
  p.Ink = static_cast<int16_t>(v[9]);
  p.Paper = static_cast<int16_t>(v[10]);
  if (effect == 1) {
    p.Ink = 15;
    p.Paper = 0;
    p.Negative = false;
    p.Clear = true;
  }
  if (mode == 1 || mode == 2) {
    r.Kept = true;
    r.KeptPicture = p;
  }
  if (mode == 3) r.Kept = false;
  if (mode == 2 || effect == 0) return;  // loaded only, or only measured
  AddPicture(r, p);
}

// The code 240: the panel layout's title and its two captions follow its
// image.
void PanelLayout(TextReader& r, uint32_t& i) {
  i++;
  int32_t v[10] = {};
  for (int k = 1; k <= 9; k++) v[k] = Operand(r, i, k < 9 ? ',' : '.');
  r.Out->Composition = true;
  AddMessages(r, v[1], v[1], false);
  AddMessages(r, v[4], v[4], false);
  AddMessages(r, v[2], v[2], false);
}

// The code 211: a shape that draws something makes the page a composition.
void Shape(TextReader& r, uint32_t& i) {
  uint32_t k = i + 1;
  Operand(r, k, ',');
  const int32_t kind = Operand(r, k, ',');
  if (kind != 7 && kind != 8) r.Out->Composition = true;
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
      case CodeLineEnd:
        EndLine(r);
        i++;
        continue;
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
        uint32_t k = i + 2;
        const int32_t n = Operand(r, k, '.');
        EffectCode(r, letter, n);
        i = after(c, i);
        continue;
      }
      case CodeBoxPicture: {
        uint32_t k = i;
        BoxPicture(r, k);
        i = after(c, i);
        continue;
      }
      case CodePlacedPicture: {
        uint32_t k = i;
        PlacedPicture(r, k);
        i = after(c, i);
        continue;
      }
      case CodePanel: {
        uint32_t k = i;
        PanelLayout(r, k);
        i = after(c, i);
        continue;
      }
      case CodeShapes:
        Shape(r, i);
        i = after(c, i);
        continue;
      case CodeColumnGeometry: {
        uint32_t k = i + 1;
        const int32_t mode = Operand(r, k, ',');
        const int32_t n = Operand(r, k, '.');
        if (mode < 2 && n > 0) r.Width = WidthWithoutFlag(n);
        i = after(c, i);
        continue;
      }
      case CodeBoxMarks:
      case CodeRgbPalette:
      case CodeEgaPalette:
      case CodeSkip:
      case CodeSeparator: i = after(c, i); continue;
      case CodeHeading:
      case CodeCentredHeading: {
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
        // Positioned text: its characters go into the text where the page has it.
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
      case CodeScaleOne:
      case CodeScaleScreen: i++; continue;
      default: i = InlineByte(r, r.Bytes, r.Size, i); continue;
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

void ReadPageBytes(const uint8_t* bytes, uint32_t size, PageText& out, int width) {
  out = PageText{};
  out.Exists = size > 0;
  TextReader r;
  if (width > 0) r.Width = width;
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
  // The section strings a composed element shows are read with the key of
  // the current page's section: this page's, while it is read.
  const PageNumber shown = State.CurrentPage;
  State.CurrentPage = page;
  const int16_t record = PageRecordOf(page);
  const int width = record >= 0 && record < MaxPageRecords ? WidthWithoutFlag(PageRecordTable[record].LineWidth)
                                                           : 0;
  ReadPageBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), out, width);
  State.CurrentPage = shown;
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
      case PageBlockKind::Picture: {
        const PagePicture& p = text.Pictures[static_cast<size_t>(block.Picture)];
        s += "[" + (p.Caption.empty() ? std::string("Imagen") : p.Caption) + "]\n";
        break;
      }
      default: s += BlockPlainText(block) + "\n"; break;
    }
  }
  return s;
}
