// bookart: draws the sample book's pictures as PNG files at build time.
//   bookart OUTDIR
//   bookart --icon SIZE OUT.png     the program's icon, SIZE x SIZE pixels
// titulo.png (the title, one-bit), libro.png (an open book, 16 colours),
// mapa.png (the 16 colours), animacion.png (the intro's sheet: 28 frames of
// 64 x 54 in three bands), titulo-color.png (a whole-screen title), and the
// pictures of the pages: faro.png, rosa.png, velero.png, paisaje.png and
// isla.png in 16 colours, faro-1.png, rosa-1.png, velero-1.png and letras.png
// one-bit (black on white); for section 7 llave, puerto, esquema, montes,
// adorno, globo, cielo, jarron, castillo, mariposa, with one-bit forms "-1".
#include "platform/png_file.h"
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const uint32_t Colours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The index of a transparent pixel (icons only; the book's pictures have none).
constexpr uint8_t Clear = 255;

struct Canvas {
  int W, H;
  std::vector<uint8_t> Px;  // colour index a pixel
  Canvas(int w, int h, int fill) : W(w), H(h), Px(static_cast<size_t>(w) * h, static_cast<uint8_t>(fill)) {}
  void Set(int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < W && y < H) Px[static_cast<size_t>(y) * W + x] = static_cast<uint8_t>(c);
  }
  void Box(int x0, int y0, int x1, int y1, int c) {
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++) Set(x, y, c);
  }
  void Line(int x0, int y0, int x1, int y1, int c) {
    int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= n; i++) Set(x0 + (n ? (x1 - x0) * i / n : 0), y0 + (n ? (y1 - y0) * i / n : 0), c);
  }
  void Disc(int cx, int cy, int r, int c) {
    for (int y = -r; y <= r; y++)
      for (int x = -r; x <= r; x++)
        if (x * x + y * y <= r * r) Set(cx + x, cy + y, c);
  }
  void Ring(int cx, int cy, int r, int t, int c) {
    for (int y = -r; y <= r; y++)
      for (int x = -r; x <= r; x++) {
        int d = x * x + y * y;
        if (d <= r * r && d > (r - t) * (r - t)) Set(cx + x, cy + y, c);
      }
  }
  void Thick(int x0, int y0, int x1, int y1, int t, int c) {
    for (int i = -t / 2; i <= t / 2; i++)
      for (int j = -t / 2; j <= t / 2; j++) Line(x0 + i, y0 + j, x1 + i, y1 + j, c);
  }
  // A filled polygon (even-odd rule), points as x, y pairs.
  void Fill(const std::vector<int>& pts, int c) {
    int n = static_cast<int>(pts.size()) / 2;
    for (int y = 0; y < H; y++)
      for (int x = 0; x < W; x++) {
        bool in = false;
        for (int i = 0, j = n - 1; i < n; j = i++) {
          double xi = pts[2 * i], yi = pts[2 * i + 1], xj = pts[2 * j], yj = pts[2 * j + 1];
          if ((yi > y + 0.5) != (yj > y + 0.5) && x + 0.5 < (xj - xi) * (y + 0.5 - yi) / (yj - yi) + xi) in = !in;
        }
        if (in) Set(x, y, c);
      }
  }
  // Every other pixel of a box: a dither of colour c over what is there.
  void Dither(int x0, int y0, int x1, int y1, int c) {
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++)
        if ((x + y) % 2 == 0) Set(x, y, c);
  }
  void Frame(int x0, int y0, int x1, int y1, int c) {
    Line(x0, y0, x1, y0, c);
    Line(x0, y1, x1, y1, c);
    Line(x0, y0, x0, y1, c);
    Line(x1, y0, x1, y1, c);
  }
};

// A 5 x 7 capital font for the few words the pictures show.
const char* Glyph(char ch) {
  switch (ch) {
    case 'A': return " ### #   ##   #######   ##   ##   #";
    case 'C': return " ### #   ##    #    #    #   # ### ";
    case 'E': return "######    #    #### #    #    #####";
    case 'L': return "#    #    #    #    #    #    #####";
    case 'O': return " ### #   ##   ##   ##   ##   # ### ";
    case 'R': return "#### #   ##   ##### # #  #  # #   #";
    case 'T': return "#####  #    #    #    #    #    #  ";
    case 'B': return "#### #   ##   ##### #   ##   ##### ";
    case 'I': return " ###   #    #    #    #    #   ### ";
    case 'M': return "#   ### ## # ##   ##   ##   ##   #";
    case 'N': return "#   ###  ## # ##  ###   ##   ##   #";
    case 'S': return " ####    #     ###     #    ##### ";
    case 'U': return "#   ##   ##   ##   ##   ##   # ### ";
    case 'D': return "#### #   ##   ##   ##   ##   ##### ";
    case 'F': return "######    #    #### #    #    #    ";
    case 'G': return " ### #   ##    # ####   ##   # ### ";
    case 'P': return "#### #   ##   ##### #    #    #    ";
    case 'V': return "#   ##   ##   ##   ##   # # #   #  ";
    case 'Z': return "#####    #   #   #   #   #    #####";
    case 'X': return "#   ##   # # #   #   # # #   ##   #";
    default: return "                                   ";
  }
}

void Text(Canvas& c, int x, int y, int scale, const std::string& s, int colour) {
  for (char ch : s) {
    const char* g = Glyph(ch);
    for (int r = 0; r < 7; r++)
      for (int k = 0; k < 5; k++)
        if (g[r * 5 + k] == '#')
          c.Box(x + k * scale, y + r * scale, x + k * scale + scale - 1, y + r * scale + scale - 1, colour);
    x += 6 * scale;
  }
}

