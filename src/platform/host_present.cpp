// The screen as it is shown: the text screen drawn with the DefaultFont's
// 8x8 code page 437 glyphs (each glyph row twice, 8x16 cells, 16x16 in the
// 40-column modes, so the picture is always 640x400) in the text colours, or
// the graphics framebuffer through the colours its palette shows now; and
// the snapshots written as PNG.
#include <algorithm>
#include <cstdio>

#include "platform/console.h"
#include "platform/graph.h"
#include "platform/host_internal.h"
#include "platform/png_file.h"

namespace {

// The renderers size and fill a ShownScreen owned by the caller, and WritePngRgb packs such a
// picture into three bytes a pixel. RenderShownScreen picks the graphics or the text path at the
// moment of the call. ScreenChangedSince and MarkShown are a pair around the drawing: the first
// compares the live change counters with the caller's ShownMarks, the second records them. Nothing
// is remembered here between calls.
constexpr uint32_t TextColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

uint32_t Grey(uint32_t rgb) {
  const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  // The weights add up to 100, so white stays 255 and the result fits a byte. For example 0xFF5555
  // gives (7650 + 5015 + 935) / 100 = 136, the grey 0x888888.
  const uint32_t y = (r * 30 + g * 59 + b * 11) / 100;
  return (y << 16) | (y << 8) | y;
}

// Foreground, background and underline of an attribute in the text mode.
void CellColours(int mode, uint8_t attr, uint32_t& fg, uint32_t& bg, bool& underline) {
  underline = false;
  if (mode == Mono) {
    const int f = attr & 0x07, b = (attr >> 4) & 0x07;
    const uint32_t normal = 0xAAAAAA, bright = 0xFFFFFF;
    // This test must come before the plain f == 0 case, or attribute 0x70 would be drawn
    // invisible.
    if (f == 0 && b == 7) {  // reverse video
      fg = 0x000000;
      bg = normal;
    } else if (f == 0) {  // invisible
      fg = bg = 0x000000;
    } else {
      fg = (attr & 0x08) ? bright : normal;
      bg = 0x000000;
      // Bit 3 is already masked out of f, so 0x01 and 0x09 are both underlined, the second one
      // bright.
      underline = f == 1;
    }
    return;
  }
  fg = TextColours[attr & 0x0F];
  // Bit 7 is left out of the background: 0x1E and 0x9E both give yellow on blue.
  bg = TextColours[(attr >> 4) & 0x07];
  if (mode == BW40 || mode == BW80) {
    fg = Grey(fg);
    bg = Grey(bg);
  }
}

}  // namespace

void RenderTextScreen(ShownScreen& out, bool cursorOn) {
  const int cols = ConsoleColumns();
  const int mode = GetTextMode();
  const int cellW = cols == 40 ? 16 : 8;  // 40 columns: every pixel twice as wide
  out.Width = cols * cellW;
  out.Height = 25 * 16;
  out.Pixels.assign(static_cast<size_t>(out.Width) * static_cast<size_t>(out.Height), 0);
  const uint8_t* screen = ConsoleScreen();
  const uint8_t* font = DefaultFontBitmap();
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < cols; ++col) {
      const int cell = row * cols + col;
      const uint8_t ch = screen[cell * 2];
      const uint8_t attr = screen[cell * 2 + 1];
      uint32_t fg = 0, bg = 0;
      bool underline = false;
      CellColours(mode, attr, fg, bg, underline);
      const bool cursorHere = cursorOn && row == ConsoleCursorY() && col == ConsoleCursorX();
      for (int y = 0; y < 16; ++y) {
        const uint8_t bits = font[ch * 8 + y / 2];
        // These rows are filled right across the cell in the foreground colour, whatever the glyph
        // holds there.
        const bool solid = (underline && y == 15) || (cursorHere && y >= 13 && y <= 14);
        uint32_t* p = &out.Pixels[static_cast<size_t>(row * 16 + y) * out.Width + col * cellW];
        // x * 8 / cellW maps a pixel to its glyph column: in a 16-wide cell 0 and 1 give column 0,
        // 14 and 15 give column 7; in an 8-wide cell it is x itself.
        for (int x = 0; x < cellW; ++x) p[x] = (solid || (bits & (0x80 >> (x * 8 / cellW)))) ? fg : bg;
      }
    }
  }
}

void RenderGraphScreen(ShownScreen& out) {
  const int w = GraphScreenWidth();
  const int h = GraphScreenHeight();
  const uint8_t* fb = GraphFramebuffer();
  // With no framebuffer to read the caller still gets a valid picture, 640x480 and black.
  if (w <= 0 || h <= 0 || fb == nullptr) {
    out.Width = 640;
    out.Height = 480;
    out.Pixels.assign(640u * 480u, 0);
    return;
  }
  out.Width = w;
  out.Height = h;
  // Unlike assign, resize keeps old pixels of a reused picture, so the conversion has to write the
  // whole buffer.
  out.Pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  GraphConvertToRGBA(out.Pixels.data());
}

