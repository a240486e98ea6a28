#include "render/interpreter.h"

void DrawPageText(int16_t, uint16_t, uint16_t, uint16_t) {}
void DrawPageBytes(int16_t, const uint8_t*, uint32_t, uint16_t, uint16_t, uint8_t, uint16_t, uint16_t) {}
int16_t ReadOperand(uint8_t) { return 0; }
int16_t OperandValue(const std::string&) { return 0; }
int16_t ColumnX(uint16_t, int16_t, int16_t) { return 0; }
bool QuarterHidden(int16_t, int16_t) { return false; }
void DrawLineFrame(int16_t, int16_t, uint16_t) {}
void DrawZoomPanel() {}