bool Write(const std::string& path, const Canvas& c) {
  std::vector<uint8_t> rgba(static_cast<size_t>(c.W) * c.H * 4);
  for (size_t i = 0; i < c.Px.size(); i++) {
    uint32_t v = Colours[c.Px[i] & 15];
    rgba[i * 4] = static_cast<uint8_t>(v >> 16);
    rgba[i * 4 + 1] = static_cast<uint8_t>(v >> 8);
    rgba[i * 4 + 2] = static_cast<uint8_t>(v);
    rgba[i * 4 + 3] = c.Px[i] == Clear ? 0 : 255;
  }
  PngLayout layout;
  layout.Width = c.W;
  layout.Height = c.H;
  layout.Channels = 4;
  std::string err = WritePngPixels(path, layout, rgba.data());
  if (!err.empty()) {
    std::fprintf(stderr, "bookart: %s\n", err.c_str());
    return false;
  }
  return true;
}

// The title: the word LECTOR with a rule and a border (black on white).
Canvas Title(int w, int h, int scale) {
  Canvas c(w, h, 15);
  for (int i = 0; i < 4; i++) {
    c.Line(i, i, w - 1 - i, i, 0);
    c.Line(i, h - 1 - i, w - 1 - i, h - 1 - i, 0);
    c.Line(i, i, i, h - 1 - i, 0);
    c.Line(w - 1 - i, i, w - 1 - i, h - 1 - i, 0);
  }
  std::string word = "LECTOR";
  int tw = static_cast<int>(word.size()) * 6 * scale - scale;
  Text(c, (w - tw) / 2, h / 2 - 7 * scale / 2 - scale, scale, word, 0);
  c.Box(w / 6, h / 2 + 5 * scale, w - w / 6, h / 2 + 5 * scale + scale / 2, 0);
  return c;
}

// The intro's second picture: an open book on a desk under a lamp.
// Two-colour screens show its green plane (colours 2, 3, 6, 7, 10, 11, 14,
// 15 white, the rest black), so every shape is told from its neighbour
// there too: the white pages have black outlines, the desk is dark red
// (black) with a brown grain (white) under the white ground, and the lamp's
// yellow disc has a light red rim and rays.
Canvas Book() {
  Canvas c(340, 110, 15);
  c.Box(0, 78, 339, 109, 4);  // the desk
  c.Line(0, 78, 339, 78, 0);
  for (int x = -30; x < 340; x += 12) c.Line(x, 80, x + 30, 109, 6);
  c.Fill({40, 86, 170, 96, 300, 86, 300, 92, 170, 102, 40, 92}, 0);  // the shadow
  c.Fill({30, 20, 168, 28, 168, 92, 30, 84}, 15);                    // left page
  c.Fill({172, 28, 310, 20, 310, 84, 172, 92}, 15);                  // right page
  for (int t = 0; t < 2; t++) {
    c.Line(30, 20 + t, 168, 28 + t, 0);
    c.Line(30, 84 + t, 168, 92 + t, 0);
    c.Line(30 + t, 20, 30 + t, 84, 0);
    c.Line(172, 28 + t, 310, 20 + t, 0);
    c.Line(172, 92 + t, 310, 84 + t, 0);
    c.Line(310 - t, 20, 310 - t, 84, 0);
  }
  c.Box(168, 26, 171, 94, 4);  // the spine
  for (int r = 0; r < 7; r++) {
    int y = 34 + r * 8;
    c.Line(40, y - 5 + r / 3, 156 - (r % 3) * 12, y + 1, 8);
    c.Line(184, y + 1, 298 - ((r + 1) % 4) * 10, y - 5 + r / 3, r == 3 ? 1 : 8);
  }
  Text(c, 46, 8, 1, "LECTOR", 1);
  const double pi = 3.14159265358979;
  for (int a = 0; a < 8; a++) {  // the lamp: rays, rim, disc
    double t = a * pi / 4 + pi / 8;
    c.Line(322 + static_cast<int>(std::lround(10 * std::cos(t))),
           11 + static_cast<int>(std::lround(10 * std::sin(t))),
           322 + static_cast<int>(std::lround(14 * std::cos(t))),
           11 + static_cast<int>(std::lround(14 * std::sin(t))), 12);
  }
  c.Disc(322, 11, 8, 12);
  c.Disc(322, 11, 6, 14);
  return c;
}

Canvas Map() {
  Canvas c(256, 72, 15);
  for (int i = 0; i < 16; i++) {
    int x = (i % 8) * 32, y = (i / 8) * 36;
    c.Box(x + 2, y + 2, x + 29, y + 33, i);
    c.Frame(x + 1, y + 1, x + 30, y + 34, 0);
  }
  return c;
}

