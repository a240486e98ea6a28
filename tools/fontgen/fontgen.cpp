// fontgen: makes the graphics library's font tables at build time.
//
//   fontgen OUT.cpp BITMAP_FONT.h TRIPLEX.jhf SMALL.jhf
//
// BITMAP_FONT.h is a C header holding one array of 256 x 8 bytes (code page
// 437 order, bit 7 leftmost); its numbers are read in order. The .jhf files
// are Hershey fonts in the James Hurt format: one glyph a line (number,
// count of coordinate pairs, then the pairs as characters offset by 'R';
// the first pair holds the left and right bearings, " R" lifts the pen),
// glyphs in ASCII order from 32. The Spanish letters and signs that the
// fonts lack are composed here from a base letter and an accent.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int PenUp = -128;

struct Point {
  int X, Y;
};
struct Glyph {
  bool Present = false;
  int Left = 0, Right = 0;
  std::vector<std::vector<Point>> Strokes;
};
using Font = std::vector<Glyph>;  // 256 entries

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

bool ReadBitmapFont(const std::string& path, std::vector<uint8_t>& bytes) {
  std::string text;
  if (!ReadFile(path, text)) return false;
  size_t p = text.find('{');
  if (p == std::string::npos) return false;
  // Numbers inside the array, skipping comments.
  for (size_t i = p + 1; i < text.size() && bytes.size() < 2048;) {
    if (text.compare(i, 2, "/*") == 0) {
      size_t e = text.find("*/", i + 2);
      if (e == std::string::npos) return false;
      i = e + 2;
    } else if (text.compare(i, 2, "//") == 0) {
      size_t e = text.find('\n', i);
      i = e == std::string::npos ? text.size() : e;
    } else if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      char* end = nullptr;
      long v = std::strtol(text.c_str() + i, &end, 0);
      bytes.push_back(static_cast<uint8_t>(v & 0xFF));
      i = static_cast<size_t>(end - text.c_str());
    } else if (text[i] == '}') {
      break;
    } else {
      ++i;
    }
  }
  return bytes.size() == 2048;
}

bool ReadHershey(const std::string& path, Font& font) {
  std::string text;
  if (!ReadFile(path, text)) return false;
  font.assign(256, Glyph{});
  // Join everything into one stream of records: a record begins with a
  // 5-column number and 3-column count; its pairs may run over line ends.
  size_t i = 0;
  int code = 32;
  while (i < text.size() && code < 127) {
    while (i < text.size() && (text[i] == '\n' || text[i] == '\r')) ++i;
    if (i + 8 > text.size()) break;
    int count = std::atoi(text.substr(i + 5, 3).c_str());
    i += 8;
    std::string pairs;
    while (static_cast<int>(pairs.size()) < count * 2 && i < text.size()) {
      if (text[i] != '\n' && text[i] != '\r') pairs += text[i];
      ++i;
    }
    if (static_cast<int>(pairs.size()) < count * 2) return false;
    Glyph& g = font[code];
    g.Present = true;
    g.Left = pairs[0] - 'R';
    g.Right = pairs[1] - 'R';
    std::vector<Point> stroke;
    for (int k = 1; k < count; ++k) {
      char a = pairs[2 * k], b = pairs[2 * k + 1];
      if (a == ' ' && b == 'R') {
        if (!stroke.empty()) g.Strokes.push_back(stroke);
        stroke.clear();
      } else {
        stroke.push_back({a - 'R', b - 'R'});
      }
    }
    if (!stroke.empty()) g.Strokes.push_back(stroke);
    ++code;
  }
  if (code != 127) return false;
  // A glyph with strokes but no advance gets bearings from its extent.
  for (Glyph& g : font) {
    if (!g.Present || g.Strokes.empty() || g.Right > g.Left) continue;
    int lo = 100, hi = -100;
    for (auto& s : g.Strokes)
      for (auto& p : s) {
        lo = std::min(lo, p.X);
        hi = std::max(hi, p.X);
      }
    g.Left = lo - 2;
    g.Right = hi + 2;
  }
  return true;
}

