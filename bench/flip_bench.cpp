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
#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "render/text.h"

namespace {

bool OpenSampleBook() {
  static int prepared = 0;
  if (prepared != 0) return prepared > 0;
  prepared = -1;
  std::string book = std::string("--book=") + LECTOR_BINARY_DIR;
  char arg0[] = "lector", arg1[] = "--headless";
  char* argv[] = {arg0, arg1, book.data(), nullptr};
  if (HostStart(3, argv) != 0) return false;
  RestoreFixedTexts();
  std::string path = ProgramPath();
  State.ProgramDirectory = path.substr(0, path.find_last_of('\\') + 1);
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  State.GraphDriver = static_cast<int16_t>(driver);
  State.GraphMode = VGAMed;
  SetUpGraphicsMode(VGAMed);
  State.LineHeight = 16;
  State.ContentFileName = "13.cpz";
  if (ReadCatalogue() != 0) return false;
  State.PageColour = 7;
  State.InkColour = 8;
  SetColor(State.InkColour);
  SetupTextMetrics();
  State.CurrentPage = -500;
  if (LoadGlobalMessages() != 0) return false;
  State.TransitionsOff = true;
  prepared = 1;
  return true;
}

void BM_FlipThroughSampleBook(benchmark::State& st) {
  if (!OpenSampleBook()) {
    st.SkipWithError("the sample book cannot be opened");
    return;
  }
  for (auto _ : st) {
    for (int p = -1; p <= static_cast<int>(LastPage); p++) {
      State.CurrentPage = static_cast<int16_t>(p);
      ShowPage(State.CurrentPage);
    }
    benchmark::DoNotOptimize(GraphFramebuffer());
  }
  if (State.ContentError != 0) st.SkipWithError(State.ContentErrorText.c_str());
  st.counters["pages"] = static_cast<double>(LastPage) + 2;
  st.counters["sections"] = LoadedSection;
}
BENCHMARK(BM_FlipThroughSampleBook)->Unit(benchmark::kMillisecond);

}  // namespace
