// Page display: choosing a page's record, clearing, header, music, text.
#pragma once
#include <cstdint>

void ShowPage(int16_t page);
void DisplayPage(int16_t record);
void ShowHelpPage();
void ClearPage(int16_t colour);
// The record that governs `page` (1 opening, 2 contents, 47, 3 .. 46).
int16_t PageRecordOf(int16_t page);
