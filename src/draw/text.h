// Text output: the fourteen text styles, their metrics, measuring a text
// that carries inline codes, and the bitmap glyph plotter.
//
// Styles 1, 2 and 4 are the stroked fonts (Triplex, Small) drawn with
// OutText; the others are bitmap tables drawn pixel by pixel by DrawGlyph.
#pragma once
#include <cstdint>
#include <string>

#include "content/page_codes.h"

constexpr int16_t TextStyleCount = 14;
constexpr int16_t FittedLineStyle = 1000;            // DrawTextLine: a fitted line in style 1
constexpr uint8_t UnbreakableSpace = CodeHardSpace;  // a blank that never takes the justification extra

// Makes `style` the current TextStyle and selects its BGI font. Styles of
// 100 and above, and negative ones, change nothing.
void SelectTextStyle(int16_t style, int16_t direction, int16_t size);
// User character size and TextLineSpacing for the current screen.
void SetupTextMetrics();
// Advance per character, vertical offset of glyphs from the pen y, line height.
void GetStyleMetrics(int16_t style, int16_t& charWidth, int16_t& yOffset, int16_t& lineHeight);
// Width in pixels of `text` in the current TextStyle, inline codes left out.
uint16_t MeasureText(const std::string& text);
// The text with the inline codes of the line drawer left out.
std::string PrintableText(const std::string& text);
// "0".."9" -> 0..9, "a".."f" -> 10..15.
int16_t HexDigitValue(uint8_t c);
// Draws `text` centred on centreX on line `lineNumber` below `top`.
void DrawCentredLine(const std::string& text, int16_t lineNumber, int16_t top, int16_t centreX);
// Draws `text` in stroked style 1 or 2 scaled to fill the box; mode 0..4
// emboldens by drawing it several times one pixel apart.
void DrawFittedText(const std::string& text, int16_t mode, int16_t style, int16_t x1, int16_t x2, int16_t y1,
                    int16_t y2);
// Plots character `c` of bitmap style `style` with its top-left corner at
// (x, y) in the current colour. effect: 0 plain, 1 slanted, 16..23 shadows.
void DrawGlyph(int16_t x, int16_t y, uint8_t c, int16_t style, int16_t effect);

// The glyph rows of character c in a row-major table, or nullptr when the
// table does not hold it. rows receives the cell height.
const uint8_t* GlyphRows(char table, uint8_t c, int16_t& rows);
// The five column bytes of character c in table C, or nullptr.
const uint8_t* GlyphColumns(uint8_t c);
