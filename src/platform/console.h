// The text console: an emulated 80x25 screen of character and attribute
// pairs, the text modes, the cursor, and standard output. Every line written
// also goes to the process's standard output as UTF-8.
#pragma once
#include <cstdint>
#include <string>

enum TextModes : int { BW40 = 0, CO40 = 1, BW80 = 2, CO80 = 3, Mono = 7 };

int GetTextMode();
void SetTextMode(int mode);
int ConsoleColumns();  // 40 or 80
int WhereX();          // 1-based
int WhereY();          // 1-based
void GotoXY(int x, int y);
void ClrEol();
void ClrScr();
uint8_t GetTextAttr();
void SetTextAttr(uint8_t attr);
void TextColor(int color);
void TextBackground(int color);
void ConsoleWrite(const std::string& cp437);  // character 7 sounds the bell
void ConsoleWriteLn(const std::string& cp437);
void ReadTextScreen(uint8_t out[4000]);
void WriteTextScreen(const uint8_t in[4000]);
void SetBreakCheck(bool on);
// Ends the line last written to standard output, when it is not ended yet
// (the text screen itself is not changed).
void ConsoleEndEchoLine();
// A line for the person at the terminal that is not part of the text screen:
// written to the process's standard error as UTF-8.
void ConsoleErrorLine(const std::string& cp437);

// For the host backends.
const uint8_t* ConsoleScreen();  // 4000 bytes
int ConsoleCursorX();            // 0-based
int ConsoleCursorY();
uint32_t ConsoleChangeCount();

// Code page 437 and Unicode.
std::string Cp437ToUtf8(const std::string& cp437);
std::string Utf8ToCp437(const std::string& utf8);  // unmapped characters become '?'
uint32_t Cp437ToUnicode(uint8_t c);
int UnicodeToCp437(uint32_t cp);  // -1 when there is none
// Appends the UTF-8 form of the code point cp (below 0x110000) to out.
void AppendUtf8(std::string& out, uint32_t cp);
