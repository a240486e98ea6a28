// The ButtonBar along the bottom of the screen and the two hit tests.
#pragma once
#include <cstdint>

constexpr int16_t NoButton = -1;
// The first caption Message of each set.
constexpr int16_t FirstSetMessage = 91, SecondSetMessage = 104;

// set 1: "+" and Messages 91..103; set 2: "-" and Messages 104..111.
void DrawButtonBar(int16_t set);
// The button under (MouseX, MouseY): 0.. or NoButton.
int16_t ButtonAt();
// The list item under (MouseX, MouseY). mode 0: lists in rows; 1: the
// two-column explanation list. Returns whether an item is hit; item is set
// to the item looked at either way.
bool ItemAt(int16_t mode, int16_t& item);
