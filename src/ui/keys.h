// Keyboard reading: the five ways the reader reads keys. Keys are DOS codes:
// a key with a character gives its code page 437 byte; a key without one
// (function and cursor keys) gives 0 followed by its scan code.
#pragma once
#include <cstdint>

// Characters of keys the reader acts on.
constexpr uint8_t CharBackspace = 8, CharEnter = 13, CharEsc = 27;
// Second codes the reader acts on.
constexpr uint8_t ScanShiftTab = 15, ScanF1 = 59, ScanF2 = 60, ScanF5 = 63, ScanHome = 71, ScanUp = 72,
                  ScanPgUp = 73, ScanLeft = 75, ScanRight = 77, ScanEnd = 79, ScanDown = 80, ScanPgDn = 81,
                  ScanShiftF2 = 85;

// True when a key is waiting. Takes nothing. This is a poll for input: in a
// scripted run it is where the next key is typed.
bool KeyWaiting();
// True when a key is already in the buffer (the window's keys are taken in
// first); a scripted run is not asked for one. Takes nothing.
bool KeyAlreadyTyped();
// Waits for and takes the next code: a character, or 0 and then, on the next
// call, the second code.
uint8_t ReadKeyCode();
// Empties the buffer, then waits for and takes the first code of the next key.
uint8_t ReadKeyFlushed();
// Empties the buffer, then waits for the next key and takes all of it; its
// character, or 0 for a key without one.
uint8_t WaitKey();
// Takes every waiting code.
void DiscardKeys();
// The character (0 for a key without one) and the scan code of the waiting
// key, which stays waiting. Only meaningful after KeyWaiting returned true.
uint8_t PeekKeyCharacter();
uint8_t PeekKeyScanCode();
