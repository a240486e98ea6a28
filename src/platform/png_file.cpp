// The one PNG writer (libpng's row interface).
#include "platform/png_file.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

std::string WritePngFile(const std::string& path, const PngLayout& layout, const PngRowFill& fill) {
  const int w = layout.Width, h = layout.Height, channels = layout.Channels;
  if (w <= 0 || h <= 0) return path + ": a picture of no pixels";
  const bool indexed = channels == 1;
  if (!(indexed || channels == 3 || channels == 4)) return path + ": 1, 3 or 4 channels";
  if (indexed && (layout.Palette == nullptr || layout.PaletteSize < 1 || layout.PaletteSize > 256))
    return path + ": an indexed picture needs its palette";
  const bool packed = indexed && layout.PaletteSize <= 16;  // two pixels a byte
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return path + ": cannot be written";
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    std::fclose(file);
    return path + ": out of memory for the PNG writer";
  }
  std::vector<uint8_t> pixels(packed ? static_cast<size_t>(w) : 0);  // the indices before packing
  std::vector<png_byte> row(packed ? static_cast<size_t>(w + 1) / 2 : static_cast<size_t>(w) * channels);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return path + ": cannot be written";
  }
  png_init_io(png, file);
  const int colourType = indexed         ? PNG_COLOR_TYPE_PALETTE
                         : channels == 3 ? PNG_COLOR_TYPE_RGB
                                         : PNG_COLOR_TYPE_RGBA;
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), packed ? 4 : 8, colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed) {
    std::vector<png_color> palette(static_cast<size_t>(layout.PaletteSize));
    for (int i = 0; i < layout.PaletteSize; ++i)
      palette[i] = {layout.Palette[i][0], layout.Palette[i][1], layout.Palette[i][2]};
    png_set_PLTE(png, info, palette.data(), layout.PaletteSize);
  }
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    if (packed) {
      fill(y, pixels.data());
      for (int x = 0; x < w; x += 2) {
        uint8_t hi = pixels[x] & 15, lo = x + 1 < w ? (pixels[x + 1] & 15) : 0;
        row[static_cast<size_t>(x / 2)] = static_cast<png_byte>((hi << 4) | lo);
      }
    } else {
      fill(y, row.data());
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) return path + ": cannot be written";
  return std::string();
}

std::string WritePngPixels(const std::string& path, const PngLayout& layout, const uint8_t* pixels) {
  const size_t stride = static_cast<size_t>(layout.Width > 0 ? layout.Width : 0) * layout.Channels;
  return WritePngFile(path, layout, [&](int y, uint8_t* row) {
    std::memcpy(row, pixels + static_cast<size_t>(y) * stride, stride);
  });
}