// The animation sheet: 640 x 162, three bands of 54 rows, ten frames of
// 64 pixels a band (eight in the last): a page that turns over an open book
// on the white of the title screen.
Canvas Animation() {
  Canvas c(640, 162, 15);
  const double pi = 3.14159265358979;
  for (int f = 0; f < 28; f++) {
    int band = f / 10, slot = f % 10;
    int ox = slot * 64, oy = band * 54;
    c.Fill({ox + 4, oy + 44, ox + 60, oy + 44, ox + 56, oy + 50, ox + 8, oy + 50}, 6);  // the desk
    c.Box(ox + 5, oy + 16, ox + 30, oy + 44, 15);                                       // left page
    c.Box(ox + 33, oy + 16, ox + 58, oy + 44, 15);                                      // right page
    c.Frame(ox + 5, oy + 16, ox + 30, oy + 44, 0);
    c.Frame(ox + 33, oy + 16, ox + 58, oy + 44, 0);
    c.Box(ox + 31, oy + 14, ox + 32, oy + 46, 4);  // spine
    for (int r = 0; r < 5; r++) {
      c.Line(ox + 8, oy + 21 + r * 5, ox + 27, oy + 21 + r * 5, 8);
      c.Line(ox + 36, oy + 21 + r * 5, ox + 55, oy + 21 + r * 5, 8);
    }
    // The turning page: a quadrilateral from the spine to its moving edge.
    double a = pi * f / 27.0;
    int tip = static_cast<int>(std::lround(31.5 + 26 * std::cos(a)));
    int lift = static_cast<int>(std::lround(12 * std::sin(a)));
    if (std::abs(tip - 32) > 1) {
      std::vector<int> page = {ox + 32,  oy + 16,        ox + tip, oy + 16 - lift,
                               ox + tip, oy + 44 - lift, ox + 32,  oy + 44};
      c.Fill(page, 14);
      c.Line(ox + 32, oy + 16, ox + tip, oy + 16 - lift, 0);
      c.Line(ox + tip, oy + 16 - lift, ox + tip, oy + 44 - lift, 0);
      c.Line(ox + tip, oy + 44 - lift, ox + 32, oy + 44, 0);
    } else {
      c.Box(ox + 31, oy + 2, ox + 33, oy + 44, 14);
    }
    // A star that circles above the book.
    int sx = ox + 32 + static_cast<int>(std::lround(24 * std::cos(2 * pi * f / 28)));
    int sy = oy + 7 + static_cast<int>(std::lround(4 * std::sin(2 * pi * f / 28)));
    c.Disc(sx, sy, 2, 12);
  }
  return c;
}

// A lighthouse on its rock, with its beam, the sea and two gulls.
Canvas LighthouseOneBit() {
  Canvas c(320, 110, 15);
  c.Fill({0, 110, 0, 88, 60, 70, 130, 66, 170, 84, 190, 110}, 0);  // the rock
  for (int x = 10; x < 170; x += 14) c.Line(x, 100, x + 8, 80, 15);
  c.Fill({72, 68, 80, 18, 102, 18, 110, 68}, 0);  // the tower
  for (int y = 28; y < 68; y += 12) c.Box(77, y, 105, y + 4, 15);
  c.Box(76, 10, 106, 17, 0);  // the gallery
  c.Box(82, 2, 100, 9, 0);
  c.Box(86, 4, 96, 8, 15);                       // the lamp
  c.Fill({100, 4, 320, 0, 320, 22, 100, 8}, 0);  // the beam
  c.Dither(104, 0, 319, 24, 15);
  for (int k = 0; k < 6; k++)  // the waves
    for (int x = 170 + (k % 2) * 9; x < 320; x += 18) {
      int y = 74 + k * 6;
      c.Line(x, y, x + 5, y - 3, 0);
      c.Line(x + 5, y - 3, x + 10, y, 0);
    }
  for (int g = 0; g < 2; g++) {  // gulls
    int gx = 200 + g * 50, gy = 44 - g * 12;
    c.Line(gx - 8, gy - 4, gx, gy, 0);
    c.Line(gx, gy, gx + 8, gy - 4, 0);
  }
  c.Frame(0, 0, 319, 109, 0);
  return c;
}

// A landscape: sky, sun, hills, a lake, a house and a tree.
Canvas Landscape() {
  Canvas c(320, 150, 11);
  c.Box(0, 0, 319, 40, 9);
  c.Dither(0, 30, 319, 56, 11);
  c.Dither(0, 0, 319, 12, 1);
  c.Disc(256, 36, 18, 14);     // the sun, rimmed in red: the
  c.Ring(256, 36, 18, 2, 4);   // intensity plane (the one two-
  c.Ring(256, 36, 22, 2, 14);  // colour screens show) loses it
  c.Fill({0, 100, 60, 62, 130, 84, 200, 54, 280, 80, 320, 70, 320, 110, 0, 110}, 2);  // far hills
  c.Fill({0, 150, 0, 104, 90, 96, 180, 112, 320, 100, 320, 150}, 10);                 // meadow
  c.Fill({150, 124, 200, 114, 300, 118, 290, 136, 190, 140}, 1);                      // the lake
  for (int x = 170; x < 290; x += 16) c.Line(x, 124, x + 8, 124, 11);
  c.Box(40, 100, 90, 132, 15);            // the house,
  c.Frame(40, 100, 90, 132, 0);           // outlined: its
  c.Fill({32, 103, 65, 77, 98, 103}, 0);  // white would
  c.Fill({35, 102, 65, 79, 95, 102}, 4);  // merge into the
  c.Box(58, 114, 70, 132, 6);             // meadow
  c.Box(44, 106, 52, 114, 11);
  c.Frame(44, 106, 52, 114, 0);
  c.Box(76, 106, 84, 114, 11);
  c.Frame(76, 106, 84, 114, 0);
  c.Box(120, 104, 125, 134, 6);  // the tree: light
  c.Disc(122, 94, 15, 2);        // green ringed in
  c.Disc(114, 100, 9, 2);        // dark green, told
  c.Disc(131, 100, 10, 2);       // from the hills
  c.Disc(122, 94, 13, 10);
  c.Disc(114, 100, 7, 10);
  c.Disc(131, 100, 8, 10);
  for (int i = 0; i < 12; i++) c.Set(100 + (i * 37) % 60, 140 + (i * 7) % 8, i % 2 ? 12 : 14);  // flowers
  c.Frame(0, 0, 319, 149, 0);
  return c;
}

