// The bitmap glyph tables A to G, generated at build time from bitmap fonts
// (tools/glyphgen). Index = character code - 32.
//   A  8x8  row-major, codes 32-255     B  8x8  row-major, 32-175
//   C  5x8  column-major, 32-201        D  8x14 row-major, 32-236
//   E  8x10 row-major, 32-175           F  8x13 row-major, 32-175
//   G  8x18 row-major, 32-174
// Row-major: one byte a row, bit 7 the leftmost pixel. Column-major: one byte
// a column, bit 7 the top pixel.
#pragma once
#include <cstdint>

struct GlyphTableInfo {
  const uint8_t* Bits;
  uint8_t BytesPerGlyph;
  uint8_t LastCode;  // first code is always 32
};

extern const uint8_t GlyphTableA[(255 - 32 + 1) * 8];
extern const uint8_t GlyphTableB[(175 - 32 + 1) * 8];
extern const uint8_t GlyphTableC[(201 - 32 + 1) * 5];
extern const uint8_t GlyphTableD[(236 - 32 + 1) * 14];
extern const uint8_t GlyphTableE[(175 - 32 + 1) * 10];
extern const uint8_t GlyphTableF[(175 - 32 + 1) * 13];
extern const uint8_t GlyphTableG[(174 - 32 + 1) * 18];

// 'A'..'G' -> its table; Bits is nullptr for other letters.
GlyphTableInfo GlyphTable(char table);
