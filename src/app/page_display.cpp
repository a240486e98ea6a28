#include "app/page_display.h"

void ShowPage(int16_t) {}
void DisplayPage(int16_t) {}
void ShowHelpPage() {}
void ClearPage(int16_t) {}
int16_t PageRecordOf(int16_t) { return 0; }