// A treasure map: sea, an island with a beach and hills, a dotted route, a
// cross and a compass.
Canvas Island() {
  Canvas c(200, 110, 1);
  for (int y = 4; y < 110; y += 10)
    for (int x = (y / 10) % 2 * 8; x < 200; x += 16) {
      c.Line(x, y, x + 3, y - 2, 9);
      c.Line(x + 3, y - 2, x + 6, y, 9);
    }
  std::vector<int> shore = {40, 30, 90, 14, 150, 24, 176, 56, 150, 92, 96, 98, 48, 82, 28, 56};
  c.Fill(shore, 14);
  std::vector<int> land = {48, 34, 92, 20, 144, 30, 166, 56, 144, 84, 96, 90, 54, 76, 38, 56};
  c.Fill(land, 10);
  for (size_t i = 0; i < land.size(); i += 2)  // the beach's edge
    c.Line(land[i], land[i + 1], land[(i + 2) % land.size()], land[(i + 3) % land.size()], 2);
  c.Fill({70, 56, 84, 36, 98, 56}, 6);
  c.Fill({92, 58, 110, 32, 128, 58}, 6);
  c.Fill({104, 34, 110, 32, 116, 40, 106, 40}, 15);
  c.Disc(140, 68, 5, 2);
  c.Box(139, 72, 141, 78, 6);
  for (int i = 0; i < 12; i++) c.Box(10 + i * 7, 100 - i * 3, 12 + i * 7, 101 - i * 3, 12);  // the route
  c.Thick(116, 66, 126, 76, 2, 4);
  c.Thick(116, 76, 126, 66, 2, 4);
  c.Disc(178, 16, 10, 15);  // compass
  c.Ring(178, 16, 11, 1, 0);
  c.Fill({178, 6, 181, 16, 178, 26, 175, 16}, 4);
  Text(c, 176, 30, 1, "N", 15);
  c.Frame(0, 0, 199, 109, 15);
  return c;
}

// A compass rose with its four letters (N, S, E and O for the west).
Canvas RoseOneBit() {
  Canvas c(260, 130, 15);
  int cx = 130, cy = 65;
  c.Ring(cx, cy, 50, 2, 0);
  c.Ring(cx, cy, 42, 1, 0);
  cy = 65;
  for (int a = 0; a < 32; a++) {
    double t = a * 3.14159265358979 / 16;
    c.Line(cx + static_cast<int>(46 * std::cos(t)), cy + static_cast<int>(46 * std::sin(t)),
           cx + static_cast<int>(50 * std::cos(t)), cy + static_cast<int>(50 * std::sin(t)), 0);
  }
  c.Fill({cx, cy - 56, cx + 8, cy - 8, cx, cy, cx - 8, cy - 8}, 0);
  c.Fill({cx, cy + 56, cx + 8, cy + 8, cx, cy, cx - 8, cy + 8}, 0);
  c.Fill({cx + 56, cy, cx + 8, cy - 8, cx, cy, cx + 8, cy + 8}, 0);
  c.Fill({cx - 56, cy, cx - 8, cy - 8, cx, cy, cx - 8, cy + 8}, 0);
  c.Fill({cx + 28, cy - 28, cx + 4, cy - 10, cx, cy, cx + 10, cy - 4}, 0);
  c.Fill({cx - 28, cy + 28, cx - 4, cy + 10, cx, cy, cx - 10, cy + 4}, 0);
  c.Fill({cx + 28, cy + 28, cx + 10, cy + 4, cx, cy, cx + 4, cy + 10}, 0);
  c.Fill({cx - 28, cy - 28, cx - 10, cy - 4, cx, cy, cx - 4, cy - 10}, 0);
  c.Disc(cx, cy, 4, 15);
  c.Ring(cx, cy, 4, 1, 0);
  Text(c, cx - 68, cy - 7, 2, "O", 0);
  Text(c, cx + 60, cy - 7, 2, "E", 0);
  Text(c, cx + 64, 6, 2, "N", 0);  // the north, beside its point
  Text(c, cx + 64, 110, 2, "S", 0);
  c.Line(cx + 62, 20, cx + 8, 12, 0);
  c.Line(cx + 62, 114, cx + 8, 120, 0);
  return c;
}

// A sailing boat on the waves, with the sun behind it.
Canvas SailboatOneBit() {
  Canvas c(200, 130, 15);
  c.Ring(150, 34, 20, 2, 0);
  for (int a = 0; a < 12; a++) {
    double t = a * 3.14159265358979 / 6;
    c.Line(150 + static_cast<int>(24 * std::cos(t)), 34 + static_cast<int>(24 * std::sin(t)),
           150 + static_cast<int>(30 * std::cos(t)), 34 + static_cast<int>(30 * std::sin(t)), 0);
  }
  c.Box(98, 14, 100, 92, 0);               // the mast
  c.Fill({102, 16, 102, 86, 150, 86}, 0);  // main sail
  c.Fill({96, 24, 96, 86, 56, 86}, 0);     // jib
  c.Fill({104, 24, 104, 78, 138, 78}, 15);
  c.Fill({50, 92, 160, 92, 144, 108, 64, 108}, 0);  // the hull
  c.Box(60, 96, 150, 97, 15);
  c.Fill({100, 14, 112, 18, 100, 22}, 0);  // the pennant
  for (int k = 0; k < 3; k++)
    for (int x = (k % 2) * 10; x < 200; x += 20) {
      int y = 112 + k * 7;
      c.Line(x, y, x + 5, y - 3, 0);
      c.Line(x + 5, y - 3, x + 10, y, 0);
    }
  c.Frame(0, 0, 199, 129, 0);
  return c;
}

