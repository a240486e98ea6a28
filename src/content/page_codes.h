// The page and inline codes of the page text: one byte each, with the name
// the book sources write them by. The page interpreter, the line drawer, the
// symbol drawer and cpz's source text all take their values from here.
#pragma once

#include <cstdint>

enum PageCode : uint8_t {
  CodeNudge = 1,              // a blank one pixel wider (justification remainder)
  CodeMessage = 2,            // Message include: number, full stop
  CodeFlag = 3,               // flag icon; the next byte selects it
  CodeThreeSpaces = 4,        // three unbreakable blanks (page)
  CodeLineTop = 6,            // back to the line top
  CodeTab = 9,                // a tab (ends a paragraph)
  CodeLineFeed = 10,          // the LF after each line end
  CodeSectionEnd = 11,        // ends the section's bytes
  CodeNextColumn = 12,        // column feed (page)
  CodeLineEnd = 13,           // the CR that ends a line
  CodeItem = 14,              // item start; the target page follows
  CodeBold = 15,
  CodeItalic = 16,
  CodePlain = 17,             // ends bold and italic and closes an item
  CodeInk0 = 18,              // the eight colours 18 ... 25
  CodeInk7 = 25,
  CodeEscape = 27,            // a style selector follows
  CodeEscape2 = 28,
  CodeCondition = 29,         // conditional text: condition, full stop, text, full stop
  CodeDarkInks = 30,          // the colours that follow are the dark ones
  CodeSoftHyphen = 31,
  CodeRule = 95,              // the underscore draws a rule across the column
  CodeBlockBullet = 127,
  CodeBoxMarks = 141,
  CodeEffect = 145,           // effects and list ends
  CodeBoxPicture = 146,
  CodePlacedPicture = 147,
  CodeHeading = 150,          // the rest of the line is a heading centred in the column
  CodePositionedText = 151,
  CodeCentredHeading = 152,   // the rest of the line is a heading centred on the screen
  CodeUpDownBullet = 157,
  CodeShadow = 158,           // shadow colour; a hex digit follows
  CodeRgbPalette = 176,
  CodeEgaPalette = 177,
  CodePositionedTextEnd = 179,
  CodeSymbol = 195,           // special symbol
  CodeLineCount = 198,        // line-count directive at the start of a page
  CodeLineHeading = 199,
  CodeColumnGeometry = 200,
  CodeSkip = 201,             // skip to the end of the section
  CodeRaise = 202,
  CodeLower = 203,
  CodeHighlight = 204,
  CodeDoubleRule = 205,
  CodeUnderline = 206,
  CodeHighlightEnd = 207,     // ends highlight and underline
  CodeIndex = 208,            // index markers in Messages
  CodeIndexEnd = 209,
  CodeShapes = 211,
  CodeInitial = 218,          // initial letter
  CodeHardSpace = 219,        // unbreakable blank
  CodeSeparator = 221,        // the page separator line
  CodeLabel = 224,            // labels 224, 226, 228, 232 up to 225
  CodeLabelEnd = 225,
  CodeLabel2 = 226,
  CodeLabel4 = 228,
  CodeLabel8 = 232,
  CodeScaleOne = 238,         // vertical scale 1
  CodeScaleScreen = 239,      // vertical scale of the screen height
  CodePanel = 240,            // figure panel layout
  CodeRaiseCga = 242,
  CodeLowerCga = 243,
  CodeDot = 249,              // a full stop that does not end a line
  CodeSquareBullet = 254,
  CodeNoJustify = 255,        // a line ending in it is not justified
};

// The byte after CodeLineCount is the count of lines plus this.
constexpr int LineCountBias = 28;

struct PageCodeName {
  uint8_t Byte;
  const char* Name;
  bool PageOnly;   // a code of the page interpreter, not of a line
};

// The names of the book sources. The first name of a byte is the one
// `cpz unbuild` writes.
inline constexpr PageCodeName PageCodeNames[] = {
    {CodeNudge, "nudge", false},           {CodeMessage, "msg", false},
    {CodeFlag, "flag", false},             {CodeThreeSpaces, "sp3", true},
    {CodeLineTop, "top", false},           {CodeNextColumn, "col", true},
    {CodeItem, "item", false},             {CodeBold, "bold", false},
    {CodeItalic, "it", false},             {CodePlain, "plain", false},
    {CodeInk0 + 0, "ink0", false},         {CodeInk0 + 1, "ink1", false},
    {CodeInk0 + 2, "ink2", false},         {CodeInk0 + 3, "ink3", false},
    {CodeInk0 + 4, "ink4", false},         {CodeInk0 + 5, "ink5", false},
    {CodeInk0 + 6, "ink6", false},         {CodeInk7, "ink7", false},
    {CodeEscape, "esc", false},            {CodeEscape2, "esc2", false},
    {CodeCondition, "if", true},           {CodeDarkInks, "dark", false},
    {CodeSoftHyphen, "shy", false},        {CodeBlockBullet, "block", false},
    {CodeBoxMarks, "box", true},           {CodeEffect, "fx", true},
    {CodeBoxPicture, "boxpic", true},      {CodePlacedPicture, "pic", true},
    {CodeHeading, "head", true},           {CodePositionedText, "ptext", true},
    {CodeCentredHeading, "headc", true},   {CodeUpDownBullet, "bullet2", false},
    {CodeShadow, "shadow", false},         {CodeRgbPalette, "rgb", true},
    {CodeEgaPalette, "pal", true},         {CodeSymbol, "sym", false},
    {CodeLineCount, "lines", true},        {CodeLineHeading, "heading", false},
    {CodeColumnGeometry, "geom", true},    {CodeSkip, "skip", true},
    {CodeRaise, "raise", false},           {CodeLower, "lower", false},
    {CodeHighlight, "hl", false},          {CodeDoubleRule, "dbl", false},
    {CodeUnderline, "u", false},           {CodeHighlightEnd, "/hl", false},
    {CodeIndex, "index", false},           {CodeIndexEnd, "/index", false},
    {CodeShapes, "shape", true},           {CodeInitial, "initial", false},
    {CodeHardSpace, "hard", false},        {CodeSeparator, "sep", true},
    {CodeLabel, "label", false},           {CodeLabelEnd, "/label", false},
    {CodeLabel2, "label2", false},         {CodeLabel4, "label4", false},
    {CodeLabel8, "label8", false},         {CodeScaleOne, "scale1", true},
    {CodeScaleScreen, "scale", true},      {CodePanel, "panel", true},
    {CodeRaiseCga, "raisecga", false},     {CodeLowerCga, "lowercga", false},
    {CodeDot, "dot", false},               {CodeSquareBullet, "bullet", false},
    {CodePositionedTextEnd, "/ptext", true},
};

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
