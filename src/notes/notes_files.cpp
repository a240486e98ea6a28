// The notes files: the NotesIndex (128 bytes, one bit per page 0 to 1023,
// page 0 in the top bit of byte 0) and the NotesText of a page (16 lines of
// code page 437 text, trailing blanks dropped, one blank for an empty line,
// CR LF after each, the end byte 26), the NoteBuffer they are read into, and
// how their errors are shown. Every file is written whole through a
// temporary file, so a failed write leaves the older file as it was.
#include "notes/notes.h"

#include <vector>

#include "content/catalogue.h"
#include "content/messages.h"
#include "core/program_state.h"
#include "platform/dosfiles.h"
#include "platform/user_files.h"
#include "ui/widgets.h"

namespace {

constexpr int16_t ErrFileNotFound = 2;
constexpr uint8_t EndOfText = 26;

// The notes directory is the book's own (no /NOTAS= naming another one): its
// files may live in the per-user place instead.
bool NotesFollowTheBook() { return State.NotesDirectory == State.ProgramDirectory; }

// The part of name below the notes directory, when it lies there.
bool InNotesDirectory(const std::string& name, std::string& file) {
  const std::string& dir = State.NotesDirectory;
  if (!NotesFollowTheBook() || name.compare(0, dir.size(), dir) != 0) return false;
  file = name.substr(dir.size());
  return file.find_first_of("\\/") == std::string::npos;
}

std::string NameToRead(const std::string& name) {
  std::string file;
  if (!InNotesDirectory(name, file)) return name;
  return UserFileToRead(State.NotesDirectory, file);
}

std::string NameToWrite(const std::string& name) {
  std::string file;
  if (!InNotesDirectory(name, file)) return name;
  return UserFileDirectory(State.NotesDirectory) + file;
}

// Check: the pending error, taken silently while QuitFlag is set, else
// shown; stored in err.
void CheckNoteError(int e, int16_t& err) {
  State.NoteIoResult = static_cast<int16_t>(e);
  if (State.QuitFlag) {
    err = State.NoteIoResult;
    State.NoteIoResult = 0;
  } else {
    err = ReportNoteError();
  }
}

// Reads a whole file; the DOS error number. A link that leads out of the
// notes directory is not followed.
int ReadWholeFile(const std::string& name, std::vector<uint8_t>& bytes) { return DosReadWhole(name, bytes); }

// The index on disk merged with this reader's changes: the bits this reader
// changed since it last read or wrote the index take its value, every other
// bit the disk's.
void MergeNotesIndex(const std::vector<uint8_t>& disk, uint8_t* out) {
  for (int16_t i = 0; i < NotesIndexSize; ++i) {
    const auto d = static_cast<size_t>(i) < disk.size() ? disk[static_cast<size_t>(i)] : uint8_t{0};
    const auto changed = static_cast<uint8_t>(State.PageNoteBits[i] ^ State.NotesIndexBase[i]);
    out[i] = static_cast<uint8_t>((d & ~changed) | (State.PageNoteBits[i] & changed));
  }
}

// The index to write: what the disk holds now with this reader's changes;
// when there is none to read, the index in memory.
void IndexToWrite(std::vector<uint8_t>& bytes, bool existed, void*) {
  if (!existed) {
    bytes.assign(State.PageNoteBits, State.PageNoteBits + NotesIndexSize);
    return;
  }
  uint8_t merged[NotesIndexSize];
  MergeNotesIndex(bytes, merged);
  bytes.assign(merged, merged + NotesIndexSize);
}

// A missing index is made with every bit clear; one that another reader
// has made meanwhile stays as it is.
void IndexIfMissing(std::vector<uint8_t>& bytes, bool existed, void*) {
  if (!existed) bytes.assign(NotesIndexSize, 0);
}

// Takes a merged index as the one on disk.
void TakeIndex(const std::vector<uint8_t>& merged, const std::vector<uint8_t>& disk) {
  for (int16_t i = 0; i < NotesIndexSize; ++i) {
    const auto at = static_cast<size_t>(i);
    State.PageNoteBits[i] = at < merged.size() ? merged[at] : 0;
    State.NotesIndexBase[i] = at < disk.size() ? disk[at] : 0;
  }
}

// The bytes a NoteBuffer holds: the note's characters 32 to 175, HardBlank,
// the indent fill and the Enter mark. Anything else (a file that is not a
// note) is read as a blank, so that nothing in it acts as a drawing code.
uint8_t NoteCharacter(uint8_t b) {
  if ((b >= 32 && b <= 175) || b == HardBlank || b == IndentFill || b == EnterMark) return b;
  return ' ';
}

uint8_t& Cell(int16_t line, int16_t column) { return State.NoteBuffer[(line - 1) * NoteColumns + (column - 1)]; }

bool ValidLine(int16_t line) { return line >= 1 && line <= NoteLines; }

}  // namespace

