// `cpz build` on fuzzed book sources (book.txt, messages.txt, s1.txt ...
// s9.txt, in that order in the input), with the sample book's drawn
// pictures at hand. A book that the tool says it built must read back in
// the reader's content store: its catalogue, its Messages and every page.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "../../tools/cpz/commands.h"

namespace fs = std::filesystem;

static std::string Dir() {
  static std::string dir;
  if (dir.empty()) {
    char templ[] = "/tmp/lector-fuzz-build-XXXXXX";
    char* made = mkdtemp(templ);
    dir = made ? made : "/tmp";
  }
  return dir;
}

static void Write(const std::string& path, const FuzzBytes& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<FuzzBytes> parts = FuzzSplit(data, size, 11);
  parts.resize(11);
  const std::string src = Dir() + "/src", out = Dir() + "/out";
  std::error_code ec;
  fs::remove_all(src, ec);
  fs::remove_all(out, ec);
  fs::create_directories(src);
  fs::create_directories(out);
  Write(src + "/book.txt", parts[0]);
  Write(src + "/messages.txt", parts[1]);
  for (int s = 1; s <= 9; ++s) Write(src + "/s" + std::to_string(s) + ".txt", parts[static_cast<size_t>(s) + 1]);
  if (CpzBuildCommand({src, out, "--pictures=" + std::string(LECTOR_BINARY_DIR) + "/gen/book-art"}) != CpzOk)
    return 0;

  // What was built, read as the reader reads it.
  FuzzResetContent();
  ResetProgramState();
  State.ProgramDirectory = "";
  State.ContentFileName = "13.cpz";
  for (const auto& e : fs::directory_iterator(out)) {
    std::ifstream f(e.path(), std::ios::binary);
    FuzzBytes b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    SetContentMemoryFile(e.path().filename().string(), b);
  }
  auto fail = [](const char* what) {
    std::fprintf(stderr, "built book does not read back: %s: %s\n", what, State.ContentErrorText.c_str());
    std::abort();
  };
  if (ReadCatalogue() != 0) fail("catalogue");
  if (LoadGlobalMessages() != 0) fail("Messages");
  for (int16_t s = 1; s <= SectionCount; ++s) {
    uint16_t start = 0, end = 0;
    for (int k = 0; k < 49; ++k) {
      PageNumber p = static_cast<PageNumber>(FirstPages[s] + k);
      if (SectionOfPage(p) != s) break;
      if (LoadPage(p, start, end) != 0) fail("page");
    }
  }
  CloseContentFile();
  return 0;
}
