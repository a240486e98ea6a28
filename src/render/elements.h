// Special page elements (the page interpreter and the page display call these).
#pragma once
#include <cstdint>

void PicturePreset(int16_t kind, int16_t picture, int16_t effect);
void DrawFramedPicture(int16_t n);
void DrawContentsPage(int16_t message);
void DrawTitleBox(int16_t message);
// where: 0 centred, 1 at the current line.
void PlaceOrnament(int16_t picture, int16_t where);
void DrawFullPagePicture(int16_t n);
void DrawPicturePanel(int16_t n);
void DrawBookTitle(int16_t x, int16_t y);
