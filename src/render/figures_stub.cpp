// Polygon figures and figure panels: not drawn yet; the page goes on.
#include "render/figures.h"

void DrawTableShape(int16_t, int16_t, int16_t, int16_t, int16_t, double, double, int16_t, int16_t,
                    int16_t, int16_t, int16_t, uint8_t) {}
void DrawRosettePanel(int16_t, int16_t, int16_t, int16_t, int16_t) {}
void DrawExplanationDiagram() {}
void DrawPanelLayout(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
                     int16_t, int16_t, int16_t) {}
