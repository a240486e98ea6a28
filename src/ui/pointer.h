// The program-drawn mouse pointer (23 shapes) over the mouse driver.
// Without a mouse (MousePresent false) nothing is drawn and the driver is
// never called.
#pragma once
#include <cstdint>

constexpr int16_t PointerShapeCount = 23;
// Rows 0..9 of each shape: outline (colour 0) and fill (colour MaxColor).
extern const uint8_t PointerOutline[PointerShapeCount][10];
extern const uint8_t PointerFill[PointerShapeCount][10];

// Start-up: resets the driver, records whether a mouse is there and
// reserves the pointer background.
void InitMouse();
// Resets the driver and fits it to the screen; the pointer is not drawn.
void SetUpMouse();
// The pointer to the bottom centre of the screen, and SetUpMouse.
void PlacePointer();
// Reads buttons and position and drags the drawn pointer along.
void PollMouse();
// Keeps the pointer wholly on the screen.
void ClampPointer();
void MovePointer(int16_t x, int16_t y, bool fresh);
void DrawPointer(int16_t x, int16_t y);
void HidePointer();
void ShowPointer();
// Polls until no mouse button is down.
void WaitMouseRelease();
// True when a mouse button is down now, read without a poll for input: a
// scripted run is not asked for its next step (the window's events are
// taken in first).
bool MouseButtonHeld();
