// The PNG writer: what it writes reads back as the same pixels, in each of
// its layouts, and a picture it cannot write is reported, not left behind.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/png_file.h"

namespace {

std::string TempPng(const std::string& name) {
  return testing::TempDir() + "/png_" + std::to_string(getpid()) + "_" + name + ".png";
}

// Reads a PNG back as RGBA, with its colour type and bit depth.
bool ReadBack(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba, int& colourType, int& depth) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  w = static_cast<int>(png_get_image_width(png, info));
  h = static_cast<int>(png_get_image_height(png, info));
  colourType = png_get_color_type(png, info);
  depth = png_get_bit_depth(png, info);
  png_set_expand(png);
  png_set_packing(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  std::vector<png_bytep> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) rows[y] = rgba.data() + static_cast<size_t>(y) * w * 4;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

const uint8_t Palette[16][3] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

struct Case {
  const char* Name;
  int Channels;
  int Width;  // odd widths leave half a byte in a 4-bit row
  int ColourType, Depth;
};

class PngLayouts : public testing::TestWithParam<Case> {};

TEST_P(PngLayouts, PixelsReadBackTheSame) {
  const Case c = GetParam();
  const int w = c.Width, h = 5;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * c.Channels);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<uint8_t>(c.Channels == 1 ? (i * 7) % 16 : (i * 37 + 11) % 256);
  PngLayout layout;
  layout.Width = w;
  layout.Height = h;
  layout.Channels = c.Channels;
  if (c.Channels == 1) {
    layout.Palette = Palette;
    layout.PaletteSize = 16;
  }
  const std::string path = TempPng(c.Name);
  ASSERT_EQ(WritePngPixels(path, layout, pixels.data()), "");
  int rw = 0, rh = 0, type = -1, depth = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(ReadBack(path, rw, rh, rgba, type, depth));
  EXPECT_EQ(rw, w);
  EXPECT_EQ(rh, h);
  EXPECT_EQ(type, c.ColourType);
  EXPECT_EQ(depth, c.Depth);
  for (int i = 0; i < w * h; ++i) {
    uint8_t want[4] = {0, 0, 0, 255};
    if (c.Channels == 1) {
      std::memcpy(want, Palette[pixels[i]], 3);
    } else {
      std::memcpy(want, &pixels[static_cast<size_t>(i) * c.Channels], static_cast<size_t>(c.Channels));
    }
    ASSERT_EQ(0, std::memcmp(want, &rgba[static_cast<size_t>(i) * 4], 4)) << "pixel " << i;
  }
  std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Writer, PngLayouts,
                         testing::Values(Case{"indexed_odd", 1, 7, PNG_COLOR_TYPE_PALETTE, 4},
                                         Case{"indexed_even", 1, 8, PNG_COLOR_TYPE_PALETTE, 4},
                                         Case{"rgb", 3, 6, PNG_COLOR_TYPE_RGB, 8},
                                         Case{"rgba", 4, 3, PNG_COLOR_TYPE_RGBA, 8}),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.Name); });

TEST(PngWriter, RefusesWhatItCannotWrite) {
  const uint8_t pixel[4] = {1, 2, 3, 4};
  PngLayout empty;
  empty.Width = 0;
  empty.Height = 1;
  EXPECT_NE(WritePngPixels(TempPng("empty"), empty, pixel), "");
  EXPECT_FALSE(std::filesystem::exists(TempPng("empty")));

  PngLayout noPalette;
  noPalette.Width = noPalette.Height = 1;
  noPalette.Channels = 1;
  EXPECT_NE(WritePngPixels(TempPng("nopalette"), noPalette, pixel), "");
  EXPECT_FALSE(std::filesystem::exists(TempPng("nopalette")));

  PngLayout one;
  one.Width = one.Height = 1;
  const std::string err = WritePngPixels("/nonexistent-dir/x.png", one, pixel);
  EXPECT_NE(err.find("/nonexistent-dir/x.png"), std::string::npos) << err;
}

}  // namespace
