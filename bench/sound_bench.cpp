// Rendering speed of the module player: four channels at 22050 Hz, mono DAC,
// stereo and speaker with the book replay; mono and stereo with the tracker
// replay (16-bit), with and without linear interpolation.
// The counter "x_realtime" is how many seconds of music one second renders.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "sound/player.h"

namespace {

std::vector<uint8_t> BenchModule() {
  // A real module when the test data package is there, else one of the book's.
  const std::string candidates[] = {"/usr/share/games/tecnoballz/musics/tecnoballz.mod",
                                    std::string(LECTOR_BINARY_DIR) + "/paginas.mod"};
  for (const std::string& path : candidates) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) continue;
    std::vector<uint8_t> d(8u << 20);
    d.resize(std::fread(d.data(), 1, d.size(), f));
    std::fclose(f);
    return d;
  }
  return {};
}

void RenderModule(benchmark::State& state, uint8_t kind, const ReplaySwitches& replay = ReplaySwitches{}) {
  std::vector<uint8_t> m = BenchModule();
  if (m.empty() || LoadModuleImage(m.data(), static_cast<uint32_t>(m.size())) != 0) {
    state.SkipWithError("no module to render");
    return;
  }
  PrepareReplay(22050, kind, replay);
  const int frames = PlayerOutputRate();  // one second
  std::vector<uint8_t> out(static_cast<size_t>(frames) * 4);
  for (auto _ : state) {
    PlayerRender(out.data(), frames);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
  ReleaseModule();
}

void BM_PlayerRenderMono22050(benchmark::State& state) { RenderModule(state, 2); }
void BM_PlayerRenderStereo22050(benchmark::State& state) { RenderModule(state, 4); }
void BM_PlayerRenderSpeaker22050(benchmark::State& state) { RenderModule(state, 0); }
void BM_TrackerRenderMono22050(benchmark::State& state) {
  RenderModule(state, 2, SwitchesOf(ReplayKind::Tracker));
}
void BM_TrackerRenderStereo22050(benchmark::State& state) {
  RenderModule(state, 4, SwitchesOf(ReplayKind::Tracker));
}
void BM_TrackerLinearMono22050(benchmark::State& state) {
  RenderModule(state, 2, SwitchesOf(ReplayKind::Tracker, true));
}

}  // namespace

BENCHMARK(BM_PlayerRenderMono22050);
BENCHMARK(BM_PlayerRenderStereo22050);
BENCHMARK(BM_PlayerRenderSpeaker22050);
BENCHMARK(BM_TrackerRenderMono22050);
BENCHMARK(BM_TrackerRenderStereo22050);
BENCHMARK(BM_TrackerLinearMono22050);
