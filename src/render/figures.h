// Polygon figures and figure panels (the page interpreter calls these).
#pragma once
#include <cstdint>

void DrawTableShape(int16_t x, int16_t y, int16_t a3, int16_t a4, int16_t shape, double sx,
                    double sy, int16_t pattern, int16_t fillColour, int16_t lineColour,
                    int16_t a11, int16_t a12, uint8_t mode);
void DrawRosettePanel(int16_t first, int16_t x, int16_t top, int16_t width, int16_t e);
void DrawExplanationDiagram();
void DrawPanelLayout(int16_t title, int16_t rightCaption, int16_t picture, int16_t width,
                     int16_t leftCaption, int16_t left, int16_t rayDX, int16_t rayDY,
                     int16_t pictureDX, int16_t pictureDY, int16_t plane);
