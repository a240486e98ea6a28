// The catalogue reader on any content file: its last 2000 bytes and what
// precedes them, then the lookups that the reader builds on the tables.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzResetContent();
  ResetProgramState();
  State.ProgramDirectory = "";
  State.ContentFileName = "13.cpz";
  SetContentMemoryFile("13.cpz", FuzzBytes(data, data + size));
  if (ReadCatalogue() == 0) {
    uint32_t sum = 0;
    for (int p = -600; p <= -490; p += 10) sum += SectionOfPage(static_cast<PageNumber>(p));
    uint32_t last = LastPage;
    uint32_t step = last / 64 + 1;
    for (uint32_t p = 0; p <= last + 2 && p < 70000; p += step) {
      PageNumber page = static_cast<PageNumber>(p);
      sum += static_cast<uint32_t>(SectionOfPage(page) + IndexInSection(page) + PageRecordOf(page));
    }
    for (PageNumber p : {PageNumber(-2), PageNumber(-1), PageNumber(0), PageNumber(1000)})
      sum += static_cast<uint32_t>(SectionOfPage(p) + PageRecordOf(p));
    for (int16_t b = 1; b <= SectionCount + 1; ++b) sum += BlockOffset(b);
    for (int16_t s = 0; s <= SectionCount; ++s) {
      std::string name;
      int16_t block;
      bool compressed;
      SectionFile(s, name, block, compressed);
      sum += static_cast<uint32_t>(name.size());
    }
    (void)sum;
  }
  CloseContentFile();
  return 0;
}
