// Drawing a book's pages headless, as the reader shows them, for the
// exports of the book tool (cpz render, the composed pages of cpz epub).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Opens BOOK (a directory or the content file) and starts a headless
// screen of the adapter (vga, ega, cga, herc, 8514): the reader's start-up
// without intro, sound or mouse. "" or the fault.
std::string StartPageDrawing(const std::string& book, const std::string& adapter);
// The pages the book holds, in reading order: the opening page -1, the
// contents 0, 1 to the last page (1000 among them, or after them when the
// book ends before it), and the help page -2.
std::vector<int16_t> BookPages();
// Draws one page as the reader shows it. "" or the fault.
std::string DrawBookPage(int16_t page);
// Writes the screen as a PNG: to a temporary file beside `path`, renamed
// when whole. False when it cannot be written.
bool WriteScreenPng(const std::string& path);
// Writes the page's drawing area, without the header row and the button
// bar, as a PNG the same way; with `trim` only the part that holds what is
// drawn (the page's ground around it left out, a margin kept). Gives the
// picture's size.
bool WriteDrawnAreaPng(const std::string& path, bool trim, int& width, int& height);
// Ends the headless screen.
void StopPageDrawing();
