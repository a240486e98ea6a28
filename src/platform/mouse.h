// A mouse driver with the five functions of the INT 33h interface the reader
// uses. Positions are in screen pixels of the graphics mode in use.
#pragma once

// Function 0: reset. Returns true when a mouse is present; buttons = count.
bool MouseReset(int& buttons);
// Function 3: position and buttons (bit 0 left, bit 1 right, bit 2 middle).
void MouseGetState(int& x, int& y, int& buttons);
// The same position and buttons, read without counting as a poll for input
// (a headless script types nothing and a click stays pending): for drawing
// the pointer where the mouse is.
void MousePeekState(int& x, int& y, int& buttons);
// Function 4: set the position.
void MouseSetPosition(int x, int y);
// Functions 7 and 8: horizontal and vertical range.
void MouseSetXRange(int minX, int maxX);
void MouseSetYRange(int minY, int maxY);

// For the host backends and tests.
void MouseFeed(int x, int y, int buttons);  // in framebuffer pixels
void MouseSetAvailable(bool present);