// ---------------------------------------------------------------------------
// Names.

std::string NotesIndexName() { return State.NotesDirectory + "n" + BookCode + ".idx"; }

std::string NotesTextName(int16_t page) {
  const int p = page < 0 ? -page : page;
  return State.NotesDirectory + "n" + BookCode + "-" + std::to_string(p) + ".txt";
}

std::string NotesWriteDirectory() {
  return NotesFollowTheBook() ? UserFileDirectory(State.NotesDirectory) : State.NotesDirectory;
}

// ---------------------------------------------------------------------------
// The NoteBuffer.

int16_t NoteLineStart(int16_t line) { return static_cast<int16_t>((line - 1) * NoteColumns + 1); }

std::string GetNoteLine(int16_t line) {
  std::string s(NoteColumns, ' ');
  if (!ValidLine(line)) return s;
  for (int16_t c = 1; c <= NoteColumns; ++c) {
    const uint8_t b = Cell(line, c);
    s[c - 1] = static_cast<char>(b == HardBlank ? ' ' : b);
  }
  return s;
}

void ClearNoteLine(int16_t line) {
  if (!ValidLine(line)) return;
  for (int16_t c = 1; c <= NoteColumns; ++c) Cell(line, c) = ' ';
}

void SetNoteLine(int16_t line, const std::string& text) {
  if (!ValidLine(line)) return;
  ClearNoteLine(line);
  for (size_t i = 0; i < text.size() && i < static_cast<size_t>(NoteColumns); ++i)
    Cell(line, static_cast<int16_t>(i + 1)) = static_cast<uint8_t>(text[i]);
}

int16_t NoteLineLength(int16_t line) {
  if (!ValidLine(line)) return 0;
  for (int16_t c = NoteColumns; c >= 1; --c)
    if (Cell(line, c) != ' ') return c;
  return 0;
}

void ClearNoteBuffer() {
  for (uint8_t& b : State.NoteBuffer) b = ' ';
}

bool TestPageBit(const uint8_t* bits, uint16_t n) {
  if (n > LastNotePage) return false;
  return (bits[n / 8] & (128 >> (n % 8))) != 0;
}

void SetPageBit(uint8_t* bits, uint16_t n, int16_t value) {
  if (n > LastNotePage) return;
  const auto mask = static_cast<uint8_t>(128 >> (n % 8));
  if (value == 1) bits[n / 8] = static_cast<uint8_t>(bits[n / 8] | mask);
  else bits[n / 8] = static_cast<uint8_t>(bits[n / 8] & ~mask);
}

// ---------------------------------------------------------------------------
// Errors.

int16_t ReportNoteError() {
  const int16_t e = State.NoteIoResult;
  State.NoteIoResult = 0;
  if (e == 0) return 0;
  std::string text = (GetMessage(5) + GetMessage(8) + GetMessage(15)).substr(0, 80);
  int16_t detail = 0;
  switch (e) {
    case 150: detail = 124; break;
    case 151: detail = 125; break;
    case 152: detail = 126; break;
    case 154: detail = 127; break;
    default: break;
  }
  if (detail != 0) text = (text + " = " + GetMessage(detail)).substr(0, 80);
  ShowPrompt(text);
  return e;
}

// ---------------------------------------------------------------------------
// The NotesIndex.

void ReadNotesIndex(const std::string& name, int16_t& err) {
  std::vector<uint8_t> bytes;
  const std::string source = NameToRead(name);
  const int e = ReadWholeFile(source, bytes);
  err = static_cast<int16_t>(e);
  if (e == 0) {
    // A shorter file reads as far as it goes, the rest clear; bytes beyond
    // the 128th are not looked at. Bits this reader changed and has not
    // written yet stay as they are.
    uint8_t merged[NotesIndexSize];
    MergeNotesIndex(bytes, merged);
    TakeIndex(std::vector<uint8_t>(merged, merged + NotesIndexSize), bytes);
    return;
  }
  // An index that is there but cannot be read is left alone: only a
  // missing one is made anew.
  if (e != ErrFileNotFound && DosFileExists(source)) return;
  CheckNoteError(DosUpdateWhole(source, NameToWrite(name), IndexIfMissing, nullptr), err);
  if (err == 0) {
    std::vector<uint8_t> now;
    if (ReadWholeFile(NameToRead(name), now) != 0) now.assign(NotesIndexSize, 0);
    TakeIndex(now, now);
  }
}

