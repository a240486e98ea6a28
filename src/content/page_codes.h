// The page and inline codes of the page text: one byte each, with the name
// the book sources write them by. The page interpreter, the line drawer, the
// symbol drawer and cpz's source text all take their values from here.
#pragma once

#include <cstdint>

enum PageCode : uint8_t {
  CodeNudge = 1,        // a blank one pixel wider (justification remainder)
  CodeMessage = 2,      // Message include: number, full stop
  CodeFlag = 3,         // flag icon; the next byte selects it
  CodeThreeSpaces = 4,  // three unbreakable blanks (page)
  CodeLineTop = 6,      // back to the line top
  CodeTab = 9,          // a tab (ends a paragraph)
  CodeLineFeed = 10,    // the LF after each line end
  CodeSectionEnd = 11,  // ends the section's bytes
  CodeNextColumn = 12,  // column feed (page)
  CodeLineEnd = 13,     // the CR that ends a line
  CodeItem = 14,        // item start; the target page follows
  CodeBold = 15,
  CodeItalic = 16,
  CodePlain = 17,  // ends bold and italic and closes an item
  CodeInk0 = 18,   // the eight colours 18 ... 25
  CodeInk7 = 25,
  CodeEscape = 27,  // a style selector follows
  CodeEscape2 = 28,
  CodeCondition = 29,  // conditional text: condition, full stop, text, full stop
  CodeDarkInks = 30,   // the colours that follow are the dark ones
  CodeSoftHyphen = 31,
  CodeRule = 95,  // the underscore draws a rule across the column
  CodeBlockBullet = 127,
  CodeBoxMarks = 141,
  CodeEffect = 145,  // effects and list ends
  CodeBoxPicture = 146,
  CodePlacedPicture = 147,
  CodeHeading = 150,  // the rest of the line is a heading centred in the column
  CodePositionedText = 151,
  CodeCentredHeading = 152,  // the rest of the line is a heading centred on the screen
  CodeUpDownBullet = 157,
  CodeShadow = 158,  // shadow colour; a hex digit follows
  CodeRgbPalette = 176,
  CodeEgaPalette = 177,
  CodePositionedTextEnd = 179,
  CodeSymbol = 195,     // special symbol
  CodeLineCount = 198,  // line-count directive at the start of a page
  CodeLineHeading = 199,
  CodeColumnGeometry = 200,
  CodeSkip = 201,  // skip to the end of the section
  CodeRaise = 202,
  CodeLower = 203,
  CodeHighlight = 204,
  CodeDoubleRule = 205,
  CodeUnderline = 206,
  CodeHighlightEnd = 207,  // ends highlight and underline
  CodeIndex = 208,         // index markers in Messages
  CodeIndexEnd = 209,
  CodeShapes = 211,
  CodeInitial = 218,    // initial letter
  CodeHardSpace = 219,  // unbreakable blank
  CodeSeparator = 221,  // the page separator line
  CodeLabel = 224,      // labels 224, 226, 228, 232 up to 225
  CodeLabelEnd = 225,
  CodeLabel2 = 226,
  CodeLabel4 = 228,
  CodeLabel8 = 232,
  CodeScaleOne = 238,     // vertical scale 1
  CodeScaleScreen = 239,  // vertical scale of the screen height
  CodePanel = 240,        // figure panel layout
  CodeRaiseCga = 242,
  CodeLowerCga = 243,
  CodeDot = 249,  // a full stop that does not end a line
  CodeSquareBullet = 254,
  CodeNoJustify = 255,  // a line ending in it is not justified
};

// The byte after CodeLineCount is the count of lines plus this.
constexpr int LineCountBias = 28;

struct PageCodeName {
  uint8_t Byte;
  const char* Name;
  bool PageOnly;  // a code of the page interpreter, not of a line
};

