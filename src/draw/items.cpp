/*
 * Defines the item table and registers its clearing, so ResetAllState empties it too.
 */
#include "draw/items.h"

#include "core/program_state.h"

ItemTableType ItemTable;
int16_t NextItemSlot = 1;

void ClearItemTable() {
  ItemTable = ItemTableType{};
  NextItemSlot = 1;
}

static const StateReset ItemsReset(ClearItemTable);
