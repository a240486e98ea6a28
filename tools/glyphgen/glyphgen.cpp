// glyphgen: builds the reader's bitmap glyph tables A to G from bitmap fonts
// of the build machine (gzip-compressed PCF fonts and the 8x8 font array of
// the SDL2_gfx header) and writes them as a C++ source file.
//
//   glyphgen OUT.cpp GFXHEADER CLEAN8x8 FIXED5x8 CP437x14 FIXED6x10 FIXED8x13 FIXED9x18 [PREVIEW.txt]
//
// Every table is indexed by code page 437 code - 32. Row-major tables hold
// one byte a row (bit 7 leftmost); table C holds one byte a column (bit 7 top).
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Code page 437 -> Unicode.
const uint16_t Cp437Unicode[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A,
    0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190,
    0x221F, 0x2194, 0x25B2, 0x25BC, 0x20,   0x21,   0x22,   0x23,   0x24,   0x25,   0x26,   0x27,   0x28,   0x29,
    0x2A,   0x2B,   0x2C,   0x2D,   0x2E,   0x2F,   0x30,   0x31,   0x32,   0x33,   0x34,   0x35,   0x36,   0x37,
    0x38,   0x39,   0x3A,   0x3B,   0x3C,   0x3D,   0x3E,   0x3F,   0x40,   0x41,   0x42,   0x43,   0x44,   0x45,
    0x46,   0x47,   0x48,   0x49,   0x4A,   0x4B,   0x4C,   0x4D,   0x4E,   0x4F,   0x50,   0x51,   0x52,   0x53,
    0x54,   0x55,   0x56,   0x57,   0x58,   0x59,   0x5A,   0x5B,   0x5C,   0x5D,   0x5E,   0x5F,   0x60,   0x61,
    0x62,   0x63,   0x64,   0x65,   0x66,   0x67,   0x68,   0x69,   0x6A,   0x6B,   0x6C,   0x6D,   0x6E,   0x6F,
    0x70,   0x71,   0x72,   0x73,   0x74,   0x75,   0x76,   0x77,   0x78,   0x79,   0x7A,   0x7B,   0x7C,   0x7D,
    0x7E,   0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C,
    0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564,
    0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// A glyph as a grid of pixels, cell-sized.
struct Cell {
  int W = 0, H = 0;
  std::vector<uint8_t> Px;  // W * H, 1 = ink
  bool Found = false;
  uint8_t At(int x, int y) const { return (x < 0 || y < 0 || x >= W || y >= H) ? 0 : Px[y * W + x]; }
  void Set(int x, int y, uint8_t v) {
    if (x >= 0 && y >= 0 && x < W && y < H) Px[y * W + x] = v;
  }
  bool Empty() const {
    for (uint8_t p : Px)
      if (p) return false;
    return true;
  }
};

Cell NewCell(int w, int h) {
  Cell c;
  c.W = w;
  c.H = h;
  c.Px.assign(static_cast<size_t>(w * h), 0);
  return c;
}

bool ReadGzip(const std::string& path, std::vector<uint8_t>& out) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t buf[65536];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
  gzclose(f);
  return n == 0;
}

// ---- PCF reading ----

enum : uint32_t {
  PcfProperties = 1 << 0,
  PcfAccelerators = 1 << 1,
  PcfMetrics = 1 << 2,
  PcfBitmaps = 1 << 3,
  PcfEncodings = 1 << 5,
  PcfBdfAccelerators = 1 << 8,
};

struct Metric {
  int Lsb, Rsb, Width, Ascent, Descent;
};

struct PcfFont {
  int Ascent = 0, Descent = 0;
  std::vector<Metric> Metrics;
  std::vector<std::vector<uint8_t>> Rows;  // per glyph: (Ascent+Descent of glyph) rows x bytes, MSB left
  std::vector<int> RowBytes;
  std::map<uint32_t, int> Index;  // encoding -> glyph
};

struct Reader {
  const std::vector<uint8_t>* Data;
  size_t Pos;
  bool Big;
  bool Fail = false;
  uint32_t U8() {
    if (Pos + 1 > Data->size()) {
      Fail = true;
      return 0;
    }
    return (*Data)[Pos++];
  }
  uint32_t U16() {
    uint32_t a = U8(), b = U8();
    return Big ? (a << 8 | b) : (b << 8 | a);
  }
  uint32_t U32() {
    uint32_t a = U8(), b = U8(), c = U8(), d = U8();
    return Big ? (a << 24 | b << 16 | c << 8 | d) : (d << 24 | c << 16 | b << 8 | a);
  }
};

