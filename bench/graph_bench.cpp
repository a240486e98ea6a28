// Graphics library speed: a full-screen Bar, the frame through the palette
// to ARGB (what the host presents and snapshots), and a page of small text.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/graph.h"

namespace {

void StartVga() {
  GraphSetHostAdapter("vga");
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
}

void BM_FullScreenSolidBar(benchmark::State& state) {
  StartVga();
  int c = 0;
  for (auto _ : state) {
    SetFillStyle(SolidFill, c++ & 15);
    Bar(0, 0, GetMaxX(), GetMaxY());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullScreenSolidBar)->Unit(benchmark::kMicrosecond);

void BM_FullScreenPatternBar(benchmark::State& state) {
  StartVga();
  for (auto _ : state) {
    SetFillStyle(HatchFill, 14);
    Bar(0, 0, GetMaxX(), GetMaxY());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullScreenPatternBar)->Unit(benchmark::kMicrosecond);

// The eight rings of a picture frame whose picture runs far past the
// screen (a damaged width word): the lines cost what the screen shows.
void BM_FarOffScreenFrame(benchmark::State& state) {
  StartVga();
  for (auto _ : state) {
    for (int n = 9; n >= 2; --n) {
      SetColor(n & 1 ? 15 : 0);
      Rectangle(100 - n, 50 - n, 32000 + n, 32000 + n);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FarOffScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_ConvertToRGBA640x480(benchmark::State& state) {
  StartVga();
  for (int y = 0; y <= GetMaxY(); ++y) {
    SetColor(y & 15);
    Line(0, y, GetMaxX(), y);
  }
  std::vector<uint32_t> out(640 * 480);
  for (auto _ : state) {
    GraphConvertToRGBA(out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ConvertToRGBA640x480)->Unit(benchmark::kMicrosecond);

void BM_SmallFontLine(benchmark::State& state) {
  StartVga();
  SetUserCharSize(14, 10, 18, 10);
  SetTextStyle(SmallFont, HorizDir, UserCharSize);
  for (auto _ : state) {
    OutTextXY(0, 100, "En un lugar de la Mancha, de cuyo nombre no quiero acordarme, no ha");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SmallFontLine)->Unit(benchmark::kMicrosecond);

}  // namespace