// The horizontal middle of a glyph's strokes.
int MiddleOf(const Glyph& g) {
  int lo = 100, hi = -100;
  for (auto& s : g.Strokes)
    for (auto& p : s) {
      lo = std::min(lo, p.X);
      hi = std::max(hi, p.X);
    }
  if (lo > hi) return (g.Left + g.Right) / 2;
  return (lo + hi) / 2;
}

void AddStroke(Glyph& g, std::vector<Point> s, int dx, int dy) {
  for (auto& p : s) {
    p.X += dx;
    p.Y += dy;
  }
  g.Strokes.push_back(s);
}

// Accent marks drawn around x = 0; `heavy` for the triple-stroke font.
// Lower-case accents sit between y -8 and -12 (x-height is -5), far enough
// above the letter that they stay apart at the smallest sizes; raise moves
// them up for capitals.
void AddAcute(Glyph& g, int cx, bool heavy, int raise) {
  int y = -raise;
  AddStroke(g, {{0, -8}, {3, -12}}, cx, y);
  if (heavy) {
    AddStroke(g, {{0, -8}, {2, -12}}, cx, y);
    AddStroke(g, {{0, -8}, {4, -12}}, cx, y);
    AddStroke(g, {{2, -12}, {4, -12}}, cx, y);
  }
}

void AddDot(Glyph& g, int x, int y, bool heavy) {
  AddStroke(g, {{x, y - 1}, {x - 1, y}, {x, y + 1}, {x + 1, y}, {x, y - 1}}, 0, 0);
  if (heavy) AddStroke(g, {{x - 1, y}, {x + 1, y}}, 0, 0);
}

void AddDiaeresis(Glyph& g, int cx, bool heavy, int raise) {
  AddDot(g, cx - 4, -9 - raise, heavy);
  AddDot(g, cx + 4, -9 - raise, heavy);
}

void AddTilde(Glyph& g, int cx, bool heavy, int raise) {
  std::vector<Point> wave = {{-5, -8}, {-4, -10}, {-2, -11}, {0, -10}, {2, -9}, {4, -10}, {5, -12}};
  AddStroke(g, wave, cx, -raise);
  if (heavy) AddStroke(g, wave, cx, -raise + 1);
}

// A letter with its accent: the base glyph (optionally without its dot).
Glyph Compose(const Font& f, int base, char accent, bool heavy, bool dropDot) {
  Glyph g = f[base];
  if (dropDot) {
    std::vector<std::vector<Point>> kept;
    for (auto& s : g.Strokes) {
      bool high = true;
      for (auto& p : s) high = high && p.Y < -6;
      if (!high) kept.push_back(s);
    }
    g.Strokes = kept;
  }
  int cx = MiddleOf(g);
  bool capital = std::isupper(base);
  if (accent == '\'') AddAcute(g, cx, heavy, capital ? 6 : 0);
  if (accent == ':') AddDiaeresis(g, cx, heavy, capital ? 6 : 0);
  if (accent == '~') AddTilde(g, cx, heavy, capital ? 5 : 0);
  return g;
}

// An inverted sign: the glyph turned half round about its middle and y = 2,
// so that it hangs from the x-height down to the descender line.
Glyph Inverted(const Font& f, int base) {
  Glyph g = f[base];
  int c2 = g.Left + g.Right;
  for (auto& s : g.Strokes)
    for (auto& p : s) {
      p.X = c2 - p.X;
      p.Y = 4 - p.Y;
    }
  return g;
}

