// The host: options taken out of the command line before the program sees
// it, the backend (SDL window or headless), event pumping and presenting.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct HostOptions {
  bool Headless = false;
  std::string Script;           // --script=FILE
  std::string Keys;             // --keys="..."
  std::string Adapter = "vga";  // --adapter=vga|ega|cga|herc|8514
  bool SeedGiven = false;
  uint32_t Seed = 0;                                 // --seed=N
  int DosMajor = 5, DosMinor = 0;                    // --dos-version=N[.M]
  std::vector<std::pair<char, std::string>> Drives;  // --drive=C:DIR
  std::string Printer;                               // --printer=PATH
  std::string Book;                                  // --book=DIR or FILE: the directory holding the book
  std::string BookFile;                              // --book=FILE: that content file (host path), else empty
  std::string AudioOut;                              // --audio-out=FILE.wav (headless: what the player outputs)
  std::string Replay = "book";  // --replay=book|tracker|tracker-linear: the module player's replay
  bool Fullscreen = false;      // --fullscreen
  bool IntegerScale = false;    // --integer-scale
  int Scale = 0;                // --scale=N: initial window size multiplier (0 = fit)
  bool Help = false;
  bool Version = false;  // --version
};

// Takes the host options out of argv, starts the backend. Returns 0, or an
// exit code after printing a message (bad option, --help).
int HostStart(int argc, char** argv);
const HostOptions& Host();
void HostStop();
std::string HostHelpText();
// "lector 1.0.0": the program's name and the version set in the build.
std::string HostVersionText();

// Processes window events (or runs the headless script); presents the screen
// when it changed. `waitingForInput` tells the headless script that the
// program is waiting for a key or polling the mouse.
void HostPump(bool waitingForInput);
// The window was closed or the script is used up: the program should end in
// an orderly way. While set, empty key reads give Esc.
bool HostQuitRequested();
void HostRequestQuit();
void HostSetTitle(const std::string& utf8);
// The report of a fault that ends the run (UTF-8 lines): in the window, a
// message box over it, since a reader started from the desktop has no
// terminal; headless, or where no box can be shown, on standard error.
void HostShowFault(const std::string& utf8);
// Headless: writes the screen as shown (through the palette; the text
// screen in text mode) to a PNG file. Works in both backends.
bool HostSnapshot(const std::string& path);

// The text the window copies to the clipboard on Ctrl+C (UTF-8): the program
// installs a function that gives the text of the page shown. Not set: Ctrl+C
// is an ordinary key.
using ClipboardTextSource = std::string (*)();
void HostSetClipboardTextSource(ClipboardTextSource source);
ClipboardTextSource HostClipboardTextSource();
// F12 in the window: the screen as a PNG in the user's pictures directory
// (xdg-user-dir PICTURES, else the home directory). The path written, or ""
// when it could not be written (then `error` says why).
std::string HostSaveScreenshot(std::string& error);
