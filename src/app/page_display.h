// Page display: choosing a page's record, clearing, header, music, text.
#pragma once
#include <cstdint>

void ShowPage(int16_t page);
void DisplayPage(int16_t record);
void ShowHelpPage();
void ClearPage(int16_t colour);
