// Graphics library: the shown screen as an indexed PNG file.
#include <cstring>

#include "platform/graph.h"
#include "platform/png_file.h"

bool GraphWritePng(const std::string& path) {
  const int w = GraphScreenWidth(), h = GraphScreenHeight();
  const uint8_t* pixels = GraphFramebuffer();
  uint8_t rgb[16][3];
  GraphShownColours(rgb);
  PngLayout layout;
  layout.Width = w;
  layout.Height = h;
  layout.Channels = 1;
  layout.Palette = rgb;
  layout.PaletteSize = 16;
  return WritePngPixels(path, layout, pixels).empty();
}