uint32_t Le32(const std::vector<uint8_t>& d, size_t p) {
  if (p + 4 > d.size()) return 0;
  return d[p] | d[p + 1] << 8 | d[p + 2] << 16 | static_cast<uint32_t>(d[p + 3]) << 24;
}

bool ReadPcf(const std::string& path, PcfFont& font) {
  std::vector<uint8_t> d;
  if (!ReadGzip(path, d) || d.size() < 8 || memcmp(d.data(), "\1fcp", 4) != 0) {
    fprintf(stderr, "glyphgen: %s is not a PCF font\n", path.c_str());
    return false;
  }
  struct Toc {
    uint32_t Type, Format, Size, Offset;
  };
  std::vector<Toc> toc;
  uint32_t count = Le32(d, 4);
  for (uint32_t i = 0; i < count && i < 64; ++i)
    toc.push_back({Le32(d, 8 + 16 * i), Le32(d, 12 + 16 * i), Le32(d, 16 + 16 * i), Le32(d, 20 + 16 * i)});
  auto find = [&](uint32_t type) -> const Toc* {
    for (const Toc& t : toc)
      if (t.Type == type) return &t;
    return nullptr;
  };
  auto open = [&](const Toc* t, uint32_t& format) {
    format = Le32(d, t->Offset);
    return Reader{&d, t->Offset + 4, (format & 4) != 0};
  };

  const Toc* acc = find(PcfBdfAccelerators);
  if (!acc) acc = find(PcfAccelerators);
  const Toc* met = find(PcfMetrics);
  const Toc* bmp = find(PcfBitmaps);
  const Toc* enc = find(PcfEncodings);
  if (!acc || !met || !bmp || !enc) {
    fprintf(stderr, "glyphgen: %s lacks a PCF table\n", path.c_str());
    return false;
  }
  uint32_t format;
  Reader r = open(acc, format);
  r.Pos += 8;
  font.Ascent = static_cast<int32_t>(r.U32());
  font.Descent = static_cast<int32_t>(r.U32());

  r = open(met, format);
  if ((format & 0xFFFFFF00u) == 0x100) {
    uint32_t n = r.U16();
    for (uint32_t i = 0; i < n; ++i) {
      Metric m;
      m.Lsb = static_cast<int>(r.U8()) - 0x80;
      m.Rsb = static_cast<int>(r.U8()) - 0x80;
      m.Width = static_cast<int>(r.U8()) - 0x80;
      m.Ascent = static_cast<int>(r.U8()) - 0x80;
      m.Descent = static_cast<int>(r.U8()) - 0x80;
      font.Metrics.push_back(m);
    }
  } else {
    uint32_t n = r.U32();
    for (uint32_t i = 0; i < n; ++i) {
      Metric m;
      m.Lsb = static_cast<int16_t>(r.U16());
      m.Rsb = static_cast<int16_t>(r.U16());
      m.Width = static_cast<int16_t>(r.U16());
      m.Ascent = static_cast<int16_t>(r.U16());
      m.Descent = static_cast<int16_t>(r.U16());
      r.U16();
      font.Metrics.push_back(m);
    }
  }

  r = open(bmp, format);
  uint32_t n = r.U32();
  std::vector<uint32_t> offsets(n);
  for (uint32_t i = 0; i < n; ++i) offsets[i] = r.U32();
  uint32_t sizes[4];
  for (uint32_t& s : sizes) s = r.U32();
  size_t base = r.Pos;
  int pad = 1 << (format & 3);
  int unit = 1 << ((format >> 4) & 3);
  bool bigBytes = (format & 4) != 0, bigBits = (format & 8) != 0;
  font.Rows.resize(n);
  font.RowBytes.resize(n);
  for (uint32_t g = 0; g < n && g < font.Metrics.size(); ++g) {
    const Metric& m = font.Metrics[g];
    int w = m.Rsb - m.Lsb, h = m.Ascent + m.Descent;
    if (w <= 0 || h <= 0) continue;
    int stride = ((w + 7) / 8 + pad - 1) / pad * pad;
    int keep = (w + 7) / 8;
    font.RowBytes[g] = keep;
    std::vector<uint8_t>& rows = font.Rows[g];
    for (int y = 0; y < h; ++y) {
      std::vector<uint8_t> line(stride, 0);
      for (int i = 0; i < stride; ++i) {
        size_t p = base + offsets[g] + y * stride + i;
        line[i] = p < d.size() ? d[p] : 0;
      }
      if (bigBytes != bigBits && unit > 1)
        for (int i = 0; i + unit <= stride; i += unit)
          for (int a = 0, b = unit - 1; a < b; ++a, --b) std::swap(line[i + a], line[i + b]);
      if (!bigBits)
        for (uint8_t& v : line) {
          uint8_t o = 0;
          for (int b = 0; b < 8; ++b)
            if (v & (1 << b)) o |= static_cast<uint8_t>(0x80 >> b);
          v = o;
        }
      rows.insert(rows.end(), line.begin(), line.begin() + keep);
    }
  }

  r = open(enc, format);
  uint32_t min2 = r.U16(), max2 = r.U16(), min1 = r.U16(), max1 = r.U16();
  r.U16();
  for (uint32_t b1 = min1; b1 <= max1; ++b1)
    for (uint32_t b2 = min2; b2 <= max2; ++b2) {
      uint32_t idx = r.U16();
      if (idx != 0xFFFF && idx < n) font.Index[(b1 << 8) | b2] = static_cast<int>(idx);
    }
  if (r.Fail) {
    fprintf(stderr, "glyphgen: %s is cut short\n", path.c_str());
    return false;
  }
  return true;
}

