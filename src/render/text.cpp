#include "render/text.h"
void SelectTextStyle(int16_t, int16_t, int16_t) {}
void SetupTextMetrics() {}
void GetStyleMetrics(int16_t, int16_t& w, int16_t& o, int16_t& h) { w = 8; o = 0; h = 8; }
uint16_t MeasureText(const std::string& t) { return static_cast<uint16_t>(t.size() * 8); }
std::string PrintableText(const std::string& t) { return t; }
int16_t HexDigitValue(uint8_t c) { return c < ':' ? c - 48 : c - 87; }
void DrawCentredLine(const std::string&, int16_t, int16_t, int16_t) {}
void DrawFittedText(const std::string&, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {}
void DrawGlyph(int16_t, int16_t, uint8_t, int16_t, int16_t) {}
const uint8_t* GlyphRows(char, uint8_t, int16_t& rows) { rows = 0; return nullptr; }
const uint8_t* GlyphColumns(uint8_t) { return nullptr; }
