// Operations of parts of the reader that are not built yet, named as the
// callers know them: the settings file, the notes files and editor, the text
// search and the print dialog. Each does the least that keeps the reader
// sound (the settings and the notes index are written and read back).
#pragma once
#include <cstdint>
#include <string>

// Colour settings and the configuration file.
int16_t LoadSettings(const std::string& name);
void SaveSettings();
void ColourDialog();

// Notes files.
void ReadNotesIndex(const std::string& name, int16_t& err);
void WriteNotesIndex(const std::string& name, int16_t& err);
bool TestPageBit(const uint8_t* bits, uint16_t n);

// Notes editor.
void NoteEditor(int16_t x, int16_t y);
void DrawNoteMarker(int16_t x, int16_t y);

// Text search and printing.
void TextSearch(bool continueSearch);
void PrintDialog();
