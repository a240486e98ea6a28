// Opening a book for the inspection commands.
#include "book_access.h"
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include "core/program_state.h"
#include "content/catalogue.h"
#include "content/content_error.h"
#include "content/messages.h"
#include "content/sections.h"
#include "platform/console.h"

namespace fs = std::filesystem;

std::string ContentFaultText() {
  return State.ContentErrorEnglish.empty() ? Cp437ToUtf8(State.ContentErrorText) : State.ContentErrorEnglish;
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  std::string made = ec ? path : p.string();
  // "web/" names the directory web: its parent is the one it goes in.
  while (made.size() > 1 && made.back() == '/') made.pop_back();
  return made;
}

static void NoHalt(int) {}

bool ParsePageNumber(const std::string& text, int& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != 0 || v < -32768 || v > 32767) return false;
  value = static_cast<int>(v);
  return true;
}

std::string OpenBook(const std::string& book, bool withMessages) {
  std::error_code ec;
  fs::path p = fs::absolute(book, ec);
  fs::path dir;
  std::string name;
  if (fs::is_directory(p, ec)) {
    dir = p;
    for (const auto& e : fs::directory_iterator(p, ec)) {
      std::string n = e.path().filename().string();
      std::string lower = n;
      for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      if (lower == "13.cpz" && e.is_regular_file()) name = n;
    }
    if (name.empty()) return book + ": no 13.cpz in this directory";
  } else if (fs::is_regular_file(p, ec)) {
    dir = p.parent_path();
    name = p.filename().string();
  } else {
    return book + ": no such book";
  }
  fs::current_path(dir, ec);
  if (ec) return dir.string() + ": " + ec.message();
  ContentMemoryFiles.clear();
  ContentHalt = NoHalt;
  ContentRetryPrompt = nullptr;
  ClearContentError();
  State.ProgramDirectory.clear();
  State.ContentFileName = name;
  if (ReadCatalogue() != 0) return ContentFaultText();
  if (withMessages && LoadGlobalMessages() != 0) return ContentFaultText();
  return std::string();
}
