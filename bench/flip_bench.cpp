// Flipping through every page of the sample book headless, from the opening
// page to the last, with transitions and reveal effects off.
#include <benchmark/benchmark.h>

#include <string>

#include "app/page_display.h"
#include "core/program_state.h"
#include "app/startup.h"
#include "content/catalogue.h"
#include "content/messages.h"
#include "content/sections.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "draw/text.h"
#include "app/nav_screen.h"

namespace {

// The sample book on the screen the command tests use (opened afresh: the
// other benchmarks reset the state).
bool OpenSampleBook() { return OpenSampleBookScreen(); }

void BM_FlipThroughSampleBook(benchmark::State& st) {
  if (!OpenSampleBook()) {
    st.SkipWithError("the sample book cannot be opened");
    return;
  }
  for (auto _ : st) {
    for (int p = -1; p <= static_cast<int>(LastPage); p++) {
      // A key that does not leave the page waits: the rosette panel, drawn
      // after a key, gets one.
      PushKey('x', 45);
      State.CurrentPage = static_cast<int16_t>(p);
      ShowPage(State.CurrentPage);
      FlushKeys();
    }
    benchmark::DoNotOptimize(GraphFramebuffer());
  }
  if (State.ContentError != 0) st.SkipWithError(State.ContentErrorText.c_str());
  st.counters["pages"] = static_cast<double>(LastPage) + 2;
  st.counters["sections"] = LoadedSection;
}
BENCHMARK(BM_FlipThroughSampleBook)->Unit(benchmark::kMillisecond);

}  // namespace
