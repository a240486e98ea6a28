// Presenting a frame: the 640x480 indexed framebuffer through the palette
// to RGB, as the window backend does before every texture upload, and the
// text screen drawn into its 640x400 picture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/console.h"
#include "platform/graph.h"
#include "platform/host_internal.h"

namespace {

void StartVga() {
  static bool started = false;
  if (started) return;
  started = true;
  int driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  for (int i = 0; i < 16; ++i) {
    SetFillStyle(SolidFill, i);
    Bar(i * 40, 0, i * 40 + 39, GetMaxY());
  }
}

void BM_ConvertVgaFrameToRgb(benchmark::State& state) {
  StartVga();
  std::vector<uint32_t> rgba(static_cast<size_t>(GraphScreenWidth()) * static_cast<size_t>(GraphScreenHeight()));
  for (auto _ : state) {
    GraphConvertToRGBA(rgba.data());
    benchmark::DoNotOptimize(rgba.data());
  }
}
BENCHMARK(BM_ConvertVgaFrameToRgb)->Unit(benchmark::kMicrosecond);

// What a present does before SDL: the shown screen into the frame buffer
// that is copied row by row into the streaming texture.
void BM_PresentPathVgaFrame(benchmark::State& state) {
  StartVga();
  ShownScreen frame;
  std::vector<uint32_t> texture(640u * 480u);
  for (auto _ : state) {
    RenderGraphScreen(frame);
    for (int y = 0; y < frame.Height; ++y)
      std::copy_n(&frame.Pixels[static_cast<size_t>(y) * 640u], 640, &texture[static_cast<size_t>(y) * 640u]);
    benchmark::DoNotOptimize(texture.data());
  }
}
BENCHMARK(BM_PresentPathVgaFrame)->Unit(benchmark::kMicrosecond);

void BM_RenderTextScreen(benchmark::State& state) {
  for (int i = 0; i < 25; ++i) ConsoleWrite(std::string(79, static_cast<char>('A' + i)) + "\r\n");
  ShownScreen frame;
  for (auto _ : state) {
    RenderTextScreen(frame, true);
    benchmark::DoNotOptimize(frame.Pixels.data());
  }
}
BENCHMARK(BM_RenderTextScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
