#include "ui/items.h"

ItemTableType ItemTable;
int16_t NextItemSlot = 1;

void ClearItemTable() {
  ItemTable = ItemTableType{};
  NextItemSlot = 1;
}
