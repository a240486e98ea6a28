// Private seams between the platform's own source files: the clock, the
// two backends, the audio pull and the text-screen picture. Nothing above
// src/platform includes this header.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Clock (clock.cpp).
bool ClockIsVirtual();
void ClockSetVirtual(bool on);   // headless: time moves only when told
void ClockAdvance(uint64_t ms);  // virtual clock: moves time, runs the audio pull
void ClockReset();               // back to the start of the run (tests)

// The program blocks until input comes (ReadKey with an empty buffer).
// Headless: the script may let time pass freely; window: waits for events.
void HostWaitInput();

// Headless audio (audio.cpp): produce the samples for the virtual time up
// to `nowMs`, and close the WAV output.
void AudioPullTo(uint64_t nowMs);
// SDL's audio is started, or can be without the sound libraries printing
// complaints (a sound server or card exists).
bool SdlAudioReady();
void AudioShutdown();

// Speaker output through its own device (speaker.cpp).
void SpeakerShutdown();
// The browser plays the speaker's tone (0: silence) (web/audio_web.cpp).
void WebSpeakerTone(int hertz);

// Headless mouse bookkeeping (host_headless.cpp): a poll has read the state.
void HeadlessMouseRead();

// The screen as shown, as 0x00RRGGBB pixels (host_present.cpp).
struct ShownScreen {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;
};
// The text screen at 8x16 cells (8x8 glyph rows doubled), or the graphics
// framebuffer through the shown colours. `cursorOn` draws the text cursor.
void RenderShownScreen(ShownScreen& out, bool cursorOn);
void RenderTextScreen(ShownScreen& out, bool cursorOn);
void RenderGraphScreen(ShownScreen& out);
bool WritePngRgb(const std::string& path, const ShownScreen& screen);
// A notice of the window (code page 437) as 0xAARRGGBB pixels: white
// 8x16 glyphs on a dark, slightly transparent band, lines broken at blanks
// or slashes to fit 76 columns.
void RenderNotice(const std::string& cp437, ShownScreen& out);

// What a backend last showed, so that it shows the screen again only when it
// changed: the pixels or palette in graphics mode, the text or its blink in
// text mode, or the mode itself (host_present.cpp).
struct ShownMarks {
  bool Need = true;  // set by the backend: show at the next chance
  uint32_t GraphChanges = 0;
  uint32_t ConsoleChanges = 0;
  bool GraphActive = false;
  bool BlinkOn = false;
};
bool ScreenChangedSince(const ShownMarks& marks, bool graph, bool blinkOn);
void MarkShown(ShownMarks& marks, bool graph, bool blinkOn);

// Console (console.cpp): the start-up screen shows the prompt that started
// the program, the cursor on the line below.
void ConsoleInitForStart(const std::string& promptLine);
void ConsoleResetForTests();
void ConsoleSetEcho(bool on);

// Keyboard (keyboard.cpp).
void KeyboardReset();
// Mouse (mouse.cpp).
void MouseResetForTests();
int MouseHostButtons();

// Headless script (host_headless.cpp).
int HeadlessLoadScript(const std::string& text, bool keysForm, std::string& error);
void HeadlessPump(bool idle);
void HeadlessReset();

// Window backend (host_window.cpp; in the browser web/host_web.cpp).
// `waitingForInput`: the program polls for a key or the mouse.
int WindowStart(std::string& error);
void WindowStop();
void WindowPump(bool block, bool waitingForInput);
// The browser: a pause that gives the page its turn (web/host_web.cpp).
void WebSleep(unsigned ms);
void WindowSetTitle(const std::string& utf8);
// A modal message box over the window; false when none could be shown.
bool WindowShowFault(const std::string& utf8);
// The program placed the mouse: the host's pointer follows when it is over
// the window (window backend only).
void HostWarpMouse(int x, int y);
void WindowWarpMouse(int x, int y);

// Directories (host.cpp): the host's current directory when Lector
// started, and the program directory (--book=DIR or the executable's).
const std::string& HostStartDirectory();
const std::string& HostProgramDirectory();
// --book=FILE: the host path of that content file (it answers for 13.cpz in
// the program directory); empty when a directory was given.
const std::string& HostBookFile();
// The printer sink: --printer=PATH, else impresora.prn in the start directory.
std::string HostPrinterPath();

// DOS names (dosfiles.cpp): the drive letter whose mapping holds a host
// path (0 when none) and that path's DOS form, e.g. C:\LIBROS or
// Z:\home\ana (drive Z: stands for the host's root unless --drive maps it).
std::string DosFormOfHostPath(const std::string& hostPath);
// Temporary files (dosfiles.cpp): a new file beside the host path
// `targetHost`, named NAME.tmp-PID-XXXXXX and created exclusively (never
// through a link, never an existing file); its descriptor, or -1 (errno
// set). After the temporary file has been renamed over the target, the
// temporaries of that target left by this process or by processes that no
// longer run are removed.
int CreateTemporaryBeside(const std::string& targetHost, std::string& tempHost);
void RemoveLeftoverTemporaries(const std::string& targetHost);
// Whether the host path (followed through links; for a file not there,
// its directory) lies in the host directory `hostDir`.
bool HostPathInside(const std::string& hostPath, const std::string& hostDir);
// The DOS error number of a host errno value.
int DosErrorOfHostError(int err, bool writing);
const std::string& HostTitle();

// Key names and codes shared by the script and the window (keymap.cpp).
// A name such as PgDn, F5, Shift+F2, Ctrl+Y, Esc, Enter, Space; false when
// the name is not known.
bool KeyByName(const std::string& name, uint8_t& character, uint8_t& scanCode);
// The scan code of a typed character on a US keyboard (0 when none).
uint8_t ScanOfCharacter(uint8_t cp437);