// The colour forms of the lighthouse, the compass rose and the sailing boat.
// Two-colour screens show their intensity plane (colours 8 to 15 white, 0 to
// 7 black), so each is drawn the way its one-bit form reads: light grounds,
// dark outlines and rims around every light shape that meets another.

// The lighthouse: light sky and sea with dark waves, a brown rock with light
// streaks, a red tower with white bands, a yellow beam rimmed in brown.
Canvas Lighthouse() {
  Canvas c(320, 110, 11);
  c.Box(0, 66, 319, 109, 9);  // the sea
  c.Line(0, 66, 319, 66, 1);
  for (int k = 0; k < 6; k++)  // the waves
    for (int x = 170 + (k % 2) * 9; x < 320; x += 18) {
      int y = 74 + k * 6;
      c.Line(x, y, x + 5, y - 3, 1);
      c.Line(x + 5, y - 3, x + 10, y, 1);
    }
  c.Fill({0, 110, 0, 88, 60, 70, 130, 66, 170, 84, 190, 110}, 2);  // the rock
  for (int x = 10; x < 170; x += 14) c.Line(x, 100, x + 8, 80, 10);
  c.Fill({72, 68, 80, 18, 102, 18, 110, 68}, 4);  // the tower
  for (int y = 28; y < 68; y += 12) c.Box(77, y, 105, y + 4, 15);
  c.Box(76, 10, 106, 17, 0);  // the gallery
  c.Box(82, 2, 100, 9, 0);
  c.Box(86, 4, 96, 8, 14);                        // the lamp
  c.Fill({101, 4, 319, 0, 319, 22, 101, 8}, 14);  // the beam
  c.Line(101, 4, 319, 0, 0);
  c.Line(101, 8, 319, 22, 0);
  for (int g = 0; g < 2; g++) {  // gulls
    int gx = 200 + g * 50, gy = 44 - g * 12;
    c.Line(gx - 8, gy - 4, gx, gy, 0);
    c.Line(gx, gy, gx + 8, gy - 4, 0);
  }
  c.Frame(0, 0, 319, 109, 0);
  return c;
}

// The compass rose as an ornament: blue rings on white, the four main points
// half red and half light red, the four between them in greens, each point
// outlined in black so the light halves keep their shape.
Canvas Rose() {
  Canvas c(240, 110, 15);
  const int cx = 120, cy = 55;
  const double pi = 3.14159265358979;
  c.Ring(cx, cy, 44, 3, 1);
  c.Ring(cx, cy, 36, 1, 1);
  for (int a = 0; a < 32; a++) {
    double t = a * pi / 16;
    c.Line(cx + static_cast<int>(std::lround(37 * std::cos(t))),
           cy + static_cast<int>(std::lround(37 * std::sin(t))),
           cx + static_cast<int>(std::lround(41 * std::cos(t))),
           cy + static_cast<int>(std::lround(41 * std::sin(t))), 1);
  }
  auto point = [&](double t, int len, int half, int dark, int light) {
    const int tx = cx + static_cast<int>(std::lround(len * std::cos(t)));
    const int ty = cy + static_cast<int>(std::lround(len * std::sin(t)));
    const int lx = cx + static_cast<int>(std::lround(half * std::cos(t - pi / 2)));
    const int ly = cy + static_cast<int>(std::lround(half * std::sin(t - pi / 2)));
    const int rx = cx + static_cast<int>(std::lround(half * std::cos(t + pi / 2)));
    const int ry = cy + static_cast<int>(std::lround(half * std::sin(t + pi / 2)));
    c.Fill({cx, cy, tx, ty, lx, ly}, dark);
    c.Fill({cx, cy, tx, ty, rx, ry}, light);
    c.Line(cx, cy, tx, ty, 0);
    c.Line(tx, ty, lx, ly, 0);
    c.Line(tx, ty, rx, ry, 0);
    c.Line(lx, ly, cx, cy, 0);
    c.Line(rx, ry, cx, cy, 0);
  };
  for (int k = 0; k < 4; k++) point(pi / 4 + k * pi / 2, 30, 6, 2, 10);
  for (int k = 0; k < 4; k++) point(k * pi / 2, 50, 8, 4, 12);
  c.Disc(cx, cy, 4, 14);
  c.Ring(cx, cy, 4, 1, 0);
  Text(c, cx - 66, cy - 3, 1, "O", 1);
  Text(c, cx + 62, cy - 3, 1, "E", 1);
  Text(c, cx + 10, 2, 1, "N", 1);
  Text(c, cx + 10, 101, 1, "S", 1);
  for (int x = 4; x < 236; x += 8) {  // a dotted band on each side
    if (x > cx - 76 && x < cx + 72) continue;
    c.Disc(x, cy - 12, 1, 4);
    c.Disc(x, cy + 12, 1, 4);
  }
  c.Thick(4, cy, cx - 72, cy, 2, 1);
  c.Thick(cx + 72, cy, 235, cy, 2, 1);
  return c;
}

