// The PNG picture import of the book tool: a PNG file read, turned into a
// one-bit and a colour PictureRecord, and the records drawn back.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "../../tools/cpz/picture_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/lector-fuzz-png-" + std::to_string(getpid()) + ".png";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  RgbImage image;
  if (ReadPng(path, image).empty()) {
    for (bool colour : {false, true}) {
      std::vector<uint8_t> record = MakePictureRecord(image, colour, "Figura", colour);
      RgbImage back;
      (void)RenderPictureRecord(record.data(), static_cast<uint32_t>(record.size()), colour, back);
      (void)PictureKind(record.data(), static_cast<uint32_t>(record.size()));
    }
  }
  return 0;
}
