// Graphics library: pixels, lines, shapes, fills and images.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/graph.h"
#include "platform/graph_internal.h"

namespace {

// Bit patterns of the line styles, most significant bit first.
const uint16_t LinePatterns[4] = {0xFFFF, 0xCCCC, 0xFF18, 0xF8F8};

// The standard fill patterns: eight rows, bit 7 leftmost, aligned to the
// screen's own coordinates.
const uint8_t FillPatternTable[12][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // light slashes
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // slashes
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // back slashes
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // light back slashes
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // cross hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // close dots
};

// Exclusive-or line groups: pixels are gathered, each flipped once.
int GroupDepth = 0;
std::vector<uint8_t> GroupMarks;
std::vector<uint32_t> GroupPixels;
uint8_t GroupColour = 0;

bool Up() {
  if (Gd.Ready) return true;
  Gd.Result = grNoInitGraph;
  return false;
}

inline bool InClip(const GraphClip& c, int x, int y) { return x >= c.X1 && x <= c.X2 && y >= c.Y1 && y <= c.Y2; }

inline void Write(uint8_t* p, uint8_t colour, int mode) {
  switch (mode) {
    case XORPut: *p ^= colour; break;
    case OrPut: *p |= colour; break;
    case AndPut: *p &= colour; break;
    case NotPut: *p = static_cast<uint8_t>(~colour & GraphMaxColour()); break;
    default: *p = colour; break;
  }
}

// A pixel of a line: through the group when exclusive-or lines are gathered.
void LinePixel(const GraphClip& c, int x, int y, uint8_t colour, int mode) {
  if (!InClip(c, x, y)) return;
  uint32_t i = static_cast<uint32_t>(y) * static_cast<uint32_t>(Gd.Width) + static_cast<uint32_t>(x);
  if (mode == XORPut && GroupDepth > 0 && i < GroupMarks.size()) {
    if (GroupMarks[i]) return;
    GroupMarks[i] = 1;
    GroupPixels.push_back(i);
    GroupColour = colour;
    return;
  }
  Write(Gd.Active + i, colour, mode);
}

// Bresenham from (x1, y1) to (x2, y2), absolute coordinates. The work is
// bounded by what the clip rectangle shows: a line that lies wholly outside
// it draws nothing at once, and a horizontal or vertical one walks only the
// part inside it (the pattern keeps its phase), so that coordinates far off
// the screen (a damaged picture's frame) cost no more than on-screen ones.
void RawLine(int x1, int y1, int x2, int y2, uint8_t colour, int mode, uint16_t pattern, int thickness) {
  GraphClip c = GraphClipRect();
  const int spread = thickness >= ThickWidth ? 1 : 0;
  if (std::max(x1, x2) + spread < c.X1 || std::min(x1, x2) - spread > c.X2 || std::max(y1, y2) + spread < c.Y1 ||
      std::min(y1, y2) - spread > c.Y2)
    return;
  auto on = [pattern](int k) { return ((pattern >> (15 - (k & 15))) & 1) != 0; };
  if (y1 == y2) {  // horizontal (or one point): thick lines widen vertically
    const int from = std::max(std::min(x1, x2), c.X1), to = std::min(std::max(x1, x2), c.X2);
    for (int x = from; x <= to; ++x) {
      if (!on(std::abs(x - x1))) continue;
      for (int t = -spread; t <= spread; ++t) LinePixel(c, x, y1 + t, colour, mode);
    }
    return;
  }
  if (x1 == x2) {  // vertical: thick lines widen horizontally
    const int from = std::max(std::min(y1, y2), c.Y1), to = std::min(std::max(y1, y2), c.Y2);
    for (int y = from; y <= to; ++y) {
      if (!on(std::abs(y - y1))) continue;
      for (int t = -spread; t <= spread; ++t) LinePixel(c, x1 + t, y, colour, mode);
    }
    return;
  }
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  bool flat = dx >= -dy;
  int err = dx + dy;
  int k = 0;
  int x = x1, y = y1;
  for (;;) {
    if ((pattern >> (15 - (k & 15))) & 1) {
      if (thickness >= ThickWidth) {
        if (flat) {
          LinePixel(c, x, y - 1, colour, mode);
          LinePixel(c, x, y, colour, mode);
          LinePixel(c, x, y + 1, colour, mode);
        } else {
          LinePixel(c, x - 1, y, colour, mode);
          LinePixel(c, x, y, colour, mode);
          LinePixel(c, x + 1, y, colour, mode);
        }
      } else {
        LinePixel(c, x, y, colour, mode);
      }
    }
    ++k;
    if (x == x2 && y == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

inline const uint8_t* CurrentFillRows() {
  if (Gd.FillPattern == UserFill) return Gd.UserFillPattern;
  return FillPatternTable[Gd.FillPattern >= 0 && Gd.FillPattern < 12 ? Gd.FillPattern : SolidFill];
}

// One row of a filled area, absolute coordinates, already clipped.
void FillSpanClipped(int y, int xa, int xb, const uint8_t* rows, uint8_t ink) {
  if (xa > xb) return;
  uint8_t bits = rows[y & 7];
  uint8_t* p = Gd.Active + static_cast<size_t>(y) * Gd.Width;
  if (bits == 0xFF || bits == 0x00) {
    std::memset(p + xa, bits ? ink : 0, static_cast<size_t>(xb - xa + 1));
    return;
  }
  uint8_t cell[8];
  for (int i = 0; i < 8; ++i) cell[i] = ((bits >> (7 - i)) & 1) ? ink : 0;
  // The pattern is aligned to the screen: up to the next multiple of 8,
  // then whole cells of eight pixels at once, then the rest.
  int x = xa;
  for (; x <= xb && (x & 7) != 0; ++x) p[x] = cell[x & 7];
  for (; x + 7 <= xb; x += 8) std::memcpy(p + x, cell, 8);
  for (; x <= xb; ++x) p[x] = cell[x & 7];
}

void FillSpan(const GraphClip& c, int y, int xa, int xb, const uint8_t* rows, uint8_t ink) {
  if (y < c.Y1 || y > c.Y2) return;
  if (xa > xb) std::swap(xa, xb);
  FillSpanClipped(y, std::max(xa, c.X1), std::min(xb, c.X2), rows, ink);
}

// The points of an ellipse's first quadrant (dx, dy >= 0), by the midpoint
// method; every point of the outline is one of these mirrored.
template <typename F>
void EllipseQuadrant(int a, int b, F&& put) {
  if (a == 0 || b == 0) {
    for (int i = 0; i <= b; ++i) put(0, i);
    for (int i = 0; i <= a; ++i) put(i, 0);
    return;
  }
  long long a2 = 1LL * a * a, b2 = 1LL * b * b;
  long long x = 0, y = b;
  long long px = 0, py = 2 * a2 * y;
  long long p = b2 - a2 * b + a2 / 4;
  while (px < py) {
    put(static_cast<int>(x), static_cast<int>(y));
    ++x;
    px += 2 * b2;
    if (p < 0) {
      p += b2 + px;
    } else {
      --y;
      py -= 2 * a2;
      p += b2 + px - py;
    }
  }
  p = static_cast<long long>(b2 * (x * 2 + 1) * (x * 2 + 1) / 4 + a2 * (y - 1) * (y - 1) - a2 * b2);
  while (y >= 0) {
    put(static_cast<int>(x), static_cast<int>(y));
    --y;
    py -= 2 * a2;
    if (p > 0) {
      p += a2 - py;
    } else {
      ++x;
      px += 2 * b2;
      p += a2 - py + px;
    }
  }
}

// An outline arc of an ellipse centred at absolute (cx, cy), angles in
// degrees counter-clockwise from the right; copy mode, current colour.
void ArcAbs(int cx, int cy, int start, int end, int xr, int yr) {
  xr = std::min(std::abs(xr), 32767);
  yr = std::min(std::abs(yr), 32767);
  GraphClip c = GraphClipRect();
  uint8_t ink = GraphInk(Gd.Colour);
  bool full = end - start >= 360 || (start % 360 == 0 && end % 360 == 0 && end != start);
  int s = ((start % 360) + 360) % 360;
  int span = ((end - start) % 360 + 360) % 360;
  auto plot = [&](int x, int y) {
    if (Gd.Thickness >= ThickWidth) {
      LinePixel(c, x - 1, y, ink, CopyPut);
      LinePixel(c, x + 1, y, ink, CopyPut);
      LinePixel(c, x, y - 1, ink, CopyPut);
      LinePixel(c, x, y + 1, ink, CopyPut);
    }
    LinePixel(c, x, y, ink, CopyPut);
  };
  EllipseQuadrant(xr, yr, [&](int dx, int dy) {
    const int sxs[4] = {1, -1, -1, 1}, sys[4] = {-1, -1, 1, 1};
    for (int q = 0; q < 4; ++q) {
      int px = dx * sxs[q], py = dy * sys[q];
      if (!full) {
        double t = std::atan2(-static_cast<double>(py) * std::max(xr, 1),
                              static_cast<double>(px) * std::max(yr, 1)) *
                   180.0 / M_PI;
        if (t < 0) t += 360.0;
        double d = t - s;
        if (d < 0) d += 360.0;
        if (d > span + 0.5 && d < 359.5) continue;
      }
      plot(cx + px, cy + py);
    }
  });
}

int AspectY(int r) {
  int xasp, yasp;
  GetAspectRatio(xasp, yasp);
  return static_cast<int>((1LL * r * xasp + yasp / 2) / yasp);
}

}  // namespace

GraphClip GraphClipRect() {
  if (Gd.View.Clip) return {Gd.View.X1, Gd.View.Y1, Gd.View.X2, Gd.View.Y2};
  return {0, 0, Gd.Width - 1, Gd.Height - 1};
}

void GraphPlotAbs(int x, int y, uint8_t colour, int mode) {
  GraphClip c = GraphClipRect();
  if (!InClip(c, x, y)) return;
  Write(Gd.Active + static_cast<size_t>(y) * Gd.Width + x, colour, mode);
}

void GraphBeginLines() {
  if (GroupDepth++ == 0 && Gd.WriteMode == XORPut) {
    size_t n = static_cast<size_t>(Gd.Width) * Gd.Height;
    if (GroupMarks.size() != n) GroupMarks.assign(n, 0);
    GroupPixels.clear();
  }
}

void GraphEndLines() {
  if (GroupDepth <= 0 || --GroupDepth > 0) return;
  for (uint32_t i : GroupPixels) {
    Gd.Active[i] ^= GroupColour;
    GroupMarks[i] = 0;
  }
  GroupPixels.clear();
}

void GraphStyledLine(int x1, int y1, int x2, int y2) {
  uint16_t pattern = Gd.LineStyle == UserBitLn
                         ? Gd.LinePattern
                         : (Gd.LineStyle >= 0 && Gd.LineStyle < 4 ? LinePatterns[Gd.LineStyle] : 0xFFFF);
  int ox = Gd.View.X1, oy = Gd.View.Y1;
  RawLine(x1 + ox, y1 + oy, x2 + ox, y2 + oy, GraphInk(Gd.Colour), Gd.WriteMode == XORPut ? XORPut : CopyPut,
          pattern, Gd.Thickness);
}

void GraphPlainLineAbs(int x1, int y1, int x2, int y2, uint8_t colour) {
  RawLine(x1, y1, x2, y2, colour, CopyPut, 0xFFFF, NormWidth);
}

void SetLineStyle(int style, uint16_t pattern, int thickness) {
  if (style < SolidLn || style > UserBitLn || (thickness != NormWidth && thickness != ThickWidth)) {
    Gd.Result = grError;
    return;
  }
  Gd.LineStyle = style;
  Gd.LinePattern = style == UserBitLn ? pattern : LinePatterns[style];
  Gd.Thickness = thickness;
}

void GetLineSettings(LineSettingsType& ls) {
  ls.LineStyle = Gd.LineStyle;
  ls.Pattern = Gd.LinePattern;
  ls.Thickness = Gd.Thickness;
}

void SetWriteMode(int mode) {
  if (mode == CopyPut || mode == XORPut) Gd.WriteMode = mode;
}

void Line(int x1, int y1, int x2, int y2) {
  if (!Up()) return;
  GraphBeginLines();
  GraphStyledLine(x1, y1, x2, y2);
  GraphEndLines();
  GraphTouch();
}

void LineTo(int x, int y) {
  Line(Gd.CpX, Gd.CpY, x, y);
  Gd.CpX = x;
  Gd.CpY = y;
}

void LineRel(int dx, int dy) { LineTo(Gd.CpX + dx, Gd.CpY + dy); }

void Rectangle(int x1, int y1, int x2, int y2) {
  if (!Up()) return;
  GraphBeginLines();
  GraphStyledLine(x1, y1, x2, y1);
  GraphStyledLine(x2, y1, x2, y2);
  GraphStyledLine(x2, y2, x1, y2);
  GraphStyledLine(x1, y2, x1, y1);
  GraphEndLines();
  GraphTouch();
}

void DrawPoly(int count, const PointType* points) {
  if (!Up() || !points || count < 1) return;
  GraphBeginLines();
  if (count == 1) GraphStyledLine(points[0].X, points[0].Y, points[0].X, points[0].Y);
  for (int i = 1; i < count; ++i) GraphStyledLine(points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y);
  GraphEndLines();
  GraphTouch();
}

void FillPoly(int count, const PointType* points) {
  if (!Up() || !points || count < 2) return;
  GraphClip c = GraphClipRect();
  int ox = Gd.View.X1, oy = Gd.View.Y1;
  int ymin = points[0].Y, ymax = points[0].Y;
  for (int i = 1; i < count; ++i) {
    ymin = std::min(ymin, points[i].Y);
    ymax = std::max(ymax, points[i].Y);
  }
  const uint8_t* rows = CurrentFillRows();
  uint8_t ink = GraphInk(Gd.FillColour);
  std::vector<double> xs;
  int ya = std::max(ymin + oy, c.Y1) - oy, yb = std::min(ymax + oy, c.Y2) - oy;
  for (int y = ya; y <= yb; ++y) {
    xs.clear();
    double yc = y + 0.5;  // pixel centres decide
    for (int i = 0; i < count; ++i) {
      const PointType& p = points[i];
      const PointType& q = points[(i + 1) % count];
      if (p.Y == q.Y) continue;
      double y0 = p.Y, y1 = q.Y;
      if ((yc >= y0 && yc < y1) || (yc >= y1 && yc < y0)) xs.push_back(p.X + (yc - y0) * (q.X - p.X) / (y1 - y0));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      int xa = static_cast<int>(std::ceil(xs[k] - 0.5)), xb = static_cast<int>(std::floor(xs[k + 1] - 0.5));
      if (xa <= xb) FillSpan(c, y + oy, xa + ox, xb + ox, rows, ink);
    }
  }
  // The outline, closed, in the current colour and line style.
  GraphBeginLines();
  for (int i = 0; i < count; ++i) {
    const PointType& p = points[i];
    const PointType& q = points[(i + 1) % count];
    GraphStyledLine(p.X, p.Y, q.X, q.Y);
  }
  GraphEndLines();
  GraphTouch();
}

void Circle(int x, int y, int radius) {
  if (!Up()) return;
  ArcAbs(x + Gd.View.X1, y + Gd.View.Y1, 0, 360, radius, AspectY(radius));
  GraphTouch();
}

void Arc(int x, int y, int startAngle, int endAngle, int radius) {
  if (!Up()) return;
  ArcAbs(x + Gd.View.X1, y + Gd.View.Y1, startAngle, endAngle, radius, AspectY(radius));
  GraphTouch();
}

void Ellipse(int x, int y, int startAngle, int endAngle, int xr, int yr) {
  if (!Up()) return;
  ArcAbs(x + Gd.View.X1, y + Gd.View.Y1, startAngle, endAngle, xr, yr);
  GraphTouch();
}

void FillEllipse(int x, int y, int xr, int yr) {
  if (!Up()) return;
  xr = std::min(std::abs(xr), 32767);
  yr = std::min(std::abs(yr), 32767);
  int cx = x + Gd.View.X1, cy = y + Gd.View.Y1;
  GraphClip c = GraphClipRect();
  const uint8_t* rows = CurrentFillRows();
  uint8_t ink = GraphInk(Gd.FillColour);
  // Widest extent of each row, from the same points as the outline.
  std::vector<int> half(static_cast<size_t>(yr) + 1, -1);
  EllipseQuadrant(xr, yr, [&](int dx, int dy) { half[dy] = std::max(half[dy], dx); });
  for (int dy = 0; dy <= yr; ++dy) {
    if (half[dy] < 0) continue;
    FillSpan(c, cy - dy, cx - half[dy], cx + half[dy], rows, ink);
    if (dy) FillSpan(c, cy + dy, cx - half[dy], cx + half[dy], rows, ink);
  }
  ArcAbs(cx, cy, 0, 360, xr, yr);
  GraphTouch();
}

void Bar(int x1, int y1, int x2, int y2) {
  if (!Up()) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  GraphClip c = GraphClipRect();
  int xa = std::max(x1 + Gd.View.X1, c.X1), xb = std::min(x2 + Gd.View.X1, c.X2);
  int ya = std::max(y1 + Gd.View.Y1, c.Y1), yb = std::min(y2 + Gd.View.Y1, c.Y2);
  const uint8_t* rows = CurrentFillRows();
  uint8_t ink = GraphInk(Gd.FillColour);
  if (xa <= xb)
    for (int y = ya; y <= yb; ++y) FillSpanClipped(y, xa, xb, rows, ink);
  GraphTouch();
}

void SetFillStyle(int pattern, int color) {
  if (pattern < EmptyFill || pattern > UserFill) {
    Gd.Result = grError;
    return;
  }
  Gd.FillPattern = pattern;
  Gd.FillColour = color < 0 ? 0 : (color > GraphMaxColour() ? GraphMaxColour() : color);
}

void SetFillPattern(const uint8_t pattern[8], int color) {
  if (!pattern) return;
  std::memcpy(Gd.UserFillPattern, pattern, 8);
  Gd.FillPattern = UserFill;
  Gd.FillColour = color < 0 ? 0 : (color > GraphMaxColour() ? GraphMaxColour() : color);
}

void GetFillSettings(FillSettingsType& fs) {
  fs.Pattern = Gd.FillPattern;
  fs.Color = Gd.FillColour;
}

void PutPixel(int x, int y, int color) {
  if (!Up()) return;
  GraphPlotAbs(x + Gd.View.X1, y + Gd.View.Y1, GraphInk(color), CopyPut);
  GraphTouch();
}

int GetPixel(int x, int y) {
  x += Gd.View.X1;
  y += Gd.View.Y1;
  if (x < 0 || y < 0 || x >= Gd.Width || y >= Gd.Height) return 0;
  return Gd.Active[static_cast<size_t>(y) * Gd.Width + x];
}

// Images.

uint32_t ImageSize(int x1, int y1, int x2, int y2) {
  uint32_t w = static_cast<uint32_t>(std::abs(x2 - x1)) + 1;
  uint32_t h = static_cast<uint32_t>(std::abs(y2 - y1)) + 1;
  uint32_t planes = Gd.TwoColour ? 1 : 4;
  return 4 + h * planes * ((w + 7) / 8) + 2;
}

void GetImage(int x1, int y1, int x2, int y2, void* bitmap) {
  if (!Up() || !bitmap) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  uint8_t* out = static_cast<uint8_t*>(bitmap);
  int w = x2 - x1 + 1, h = y2 - y1 + 1;
  int rb = (w + 7) / 8;
  int planes = Gd.TwoColour ? 1 : 4;
  out[0] = static_cast<uint8_t>((w - 1) & 0xFF);
  out[1] = static_cast<uint8_t>(((w - 1) >> 8) & 0xFF);
  out[2] = static_cast<uint8_t>((h - 1) & 0xFF);
  out[3] = static_cast<uint8_t>(((h - 1) >> 8) & 0xFF);
  uint8_t* data = out + 4;
  std::memset(data, 0, static_cast<size_t>(h) * planes * rb + 2);
  for (int r = 0; r < h; ++r) {
    int sy = y1 + r + Gd.View.Y1;
    for (int i = 0; i < w; ++i) {
      int sx = x1 + i + Gd.View.X1;
      if (sx < 0 || sy < 0 || sx >= Gd.Width || sy >= Gd.Height) continue;
      uint8_t v = Gd.Active[static_cast<size_t>(sy) * Gd.Width + sx];
      uint8_t bit = static_cast<uint8_t>(0x80 >> (i & 7));
      for (int p = 0; p < planes; ++p) {
        int plane_bit = planes == 1 ? 0 : 3 - p;  // intensity, red, green, blue
        if ((v >> plane_bit) & 1) data[(static_cast<size_t>(r) * planes + p) * rb + i / 8] |= bit;
      }
    }
  }
}

void PutImage(int x, int y, const void* bitmap, int op) {
  if (!Up() || !bitmap) return;
  const uint8_t* in = static_cast<const uint8_t*>(bitmap);
  int w = (in[0] | (in[1] << 8)) + 1;
  int h = (in[2] | (in[3] << 8)) + 1;
  int rb = (w + 7) / 8;
  int planes = Gd.TwoColour ? 1 : 4;
  const uint8_t* data = in + 4;
  GraphClip c = GraphClipRect();
  int ox = x + Gd.View.X1, oy = y + Gd.View.Y1;
  int ra = std::max(0, c.Y1 - oy), rz = std::min(h - 1, c.Y2 - oy);
  int ia = std::max(0, c.X1 - ox), iz = std::min(w - 1, c.X2 - ox);
  if (op < CopyPut || op > NotPut) op = CopyPut;
  for (int r = ra; r <= rz; ++r) {
    const uint8_t* row = data + static_cast<size_t>(r) * planes * rb;
    uint8_t* dst = Gd.Active + static_cast<size_t>(oy + r) * Gd.Width + ox;
    for (int i = ia; i <= iz; ++i) {
      uint8_t bit = static_cast<uint8_t>(0x80 >> (i & 7));
      uint8_t v = 0;
      if (planes == 1) {
        v = (row[i / 8] & bit) ? 1 : 0;
      } else {
        for (int p = 0; p < 4; ++p)
          if (row[p * rb + i / 8] & bit) v |= static_cast<uint8_t>(1 << (3 - p));
      }
      Write(dst + i, v, op);
    }
  }
  GraphTouch();
}

bool PutImageSized(int x, int y, const void* bitmap, uint32_t size, int op) {
  if (!Up()) return false;
  const uint8_t* in = static_cast<const uint8_t*>(bitmap);
  if (!in || size < 4) {
    Gd.Result = grError;
    return false;
  }
  uint32_t w = static_cast<uint32_t>(in[0] | (in[1] << 8)) + 1;
  uint32_t h = static_cast<uint32_t>(in[2] | (in[3] << 8)) + 1;
  uint32_t planes = Gd.TwoColour ? 1 : 4;
  if (size - 4 < h * planes * ((w + 7) / 8)) {  // the reserved word may be absent
    Gd.Result = grError;
    return false;
  }
  PutImage(x, y, bitmap, op);
  return true;
}
