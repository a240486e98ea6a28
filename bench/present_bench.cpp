// Presenting a frame: the 640x480 indexed framebuffer through the palette
// to RGB, alone and written into an SDL streaming texture as the window
// backend does (on SDL's dummy video driver, so no display is needed), and
// the text screen drawn into its 640x400 picture.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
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

// The same conversion as a plain scalar look-up loop (the compiler's
// vectorised form of the loop has to emulate a gather per four pixels):
// which of the two is faster depends on the machine, so both are measured.
[[gnu::optimize("no-tree-vectorize")]] void ScalarConvert(const uint8_t* src, size_t n, const uint32_t* lut,
                                                          uint32_t* out) {
  for (size_t i = 0; i < n; ++i) out[i] = lut[src[i] & 15];
}

void BM_ConvertVgaFrameScalarLoop(benchmark::State& state) {
  StartVga();
  const size_t n = static_cast<size_t>(GraphScreenWidth()) * static_cast<size_t>(GraphScreenHeight());
  std::vector<uint32_t> rgba(n);
  for (auto _ : state) {
    uint8_t rgb[16][3];
    GraphShownColours(rgb);
    uint32_t lut[16];
    for (int i = 0; i < 16; ++i)
      lut[i] = 0xFF000000u | (uint32_t{rgb[i][0]} << 16) | (uint32_t{rgb[i][1]} << 8) | rgb[i][2];
    ScalarConvert(GraphFramebuffer(), n, lut, rgba.data());
    benchmark::DoNotOptimize(rgba.data());
  }
}
BENCHMARK(BM_ConvertVgaFrameScalarLoop)->Unit(benchmark::kMicrosecond);

// Lock the streaming texture, convert into it, unlock: the upload part of
// a present (the renderer's copy to the window is the driver's business).
void BM_ConvertIntoStreamingTexture(benchmark::State& state) {
  StartVga();
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no SDL video");
    return;
  }
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 640, 480, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                                      SDL_TEXTUREACCESS_STREAMING, 640, 480)
                                  : nullptr;
  if (texture == nullptr) {
    state.SkipWithError("no texture");
  } else {
    for (auto _ : state) {
      void* pixels = nullptr;
      int pitch = 0;
      SDL_LockTexture(texture, nullptr, &pixels, &pitch);
      GraphConvertToRGBA(static_cast<uint32_t*>(pixels));
      SDL_UnlockTexture(texture);
      benchmark::DoNotOptimize(pixels);
    }
  }
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_ConvertIntoStreamingTexture)->Unit(benchmark::kMicrosecond);

void BM_RenderTextScreen(benchmark::State& state) {
  ConsoleSetEcho(false);
  for (int i = 0; i < 25; ++i) ConsoleWrite(std::string(79, static_cast<char>('A' + i)) + "\r\n");
  ShownScreen frame;
  for (auto _ : state) {
    RenderTextScreen(frame, true);
    benchmark::DoNotOptimize(frame.Pixels.data());
  }
}
BENCHMARK(BM_RenderTextScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
