// The polygon capitals of DrawPolygonText (figures.h): outlines and metrics.
#pragma once
#include <cstdint>

// Records 0 to 25 are "A" to "Z", 26 is "Ñ" (code page 437 byte A5h).
constexpr int16_t PolygonLetterCount = 27;
constexpr uint8_t CapitalEnye = 0xA5;

extern const int8_t LetterFitWidth[27];
extern const int8_t LetterFitHeight[27];
extern const int8_t LetterAdvance[27];
extern const int8_t LetterHeight[27];

// The outline of record k: its point count, and points at count (x, y) byte
// pairs. 0 and nullptr for a record that does not exist.
int16_t LetterOutline(int16_t k, const int8_t*& points);
