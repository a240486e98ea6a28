// The notes files (index and page notes) and the notes editor.
#pragma once
#include <cstdint>
#include <string>

// Notes files.
void ReadNotesIndex(const std::string& name, int16_t& err);
void WriteNotesIndex(const std::string& name, int16_t& err);
bool TestPageBit(const uint8_t* bits, uint16_t n);

// Notes editor.
void NoteEditor(int16_t x, int16_t y);
void DrawNoteMarker(int16_t x, int16_t y);
