// Widgets: the drawing routines every screen is built from. None of them
// saves what lies beneath; the caller redraws.
#pragma once
#include <cstdint>
#include <string>

#include "core/app_fields.h"

// Panel kinds (a set of flags).
constexpr uint8_t PanelEngraved = 1, PanelDeepBevel = 2, PanelOutlined = 4;
// The list kind of the message menu.
constexpr int16_t MessageMenuList = IndexMenuList;

// A bevelled panel over (x1, y1)-(x2, y2), filled with the current fill.
void DrawPanel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t light, int16_t dark,
               uint8_t kind);
// A one-line caption in a bevelled box. hAnchor/vAnchor: 0 the box begins
// at x / y, 1 centred on it, 2 ends at it. right (hAnchor 0 only): the box's
// right edge, or 0 for as wide as the caption. Leaves FollowX, FollowY just
// beyond the box.
void DrawCaptionBox(const std::string& text, int16_t x, int16_t y, int16_t right, int16_t light,
                    int16_t dark, int16_t textColour, int16_t style, int16_t hAnchor,
                    int16_t vAnchor);
// Shows text in a bar across the top of the screen, throws away keys typed
// before, waits for one key: its character, or 0 for a key without one.
uint8_t ShowPrompt(const std::string& text);
// A yes/no question through ShowPrompt: true for S or s.
bool AskYesNo(const std::string& text);
// The pop-up menu of Messages first..last at the upper right of the page.
void ShowMessageMenu(int16_t first, int16_t last);
// Ends the drawing of a list: ListKind, ItemCount, and the highlight on item.
void SelectItem(int16_t item, int16_t kind);
// Inverts the highlight bar of CurrentItem (called with XOR drawing on).
void ToggleItemHighlight();
void SetMenuColours();
// Draws, or at the same place erases, the 17x17 clock symbol at (x, y).
void DrawWaitIcon(int16_t x, int16_t y);
void DrawOutlinedBar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// A vertical design coordinate of a 350-line screen on the screen in use.
int16_t ScaleY(int16_t y);
