// Start-up, command line and shutdown; the console excursion of the space
// bar; the exit handler and the program's fixed (scrambled) texts.
#pragma once
#include <cstdint>
#include <string>

#include "core/program_state.h"
#include "ui/fixed_texts.h"

// The whole run: host options, start-up, the main loop, shutdown.
int LectorMain(int argc, char** argv);

// Applies the options table (/V, /DELAY=, /NOTAS=, /O, /F, /NOSON) to the
// arguments of the program.
void ParseCommandLine();
// One argument of the command line (compared after upper-casing a-z).
void ApplyOption(const std::string& argument);
// Sets the graphics mode and recomputes MaxX, MaxY, HalfX, HalfY, MaxColor,
// ScaleFactorY. Clears the screen.
void SetUpGraphicsMode(int16_t mode);
// Start-up step 26: PageColour and InkColour by the screen (and the
// settings loaded with /O).
void SettleColours();
// The first integer of the settings file (ProgramDirectory + Message 79),
// or -100 when it cannot be read.
int16_t ReadBookmark();
// Offers to resume at the bookmark; returns the first page to show.
int16_t AskResume();
// Copies the 80x25 text screen to TextScreenCopy and back.
void SaveTextScreen();
void RestoreTextScreen();
// Runs at every end of the program after start-up step 9.
void ExitHandler(int exitCode, int errorNumber, uint32_t errorAddr);
// Leaves graphics for the DOS prompt of the starting directory; returns the
// key pressed there (a blank goes back to the book).
uint8_t ConsolePrompt();
// Writes the farewell (Messages 28, 29, 1, 77) centred for 40 or 80 columns.
void WriteFarewell();
// The text of the page shown for the window's clipboard (Ctrl+C): what the
// print dialog would save for it, without the page's control bytes, UTF-8.
std::string ClipboardPageText();
// The shutdown steps after the main loop (settings, notes index, console,
// farewell). Does not end the process.
void ShutDown();

// The saved text screen (reserved at the first SaveTextScreen).
extern uint8_t TextScreenCopy[4000];
extern bool TextScreenSaved;
