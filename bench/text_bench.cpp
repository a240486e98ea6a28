// Drawing text lines: one justified line, and the forty lines of a full
// two-column page, in a bitmap style and in the Small stroked style.
#include <benchmark/benchmark.h>

#include <string>

#include "core/program_state.h"
#include "platform/graph.h"
#include "draw/line.h"
#include "draw/text.h"
#include "app/startup.h"

namespace {

void OpenVga() {
  if (GraphActive()) return;
  GraphSetHostAdapter("vga");
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  State.GraphDriver = static_cast<int16_t>(driver);
  TakeScreenGeometry();
  State.InkColour = 15;
  SetupTextMetrics();
}

const std::string SampleLine =
    "La lectura es a la mente lo que el ejercicio es al cuerpo; nos";  // about 36 average characters

void BM_TextLine(benchmark::State& st) {
  OpenVga();
  int16_t style = static_cast<int16_t>(st.range(0));
  SelectTextStyle(style, 0, 0);
  for (auto _ : st) DrawTextLine(20, 100, SampleLine, style, 36, 0);
}
BENCHMARK(BM_TextLine)->Arg(0)->Arg(2)->Arg(7)->Arg(11);

void BM_TwoColumnPage(benchmark::State& st) {
  OpenVga();
  int16_t style = static_cast<int16_t>(st.range(0));
  for (auto _ : st) {
    SelectTextStyle(style, 0, 0);
    for (int column = 0; column < 2; ++column)
      for (int line = 0; line < 20; ++line)
        DrawTextLine(static_cast<int16_t>(20 + column * 310),
                     static_cast<int16_t>(60 + line * State.TextLineSpacing), SampleLine.substr(0, 38), style, 36,
                     0);
  }
}
BENCHMARK(BM_TwoColumnPage)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
