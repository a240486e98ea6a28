// ProgramState fields of the notes: the index of the open book, the note
// being edited and the notes editor's state.
#pragma once
#include <cstdint>

constexpr int16_t NoteLines = 16;
constexpr int16_t NoteColumns = 64;
constexpr int16_t NoteBufferSize = NoteLines * NoteColumns;  // 1024
constexpr int16_t NotesIndexSize = 128;                      // one bit per page 0 to 1023
constexpr int16_t LastNotePage = NotesIndexSize * 8 - 1;     // 1023

struct NotesFields {
  // The NotesIndex in memory: the bit of page p is in byte p div 8, mask
  // 128 shr (p mod 8).
  uint8_t PageNoteBits[NotesIndexSize] = {};
  // The NotesIndex as this reader last read or wrote it: the bits in which
  // PageNoteBits differs from it are the ones this reader changed since.
  uint8_t NotesIndexBase[NotesIndexSize] = {};
  // The note of one page while it is edited: 16 lines of 64 columns, column
  // c of line l at [(l - 1) * 64 + c - 1].
  uint8_t NoteBuffer[NoteBufferSize] = {};
  // The file error of the last notes file operation, not yet taken.
  int16_t NoteIoResult = 0;
  // The notes editor (only meaningful while it is open).
  int16_t NoteLine = 1;  // cursor line, 1 to 16
  int16_t NoteCol = 1;   // cursor column, 1 to 65
  bool NoteModified = false;
  int16_t NoteError = 0;  // file error of the last notes file operation
  int16_t NoteLeft0 = 0;  // upper-left corner of the text area
  int16_t NoteTop0 = 0;
  int32_t NoteFree = 0;    // free bytes on the notes drive, -1 when not valid
  int16_t NoteStyle = 11;  // text style of the note
  uint8_t NoteScan = 0;    // second code of the last extended key, 0 for none
};
