// The one PNG writer: the reader's snapshots and shown screens, and the
// pictures of the book tools. It depends on libpng alone, so that a build
// tool can compile it on its own.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Fills row y (0 at the top) of the picture: `Channels` bytes a pixel.
using PngRowFill = std::function<void(int y, uint8_t* row)>;

struct PngLayout {
  int Width = 0, Height = 0;
  // 1: palette indices (written with 4 bits a pixel when the palette has
  // at most 16 colours); 3: red, green, blue; 4: red, green, blue, alpha.
  int Channels = 4;
  const uint8_t (*Palette)[3] = nullptr;
  int PaletteSize = 0;
};

// Writes the picture to `path`. Returns "" or what went wrong.
std::string WritePngFile(const std::string& path, const PngLayout& layout, const PngRowFill& fill);

// A picture already in memory, rows of Width x Channels bytes one after
// the other.
std::string WritePngPixels(const std::string& path, const PngLayout& layout, const uint8_t* pixels);