// The sailing boat in colour: a light sky with a yellow sun rimmed and rayed
// in red, white sails outlined in black, a red hull with a yellow stripe on
// a blue sea with light waves.
Canvas Sailboat() {
  Canvas c(200, 130, 11);
  c.Box(0, 104, 199, 129, 1);  // the sea
  for (int k = 0; k < 3; k++)
    for (int x = (k % 2) * 10; x < 200; x += 20) {
      int y = 112 + k * 7;
      c.Line(x, y, x + 5, y - 3, 9);
      c.Line(x + 5, y - 3, x + 10, y, 9);
    }
  c.Disc(150, 34, 20, 14);  // the sun
  c.Ring(150, 34, 20, 2, 4);
  for (int a = 0; a < 12; a++) {
    double t = a * 3.14159265358979 / 6;
    c.Line(150 + static_cast<int>(24 * std::cos(t)), 34 + static_cast<int>(24 * std::sin(t)),
           150 + static_cast<int>(30 * std::cos(t)), 34 + static_cast<int>(30 * std::sin(t)), 4);
  }
  c.Box(98, 14, 100, 92, 0);               // the mast
  c.Fill({102, 16, 102, 86, 150, 86}, 0);  // main sail
  c.Fill({104, 22, 104, 84, 145, 84}, 15);
  c.Fill({96, 24, 96, 86, 56, 86}, 0);  // jib
  c.Fill({94, 30, 94, 84, 61, 84}, 15);
  c.Fill({50, 92, 160, 92, 144, 108, 64, 108}, 4);  // the hull
  c.Line(50, 92, 160, 92, 0);
  c.Box(58, 96, 152, 98, 14);
  c.Line(64, 108, 144, 108, 9);
  c.Fill({100, 14, 112, 18, 100, 22}, 12);  // the pennant
  c.Line(100, 14, 112, 18, 0);
  c.Line(112, 18, 100, 22, 0);
  c.Frame(0, 0, 199, 129, 0);
  return c;
}

// Big letters, each filled with a pattern of its own.
Canvas Letters() {
  Canvas c(260, 130, 15);
  const char* word = "ABC";
  for (int i = 0; i < 3; i++) {
    const char* g = Glyph(word[i]);
    int ox = 14 + i * 82, oy = 14;
    for (int r = 0; r < 7; r++)
      for (int k = 0; k < 5; k++) {
        if (g[r * 5 + k] != '#') continue;
        int x0 = ox + k * 14, y0 = oy + r * 14;
        for (int y = y0; y < y0 + 14; y++)
          for (int x = x0; x < x0 + 14; x++) {
            bool on = i == 0   ? ((x + y) % 4 < 2)
                      : i == 1 ? (y % 3 == 0 || x % 5 == 0)
                               : ((x / 3 + y / 3) % 2 == 0);
            if (on || x == x0 || y == y0 || x == x0 + 13 || y == y0 + 13) c.Set(x, y, 0);
          }
      }
  }
  c.Box(14, 118, 245, 120, 0);
  return c;
}

// ---------------------------------------------------------------------------
// The pictures of the special elements and figures (section 7).