void RenderShownScreen(ShownScreen& out, bool cursorOn) {
  if (GraphActive()) RenderGraphScreen(out);
  else RenderTextScreen(out, cursorOn);
}

bool WritePngRgb(const std::string& path, const ShownScreen& screen) {
  if (screen.Width <= 0 || screen.Height <= 0) return false;
  PngLayout layout;
  layout.Width = screen.Width;
  layout.Height = screen.Height;
  layout.Channels = 3;
  // The rows are fetched through the callback, which refers to `screen` directly; an empty result
  // string counts as success.
  return WritePngFile(path, layout,
                      [&](int y, uint8_t* row) {
                        const uint32_t* src = &screen.Pixels[static_cast<size_t>(y) * screen.Width];
                        for (int x = 0; x < screen.Width; ++x) {
                          row[x * 3] = static_cast<uint8_t>(src[x] >> 16);
                          row[x * 3 + 1] = static_cast<uint8_t>(src[x] >> 8);
                          row[x * 3 + 2] = static_cast<uint8_t>(src[x]);
                        }
                      })
      .empty();
}

void RenderNotice(const std::string& cp437, ShownScreen& out) {
  constexpr size_t Columns = 76;
  std::vector<std::string> lines;
  std::string rest = cp437;
  while (rest.size() > Columns) {
    // Searching from index 75 keeps the separator on its line: a blank there gives cut = 76. With
    // no separator, or one only at index 0, the text is split hard at 76, so each pass shortens
    // `rest`.
    size_t cut = rest.find_last_of(" /", Columns - 1);
    cut = cut == std::string::npos || cut == 0 ? Columns : cut + 1;
    std::string line = rest.substr(0, cut);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
    rest.erase(0, cut);
  }
  // An empty notice still yields one empty line, hence a 16x24 box, and the edge loops stay in
  // range.
  lines.push_back(rest);
  size_t widest = 0;
  for (const std::string& l : lines) widest = std::max(widest, l.size());
  // The margins are 8 pixels left and right and 4 above and below, matching the offsets used when
  // the glyphs are drawn; 76 columns give 624 pixels.
  out.Width = static_cast<int>(widest) * 8 + 16;
  out.Height = static_cast<int>(lines.size()) * 16 + 8;
  const uint32_t band = 0xE0202020, edge = 0xFF909090, ink = 0xFFFFFFFF;
  out.Pixels.assign(static_cast<size_t>(out.Width) * static_cast<size_t>(out.Height), band);
  for (int x = 0; x < out.Width; ++x) {
    out.Pixels[static_cast<size_t>(x)] = edge;
    out.Pixels[static_cast<size_t>(out.Height - 1) * out.Width + x] = edge;
  }
  for (int y = 0; y < out.Height; ++y) {
    out.Pixels[static_cast<size_t>(y) * out.Width] = edge;
    out.Pixels[static_cast<size_t>(y) * out.Width + out.Width - 1] = edge;
  }
  const uint8_t* font = DefaultFontBitmap();
  for (size_t row = 0; row < lines.size(); ++row) {
    for (size_t col = 0; col < lines[row].size(); ++col) {
      const auto ch = static_cast<uint8_t>(lines[row][col]);
      for (int y = 0; y < 16; ++y) {
        const uint8_t bits = font[ch * 8 + y / 2];
        uint32_t* p = &out.Pixels[static_cast<size_t>(4 + row * 16 + y) * out.Width + 8 + col * 8];
        for (int x = 0; x < 8; ++x)
          if (bits & (0x80 >> x)) p[x] = ink;
      }
    }
  }
}

// Only the counters of the mode being shown are compared, so text written while graphics are up
// causes no redraw.
bool ScreenChangedSince(const ShownMarks& marks, bool graph, bool blinkOn) {
  return marks.Need || graph != marks.GraphActive ||
         (graph ? GraphChangeCount() != marks.GraphChanges
                : (ConsoleChangeCount() != marks.ConsoleChanges || blinkOn != marks.BlinkOn));
}

// Call it once the screen has been shown: it clears Need and takes the counters as they stand now,
// so a change made after the drawing but before this call would count as shown.
void MarkShown(ShownMarks& marks, bool graph, bool blinkOn) {
  marks.GraphChanges = GraphChangeCount();
  marks.ConsoleChanges = ConsoleChangeCount();
  marks.GraphActive = graph;
  marks.BlinkOn = blinkOn;
  marks.Need = false;
}
