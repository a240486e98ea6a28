// Drawing pages: a full two-column text page through the interpreter, with
// transitions and reveal effects off.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/page_display.h"
#include "core/program_state.h"
#include "content/catalogue.h"
#include "content/messages.h"
#include "content/sections.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "render/interpreter.h"
#include "draw/palettes.h"
#include "draw/text.h"
#include "app/startup.h"
#include "render_page/page_fixture.h"

namespace {

void SetUpVga() { SetUpScreen("vga"); }

// Forty lines of running Spanish text in two columns of 36 characters
// (the 21st line opens the second column), paragraphs of five lines.
std::vector<uint8_t> TwoColumnPage() {
  const char* words[] = {"el",
                         "libro",
                         "de",
                         "la",
                         "lectura",
                         "\xa1"
                         "hola!",
                         "ni\xa4"
                         "o",
                         "canci\xa2n",
                         "p\xa0gina",
                         "r\xa1o",
                         "sue\xa4o",
                         "y",
                         "una",
                         "historia"};
  std::string text;
  unsigned k = 0;
  for (int line = 1; line <= 40; ++line) {
    // A paragraph starts with two blanks, which ends the line before it.
    std::string l = line % 5 == 1 ? "  " : "";
    while (true) {
      std::string w = words[k % 14];
      if (l.size() + w.size() + 1 > 35) break;
      if (!l.empty() && l != "  ") l += ' ';
      l += w;
      ++k;
    }
    text += l + "\r\n";
  }
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(10);
  return bytes;
}

void BM_TwoColumnTextPage(benchmark::State& st) {
  SetUpVga();
  std::vector<uint8_t> page = TwoColumnPage();
  for (auto _ : st) {
    DrawPageBytes(5, page.data(), static_cast<uint32_t>(page.size()), 0, static_cast<uint16_t>(page.size()), 0, 36,
                  2);
    benchmark::DoNotOptimize(GraphFramebuffer());
  }
}
BENCHMARK(BM_TwoColumnTextPage)->Unit(benchmark::kMillisecond);

void BM_ClearPageArea(benchmark::State& st) {
  SetUpVga();
  State.CurrentPage = 5;
  for (auto _ : st) ClearPageArea(7);
}
BENCHMARK(BM_ClearPageArea)->Unit(benchmark::kMillisecond);

// The sample book built next to the benchmarks: its catalogue and Messages.
bool OpenSampleBook() {
  if (chdir(LECTOR_BINARY_DIR) != 0 || !SampleBookReady()) return false;
  State.GraphicsReady = true;
  State.MousePresent = false;
  return ReadCatalogue() == 0 && LoadGlobalMessages() == 0;
}

// A two-column page of the sample book (the first page of the first
// two-column record), its section already loaded.
void BM_SampleBookTwoColumnPage(benchmark::State& st) {
  SetUpVga();
  if (!OpenSampleBook()) {
    st.SkipWithError("the sample book is not built");
    return;
  }
  int record = -1;
  for (int i = 3; i < 47 && record < 0; ++i)
    if (PageRecordTable[i].ColumnCount == 2 && PageRecordTable[i].FirstPage <= LastPage) record = i;
  if (record < 0) {
    st.SkipWithError("no two-column page");
    return;
  }
  const PageRecord& rec = PageRecordTable[record];
  const int16_t page = static_cast<int16_t>(rec.FirstPage);
  State.CurrentPage = page;
  for (auto _ : st) {
    DrawPageText(page, rec.LineWidth, rec.ColourScheme, rec.ColumnCount);
    benchmark::DoNotOptimize(GraphFramebuffer());
  }
}
BENCHMARK(BM_SampleBookTwoColumnPage)->Unit(benchmark::kMillisecond);

// A page that holds the rosette panel (code 145 "e"), which waits for a key.
bool WaitsForKey(int16_t page) {
  uint16_t start = 0, end = 0;
  if (page < 1 || LoadPage(page, start, end) != 0) return false;
  const uint8_t key = PackedMode == 1 ? SectionKeys[LoadedSection] : 0;
  for (uint16_t i = start; i + 1 < end; ++i)
    if (SectionByte(i, key) == 145 && SectionByte(i + 1u, key) == 'e') return true;
  return false;
}

// Every page of the sample book shown as the main loop shows it (the
// rosette panel gets its key).
void BM_SampleBookEveryPage(benchmark::State& st) {
  SetUpVga();
  if (!OpenSampleBook()) {
    st.SkipWithError("the sample book is not built");
    return;
  }
  for (auto _ : st) {
    for (int p = -1; p <= static_cast<int>(LastPage); ++p) {
      State.CurrentPage = static_cast<int16_t>(p);
      if (WaitsForKey(State.CurrentPage)) PushKey('x', 45);
      ShowPage(State.CurrentPage);
      FlushKeys();
    }
  }
}
BENCHMARK(BM_SampleBookEveryPage)->Unit(benchmark::kMillisecond);

}  // namespace