// The glyph for `code` in the font's own cell (font ascent + descent rows,
// `cellW` columns from x = 0 of the pen).
Cell FontCell(const PcfFont& f, uint32_t code, int cellW) {
  Cell c = NewCell(cellW, f.Ascent + f.Descent);
  auto it = f.Index.find(code);
  if (it == f.Index.end()) return c;
  int g = it->second;
  const Metric& m = f.Metrics[g];
  int w = m.Rsb - m.Lsb, h = m.Ascent + m.Descent;
  c.Found = true;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t byte = f.Rows[g][y * f.RowBytes[g] + x / 8];
      if (byte & (0x80 >> (x % 8))) c.Set(m.Lsb + x, f.Ascent - m.Ascent + y, 1);
    }
  return c;
}

bool IsBoxDrawing(int code) { return code >= 176 && code <= 223; }

// Places a font cell into a table cell at (ox, oy). Box-drawing and block
// characters stretch their edge rows and columns over the padding so that
// neighbouring cells join.
Cell PadCell(const Cell& src, int w, int h, int ox, int oy, int code) {
  Cell c = NewCell(w, h);
  c.Found = src.Found;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int sx = x - ox, sy = y - oy;
      if (IsBoxDrawing(code)) {
        sx = sx < 0 ? 0 : (sx >= src.W ? src.W - 1 : sx);
        sy = sy < 0 ? 0 : (sy >= src.H ? src.H - 1 : sy);
      }
      c.Set(x, y, src.At(sx, sy));
    }
  return c;
}

// Drops one column of a 9-wide cell: an empty edge column when there is one,
// else the rightmost (its ink is merged into the column beside it).
Cell CutToEight(const Cell& src) {
  Cell c = NewCell(8, src.H);
  c.Found = src.Found;
  bool leftEmpty = true, rightEmpty = true;
  for (int y = 0; y < src.H; ++y) {
    if (src.At(0, y)) leftEmpty = false;
    if (src.At(src.W - 1, y)) rightEmpty = false;
  }
  int from = (!rightEmpty && leftEmpty) ? 1 : 0;
  for (int y = 0; y < src.H; ++y) {
    for (int x = 0; x < 8; ++x) c.Set(x, y, src.At(x + from, y));
    if (from == 0 && !rightEmpty && src.At(8, y)) c.Set(7, y, 1);
  }
  return c;
}

// ---- accents for a font that has only ASCII ----

enum Accent { NoAccent, Acute, Grave, Circumflex, Diaeresis, Tilde, Ring, Cedilla };

