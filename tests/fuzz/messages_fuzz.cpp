// The global Messages (includes, index markers) and the section strings of
// a loaded section: part 0 is a decoded global block, part 1 a section file
// (its strings follow the byte 201), part 2 holds the numbers asked for.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<FuzzBytes> parts = FuzzSplit(data, size, 3);
  FuzzResetContent();
  ResetProgramState();
  State.ProgramDirectory = "";
  const FuzzBytes& global = parts[0];
  IndexGlobalMessages(global.data(), static_cast<uint32_t>(global.size()));
  ClearContentError();
  // A loose book of one section, whose file is part 1.
  PackedMode = 0;
  BookCode = "13";
  SectionCount = 1;
  FirstPages[1] = 1;
  LastPage = 40;
  SectionKeys[1] = parts.size() > 2 && !parts[2].empty() ? parts[2][0] : 0;
  if (parts.size() > 1) {
    SetContentMemoryFile("13-1", parts[1]);
    if (LoadSection("13-1", false, 0, 1) == 0) LoadedSection = 1;
  }
  int16_t last = static_cast<int16_t>(GlobalMessageCount + SectionStringCount + 2);
  for (int16_t n = 0; n <= last && n <= MessageTableSize + 1; ++n) (void)GetMessage(n);
  if (parts.size() > 2)
    for (size_t i = 1; i + 1 < parts[2].size(); i += 2)
      (void)GetMessage(static_cast<int16_t>(parts[2][i] | parts[2][i + 1] << 8));
  (void)GetMessage(-1);
  (void)GetMessage(32767);
  return 0;
}
