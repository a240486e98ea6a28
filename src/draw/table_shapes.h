// The table shapes: arrows and a square of the ShapeTable, which the page's
// figures, the enlarged view and the colour dialog draw.
#pragma once
#include <cstdint>

// The longest outline a figure draws (the point list of DrawPolygonText).
constexpr int MaxFigurePoints = 64;

// Shape `shape` of the ShapeTable with its grid origin at (x, y), x units
// scaled by sx and y units by sy x ScaleFactorY; mode 0 or 2 filled with
// (pattern, fillColour) and outlined in lineColour, others outline only.
// a3, a4, a11 and a12 have no effect. Colour and fill are restored.
void DrawTableShape(int16_t x, int16_t y, int16_t a3, int16_t a4, int16_t shape, double sx, double sy,
                    int16_t pattern, int16_t fillColour, int16_t lineColour, int16_t a11, int16_t a12,
                    uint8_t mode);
// The points of a ShapeTable record as x, y byte pairs; 0 for none.
int16_t ShapePoints(int16_t shape, const uint8_t*& points);

// A screen coordinate kept 16-bit: a far-off point is pinned, never wrapped.
int ClampedCoord(double v);
