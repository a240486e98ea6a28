// The table shapes: arrows and a square on a small grid, drawn filled or
// outlined at any scale.
#include "draw/table_shapes.h"

#include <algorithm>

#include "core/program_state.h"
#include "core/types.h"
#include "platform/graph.h"

namespace {

// The ShapeTable: a count n and n (x, y) points on a 0..4 grid per record.
const uint8_t ShapeTable[] = {
    0, 0, 0, 0, 0, 0,                                   // 0 to 5: empty
    8, 2, 0, 4, 2, 2, 4, 2, 3, 0, 3, 0, 1, 2, 1, 2, 0,  // 6: arrow right
    8, 2, 0, 0, 2, 2, 4, 2, 3, 4, 3, 4, 1, 2, 1, 2, 0,  // 7: arrow left
    8, 1, 0, 3, 0, 3, 2, 4, 2, 2, 4, 0, 2, 1, 2, 1, 0,  // 8: arrow down
    8, 1, 4, 3, 4, 3, 2, 4, 2, 2, 0, 0, 2, 1, 2, 1, 4,  // 9: arrow up
    5, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0,                    // 10: unit square
    0,                                                  // 11: empty
};

}  // namespace

int ClampedCoord(double v) { return std::clamp(RoundHalfAway(std::clamp(v, -32768.0, 32767.0)), -32768, 32767); }

int16_t ShapePoints(int16_t shape, const uint8_t*& points) {
  points = nullptr;
  if (shape < 0) return 0;
  size_t at = 0;
  for (int16_t k = 0; k < shape; ++k) {
    if (at >= sizeof ShapeTable) return 0;
    at += 1 + 2 * static_cast<size_t>(ShapeTable[at]);
  }
  if (at >= sizeof ShapeTable) return 0;
  size_t n = ShapeTable[at];
  if (at + 1 + 2 * n > sizeof ShapeTable) n = (sizeof ShapeTable - at - 1) / 2;
  points = ShapeTable + at + 1;
  return static_cast<int16_t>(n);
}

void DrawTableShape(int16_t x, int16_t y, int16_t, int16_t, int16_t shape, double sx, double sy, int16_t pattern,
                    int16_t fillColour, int16_t lineColour, int16_t, int16_t, uint8_t mode) {
  FillSettingsType savedFill{};
  GetFillSettings(savedFill);
  const int savedColour = GetColor();
  const double ty = sy * State.ScaleFactorY;
  const uint8_t* p = nullptr;
  const int16_t n = ShapePoints(shape, p);
  if (n > 0) {
    PointType pts[MaxFigurePoints + 1];
    const int count = std::min<int>(n, MaxFigurePoints);
    for (int i = 0; i < count; ++i)
      pts[i] = {ClampedCoord(x + RoundHalfAway(p[2 * i] * sx)),
                ClampedCoord(y + RoundHalfAway(p[2 * i + 1] * ty))};
    pts[count] = pts[0];
    SetFillStyle(pattern, fillColour);
    SetColor(lineColour);
    if (mode == 0 || mode == 2) FillPoly(count + 1, pts);
    else DrawPoly(count + 1, pts);
  }
  SetFillStyle(savedFill.Pattern, savedFill.Color);
  SetColor(savedColour);
}
