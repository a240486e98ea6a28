// The page interpreter with the line drawer and the inline symbols: a
// fuzzed page drawn into the headless framebuffer, on a colour or a
// two-colour screen, with the sample book behind it (its Messages and
// pictures). Input: screen, key, page number, line width, columns, then the
// page bytes; after a separator, the section strings; after another, one
// line for the line drawer alone with its style, width and effect.
#include "fuzz_support.h"
#include "render/interpreter.h"
#include "render/line.h"
#include "ui/items.h"

static FuzzBytes SampleBook;

static void LoadSampleBook() {
  FuzzResetContent();
  State.ProgramDirectory = "";
  State.ContentFileName = "13.cpz";
  if (SampleBook.empty()) SampleBook = FuzzBuildFile("13.cpz");
  SetContentMemoryFile("13.cpz", SampleBook);
  if (ReadCatalogue() == 0) LoadGlobalMessages();
  ClearContentError();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<FuzzBytes> parts = FuzzSplit(data, size, 3);
  FuzzReader in{parts[0].data(), parts[0].size()};
  uint8_t screen = in.Byte();
  uint8_t key = in.Byte();
  int16_t page = static_cast<int16_t>(in.Word() % 1200);
  uint16_t lineWidth = in.Word() % 600;
  uint16_t columns = in.Byte() % 4;
  FuzzScreen(screen & 3);
  State.ZoomMode = (screen & 4) != 0;
  State.ZoomColumn = static_cast<int16_t>((screen & 8) ? 2 : 1);
  State.ZoomLine = static_cast<int16_t>((screen & 16) ? 11 : 1);
  State.ContentFileName = "13.cpz";
  static bool loaded = false;
  if (!loaded) LoadSampleBook();
  loaded = true;
  ClearItemTable();

  // The page, its byte 201 and section strings, its end marker; stored
  // with the key taken off as the book stores it.
  FuzzBytes text(in.Rest(), in.Rest() + in.RestSize());
  uint32_t pageEnd = static_cast<uint32_t>(std::min<size_t>(text.size(), SectionBufferSize - 8));
  std::memset(SectionBuffer, 0, SectionBufferSize);
  for (uint32_t i = 0; i < pageEnd; ++i) SectionBuffer[i] = static_cast<uint8_t>(text[i] - key);
  uint32_t n = pageEnd;
  int16_t own = SectionOfPage(page);
  if (own < 1) own = 1;
  uint8_t savedKey = SectionKeys[own];
  SectionKeys[own] = key;
  LoadedSection = own;
  SectionStringsStart = 0;
  SectionStringCount = 0;
  if (parts.size() > 1) {
    SectionBuffer[n++] = static_cast<uint8_t>(201 - key);
    SectionStringsStart = static_cast<uint16_t>(n);
    for (uint8_t c : parts[1]) {
      if (n >= SectionBufferSize - 2) break;
      SectionBuffer[n++] = static_cast<uint8_t>(c - key);
    }
    SectionBuffer[n++] = static_cast<uint8_t>(11 - key);
    int entry = GlobalMessageCount + 1;
    if (entry <= MessageTableSize) {
      MessageTable[entry] = SectionStringsStart;
      for (uint32_t j = SectionStringsStart; j < n && SectionByte(j, key) != 11; j++) {
        if (SectionByte(j, key) != 10) continue;
        if (++entry > MessageTableSize) break;
        MessageTable[entry] = static_cast<uint16_t>(j + 1);
        SectionStringCount++;
      }
      if (SectionStringCount > 0) SectionStringCount--;
    }
  }
  SectionLength = n;
  DrawPageBytes(page, SectionBuffer, SectionBufferSize, 0, static_cast<uint16_t>(pageEnd), key, lineWidth,
                columns);

  if (parts.size() > 2) {
    FuzzReader line{parts[2].data(), parts[2].size()};
    int16_t style = static_cast<int16_t>(line.Byte() % 12);
    if (style == 11) style = 1000;
    int16_t width = static_cast<int16_t>(line.Word() % 600);
    int16_t effect = static_cast<int16_t>(line.Byte() % 8);
    std::string s(reinterpret_cast<const char*>(line.Rest()), line.RestSize());
    if (s.size() > 255) s.resize(255);
    DrawTextLine(static_cast<int16_t>(line.Byte() % 64), State.HalfY, s, style, width, effect);
  }
  SectionKeys[own] = savedKey;
  // The next input starts from the sample book's own section again.
  LoadedSection = -1;
  ClearContentError();
  return 0;
}
