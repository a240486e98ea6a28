// bookart: draws the sample book's pictures as PNG files at build time.
//   bookart OUTDIR
// titulo.png (the title, one-bit), libro.png (an open book, 16 colours),
// mapa.png (the 16 colours), animacion.png (the intro's sheet: 28 frames of
// 64 x 54 in three bands), titulo-color.png (a whole-screen title).
#include <png.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const uint32_t Colours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

struct Canvas {
  int W, H;
  std::vector<uint8_t> Px;   // colour index a pixel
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
    for (int i = 0; i <= n; i++)
      Set(x0 + (n ? (x1 - x0) * i / n : 0), y0 + (n ? (y1 - y0) * i / n : 0), c);
  }
  void Disc(int cx, int cy, int r, int c) {
    for (int y = -r; y <= r; y++)
      for (int x = -r; x <= r; x++)
        if (x * x + y * y <= r * r) Set(cx + x, cy + y, c);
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
    default: return "                                   ";
  }
}

void Text(Canvas& c, int x, int y, int scale, const std::string& s, int colour) {
  for (char ch : s) {
    const char* g = Glyph(ch);
    for (int r = 0; r < 7; r++)
      for (int k = 0; k < 5; k++)
        if (g[r * 5 + k] == '#') c.Box(x + k * scale, y + r * scale, x + k * scale + scale - 1, y + r * scale + scale - 1, colour);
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
    rgba[i * 4 + 3] = 255;
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(c.W);
  png.height = static_cast<png_uint_32>(c.H);
  png.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr)) {
    std::fprintf(stderr, "bookart: %s: %s\n", path.c_str(), png.message);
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

Canvas Book() {
  Canvas c(340, 120, 1);
  for (int y = 0; y < 120; y++)
    for (int x = 0; x < 340; x++)
      if ((x + y) % 16 == 0) c.Set(x, y, 9);
  // Two pages, a spine and lines of text.
  c.Box(30, 14, 168, 106, 15);
  c.Box(172, 14, 310, 106, 15);
  c.Box(168, 10, 172, 110, 6);
  for (int r = 0; r < 9; r++) {
    c.Box(42, 24 + r * 9, 156 - (r % 3) * 14, 27 + r * 9, 8);
    c.Box(184, 24 + r * 9, 298 - ((r + 1) % 4) * 12, 27 + r * 9, r == 4 ? 4 : 8);
  }
  c.Disc(300, 20, 8, 14);
  return c;
}

Canvas Map() {
  Canvas c(256, 64, 0);
  for (int i = 0; i < 16; i++) c.Box((i % 8) * 32, (i / 8) * 32, (i % 8) * 32 + 31, (i / 8) * 32 + 31, i);
  return c;
}

// The animation sheet: 640 x 162, three bands of 54 rows, ten frames of
// 64 pixels a band (eight in the last): a page that turns over an open book.
Canvas Animation() {
  Canvas c(640, 162, 0);
  const double pi = 3.14159265358979;
  for (int f = 0; f < 28; f++) {
    int band = f / 10, slot = f % 10;
    int ox = slot * 64, oy = band * 54;
    c.Box(ox, oy, ox + 63, oy + 53, 1);
    c.Box(ox + 4, oy + 14, ox + 30, oy + 46, 15);   // left page
    c.Box(ox + 33, oy + 14, ox + 59, oy + 46, 15);  // right page
    c.Box(ox + 31, oy + 12, ox + 32, oy + 48, 6);   // spine
    double a = pi * f / 27.0;                       // the turning page
    int tip = static_cast<int>(std::lround(31.5 + 27 * std::cos(a)));
    int lift = static_cast<int>(std::lround(10 * std::sin(a)));
    for (int y = 14; y <= 46; y++) c.Line(ox + 32, oy + y, ox + tip, oy + y - lift, f % 2 ? 14 : 11);
    c.Disc(ox + 8 + (f * 2) % 48, oy + 6, 3, 12);
  }
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bookart OUTDIR\n");
    return 2;
  }
  std::string d = argv[1];
  bool ok = Write(d + "/titulo.png", Title(560, 200, 12)) && Write(d + "/libro.png", Book()) &&
            Write(d + "/mapa.png", Map()) && Write(d + "/animacion.png", Animation()) &&
            Write(d + "/titulo-color.png", Title(640, 480, 20));
  return ok ? 0 : 1;
}
