// Graphics library: the shown screen as an indexed PNG file.
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/graph.h"

bool GraphWritePng(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    std::fclose(file);
    return false;
  }
  int w = GraphScreenWidth(), h = GraphScreenHeight();
  const uint8_t* pixels = GraphFramebuffer();
  uint8_t rgb[16][3];
  GraphShownColours(rgb);
  std::vector<png_byte> row(static_cast<size_t>(w + 1) / 2);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = {rgb[i][0], rgb[i][1], rgb[i][2]};
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = pixels + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; x += 2) {
      uint8_t hi = src[x] & 15, lo = x + 1 < w ? (src[x + 1] & 15) : 0;
      row[static_cast<size_t>(x / 2)] = static_cast<png_byte>((hi << 4) | lo);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}
