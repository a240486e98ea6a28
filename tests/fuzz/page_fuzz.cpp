// The page interpreter with the line drawer and the inline symbols: a
// fuzzed page drawn into the headless framebuffer, on a colour or a
// two-colour screen, with the sample book behind it (its Messages and
// pictures). Input: screen, key, page number, then the page record (line
// width, columns, title Message, colour scheme, background, text style), then
// the page bytes; after a separator, the section strings; after another, one
// line for the line drawer alone with its style, width and effect. Bit 5 of
// the screen byte shows the page as the main loop does (record, clearing,
// header and button bar, then the text through LoadPage); otherwise the
// interpreter alone draws it.
#include "fuzz_support.h"
#include "app/page_display.h"
#include "render/interpreter.h"
#include "draw/line.h"
#include "draw/items.h"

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
  PageRecord record;
  record.LineWidth = lineWidth;
  record.ColumnCount = columns;
  record.TitleMessage = in.Word() % 400;
  record.ColourScheme = in.Byte() % 8;
  record.BackgroundColour = in.Byte();
  record.BaseTextStyle = in.Word();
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
  // The rosette panel (code 145 "e") is drawn after a key and waits for it
  // as long as it takes: the first one gets a key, later ones are made
  // letters that draw nothing (no reader will press keys for the fuzzer).
  bool rosette = false;
  for (uint32_t i = 0; i + 1 < pageEnd; ++i)
    if (text[i] == 145 && text[i + 1] == 'e') {
      if (rosette) text[i + 1] = '?';
      rosette = true;
    }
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
  if (rosette) PushKey('x', 45);
  if (screen & 32) {
    // The page as the main loop shows it: its record from the input, and
    // the page index pointing at the bytes above.
    int16_t r = PageRecordOf(page);
    if (r < 0 || r >= MaxPageRecords) r = 0;
    const PageRecord saved = PageRecordTable[r];
    PageRecordTable[r] = record;
    PageRecordTable[r].FirstPage = saved.FirstPage;
    int i = IndexInSection(page);
    if (i < 1 || i > 49) i = 1;
    for (int k = 0; k <= 50; ++k) PageStarts[k] = k <= i ? 0 : static_cast<uint16_t>(pageEnd);
    PageStartCount = static_cast<int16_t>(i + 1);
    State.CurrentPage = page;
    ShowPage(page);
    PageRecordTable[r] = saved;
  } else {
    DrawPageBytes(page, SectionBuffer, SectionBufferSize, 0, static_cast<uint16_t>(pageEnd), key, lineWidth,
                  columns);
  }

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
