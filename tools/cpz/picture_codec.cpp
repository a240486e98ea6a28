// PNG files and PictureRecords.
#include "picture_codec.h"
#include "platform/png_file.h"
#include <png.h>
#include <cstring>

const uint32_t StandardColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

std::string ReadPng(const std::string& path, RgbImage& image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return path + ": " + png.message;
  png.format = PNG_FORMAT_RGBA;
  image.Width = static_cast<int>(png.width);
  image.Height = static_cast<int>(png.height);
  if (image.Width < 1 || image.Height < 1 || image.Width > 2048 || image.Height > 2048) {
    png_image_free(&png);
    return path + ": a picture is 1 to 2048 pixels each way";
  }
  image.Rgba.assign(PNG_IMAGE_SIZE(png), 0);
  if (!png_image_finish_read(&png, nullptr, image.Rgba.data(), 0, nullptr)) {
    std::string m = png.message;
    png_image_free(&png);
    return path + ": " + m;
  }
  return std::string();
}

std::string WritePng(const std::string& path, const RgbImage& image) {
  PngLayout layout;
  layout.Width = image.Width;
  layout.Height = image.Height;
  layout.Channels = 4;
  if (image.Rgba.size() <
      static_cast<size_t>(image.Width > 0 ? image.Width : 0) * (image.Height > 0 ? image.Height : 0) * 4)
    return path + ": the picture is shorter than its size";
  return WritePngPixels(path, layout, image.Rgba.data());
}

static int NearestColour(const uint8_t* p) {
  if (p[3] < 128) return 0;
  int best = 0;
  long bestD = -1;
  for (int c = 0; c < 16; c++) {
    long r = static_cast<long>(StandardColours[c] >> 16 & 255) - p[0];
    long g = static_cast<long>(StandardColours[c] >> 8 & 255) - p[1];
    long b = static_cast<long>(StandardColours[c] & 255) - p[2];
    long d = 3 * r * r + 4 * g * g + 2 * b * b;
    if (bestD < 0 || d < bestD) {
      bestD = d;
      best = c;
    }
  }
  return best;
}

std::vector<uint8_t> MakePictureRecord(const RgbImage& image, bool colour, const std::string& caption,
                                       bool withCaption) {
  const int w = image.Width, h = image.Height, bytes = (w + 7) / 8, planes = colour ? 4 : 1;
  std::vector<uint8_t> r(4 + static_cast<size_t>(planes) * bytes * h + 2, 0);
  r[0] = static_cast<uint8_t>((w - 1) & 255);
  r[1] = static_cast<uint8_t>((w - 1) >> 8);
  r[2] = static_cast<uint8_t>((h - 1) & 255);
  r[3] = static_cast<uint8_t>((h - 1) >> 8);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const uint8_t* p = &image.Rgba[(static_cast<size_t>(y) * w + x) * 4];
      uint8_t mask = static_cast<uint8_t>(0x80 >> (x % 8));
      size_t row = 4 + static_cast<size_t>(y) * planes * bytes;
      if (colour) {
        int c = NearestColour(p);
        // Plane rows: intensity (bit 3), red (bit 2), green (bit 1), blue (bit 0).
        for (int plane = 0; plane < 4; plane++)
          if (c >> (3 - plane) & 1) r[row + plane * bytes + x / 8] |= mask;
      } else {
        int lum = p[3] < 128 ? 255 : (p[0] * 3 + p[1] * 6 + p[2]) / 10;
        if (lum < 128) r[row + x / 8] |= mask;
      }
    }
  if (withCaption) {
    for (char ch : caption) r.push_back(static_cast<uint8_t>(ch) ^ 0xFF);
    r.push_back(13);
  }
  return r;
}

bool RenderPictureRecord(const uint8_t* record, uint32_t size, bool colour, RgbImage& image) {
  if (size < 4) return false;
  const int w = (record[0] | record[1] << 8) + 1, h = (record[2] | record[3] << 8) + 1;
  const int bytes = (w + 7) / 8, planes = colour ? 4 : 1;
  if (4 + static_cast<uint64_t>(planes) * bytes * h > size) return false;
  image.Width = w;
  image.Height = h;
  image.Rgba.assign(static_cast<size_t>(w) * h * 4, 255);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      size_t row = 4 + static_cast<size_t>(y) * planes * bytes;
      uint8_t mask = static_cast<uint8_t>(0x80 >> (x % 8));
      uint32_t rgb;
      if (colour) {
        int c = 0;
        for (int plane = 0; plane < 4; plane++)
          if (record[row + plane * bytes + x / 8] & mask) c |= 1 << (3 - plane);
        rgb = StandardColours[c];
      } else {
        rgb = (record[row + x / 8] & mask) ? 0x000000 : 0xFFFFFF;
      }
      uint8_t* p = &image.Rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(rgb >> 16);
      p[1] = static_cast<uint8_t>(rgb >> 8);
      p[2] = static_cast<uint8_t>(rgb);
      p[3] = 255;
    }
  return true;
}
