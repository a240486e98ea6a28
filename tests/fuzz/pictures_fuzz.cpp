// Picture location and decoding, then placement and drawing with every
// PictureMode (two calls, so that a kept buffer is drawn again), every
// effect kind and placement, on a colour or a two-colour screen; then the
// boxed margin picture. Input: the call's operands, the picture file (a
// whole-file picture or a container), after a separator the container's
// PictureSizes words.
#include "content/pictures.h"
#include "fuzz_support.h"
#include "render/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<FuzzBytes> parts = FuzzSplit(data, size, 2);
  FuzzReader in{parts[0].data(), parts[0].size()};
  uint8_t screen = in.Byte();
  uint8_t flags = in.Byte();
  uint8_t modes = in.Byte();
  uint8_t frameBits = in.Byte();
  int16_t x = static_cast<int16_t>(static_cast<int8_t>(in.Byte()) * 8);
  int16_t y = static_cast<int16_t>(static_cast<int8_t>(in.Byte()) * 4);
  uint8_t colours = in.Byte();
  int16_t effect = static_cast<int16_t>(in.Byte() % 120);
  uint8_t ops = in.Byte();
  int16_t number = static_cast<int8_t>(in.Byte());
  uint8_t box = in.Byte();
  FuzzScreen(screen & 3);
  FuzzResetContent();
  State.ProgramDirectory = "";
  State.ZoomMode = (screen & 4) != 0;
  State.PageZoomable = (screen & 8) != 0;
  State.ZoomColumn = static_cast<int16_t>((screen & 16) ? 2 : 1);
  State.ZoomLine = static_cast<int16_t>((screen & 32) ? 11 : 1);
  // A loose book: the container's table is the book's PictureSizes.
  PackedMode = (screen & 64) ? 1 : 0;
  BookCode = "13";
  if (parts.size() > 1) {
    const FuzzBytes& t = parts[1];
    int count = 0;
    for (size_t i = 0; i + 1 < t.size() && count < MaxPictureSizes; i += 2)
      PictureSizes[++count] = static_cast<uint16_t>(t[i] | t[i + 1] << 8);
    PictureCount = static_cast<int16_t>(count);
  }
  SetContentMemoryFile("fz.pic", FuzzBytes(in.Rest(), in.Rest() + in.RestSize()));
  if (effect >= 100) effect = static_cast<int16_t>(100 + (effect - 100) % 14);  // 100..113

  for (int call = 0; call < 2; ++call) {
    int16_t px = x, py = y;
    int16_t mode = static_cast<int16_t>(call == 0 ? modes % 6 : (modes / 6) % 6);
    ShowPicture("fz.pic", px, py, flags & 1, flags & 2, flags & 4, flags & 8, flags & 16, frameBits, colours & 15,
                colours >> 4, effect, mode, ops % 5, (ops / 5) % 7, (ops / 35) % 5, number, flags & 32,
                flags & 64);
    ClearContentError();
  }
  if (box & 1) {
    static const char places[] = "idcfe";
    std::string name = (box & 2) ? "fz.pic" : (box & 4) ? "" : " ";
    ShowBoxPicture(name, effect, colours >> 4, colours & 15, places[(box >> 3) % 5], flags & 4, flags & 2,
                   flags & 8, (box & 128) ? "n" : "", number);
  }
  ClearContentError();
  return 0;
}
