// Section loading on a whole book: the content file (catalogue and, when
// packed, the blocks) and, for a loose book, the section files that follow
// it in the input. Every section's pages are loaded and their strings read.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<FuzzBytes> parts = FuzzSplit(data, size);
  FuzzResetContent();
  ResetProgramState();
  State.ProgramDirectory = "";
  State.ContentFileName = "13.cpz";
  SetContentMemoryFile("13.cpz", parts[0]);
  if (ReadCatalogue() != 0) {
    CloseContentFile();
    return 0;
  }
  // Loose books: part s + 1 is the file of section s.
  for (int16_t s = 0; s <= SectionCount && static_cast<size_t>(s) + 1 < parts.size(); ++s) {
    std::string name;
    int16_t block;
    bool compressed;
    SectionFile(s, name, block, compressed);
    if (block == 0) SetContentMemoryFile(name, parts[static_cast<size_t>(s) + 1]);
  }
  LoadGlobalMessages();
  ClearContentError();
  for (int16_t n = 1; n <= GlobalMessageCount && n < 200; n += 7) (void)GetMessage(n);
  for (int16_t s = 1; s <= SectionCount; ++s) {
    int first = FirstPages[s];
    for (int k = 0; k < 52; k += (k < 3 ? 1 : 16)) {
      uint16_t start = 0, end = 0;
      PageNumber page = static_cast<PageNumber>(first + k);
      if (LoadPage(page, start, end) != 0) break;
      if (start > end || end > SectionBufferSize) __builtin_trap();
      uint8_t key = LoadedSectionKey();
      uint32_t sum = 0;
      for (uint32_t i = start; i < end; ++i) sum += SectionByte(i, key);
      (void)sum;
    }
    for (int16_t n = 1; n <= SectionStringCount + 1; ++n)
      (void)GetMessage(static_cast<int16_t>(GlobalMessageCount + n));
    ClearContentError();
  }
  for (PageNumber p : {PageNumber(-2), PageNumber(-1), PageNumber(0), PageNumber(1000), PageNumber(-500)}) {
    uint16_t start = 0, end = 0;
    LoadPage(p, start, end);
  }
  CloseContentFile();
  return 0;
}
