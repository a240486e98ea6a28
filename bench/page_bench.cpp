// Drawing pages: a full two-column text page through the interpreter, with
// transitions and reveal effects off.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/program_state.h"
#include "platform/graph.h"
#include "render/interpreter.h"
#include "render/palettes.h"
#include "render/text.h"

namespace {

void SetUpVga() {
  ResetProgramState();
  GraphSetHostAdapter("vga");
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  State.GraphDriver = static_cast<int16_t>(driver);
  State.GraphMode = static_cast<int16_t>(mode);
  State.MaxX = static_cast<int16_t>(GetMaxX());
  State.MaxY = static_cast<int16_t>(GetMaxY());
  State.HalfX = static_cast<int16_t>(State.MaxX / 2);
  State.HalfY = static_cast<int16_t>(State.MaxY / 2);
  State.MaxColor = static_cast<int16_t>(GetMaxColor());
  State.ScaleFactorY = State.MaxY / 349.0;
  State.LineHeight = 16;
  State.InkColour = 8;
  State.PageColour = 7;
  State.TransitionsOff = true;
  SelectTextStyle(0, 0, 0);
  SetupTextMetrics();
  State.PageTextTop = static_cast<int16_t>((State.MaxY - 20 * State.TextLineSpacing) / 2);
}

// Forty lines of running Spanish text in two columns of 36 characters
// (the 21st line opens the second column), paragraphs of five lines.
std::vector<uint8_t> TwoColumnPage() {
  const char* words[] = {"el", "libro", "de", "la", "lectura", "\xa1" "hola!", "ni\xa4" "o",
                         "canci\xa2n", "p\xa0gina", "r\xa1o", "sue\xa4o", "y", "una", "historia"};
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
    DrawPageBytes(5, page.data(), static_cast<uint32_t>(page.size()), 0,
                  static_cast<uint16_t>(page.size()), 0, 36, 2);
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

}  // namespace
