// The text line drawer: draws one line with its inline codes (styles,
// emphasis, colours, items, symbols, rules, headings, labels) and justifies
// it to a width by widening its blanks.
#pragma once
#include <cstdint>
#include <string>

// Draws `text` from (x, y). style: a text style, or 1000 for a large fitted
// line in style 1. width: 0 or above 500 no justification; 1..500 justify to
// width x the style's character width. effect: the starting glyph effect.
void DrawTextLine(int16_t x, int16_t y, const std::string& text, int16_t style, int16_t width, int16_t effect);

// The distance between the tops of the rows of the list being drawn, which
// an item's highlight bar (code 14) fills: the bar is one row high, with the
// glyph cell of the item's style centred in it. 0 means TextLineSpacing, the
// page's line spacing. Drawers of lists whose rows are set apart otherwise
// (the page's own spacing, the index menu, the enlarged view) set it while
// they draw and put it back.
extern int16_t ItemRowHeight;
