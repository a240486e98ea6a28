// The main loop: shows the current page and carries out the reader's
// commands from the keyboard and the mouse.
#pragma once
#include <cstdint>

// Shows pages and dispatches commands until QuitFlag is set and the reader
// confirms leaving at the intro.
void MainLoop();
// Waits for and carries out commands until one asks for the page to be drawn
// again or the inactivity time-out strikes.
void DispatchCommand();
// Carries out one command code c (upper-cased character, or 0 followed by the
// second code read from the keyboard). Returns true when the page must be
// drawn again. `fromKeyboard` distinguishes the Backspace key from the back
// button. `secondSet` is the state of the button bar's second set.
bool CarryOutCommand(uint8_t c, bool fromKeyboard, bool& secondSet);
// Carries out the second code of a key without a character.
bool CarryOutSecondCode(uint8_t code, bool& secondSet);

// The mouse rules while a button is down (MouseX, MouseY, MouseButtons of
// the last poll): a button of the bar gives `pending`; the history button
// and list items act at once. `startPage` is CurrentPage at the cycle start.
void ApplyMouseRules(int& pending, bool& secondSet, int16_t startPage);
// No command pending.
constexpr int NoCommand = -1;
// The command codes only buttons give (a key with one of these characters
// acts the same way); 8, back, is also the Backspace key.
constexpr uint8_t CommandBack = 8, CommandNewSearch = 249, CommandContinueSearch = 250, CommandPrint = 251,
                  CommandFirstPage = 252, CommandLastPage = 253, CommandForward = 254;

void ActivateItem(int16_t item);
void MoveItemNext();
void MoveItemPrevious();
void MoveItemAcross(uint8_t key);
// Moves the highlight (XOR frame) forward to item i.
void MoveItemTo(int16_t item);
// Return true when the page must be drawn again.
bool ZoomBack();
bool ZoomForward();
void PushHistory();
void PopHistory();
void ResetZoomPosition();
// True for the list kinds whose items lead to a page (1 to 7, 9 to 20).
bool IsPageList(int16_t kind);
// True for no list and for kinds above the last list kind: the page keys
// turn pages instead of moving through items.
bool NoItemList(int16_t kind);

// Leaving through the console (the space bar). Returns when the reader comes
// back with a blank; any other key ends the program.
void LeaveThroughConsole();