// The one-bit form of a colour picture: dark colours black, light ones white,
// and the edges between colour areas black, so shapes stay told apart.
Canvas OneBit(const Canvas& src) {
  static const int dark[16] = {1, 1, 1, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  Canvas c(src.W, src.H, 15);
  for (int y = 0; y < src.H; y++)
    for (int x = 0; x < src.W; x++) {
      int v = src.Px[static_cast<size_t>(y) * src.W + x];
      bool edge = x + 1 < src.W && src.Px[static_cast<size_t>(y) * src.W + x + 1] != v;
      edge = edge || (y + 1 < src.H && src.Px[static_cast<size_t>(y + 1) * src.W + x] != v);
      if (dark[v] || edge) c.Set(x, y, 0);
    }
  return c;
}

// A key, black on white.
Canvas Key() {
  Canvas c(200, 90, 15);
  c.Ring(48, 45, 34, 9, 0);
  c.Ring(48, 45, 18, 3, 0);
  c.Box(80, 39, 186, 51, 0);
  c.Box(150, 51, 160, 72, 0);
  c.Box(168, 51, 176, 66, 0);
  c.Box(182, 51, 186, 76, 0);
  for (int k = 0; k < 6; k++)
    c.Disc(48 + static_cast<int>(26 * std::cos(k * 1.047)), 45 + static_cast<int>(26 * std::sin(k * 1.047)), 2,
           15);
  return c;
}

// A harbour at night: sky, moon, a quay with lamps, boats and reflections.
Canvas Harbour() {
  Canvas c(300, 190, 1);
  c.Dither(0, 0, 299, 60, 0);
  for (int i = 0; i < 40; i++) c.Set((i * 73) % 300, (i * 29) % 100, i % 3 ? 15 : 14);
  c.Disc(240, 40, 18, 14);
  c.Disc(248, 34, 16, 1);
  c.Box(0, 120, 299, 189, 1);
  for (int y = 124; y < 190; y += 6)
    for (int x = (y / 6 % 2) * 10; x < 300; x += 20) c.Line(x, y, x + 8, y, 9);
  c.Box(0, 96, 120, 124, 8);  // the quay
  c.Box(0, 96, 120, 99, 7);
  for (int k = 0; k < 3; k++) {
    int x = 20 + k * 40;
    c.Box(x, 64, x + 2, 96, 7);
    c.Disc(x + 1, 62, 4, 14);
    c.Line(x + 1, 126, x + 1, 180, 14);  // the lamp's reflection
  }
  for (int b = 0; b < 2; b++) {  // two boats
    int x = 150 + b * 70, y = 118 + b * 8;
    c.Fill({x, y, x + 50, y, x + 42, y + 12, x + 8, y + 12}, b ? 4 : 6);
    c.Box(x + 24, y - 40, x + 25, y, 7);
    c.Fill({x + 26, y - 38, x + 46, y - 4, x + 26, y - 4}, 15);
  }
  c.Frame(0, 0, 299, 189, 7);
  return c;
}

// A sailing ship drawn as a diagram: mast, sails, pennant, hull, keel, anchor.
Canvas ShipDiagram() {
  Canvas c(200, 240, 15);
  c.Thick(86, 34, 86, 170, 3, 0);       // the mast
  c.Fill({80, 40, 80, 96, 24, 96}, 0);  // the foresail
  c.Fill({78, 46, 78, 92, 32, 92}, 15);
  c.Fill({92, 40, 92, 90, 150, 90}, 0);  // the mainsail
  c.Fill({94, 46, 94, 88, 144, 88}, 15);
  for (int y = 56; y < 88; y += 8) c.Line(94, y, 94 + (y - 46) * 50 / 42, y, 0);
  c.Fill({88, 50, 199, 56, 199, 76, 88, 80}, 0);  // the pennant
  c.Fill({90, 54, 196, 59, 196, 73, 90, 76}, 15);
  c.Fill({40, 98, 160, 98, 140, 134, 60, 134}, 0);  // the hull
  c.Fill({46, 102, 154, 102, 137, 130, 63, 130}, 15);
  for (int x = 60; x < 145; x += 12) c.Disc(x, 112, 3, 0);  // the portholes
  c.Line(50, 120, 150, 120, 0);
  c.Thick(98, 134, 94, 162, 4, 0);                            // the keel
  for (int y = 166; y < 226; y += 6) c.Ring(88, y, 3, 1, 0);  // the chain
  c.Thick(88, 226, 88, 238, 3, 0);                            // the anchor
  c.Thick(76, 236, 100, 236, 3, 0);
  c.Ring(88, 224, 4, 2, 0);
  return c;
}

// Mountains over a lake: for the picture panels (in greys on a VGA).
Canvas Mountains() {
  Canvas c(356, 190, 11);
  c.Dither(0, 0, 355, 40, 9);
  c.Fill({0, 140, 70, 40, 120, 96, 180, 20, 250, 110, 300, 60, 356, 130, 356, 150, 0, 150}, 8);
  c.Fill({160, 48, 180, 20, 200, 48, 188, 42, 180, 52, 170, 44}, 15);  // snow
  c.Fill({58, 58, 70, 40, 84, 60, 72, 54}, 15);
  c.Fill({0, 150, 0, 126, 100, 118, 200, 134, 356, 120, 356, 150}, 2);
  c.Box(0, 150, 355, 189, 1);
  for (int y = 156; y < 190; y += 7) c.Line(20 + y % 30, y, 120 + y % 50, y, 9);
  c.Disc(310, 30, 14, 14);
  c.Frame(0, 0, 355, 189, 0);
  return c;
}

// An ornament: a band of linked rhombi with a rose in the middle.
Canvas Ornament() {
  Canvas c(300, 40, 15);
  c.Box(0, 18, 299, 21, 6);
  for (int x = 10; x < 300; x += 28) {
    c.Fill({x, 20, x + 12, 6, x + 24, 20, x + 12, 34}, 4);
    c.Fill({x + 5, 20, x + 12, 12, x + 19, 20, x + 12, 28}, 14);
  }
  c.Disc(150, 20, 16, 1);
  c.Ring(150, 20, 16, 3, 14);
  c.Disc(150, 20, 5, 12);
  return c;
}

// A globe with meridians and parallels: the panel layout's picture.
Canvas Globe() {
  Canvas c(110, 70, 7);
  c.Disc(55, 35, 31, 1);
  c.Fill({36, 12, 56, 9, 62, 26, 48, 38, 40, 30}, 2);
  c.Fill({60, 42, 76, 36, 80, 54, 66, 60}, 2);
  c.Fill({28, 38, 36, 42, 35, 54, 29, 50}, 10);
  for (int r = 11; r <= 31; r += 10) c.Ring(55, 35, r, 1, 11);
  c.Line(24, 35, 86, 35, 11);
  c.Line(55, 4, 55, 66, 11);
  c.Ring(55, 35, 33, 3, 0);
  return c;
}

// A chart of the sky, one-bit: stars, constellation lines, the horizon.
Canvas SkyChart() {
  Canvas c(520, 260, 15);
  c.Ring(260, 130, 125, 3, 0);
  c.Ring(260, 130, 62, 1, 0);
  for (int a = 0; a < 360; a += 30) {
    double r = a * 3.14159265 / 180;
    c.Line(260 + static_cast<int>(62 * std::cos(r)), 130 + static_cast<int>(62 * std::sin(r)),
           260 + static_cast<int>(122 * std::cos(r)), 130 + static_cast<int>(122 * std::sin(r)), 0);
  }
  const int stars[][2] = {{200, 70},  {222, 84},  {246, 80},  {270, 96},  {300, 90}, {318, 110}, {290, 160},
                          {240, 170}, {214, 150}, {330, 176}, {180, 120}, {350, 60}, {160, 180}};
  for (size_t i = 0; i < sizeof stars / sizeof stars[0]; i++) {
    c.Disc(stars[i][0], stars[i][1], 3, 0);
    if (i > 0 && i < 6) c.Line(stars[i - 1][0], stars[i - 1][1], stars[i][0], stars[i][1], 0);
  }
  c.Line(290, 160, 240, 170, 0);
  c.Line(240, 170, 214, 150, 0);
  Text(c, 254, 6, 2, "N", 0);
  Text(c, 120, 124, 2, "E", 0);
  Text(c, 392, 124, 2, "O", 0);
  return c;
}

// A vase of flowers.
Canvas Vase() {
  Canvas c(190, 200, 7);
  c.Fill({60, 120, 130, 120, 120, 196, 70, 196}, 6);
  c.Box(56, 114, 134, 122, 4);
  const int heads[][3] = {{95, 40, 12}, {60, 60, 10}, {130, 58, 11}, {80, 84, 9}, {115, 90, 9}};
  for (const auto& h : heads) {
    c.Thick(95, 118, h[0], h[1], 2, 2);
    c.Disc(h[0], h[1], h[2], 12);
    c.Disc(h[0], h[1], h[2] / 3, 14);
  }
  c.Fill({95, 100, 70, 104, 86, 92}, 10);
  c.Frame(0, 0, 189, 199, 0);
  return c;
}

// A castle on a hill.
Canvas Castle() {
  Canvas c(320, 200, 11);
  c.Fill({0, 200, 0, 150, 100, 128, 220, 130, 320, 160, 320, 200}, 2);
  c.Box(90, 70, 230, 140, 7);
  for (int x = 90; x < 230; x += 20) c.Box(x, 62, x + 10, 70, 7);
  c.Box(70, 40, 110, 140, 8);
  c.Box(210, 40, 250, 140, 8);
  for (int x = 70; x < 110; x += 14) c.Box(x, 32, x + 7, 40, 8);
  for (int x = 210; x < 250; x += 14) c.Box(x, 32, x + 7, 40, 8);
  c.Fill({140, 140, 140, 108, 160, 96, 180, 108, 180, 140}, 0);
  c.Box(86, 60, 94, 74, 0);
  c.Box(226, 60, 234, 74, 0);
  c.Line(160, 62, 160, 20, 0);
  c.Fill({161, 20, 190, 28, 161, 36}, 4);
  c.Frame(0, 0, 319, 199, 0);
  return c;
}

// A butterfly.
Canvas Butterfly() {
  Canvas c(240, 160, 0);
  c.Fill({120, 80, 30, 10, 10, 60, 60, 90}, 13);
  c.Fill({120, 80, 210, 10, 230, 60, 180, 90}, 13);
  c.Fill({120, 84, 50, 110, 60, 150, 110, 120}, 5);
  c.Fill({120, 84, 190, 110, 180, 150, 130, 120}, 5);
  c.Disc(60, 50, 12, 14);
  c.Disc(180, 50, 12, 14);
  c.Disc(80, 120, 8, 11);
  c.Disc(160, 120, 8, 11);
  c.Thick(120, 50, 120, 130, 5, 6);
  c.Line(120, 50, 100, 20, 6);
  c.Line(120, 50, 140, 20, 6);
  return c;
}

}  // namespace

