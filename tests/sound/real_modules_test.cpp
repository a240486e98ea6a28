// Real four-channel modules from a Debian game data package (tecnoballz-data,
// installed by the Makefile's test dependencies).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "sound/player.h"

namespace {

const char* const ModuleDir = "/usr/share/games/tecnoballz/musics";

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> data;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return data;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
  std::fclose(f);
  return data;
}

std::vector<std::string> FourChannelModules() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(ModuleDir, ec)) {
    std::vector<uint8_t> d = ReadFile(e.path().string());
    if (d.size() > 1084 && std::string(d.begin() + 1080, d.begin() + 1084) == "M.K.") names.push_back(e.path());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Spread of the output around the middle level.
double Deviation(const std::vector<uint8_t>& out) {
  double sum = 0;
  for (uint8_t v : out) sum += (v - 128.0) * (v - 128.0);
  return std::sqrt(sum / static_cast<double>(out.size()));
}

}  // namespace

TEST(RealModules, RenderWithSoundOnEveryOutput) {
  std::vector<std::string> names = FourChannelModules();
  if (names.empty()) GTEST_SKIP() << "package tecnoballz-data is not installed (make test-deps)";
  ASSERT_GE(names.size(), 10u);
  for (size_t i = 0; i < names.size(); i += 3) {
    std::vector<uint8_t> m = ReadFile(names[i]);
    for (uint8_t kind : {2, 4, 0}) {
      ASSERT_EQ(LoadModuleImage(m.data(), static_cast<uint32_t>(m.size())), 0) << names[i];
      PrepareReplay(22050, kind);
      PlayerShared.StopRequested = false;
      int width = OutputChannels(kind);
      std::vector<uint8_t> out(static_cast<size_t>(22096 * 8 * width));
      PlayerRender(out.data(), 22096 * 8);
      EXPECT_GT(Player.TicksRun, 400u);
      if (kind == 0) {
        // The speaker's level sits above the middle; it must move.
        double mean = 0;
        for (uint8_t v : out) mean += v;
        mean /= static_cast<double>(out.size());
        double var = 0;
        for (uint8_t v : out) var += (v - mean) * (v - mean);
        EXPECT_GT(std::sqrt(var / static_cast<double>(out.size())), 3.0) << names[i];
      } else {
        EXPECT_GT(Deviation(out), 3.0) << names[i] << " kind " << int(kind);
      }
    }
  }
  ReleaseModule();
}

TEST(RealModules, TruncatedFilesGiveResult1) {
  std::vector<std::string> names = FourChannelModules();
  if (names.empty()) GTEST_SKIP() << "package tecnoballz-data is not installed (make test-deps)";
  std::vector<uint8_t> m = ReadFile(names[0]);
  for (size_t keep : {size_t{0}, size_t{500}, size_t{1084}, size_t{1084 + 1000}, m.size() / 2, m.size() - 5}) {
    EXPECT_EQ(LoadModuleImage(m.data(), static_cast<uint32_t>(keep)), 1) << keep;
    EXPECT_FALSE(Player.Loaded);
    EXPECT_EQ(Player.MemoryUsed, 0u);
  }
  EXPECT_EQ(LoadModuleImage(m.data(), static_cast<uint32_t>(m.size() - 4)), 0);
  ReleaseModule();
}

TEST(RealModules, DamagedBytesNeverCrash) {
  std::vector<std::string> names = FourChannelModules();
  if (names.empty()) GTEST_SKIP() << "package tecnoballz-data is not installed (make test-deps)";
  std::vector<uint8_t> m = ReadFile(names[1]);
  uint32_t seed = 99;
  for (int round = 0; round < 12; round++) {
    std::vector<uint8_t> d = m;
    for (int k = 0; k < 200; k++) {
      seed = seed * 1103515245u + 12345u;
      d[(seed >> 8) % 2000] = static_cast<uint8_t>(seed >> 3);  // header and first patterns
    }
    if (LoadModuleImage(d.data(), static_cast<uint32_t>(d.size())) != 0) continue;
    PrepareReplay(13000, 4);
    std::vector<uint8_t> out(2 * 13112 * 4);
    PlayerRender(out.data(), 13112 * 4);
  }
  ReleaseModule();
}
