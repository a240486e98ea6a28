// Inline symbols of the line drawer: flag icons and the globe, bullets, the
// special symbol, box-drawing cells and the large initial letter.
#pragma once
#include <cstdint>
#include <string>

// The metrics of the style in force where a symbol is met in a line.
struct SymbolContext {
  int16_t VOffset = 0;
  int16_t CharWidth = 8;
};

// Code 3 at `position` of `line`: the selector byte after it picks the flag.
// The selector is removed from the line (or becomes 219 on two-colour screens).
void DrawFlagIcon(std::string& line, size_t position, const SymbolContext& ctx);
// One flag icon with its top-left corner at (x, y).
void DrawFlag(uint8_t kind, int16_t x, int16_t y, int16_t width);
// Bullets at the current position; the caller turns the code into a blank.
void DrawSquareBullet();
void DrawBlockBullet();
void DrawUpDownBullet(const SymbolContext& ctx);
// Code C3h: true when it was drawn as the symbol (the byte becomes a blank),
// false when the byte becomes "T" (enlarged view).
bool DrawSpecialSymbol(std::string& line, size_t position, const SymbolContext& ctx);
// A box-drawing cell for selector B2h..EFh with its origin at (x, y);
// the caller moves on 8 pixels.
void DrawBoxCell(int16_t x, int16_t y, uint8_t selector);
// Code DAh at `position`: the letter and its six parameters follow.
// Returns the position of the letter byte, which is removed.
size_t DrawInitialLetter(std::string& line, size_t position);