struct Decomposition {
  uint8_t Code;
  char Base;
  Accent Mark;
};
const Decomposition Decompositions[] = {
    {128, 'C', Cedilla},    {129, 'u', Diaeresis},  {130, 'e', Acute},      {131, 'a', Circumflex},
    {132, 'a', Diaeresis},  {133, 'a', Grave},      {134, 'a', Ring},       {135, 'c', Cedilla},
    {136, 'e', Circumflex}, {137, 'e', Diaeresis},  {138, 'e', Grave},      {139, 'i', Diaeresis},
    {140, 'i', Circumflex}, {141, 'i', Grave},      {147, 'o', Circumflex}, {148, 'o', Diaeresis},
    {149, 'o', Grave},      {150, 'u', Circumflex}, {151, 'u', Grave},      {152, 'y', Diaeresis},
    {160, 'a', Acute},      {161, 'i', Acute},      {162, 'o', Acute},      {163, 'u', Acute},
    {164, 'n', Tilde},
};

// Writes an accent of two rows above row `top` (rows top-2, top-1) centred on cx.
void PutAccent(Cell& c, Accent a, int cx, int top) {
  int r0 = top - 2, r1 = top - 1;
  switch (a) {
    case Acute:
      c.Set(cx + 1, r0, 1);
      c.Set(cx, r1, 1);
      break;
    case Grave:
      c.Set(cx - 1, r0, 1);
      c.Set(cx, r1, 1);
      break;
    case Circumflex:
      c.Set(cx, r0, 1);
      c.Set(cx - 1, r1, 1);
      c.Set(cx + 1, r1, 1);
      break;
    case Diaeresis:
      c.Set(cx - 1, r1, 1);
      c.Set(cx + 1, r1, 1);
      break;
    case Tilde:
      c.Set(cx - 1, r0, 1);
      c.Set(cx, r0, 1);
      c.Set(cx + 2, r0, 1);
      c.Set(cx - 2, r1, 1);
      c.Set(cx + 1, r1, 1);
      break;
    case Ring:
      c.Set(cx, r0, 1);
      c.Set(cx - 1, r1, 1);
      c.Set(cx + 1, r1, 1);
      break;
    default: break;
  }
}

// A letter with its accent, from the base letter of the same cell size.
// Returns an unfound cell when the accent does not fit above the letter.
Cell Compose(const Cell& base, Accent a) {
  Cell c = base;
  int top = -1, left = c.W, right = -1, bottom = -1;
  for (int y = 0; y < c.H; ++y)
    for (int x = 0; x < c.W; ++x)
      if (c.At(x, y)) {
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, x);
        right = std::max(right, x);
      }
  if (top < 0) return Cell{};
  int cx = (left + right) / 2;
  if (a == Cedilla) {
    if (bottom + 1 >= c.H) return Cell{};
    c.Set(cx, bottom + 1, 1);
    c.Set(cx - 1, bottom + 1, 1);
    return c;
  }
  // The dot of i and j goes before the accent takes its place.
  if (top >= 2 && bottom - top >= 4) {
    int gap = top + 1;
    bool dotted = true;
    for (int x = 0; x < c.W; ++x)
      if (c.At(x, gap)) dotted = false;
    if (dotted) {
      for (int x = 0; x < c.W; ++x) c.Set(x, top, 0);
      top = gap + 1;
      while (top < c.H) {
        bool any = false;
        for (int x = 0; x < c.W; ++x)
          if (c.At(x, top)) any = true;
        if (any) break;
        ++top;
      }
    }
  }
  if (top < 2) return Cell{};
  PutAccent(c, a, cx, top);
  return c;
}

