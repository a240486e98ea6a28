// Figures: the sample book's panel-layout page (code 240 with its polygon
// title and rays) and the rosette panel, with transitions and pacing off.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include "app/startup.h"
#include "content/catalogue.h"
#include "content/messages.h"
#include "content/sections.h"
#include "core/program_state.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "render/figures.h"
#include "render/interpreter.h"
#include "draw/text.h"
#include "render_page/page_fixture.h"

namespace {

bool OpenBookOnVga() {
  SetUpScreen("vga");
  State.RevealPacingOff = true;
  if (chdir(LECTOR_BINARY_DIR) != 0 || !SampleBookReady()) return false;
  State.GraphicsReady = true;
  State.MousePresent = false;
  return ReadCatalogue() == 0 && LoadGlobalMessages() == 0;
}

// The first page of the book that begins with code 240, and its record.
int16_t PanelLayoutPage(const PageRecord*& record) {
  for (int i = 3; i < 47; ++i) {
    const PageRecord& rec = PageRecordTable[i];
    const int16_t next = i + 1 < 47 ? static_cast<int16_t>(PageRecordTable[i + 1].FirstPage) : 1001;
    for (int16_t p = static_cast<int16_t>(rec.FirstPage); p < next && p <= 1000; ++p) {
      uint16_t start = 0, end = 0;
      if (LoadPage(p, start, end) != 0 || end <= start + 1) continue;
      const uint8_t key = PackedMode == 1 ? SectionKeys[LoadedSection] : 0;
      if (SectionByte(start, key) == 240) {
        record = &rec;
        return p;
      }
    }
  }
  return -1;
}

void BM_PanelLayoutPage(benchmark::State& st) {
  if (!OpenBookOnVga()) {
    st.SkipWithError("the sample book is not built");
    return;
  }
  const PageRecord* rec = nullptr;
  const int16_t page = PanelLayoutPage(rec);
  if (page < 0) {
    st.SkipWithError("no page of code 240");
    return;
  }
  State.CurrentPage = page;
  for (auto _ : st) {
    DrawPageText(page, rec->LineWidth, rec->ColourScheme, rec->ColumnCount);
    benchmark::DoNotOptimize(GraphFramebuffer());
  }
}
BENCHMARK(BM_PanelLayoutPage)->Unit(benchmark::kMillisecond);

void BM_RosettePanel(benchmark::State& st) {
  if (!OpenBookOnVga()) {
    st.SkipWithError("the sample book is not built");
    return;
  }
  State.ColumnLeft = 110;
  State.ColumnWidth = 420;
  for (auto _ : st) {
    PushKey('x', 45);  // the panel is drawn after a key
    DrawRosettePanel(static_cast<int16_t>(GlobalMessageCount + 95), 126, State.PageTextTop, 420, 1);
    benchmark::DoNotOptimize(GraphFramebuffer());
  }
}
BENCHMARK(BM_RosettePanel)->Unit(benchmark::kMillisecond);

}  // namespace
