// The book-source parser of `cpz build`: a manifest (book.txt), a global
// Messages file and a section file, in that order in the input, written to
// a directory of their own and read as the book tool reads them.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "../../tools/cpz/book_source.h"

static std::string Dir() {
  static std::string dir;
  if (dir.empty()) {
    char templ[] = "/tmp/lector-fuzz-cpz-XXXXXX";
    char* made = mkdtemp(templ);
    dir = made ? made : "/tmp";
  }
  return dir;
}

static void Write(const std::string& path, const FuzzBytes& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<FuzzBytes> parts = FuzzSplit(data, size, 3);
  parts.resize(3);
  const std::string dir = Dir();
  Write(dir + "/book.txt", parts[0]);
  Write(dir + "/messages.txt", parts[1]);
  Write(dir + "/s1.txt", parts[2]);
  BookManifest book;
  (void)ReadManifest(dir, book);
  std::string block;
  std::vector<std::string> texts;
  std::vector<int> lines;
  (void)ReadMessages(dir + "/messages.txt", block, texts, &lines);
  SectionSource section;
  (void)ReadSection(dir + "/s1.txt", section);
  return 0;
}