// The names of the book sources. The first name of a byte is the one
// `cpz unbuild` writes.
inline constexpr PageCodeName PageCodeNames[] = {
    {CodeNudge, "nudge", false},
    {CodeMessage, "msg", false},
    {CodeFlag, "flag", false},
    {CodeThreeSpaces, "sp3", true},
    {CodeLineTop, "top", false},
    {CodeNextColumn, "col", true},
    {CodeItem, "item", false},
    {CodeBold, "bold", false},
    {CodeItalic, "it", false},
    {CodePlain, "plain", false},
    {CodeInk0 + 0, "ink0", false},
    {CodeInk0 + 1, "ink1", false},
    {CodeInk0 + 2, "ink2", false},
    {CodeInk0 + 3, "ink3", false},
    {CodeInk0 + 4, "ink4", false},
    {CodeInk0 + 5, "ink5", false},
    {CodeInk0 + 6, "ink6", false},
    {CodeInk7, "ink7", false},
    {CodeEscape, "esc", false},
    {CodeEscape2, "esc2", false},
    {CodeCondition, "if", true},
    {CodeDarkInks, "dark", false},
    {CodeSoftHyphen, "shy", false},
    {CodeBlockBullet, "block", false},
    {CodeBoxMarks, "box", true},
    {CodeEffect, "fx", true},
    {CodeBoxPicture, "boxpic", true},
    {CodePlacedPicture, "pic", true},
    {CodeHeading, "head", true},
    {CodePositionedText, "ptext", true},
    {CodeCentredHeading, "headc", true},
    {CodeUpDownBullet, "bullet2", false},
    {CodeShadow, "shadow", false},
    {CodeRgbPalette, "rgb", true},
    {CodeEgaPalette, "pal", true},
    {CodeSymbol, "sym", false},
    {CodeLineCount, "lines", true},
    {CodeLineHeading, "heading", false},
    {CodeColumnGeometry, "geom", true},
    {CodeSkip, "skip", true},
    {CodeRaise, "raise", false},
    {CodeLower, "lower", false},
    {CodeHighlight, "hl", false},
    {CodeDoubleRule, "dbl", false},
    {CodeUnderline, "u", false},
    {CodeHighlightEnd, "/hl", false},
    {CodeIndex, "index", false},
    {CodeIndexEnd, "/index", false},
    {CodeShapes, "shape", true},
    {CodeInitial, "initial", false},
    {CodeHardSpace, "hard", false},
    {CodeSeparator, "sep", true},
    {CodeLabel, "label", false},
    {CodeLabelEnd, "/label", false},
    {CodeLabel2, "label2", false},
    {CodeLabel4, "label4", false},
    {CodeLabel8, "label8", false},
    {CodeScaleOne, "scale1", true},
    {CodeScaleScreen, "scale", true},
    {CodePanel, "panel", true},
    {CodeRaiseCga, "raisecga", false},
    {CodeLowerCga, "lowercga", false},
    {CodeDot, "dot", false},
    {CodeSquareBullet, "bullet", false},
    {CodePositionedTextEnd, "/ptext", true},
};

// How the bytes that follow a code are read. Every reader of page bytes
// (the page interpreter and the line drawer, the print and save reader, the
// search, the book tool's text reader) passes over a code's operands by this
// table, so that none of them takes a code's parameters for text.
enum class Operands : uint8_t {
  None,        // the code stands alone; what follows is text
  Bytes,       // Count bytes
  Letter,      // one byte that is text (drawn), then Count parameter bytes
  FullStop,    // Count bytes, then everything up to and including the next "."
  Byte179,     // everything up to and including the next byte 179, then Count bytes more
  SectionEnd,  // everything up to and including the next byte 11, then Count bytes more
  LineEnd,     // everything up to, not including, the next byte 13
  RestOfLine,  // the rest of the source line is the code's own text
  ItemTarget,  // an optional "-" and up to 8 digits: a page number that stays in the line as text
};

struct OperandShape {
  Operands Kind = Operands::None;
  uint8_t Count = 0;
};

constexpr bool operator==(OperandShape a, OperandShape b) { return a.Kind == b.Kind && a.Count == b.Count; }

