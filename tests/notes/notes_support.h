// Shared set-up of the notes tests: a headless host (keys typed by a
// script), a screen, the notes Messages, a notes directory in a temporary
// host directory named through its DOS form, and helpers to read and write
// the files there.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "content/catalogue.h"
#include "core/program_state.h"
#include "notes/notes.h"
#include "ui/ui_support.h"

namespace notestest {

// The DOS form of a host directory (drive Z: is the host's root), ending in '\'.
inline std::string DosDir(const std::filesystem::path& p) {
  std::string s = "Z:";
  for (char c : p.string()) s += c == '/' ? '\\' : c;
  if (s.back() != '\\') s += '\\';
  return s;
}

inline std::string ReadHost(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteHost(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

inline ino_t Inode(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A note file of 16 lines (the lines given, then empty ones), as written.
inline std::string NoteText(std::initializer_list<std::string> lines) {
  std::string out;
  int n = 0;
  for (const std::string& l : lines) {
    out += (l.empty() ? std::string(" ") : l) + "\r\n";
    ++n;
  }
  for (; n < 16; ++n) out += " \r\n";
  out += '\x1A';
  return out;
}

class NotesTest : public ::testing::Test {
 protected:
  std::filesystem::path Dir;
  std::string SavedXdg;
  bool HadXdg = false;

  // keys: the script typed when the program waits; adapter and mode: the screen.
  void Open(const std::string& keys = "", const std::string& adapter = "vga", int mode = VGAHi) {
    uitest::FreshRun(keys);
    uitest::StartScreen(adapter, mode);
    uitest::SetMessages({{5, "Error"},
                         {8, " al escribir"},
                         {15, " las notas"},
                         {122, "F5 guarda la nota; May\xA3"
                               "s+F5 la borra; Esc sale sin guardar"},
                         {123, "Nota de la p\xA0gina"},
                         {124, "disco protegido contra escritura"},
                         {125, "unidad desconocida"},
                         {126, "unidad no preparada"},
                         {127, "error en los datos del disco"},
                         {128, "No queda sitio en el disco para la nota."}});
    State.MousePresent = false;
    State.InkColour = 0;
    BookCode = "13";
    State.ProgramDirectory = DosDir(Dir);
    State.NotesDirectory = State.ProgramDirectory;
    State.CurrentPage = 12;
    State.QuitFlag = false;
  }
  void SetUp() override {
    if (const char* x = std::getenv("XDG_DATA_HOME")) {
      HadXdg = true;
      SavedXdg = x;
    }
    char pattern[] = "/tmp/lector-notes-XXXXXX";
    Dir = ::mkdtemp(pattern);
    setenv("XDG_DATA_HOME", (Dir / "datos").c_str(), 1);
  }
  void TearDown() override {
    CloseGraph();
    HostStop();
    if (HadXdg) setenv("XDG_DATA_HOME", SavedXdg.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
  std::filesystem::path Host(const std::string& name) const { return Dir / name; }
  void Editor() {
    NoteEditor(static_cast<int16_t>(State.HalfX + 220), static_cast<int16_t>(State.MaxY > 200 ? 24 : 0));
  }
};

}  // namespace notestest