void RefreshNotesIndex() {
  std::vector<uint8_t> bytes;
  if (ReadWholeFile(NameToRead(NotesIndexName()), bytes) != 0) return;
  uint8_t merged[NotesIndexSize];
  MergeNotesIndex(bytes, merged);
  TakeIndex(std::vector<uint8_t>(merged, merged + NotesIndexSize), bytes);
}

void WriteNotesIndex(const std::string& name, int16_t& err) {
  std::vector<uint8_t> written;
  const int e = DosUpdateWhole(
      NameToRead(name), NameToWrite(name),
      [](std::vector<uint8_t>& bytes, bool existed, void* out) {
        IndexToWrite(bytes, existed, nullptr);
        *static_cast<std::vector<uint8_t>*>(out) = bytes;
      },
      &written);
  CheckNoteError(e, err);
  // Written: that is the index on disk now, other readers' notes included.
  if (e == 0) TakeIndex(written, written);
}

// ---------------------------------------------------------------------------
// The NotesText of a page.

std::string NoteFileBytes() {
  std::string out;
  for (int16_t l = 1; l <= NoteLines; ++l) {
    int16_t n = NoteLineLength(l);
    if (n == 0) n = 1;
    out += GetNoteLine(l).substr(0, static_cast<size_t>(n));
    out += "\r\n";
  }
  out += static_cast<char>(EndOfText);
  return out;
}

void WriteNoteFile(const std::string& name, int16_t& err) {
  const std::string bytes = NoteFileBytes();
  CheckNoteError(DosWriteWhole(NameToWrite(name), bytes.data(), static_cast<uint32_t>(bytes.size())), err);
}

void ReadNoteFile(const std::string& name, int16_t& err) {
  ClearNoteBuffer();
  if (!TestPageBit(State.PageNoteBits, static_cast<uint16_t>(State.CurrentPage))) return;
  std::vector<uint8_t> bytes;
  std::string source = NameToRead(name);
  State.NoteIoResult = static_cast<int16_t>(ReadWholeFile(source, bytes));
  err = ReportNoteError();
  if (err != 0) {
    // A note that is there but cannot be read is not overwritten.
    if (err != ErrFileNotFound && DosFileExists(source)) return;
    WriteNoteFile(name, err);
    bytes.clear();
    source = NameToRead(name);
    State.NoteIoResult = static_cast<int16_t>(ReadWholeFile(source, bytes));
    err = ReportNoteError();
    if (err != 0) return;
  }
  // A line feed starts the line the line ends have counted to; a carriage
  // return before a line feed ends a line. A carriage return not followed by
  // a line feed is the Enter mark of its line and is kept there, so that a
  // note comes back as it was written. A line longer than 64 characters runs
  // on into the next line.
  int p = 1;
  int16_t l = 1;
  for (size_t k = 0; k < bytes.size(); ++k) {
    const uint8_t b = bytes[k];
    if (b == EndOfText) return;
    if (b == 10) {
      p = NoteLineStart(l);
    } else if (b == 13 && k + 1 < bytes.size() && bytes[k + 1] == 10) {
      ++l;
    } else {
      if (p <= NoteBufferSize) State.NoteBuffer[p - 1] = NoteCharacter(b);
      ++p;
    }
    if (l > NoteLines) return;
  }
}

void EraseNoteFile(const std::string& name, int16_t& err) {
  const std::string source = NameToRead(name);
  // A note that lies where the reader does not write (a note shipped in a
  // book's read-only directory) stays there: the index written to the
  // per-user place, with the page's bit clear, hides it.
  if (source != NameToWrite(name)) {
    CheckNoteError(0, err);
    return;
  }
  const int e = DosFileExists(source) ? DosErase(source) : 0;
  CheckNoteError(e, err);
}

// ---------------------------------------------------------------------------

std::string FigureWithPoints(int32_t value) {
  std::string digits = std::to_string(value);
  if (digits.size() <= 3) return digits;
  const bool negative = digits[0] == '-';
  if (negative) digits.erase(0, 1);
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}