// The program's icon: an open book with a blue cover on a transparent
// ground, its pages ruled with lines of text, a red bookmark; drawn on a
// 64-unit grid scaled to the size asked.
Canvas Icon(int size) {
  Canvas c(size, size, Clear);
  auto X = [&](double u) { return static_cast<int>(std::lround(u * size / 64.0)); };
  const int t = std::max(1, X(1.5));
  c.Fill({X(4), X(14), X(32), X(20), X(60), X(14), X(60), X(52), X(32), X(58), X(4), X(52)}, 1);  // the cover
  c.Fill({X(7), X(12), X(31), X(17), X(31), X(53), X(7), X(48)}, 15);                             // left page
  c.Fill({X(33), X(17), X(57), X(12), X(57), X(48), X(33), X(53)}, 15);                           // right page
  c.Thick(X(32), X(17), X(32), X(55), t, 8);                                                      // the fold
  if (size >= 24) {
    for (int r = 0; r < 6; r++) {
      const double y = 21 + r * 5;
      c.Line(X(10), X(y - 0.8 + r * 0.15), X(28), X(y + 3), 8);
      c.Line(X(36), X(y + 3), X(r == 5 ? 46 : 54), X(y - 0.8 + r * 0.15), r == 2 ? 1 : 8);
    }
  }
  c.Fill({X(44), X(13), X(50), X(12), X(50), X(30), X(47), X(27), X(44), X(30)}, 12);  // the bookmark
  return c;
}

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--icon") == 0) {
    const int size = std::atoi(argv[2]);
    if (size < 16 || size > 1024) {
      std::fprintf(stderr, "bookart: --icon takes a size of 16 to 1024\n");
      return 2;
    }
    return Write(argv[3], Icon(size)) ? 0 : 1;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: bookart OUTDIR\n");
    return 2;
  }
  std::string d = argv[1];
  bool ok = Write(d + "/titulo.png", Title(560, 200, 12)) && Write(d + "/libro.png", Book()) &&
            Write(d + "/mapa.png", Map()) && Write(d + "/animacion.png", Animation()) &&
            Write(d + "/titulo-color.png", Title(640, 480, 20)) && Write(d + "/faro.png", Lighthouse()) &&
            Write(d + "/faro-1.png", LighthouseOneBit()) && Write(d + "/paisaje.png", Landscape()) &&
            Write(d + "/isla.png", Island()) && Write(d + "/rosa.png", Rose()) &&
            Write(d + "/rosa-1.png", RoseOneBit()) && Write(d + "/velero.png", Sailboat()) &&
            Write(d + "/velero-1.png", SailboatOneBit()) && Write(d + "/letras.png", Letters()) &&
            Write(d + "/llave.png", Key()) && Write(d + "/puerto.png", Harbour()) &&
            Write(d + "/esquema.png", ShipDiagram()) && Write(d + "/montes.png", Mountains()) &&
            Write(d + "/montes-1.png", OneBit(Mountains())) && Write(d + "/adorno.png", Ornament()) &&
            Write(d + "/globo.png", Globe()) && Write(d + "/cielo.png", SkyChart()) &&
            Write(d + "/jarron.png", Vase()) && Write(d + "/jarron-1.png", OneBit(Vase())) &&
            Write(d + "/castillo.png", Castle()) && Write(d + "/castillo-1.png", OneBit(Castle())) &&
            Write(d + "/mariposa.png", Butterfly());
  return ok ? 0 : 1;
}