// One code's operands. Page is how the page interpreter and the line
// drawer read them, and the book tool's text reader with them; Print is how
// the printed and saved text passes over them, where the printer's table
// has a shape of its own (bytes that the page draws as characters but the
// printer takes for codes with operands, and the one byte more after the
// section's end mark).
struct PageCodeOperands {
  uint8_t Byte;
  OperandShape Page;
  OperandShape Print;
};

constexpr OperandShape Standalone{};
constexpr OperandShape TakeBytes(uint8_t n) { return {Operands::Bytes, n}; }
constexpr OperandShape UpToFullStop(uint8_t first = 0) { return {Operands::FullStop, first}; }
constexpr OperandShape LetterAnd(uint8_t n) { return {Operands::Letter, n}; }
constexpr OperandShape PastByte179(uint8_t more) { return {Operands::Byte179, more}; }
constexpr OperandShape PastSectionEnd(uint8_t more) { return {Operands::SectionEnd, more}; }
constexpr OperandShape UpToLineEnd{Operands::LineEnd, 0};
constexpr OperandShape WholeLine{Operands::RestOfLine, 0};
constexpr OperandShape TargetDigits{Operands::ItemTarget, 0};

inline constexpr PageCodeOperands PageCodeOperandTable[] = {
    // byte               page               print
    {CodeMessage, UpToFullStop(), UpToFullStop()},
    {CodeFlag, TakeBytes(1), TakeBytes(1)},
    {CodeItem, TargetDigits, Standalone},
    {CodeEscape, TakeBytes(1), TakeBytes(1)},
    {CodeEscape2, TakeBytes(1), TakeBytes(1)},
    // The condition; when it holds, the text up to the next "." goes too.
    {CodeCondition, UpToFullStop(), UpToFullStop()},
    {139, Standalone, TakeBytes(8)},
    {CodeBoxMarks, TakeBytes(1), TakeBytes(1)},
    // The printer keeps the two bytes after 142 and 143 from the text; a
    // saved file gets three blanks for the code and the two bytes as text.
    {142, Standalone, TakeBytes(2)},
    {143, Standalone, TakeBytes(2)},
    // A letter, then its number: the letter is never the end.
    {CodeEffect, UpToFullStop(1), UpToFullStop()},
    {CodeBoxPicture, UpToFullStop(1), UpToFullStop()},
    {CodePlacedPicture, UpToFullStop(), UpToFullStop()},
    {CodeHeading, WholeLine, Standalone},
    {CodePositionedText, PastByte179(1), PastByte179(1)},
    {CodeCentredHeading, WholeLine, Standalone},
    {155, Standalone, TakeBytes(2)},
    {CodeUpDownBullet, Standalone, TakeBytes(1)},
    {CodeShadow, TakeBytes(1), TakeBytes(1)},
    {CodeRgbPalette, UpToFullStop(), UpToFullStop()},
    {CodeEgaPalette, UpToFullStop(), UpToFullStop()},
    // Only as the page's first byte; anywhere else 198 is a character.
    {CodeLineCount, TakeBytes(1), TakeBytes(1)},
    {CodeLineHeading, WholeLine, Standalone},
    {CodeColumnGeometry, UpToFullStop(), UpToFullStop()},
    {CodeSkip, PastSectionEnd(0), PastSectionEnd(1)},
    {210, Standalone, TakeBytes(4)},
    {CodeShapes, UpToFullStop(), UpToFullStop()},
    {212, Standalone, TakeBytes(4)},
    // The letter, then kind, colour, mode, two shadow shifts and width.
    // (220 and 222 after it are block characters, without operands.)
    {CodeInitial, LetterAnd(6), LetterAnd(6)},
    {CodeSeparator, UpToLineEnd, UpToLineEnd},
    // The label's colour digit; its text runs to CodeLabelEnd.
    {CodeLabel, TakeBytes(1), TakeBytes(1)},
    {CodeLabel2, TakeBytes(1), TakeBytes(1)},
    {227, Standalone, TakeBytes(1)},
    {CodeLabel4, TakeBytes(1), TakeBytes(1)},
    {229, Standalone, TakeBytes(1)},
    {230, Standalone, TakeBytes(1)},
    {231, Standalone, TakeBytes(1)},
    {CodeLabel8, TakeBytes(1), TakeBytes(1)},
    {CodePanel, UpToFullStop(), UpToFullStop()},
};

