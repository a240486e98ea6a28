#include "render/line.h"
void DrawTextLine(int16_t, int16_t, const std::string&, int16_t, int16_t, int16_t) {}