void AddSpanish(Font& f, bool heavy) {
  f[129] = Compose(f, 'u', ':', heavy, false);
  f[130] = Compose(f, 'e', '\'', heavy, false);
  f[160] = Compose(f, 'a', '\'', heavy, false);
  f[161] = Compose(f, 'i', '\'', heavy, true);
  f[162] = Compose(f, 'o', '\'', heavy, false);
  f[163] = Compose(f, 'u', '\'', heavy, false);
  f[164] = Compose(f, 'n', '~', heavy, false);
  f[165] = Compose(f, 'N', '~', heavy, false);
  f[168] = Inverted(f, '?');
  f[173] = Inverted(f, '!');
  // Capitals with acute accents, and a few more letters of the code page.
  f[144] = Compose(f, 'E', '\'', heavy, false);
  f[154] = Compose(f, 'U', ':', heavy, false);
  f[142] = Compose(f, 'A', ':', heavy, false);
  f[153] = Compose(f, 'O', ':', heavy, false);
  f[132] = Compose(f, 'a', ':', heavy, false);
  f[148] = Compose(f, 'o', ':', heavy, false);
  f[137] = Compose(f, 'e', ':', heavy, false);
  f[139] = Compose(f, 'i', ':', heavy, true);
}

void WriteFont(std::ostream& out, const Font& f, const std::string& name) {
  std::vector<int> points;
  out << "static const StrokeGlyph " << name << "Glyphs[256] = {\n";
  for (int c = 0; c < 256; ++c) {
    const Glyph& g = f[c];
    int start = static_cast<int>(points.size()) / 2;
    bool first = true;
    for (auto& s : g.Strokes) {
      if (!first) {
        points.push_back(PenUp);
        points.push_back(PenUp);
      }
      first = false;
      for (auto& p : s) {
        points.push_back(p.X);
        points.push_back(p.Y);
      }
    }
    int count = static_cast<int>(points.size()) / 2 - start;
    out << "  {" << (g.Present ? 1 : 0) << ", " << g.Left << ", " << g.Right << ", " << start << ", " << count
        << "},  // " << c << "\n";
  }
  out << "};\n";
  out << "static const int8_t " << name << "Points[] = {\n";
  for (size_t i = 0; i < points.size(); ++i) {
    out << points[i] << ",";
    if (i % 24 == 23) out << "\n";
  }
  out << "0};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: fontgen OUT.cpp BITMAP_FONT.h TRIPLEX.jhf SMALL.jhf\n");
    return 2;
  }
  std::vector<uint8_t> bitmap;
  if (!ReadBitmapFont(argv[2], bitmap)) {
    std::fprintf(stderr, "fontgen: cannot read 256x8 bitmap font from %s\n", argv[2]);
    return 1;
  }
  Font triplex, small;
  if (!ReadHershey(argv[3], triplex) || !ReadHershey(argv[4], small)) {
    std::fprintf(stderr, "fontgen: cannot read the Hershey fonts\n");
    return 1;
  }
  AddSpanish(triplex, true);
  AddSpanish(small, false);

  std::ostringstream out;
  out << "// Generated by tools/fontgen from the Debian font packages; do not edit.\n"
         "// The Hershey Fonts were originally created by Dr. A. V. Hershey while\n"
         "// working at the U. S. National Bureau of Standards. The format of the\n"
         "// font data was originally created by James Hurt, Cognition, Inc.\n"
         "#include \"platform/graph_fonts.h\"\n\n";
  out << "const uint8_t GraphDefaultFontData[2048] = {\n";
  for (int i = 0; i < 2048; ++i) {
    out << static_cast<int>(bitmap[i]) << ",";
    if (i % 16 == 15) out << "\n";
  }
  out << "};\n\n";
  WriteFont(out, triplex, "Triplex");
  WriteFont(out, small, "Small");
  out << "\nconst StrokeFont GraphStrokeFonts[2] = {\n"
         "  {TriplexGlyphs, TriplexPoints},\n"
         "  {SmallGlyphs, SmallPoints},\n"
         "};\n";

  std::ofstream file(argv[1], std::ios::binary);
  file << out.str();
  if (!file) {
    std::fprintf(stderr, "fontgen: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
