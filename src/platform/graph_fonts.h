// Font tables of the graphics library, generated at build time by
// tools/fontgen (see src/platform/module.cmake).
#pragma once
#include <cstdint>

// Stroked glyph coordinates are font units, y growing downward: capitals
// reach from -12 to the baseline at 9, descenders to 16. Points[Start ..
// Start + Count) are (x, y) pairs; a pair of StrokePenUp lifts the pen.
constexpr int8_t StrokePenUp = -128;
struct StrokeGlyph {
  uint8_t Present;
  int8_t Left, Right;
  uint16_t Start, Count;
};
struct StrokeFont {
  const StrokeGlyph* Glyphs;
  const int8_t* Points;
};

extern const uint8_t GraphDefaultFontData[2048];
extern const StrokeFont GraphStrokeFonts[2];  // [0] triplex, [1] small
