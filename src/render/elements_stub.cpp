// Special page elements: not drawn yet; the page goes on.
#include "render/elements.h"

void PicturePreset(int16_t, int16_t, int16_t) {}
void DrawFramedPicture(int16_t) {}
void DrawContentsPage(int16_t) {}
void DrawTitleBox(int16_t) {}
void PlaceOrnament(int16_t, int16_t) {}
void DrawFullPagePicture(int16_t) {}
void DrawPicturePanel(int16_t) {}
void DrawBookTitle(int16_t, int16_t) {}
