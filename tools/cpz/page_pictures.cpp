// The pictures of a page, each on its own.
#include "page_pictures.h"

#include <vector>

#include "content/content_error.h"
#include "content/pictures.h"
#include "core/program_state.h"
#include "platform/console.h"

namespace {

// The greys of the VGA picture panel, colour by colour (6-bit levels).
constexpr uint8_t GreyLevels[16] = {11, 15, 19, 23, 27, 31, 35, 39, 43, 47, 51, 55, 59, 63, 63, 63};

uint32_t ColourOf(int colour, bool grey) {
  colour &= 15;
  if (!grey) return StandardColours[colour];
  const uint32_t g = GreyLevels[colour] * 255u / 63u;
  return g << 16 | g << 8 | g;
}

bool Light(uint32_t rgb) { return (rgb >> 16 & 255) * 3 + (rgb >> 8 & 255) * 6 + (rgb & 255) > 10 * 160; }

void Put(RgbImage& image, int x, int y, uint32_t rgb, uint8_t alpha) {
  uint8_t* p = &image.Rgba[(static_cast<size_t>(y) * image.Width + x) * 4];
  p[0] = static_cast<uint8_t>(rgb >> 16);
  p[1] = static_cast<uint8_t>(rgb >> 8);
  p[2] = static_cast<uint8_t>(rgb);
  p[3] = alpha;
}

}  // namespace

std::string RenderPagePicture(PagePicture& picture, RgbImage& image) {
  const std::string name = Cp437ToUtf8(picture.File);
  const std::string which = name + ": la imagen " + std::to_string(picture.Number);
  if (picture.File.empty() || picture.File == " ") return which + " no se puede leer";
  std::vector<uint8_t> buffer(PictureBufferSize, 0);
  uint32_t produced = 0;
  // The fault goes to the caller alone: it costs this picture, not the book.
  auto* const report = PictureErrorReport;
  static std::string fault;
  fault.clear();
  PictureErrorReport = [](int16_t, const std::string& text) { fault = Cp437ToUtf8(text); };
  const int16_t err = LoadPicture(picture.File, picture.Number, buffer.data(), 0, produced);
  PictureErrorReport = report;
  ClearContentError();
  if (err != 0) return fault.empty() ? which + " no se puede leer" : fault;
  const int planes = picture.Colour ? 4 : 1;
  if (produced < 4 || PictureDataSize(buffer.data(), planes) > produced)
    return which + " es m\xC3\xA1s corta que su tama\xC3\xB1o";
  picture.OwnCaption = Cp437ToUtf8(PictureCaption(buffer.data(), produced, planes));
  if (picture.TakeCaption) picture.Caption = picture.OwnCaption;
  if (picture.Colour) {
    if (!RenderPictureRecord(buffer.data(), produced, true, image)) return which + " no se puede leer";
    if (picture.Grey)
      for (int y = 0; y < image.Height; y++)
        for (int x = 0; x < image.Width; x++) {
          uint8_t* p = &image.Rgba[(static_cast<size_t>(y) * image.Width + x) * 4];
          const uint32_t rgb = static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
          int colour = 0;
          while (colour < 15 && StandardColours[colour] != rgb) colour++;
          Put(image, x, y, ColourOf(colour, true), 255);
        }
    return std::string();
  }
  // One bit: without Negative the set bits are painted in the ink on the
  // paper; with it the clear bits are painted in the paper on the ink.
  const uint8_t* r = buffer.data();
  image.Width = PictureWidthWord(r) + 1;
  image.Height = PictureHeightWord(r) + 1;
  image.Rgba.assign(static_cast<size_t>(image.Width) * image.Height * 4, 0);
  const uint32_t bytes = PictureRowBytes(r);
  const uint32_t paint = ColourOf(picture.Negative ? picture.Paper : picture.Ink, picture.Grey);
  uint32_t fill = ColourOf(picture.Negative ? picture.Ink : picture.Paper, picture.Grey);
  // Unpainted pixels show what is behind: the reader's page, here the
  // e-reader's. A light picture keeps a dark ground so that it stays seen.
  bool ground = picture.Clear;
  if (!ground && Light(paint)) {
    ground = true;
    if (Light(fill)) fill = 0x000000;
  }
  for (int y = 0; y < image.Height; y++)
    for (int x = 0; x < image.Width; x++) {
      const bool set = (r[4 + static_cast<size_t>(y) * bytes + x / 8] & (0x80 >> (x % 8))) != 0;
      if (set != picture.Negative) Put(image, x, y, paint, 255);
      else if (ground) Put(image, x, y, fill, 255);
    }
  return std::string();
}
