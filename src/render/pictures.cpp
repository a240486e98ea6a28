// Pictures: a placeholder rectangle where the picture goes, until the
// picture loader and the reveal effects are in.
#include "render/pictures.h"

#include "platform/graph.h"

void ShowPicture(const std::string&, int16_t& x, int16_t& y, bool, bool, bool, bool, bool, uint8_t,
                 int16_t ink, int16_t, int16_t, int16_t mode, int16_t, int16_t, int16_t, int16_t,
                 bool) {
  if (mode == 0 || mode == 1 || mode == 3 || mode == 4) {
    int saved = GetColor();
    SetColor(ink);
    Rectangle(x, y, x + 63, y + 47);
    SetColor(saved);
  }
  x = 63;
  y = 47;
}

void ShowBoxPicture(const std::string&, int16_t, int16_t, int16_t ink, char, bool, bool, bool,
                    const std::string&, int16_t) {
  int saved = GetColor();
  SetColor(ink);
  Rectangle(10, 40, 130, 160);
  SetColor(saved);
}

void DrawPictureFrame(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t frameBits) {
  if (frameBits != 0) Rectangle(left - 1, top - 1, right + 1, bottom + 1);
}
