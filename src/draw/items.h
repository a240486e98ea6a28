// The ItemTable: the rectangles of the selectable items on the screen (menu
// lines, index entries, links of a page), slots 1 to 45, and the slot the
// next item takes while items are drawn.
#pragma once
#include <cstdint>

constexpr int16_t MaxItems = 45;

struct ItemTableType {
  int16_t Left[MaxItems + 1] = {};
  int16_t Right[MaxItems + 1] = {};
  int16_t Top[MaxItems + 1] = {};
  int16_t Bottom[MaxItems + 1] = {};
  int16_t Target[MaxItems + 1] = {};  // the page or command the item leads to
};

extern ItemTableType ItemTable;
extern int16_t NextItemSlot;  // 1 .. MaxItems

// Empties the table and sets NextItemSlot to 1.
void ClearItemTable();
