// Widgets: the prompt, the message menu, the highlight of a list's item and
// the wait symbol; with them the panels and caption boxes they are drawn
// with (draw/panels.h). None of them saves what lies beneath; the caller
// redraws.
#pragma once
#include <cstdint>
#include <string>

#include "core/app_fields.h"
#include "draw/panels.h"

// The list kind of the message menu.
constexpr int16_t MessageMenuList = IndexMenuList;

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