namespace page_codes_detail {
struct ShapeTables {
  OperandShape Page[256]{};
  OperandShape Print[256]{};
};
constexpr ShapeTables MakeShapeTables() {
  ShapeTables t{};
  for (const PageCodeOperands& c : PageCodeOperandTable) {
    t.Page[c.Byte] = c.Page;
    t.Print[c.Byte] = c.Print;
  }
  return t;
}
inline constexpr ShapeTables Shapes = MakeShapeTables();
}  // namespace page_codes_detail

// The operands of byte b on the page and in the printed and saved text
// (Operands::None for a character and for codes without operands).
constexpr OperandShape PageOperands(uint8_t b) { return page_codes_detail::Shapes.Page[b]; }
constexpr OperandShape PrintOperands(uint8_t b) { return page_codes_detail::Shapes.Print[b]; }

// Where the reading goes on after the code at `at` and its operands: the
// first position after them, never beyond `end` (the first position not to
// be read). byteAt(i) gives the decoded byte at i. A LineEnd shape stops on
// the 13, which is read next; the shapes whose operands are text (None,
// RestOfLine, ItemTarget) go on right after the code, and Letter goes on
// after its parameters (the letter at at + 1 is the caller's to take).
template <class ByteAt>
constexpr uint32_t AfterOperands(OperandShape shape, uint32_t at, uint32_t end, ByteAt byteAt) {
  auto past = [end](uint64_t i) { return static_cast<uint32_t>(i < end ? i : end); };
  auto find = [&](uint32_t from, uint8_t stop) {
    uint32_t i = from;
    while (i < end && byteAt(i) != stop) ++i;
    return i;
  };
  const uint64_t next = static_cast<uint64_t>(at) + 1;
  switch (shape.Kind) {
    case Operands::Bytes: return past(next + shape.Count);
    case Operands::Letter: return past(next + 1 + shape.Count);
    case Operands::FullStop: {
      const uint32_t stop = find(past(next + shape.Count), '.');
      return stop < end ? stop + 1 : end;
    }
    case Operands::Byte179: {
      const uint32_t stop = find(past(next), CodePositionedTextEnd);
      return stop < end ? past(static_cast<uint64_t>(stop) + 1 + shape.Count) : end;
    }
    case Operands::SectionEnd: {
      const uint32_t stop = find(past(next), CodeSectionEnd);
      return stop < end ? past(static_cast<uint64_t>(stop) + 1 + shape.Count) : end;
    }
    case Operands::LineEnd: return find(past(next), CodeLineEnd);
    default: return past(next);
  }
}

// The colour number (0..7) of an ink code, or -1.
constexpr int InkOfCode(uint8_t c) { return c >= CodeInk0 && c <= CodeInk7 ? c - CodeInk0 : -1; }

// Line widths. A record's or a column geometry's width of 500 or more marks
// lines that are not justified: the width proper is the rest. DrawTextLine
// justifies widths 1 to 500 and leaves wider ones unjustified.
constexpr int UnjustifiedFlag = 500;
constexpr int WidthWithoutFlag(int lineWidth) {
  return lineWidth >= UnjustifiedFlag ? lineWidth - UnjustifiedFlag : lineWidth;
}
// The geometry codes that turn justification on (a width above the flag
// loses it) and off (a width below it gains it).
constexpr uint16_t JustificationOn(uint16_t lineWidth) {
  return lineWidth > UnjustifiedFlag ? static_cast<uint16_t>(lineWidth - UnjustifiedFlag) : lineWidth;
}
constexpr uint16_t JustificationOff(uint16_t lineWidth) {
  return lineWidth < UnjustifiedFlag ? static_cast<uint16_t>(lineWidth + UnjustifiedFlag) : lineWidth;
}
constexpr bool DrawnUnjustified(int width) { return width > UnjustifiedFlag; }
