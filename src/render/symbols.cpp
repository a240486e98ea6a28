#include "render/symbols.h"
void DrawFlagIcon(std::string&, size_t, const SymbolContext&) {}
void DrawFlag(uint8_t, int16_t, int16_t, int16_t) {}
void DrawSquareBullet() {}
void DrawBlockBullet() {}
void DrawUpDownBullet(const SymbolContext&) {}
bool DrawSpecialSymbol(std::string&, size_t, const SymbolContext&) { return true; }
void DrawBoxCell(int16_t, int16_t, uint8_t) {}
size_t DrawInitialLetter(std::string&, size_t p) { return p; }
