// The notes readers on any bytes: the input is a NotesIndex and, after the
// separator, one page's NotesText, written as the reader's own files; both
// are read with errors silent, the buffer's lines are taken and the note is
// written back. What a note never holds must not come out of it.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fuzz_support.h"
#include "notes/notes.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    fs::path d = fs::temp_directory_path() / ("lector-fuzz-notes-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d.string();
  }();
  std::vector<FuzzBytes> parts = FuzzSplit(data, size, 2);
  ResetProgramState();
  State.QuitFlag = true;  // no screen: file errors are not shown
  BookCode = "13";
  State.NotesDirectory = "Z:" + dir + "/";
  auto write = [](const std::string& path, const FuzzBytes& b) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  };
  write(dir + "/n13.idx", parts[0]);
  if (parts.size() > 1) write(dir + "/n13-5.txt", parts[1]);
  else fs::remove(dir + "/n13-5.txt");

  int16_t err = 0;
  ReadNotesIndex(NotesIndexName(), err);
  for (uint16_t p = 0; p < 1100; p += 37) (void)TestPageBit(State.PageNoteBits, p);
  ClearNoteBuffer();
  ReadNoteFile(NotesTextName(5), err);
  for (int16_t line = 1; line <= 16; ++line) {
    const std::string text = GetNoteLine(line);
    if (text.size() != 64 || NoteLineLength(line) > 64) __builtin_trap();
    for (char c : text) {
      const auto b = static_cast<uint8_t>(c);
      // Control bytes (page codes) never reach the note; the Enter mark
      // and the indent fill may.
      if (b < 32 && b != EnterMark) __builtin_trap();
    }
  }
  const std::string bytes = NoteFileBytes();
  if (!bytes.empty() && static_cast<uint8_t>(bytes.back()) != 26) __builtin_trap();
  WriteNoteFile(NotesTextName(5), err);
  WriteNotesIndex(NotesIndexName(), err);
  return 0;
}
