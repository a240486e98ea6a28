// Panels and caption boxes: the bevelled boxes that the widgets, the page
// and the dialogs are built from. None of them saves what lies beneath.
#pragma once
#include <cstdint>
#include <string>

// Panel kinds (a set of flags).
constexpr uint8_t PanelEngraved = 1, PanelDeepBevel = 2, PanelOutlined = 4;

// A bevelled panel over (x1, y1)-(x2, y2), filled with the current fill.
void DrawPanel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t light, int16_t dark, uint8_t kind);
// A one-line caption in a bevelled box. hAnchor/vAnchor: 0 the box begins
// at x / y, 1 centred on it, 2 ends at it. right (hAnchor 0 only): the box's
// right edge, or 0 for as wide as the caption. Leaves FollowX, FollowY just
// beyond the box.
void DrawCaptionBox(const std::string& text, int16_t x, int16_t y, int16_t right, int16_t light, int16_t dark,
                    int16_t textColour, int16_t style, int16_t hAnchor, int16_t vAnchor);
// A bar in the current fill, outlined in the current colour.
void DrawOutlinedBar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// A vertical design coordinate of a 350-line screen on the screen in use.
int16_t ScaleY(int16_t y);
