// The notes: the notes files (the NotesIndex of the book and one NotesText
// per annotated page), the NoteBuffer operations, and the notes editor with
// the note marker. Files are named by DOS names; when the notes directory is
// the book's own and it cannot be written, the files live in the reader's
// per-user place (platform/user_files.h), and reading looks there first.
#pragma once
#include <cstdint>
#include <string>

// Characters of the NoteBuffer besides the note's own text.
constexpr uint8_t HardBlank = 219;   // a blank typed at the end of a line
constexpr uint8_t IndentFill = 255;  // the fill of a Tab indent at column 1
constexpr uint8_t EnterMark = 13;    // put at column 1 by Enter

// File names: NotesDirectory + "n" + BookCode + ".idx" and
// NotesDirectory + "n" + BookCode + "-" + page + ".txt".
std::string NotesIndexName();
std::string NotesTextName(int16_t page);
// The directory where the notes are written (NotesDirectory, or the
// per-user place that stands in for it).
std::string NotesWriteDirectory();

// Buffer operations; lines 1 to 16, columns 1 to 64.
int16_t NoteLineStart(int16_t line);    // (line - 1) * 64 + 1
std::string GetNoteLine(int16_t line);  // 64 characters, HardBlank shown as a blank
void ClearNoteLine(int16_t line);
void SetNoteLine(int16_t line, const std::string& text);
int16_t NoteLineLength(int16_t line);  // column of the last non-blank, 0 for none
void ClearNoteBuffer();
// Bits of pages 0 to 1023; other page numbers have no bit (false, ignored).
bool TestPageBit(const uint8_t* bits, uint16_t n);
void SetPageBit(uint8_t* bits, uint16_t n, int16_t value);

// File operations: each sets err to the DOS error number, 0 for success.
// Errors are shown through ReportNoteError unless QuitFlag is set.
void ReadNotesIndex(const std::string& name, int16_t& err);
// Both merge with the index on disk: the bits this reader changed since it
// last read or wrote the index keep its value, the others take the disk's
// (another reader's notes); the write reads and writes under a lock.
void WriteNotesIndex(const std::string& name, int16_t& err);
// Reads the NotesIndex again, silently, before a page's bit is trusted:
// another reader may have written a note since.
void RefreshNotesIndex();
void ReadNoteFile(const std::string& name, int16_t& err);
void WriteNoteFile(const std::string& name, int16_t& err);
// Removes a NotesText file; a missing one is no error.
void EraseNoteFile(const std::string& name, int16_t& err);
// Takes the pending file error; when it is not 0, shows it in a prompt.
int16_t ReportNoteError();
// The NotesText bytes of the NoteBuffer, as WriteNoteFile writes them.
std::string NoteFileBytes();
// The free-space figure with a point between groups of three digits.
std::string FigureWithPoints(int32_t value);

// Notes editor.
void NoteEditor(int16_t x, int16_t y);
void DrawNoteMarker(int16_t x, int16_t y);