// Turned upside down (for ¿ and ¡), kept at the same ink centre across.
Cell Turned(const Cell& src) {
  Cell c = NewCell(src.W, src.H);
  c.Found = src.Found;
  int left = src.W, right = -1;
  for (int y = 0; y < src.H; ++y)
    for (int x = 0; x < src.W; ++x)
      if (src.At(x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  // Mirroring x -> (W-1-x) moves the ink centre; shift it back.
  int shift = (right >= 0) ? (left + right) - (src.W - 1) : 0;
  for (int y = 0; y < src.H; ++y)
    for (int x = 0; x < src.W; ++x)
      if (src.At(x, y)) c.Set(src.W - 1 - x + shift, src.H - 1 - y, 1);
  return c;
}

// ---- the SDL2_gfx 8x8 array ----

bool ReadGfxFont(const std::string& path, std::vector<uint8_t>& out) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  fclose(f);
  size_t p = text.find("gfxPrimitivesFontdata");
  if (p == std::string::npos) return false;
  p = text.find('{', p);
  if (p == std::string::npos) return false;
  size_t end = text.find("};", p);
  std::string body;
  for (size_t i = p + 1; i < end; ++i) {
    if (text.compare(i, 2, "/*") == 0) {
      size_t e = text.find("*/", i + 2);
      if (e == std::string::npos || e > end) break;
      i = e + 1;
      continue;
    }
    body += text[i];
  }
  for (size_t i = 0; i + 1 < body.size(); ++i)
    if (body[i] == '0' && (body[i + 1] == 'x' || body[i + 1] == 'X')) {
      out.push_back(static_cast<uint8_t>(strtoul(body.c_str() + i, nullptr, 16)));
      i += 2;
    }
  return out.size() >= 2048;
}

// ---- tables ----

struct Table {
  char Name;
  int W, H;
  int Last;
  bool ColumnMajor;
  std::vector<Cell> Cells;  // code 32 .. Last
};

void Encode(const Table& t, std::vector<uint8_t>& bytes) {
  for (const Cell& c : t.Cells) {
    if (t.ColumnMajor) {
      for (int x = 0; x < t.W; ++x) {
        uint8_t v = 0;
        for (int y = 0; y < 8; ++y)
          if (c.At(x, y)) v |= static_cast<uint8_t>(0x80 >> y);
        bytes.push_back(v);
      }
    } else {
      for (int y = 0; y < t.H; ++y) {
        uint8_t v = 0;
        for (int x = 0; x < 8; ++x)
          if (c.At(x, y)) v |= static_cast<uint8_t>(0x80 >> x);
        bytes.push_back(v);
      }
    }
  }
}

// The Spanish letters and signs; they must be present in every table.
const uint8_t SpanishCodes[] = {160, 130, 161, 162, 163, 129, 164, 165, 168, 173};

bool CheckTable(const Table& t) {
  bool ok = true;
  for (uint8_t code : SpanishCodes)
    if (code <= t.Last && t.Cells[code - 32].Empty()) {
      fprintf(stderr, "glyphgen: table %c has no glyph for %d\n", t.Name, code);
      ok = false;
    }
  for (int code = 176; code <= 223 && code <= t.Last; ++code)
    if (t.Cells[code - 32].Empty()) {
      fprintf(stderr, "glyphgen: table %c has no glyph for %d\n", t.Name, code);
      ok = false;
    }
  return ok;
}

void Preview(FILE* f, const Table& t) {
  fprintf(f, "table %c (%dx%d)\n", t.Name, t.W, t.H);
  for (int first = 32; first <= t.Last; first += 16) {
    int last = std::min(first + 15, t.Last);
    for (int y = 0; y < t.H; ++y) {
      for (int code = first; code <= last; ++code) {
        const Cell& c = t.Cells[code - 32];
        for (int x = 0; x < t.W; ++x) fputc(c.At(x, y) ? '#' : '.', f);
        fputc(' ', f);
      }
      fputc('\n', f);
    }
    fputc('\n', f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 9) {
    fprintf(stderr, "usage: glyphgen OUT.cpp GFXHEADER CLEAN8x8 FIXED5x8 CP437x14 FIXED6x10 FIXED8x13 "
                    "FIXED9x18 [PREVIEW]\n");
    return 2;
  }
  std::vector<uint8_t> gfx;
  if (!ReadGfxFont(argv[2], gfx)) {
    fprintf(stderr, "glyphgen: cannot read the 8x8 font array of %s\n", argv[2]);
    return 1;
  }
  PcfFont clean, f5x8, f14, f6x10, f8x13, f9x18;
  if (!ReadPcf(argv[3], clean) || !ReadPcf(argv[4], f5x8) || !ReadPcf(argv[5], f14) || !ReadPcf(argv[6], f6x10) ||
      !ReadPcf(argv[7], f8x13) || !ReadPcf(argv[8], f9x18))
    return 1;

  std::vector<Table> tables;
  auto uni = [](int code) { return static_cast<uint32_t>(Cp437Unicode[code]); };

  // A: the 8x8 font array, indexed by code page 437 code.
  Table a{'A', 8, 8, 255, false, {}};
  for (int code = 32; code <= a.Last; ++code) {
    Cell c = NewCell(8, 8);
    c.Found = true;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        if (gfx[code * 8 + y] & (0x80 >> x)) c.Set(x, y, 1);
    a.Cells.push_back(c);
  }
  tables.push_back(a);

  // B: a second 8x8 design with ASCII only; accented small letters are
  // composed on it, ¿ and ¡ are its ? and ! turned; what is left comes from A.
  Table b{'B', 8, 8, 175, false, {}};
  for (int code = 32; code <= b.Last; ++code) {
    Cell c;
    if (code < 127) c = PadCell(FontCell(clean, code, 8), 8, 8, 0, 8 - clean.Ascent - clean.Descent, code);
    for (const Decomposition& d : Decompositions)
      if (d.Code == code)
        c = Compose(PadCell(FontCell(clean, d.Base, 8), 8, 8, 0, 8 - clean.Ascent - clean.Descent, code), d.Mark);
    if (code == 168) c = Turned(FontCell(clean, '?', 8));
    if (code == 173) c = Turned(FontCell(clean, '!', 8));
    if (!c.Found || (c.Empty() && code != 32)) c = a.Cells[code - 32];
    b.Cells.push_back(c);
  }
  tables.push_back(b);

  // C: 5 columns of 8 pixels, column-major.
  Table cT{'C', 5, 8, 201, true, {}};
  for (int code = 32; code <= cT.Last; ++code)
    cT.Cells.push_back(PadCell(FontCell(f5x8, uni(code), 5), 5, 8, 0, 8 - f5x8.Ascent - f5x8.Descent, code));
  // The font's full stop is a small diamond that reaches below the line and
  // reads as a "+" at this size: a square dot on the baseline, like the lower
  // dot of the colon.
  {
    Cell& stop = cT.Cells['.' - 32];
    stop = NewCell(5, 8);
    stop.Found = true;
    for (int y = 5; y <= 6; ++y)
      for (int x = 1; x <= 2; ++x) stop.Set(x, y, 1);
  }
  tables.push_back(cT);

  // D: 8x14, the font is encoded in code page 437 itself.
  Table dT{'D', 8, 14, 236, false, {}};
  for (int code = 32; code <= dT.Last; ++code)
    dT.Cells.push_back(PadCell(FontCell(f14, code, 8), 8, 14, 0, 14 - f14.Ascent - f14.Descent, code));
  tables.push_back(dT);

  // E, F, G: 10, 13 and 18 rows.
  Table e{'E', 8, 10, 175, false, {}};
  for (int code = 32; code <= e.Last; ++code)
    e.Cells.push_back(PadCell(FontCell(f6x10, uni(code), 6), 8, 10, 1, 10 - f6x10.Ascent - f6x10.Descent, code));
  tables.push_back(e);
  Table fT{'F', 8, 13, 175, false, {}};
  for (int code = 32; code <= fT.Last; ++code)
    fT.Cells.push_back(PadCell(FontCell(f8x13, uni(code), 8), 8, 13, 0, 13 - f8x13.Ascent - f8x13.Descent, code));
  tables.push_back(fT);
  Table g{'G', 8, 18, 174, false, {}};
  for (int code = 32; code <= g.Last; ++code)
    g.Cells.push_back(
        PadCell(CutToEight(FontCell(f9x18, uni(code), 9)), 8, 18, 0, 18 - f9x18.Ascent - f9x18.Descent, code));
  tables.push_back(g);

  bool ok = true;
  for (const Table& t : tables) ok = CheckTable(t) && ok;
  if (!ok) return 1;

  FILE* out = fopen(argv[1], "w");
  if (!out) {
    fprintf(stderr, "glyphgen: cannot write %s\n", argv[1]);
    return 1;
  }
  fprintf(out, "// Generated by tools/glyphgen from the bitmap fonts of the build machine.\n");
  fprintf(out, "#include \"draw/text_glyphs.h\"\n\n");
  for (const Table& t : tables) {
    std::vector<uint8_t> bytes;
    Encode(t, bytes);
    fprintf(out, "const uint8_t GlyphTable%c[%zu] = {", t.Name, bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) fprintf(out, "%s0x%02X,", i % 16 ? " " : "\n  ", bytes[i]);
    fprintf(out, "\n};\n\n");
  }
  fclose(out);

  if (argc > 9) {
    FILE* p = fopen(argv[9], "w");
    if (p) {
      for (const Table& t : tables) Preview(p, t);
      fclose(p);
    }
  }
  return 0;
}
