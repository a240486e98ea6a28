// Whole songs of real four-channel modules (tecnoballz-data), tick by tick
// against libxmp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "compare.h"

namespace {

const char* const ModuleDir = "/usr/share/games/tecnoballz/musics";

std::vector<uint8_t> ReadModule(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> FourChannelModules() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(ModuleDir, ec)) {
    std::vector<uint8_t> d = ReadModule(e.path().string());
    if (d.size() > 1084 && std::string(d.begin() + 1080, d.begin() + 1084) == "M.K.") names.push_back(e.path());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(RealModulesAgainstLibxmp, WholeSongsAgreeTickByTick) {
  if (!XmpLinked()) GTEST_SKIP() << "libxmp is not installed (make test-deps)";
  std::vector<std::string> names = FourChannelModules();
  if (names.empty()) GTEST_SKIP() << "package tecnoballz-data is not installed (make test-deps)";
  for (const std::string& name : names) {
    std::vector<uint8_t> m = ReadModule(name);
    Trace ours = PlayerTrace(m, 100000), xmp = XmpTrace(m, 100000);
    ASSERT_FALSE(xmp.empty()) << name;
    TraceAgreement a = CompareTraces(ours, xmp);
    std::printf("%-40s %6d ticks (%+d), place %d", std::filesystem::path(name).filename().c_str(), a.Ticks,
                a.LengthDifference, a.PlaceDiffers);
    for (const ChannelAgreement& c : a.Channels)
      std::printf(" | %.4f p%d v%d s%d t%d r%d", Agreement(c), c.PeriodDiffers, c.VolumeDiffers, c.SampleDiffers,
                  c.TriggerDiffers, c.RunOutApart + c.DelayedRowRepeats);
    std::printf("\n");
    EXPECT_GT(a.Ticks, 2000) << name;
    EXPECT_EQ(a.PlaceDiffers, 0) << name;
    for (int ch = 0; ch < 4; ch++) {
      const ChannelAgreement& c = a.Channels[ch];
      EXPECT_LE(c.RunOutApart + c.DelayedRowRepeats, a.Ticks / 20) << name << " channel " << ch + 1;
    }
    for (int ch = 0; ch < 4; ch++)
      EXPECT_GE(Agreement(a.Channels[ch]), 0.995)
          << name << " channel " << ch + 1 << a.Channels[ch].FirstDifferences;
  }
}

// The tracker replay times ticks and periods as libxmp does, so the sample
// positions and loop states are compared as well.
TEST(RealModulesAgainstLibxmp, TrackerReplayPositionsAgree) {
  if (!XmpLinked()) GTEST_SKIP() << "libxmp is not installed (make test-deps)";
  std::vector<std::string> names = FourChannelModules();
  if (const char* extra = std::getenv("LECTOR_XMP_MODULES")) {  // more modules, blank-separated paths
    std::istringstream in(extra);
    for (std::string p; in >> p;) names.push_back(p);
  }
  if (names.empty()) GTEST_SKIP() << "package tecnoballz-data is not installed (make test-deps)";
  for (const std::string& name : names) {
    std::vector<uint8_t> m = ReadModule(name);
    Trace ours = PlayerTrace(m, 100000, SwitchesOf(ReplayKind::Tracker)), xmp = XmpTrace(m, 100000);
    ASSERT_FALSE(xmp.empty()) << name;
    TraceAgreement a = CompareTraces(ours, xmp, true);
    std::printf("%-40s %6d ticks (%+d), place %d", std::filesystem::path(name).filename().c_str(), a.Ticks,
                a.LengthDifference, a.PlaceDiffers);
    for (const ChannelAgreement& c : a.Channels)
      std::printf(" | %.4f p%d v%d s%d t%d @%d l%d r%d", Agreement(c), c.PeriodDiffers, c.VolumeDiffers,
                  c.SampleDiffers, c.TriggerDiffers, c.PositionDiffers, c.LoopDiffers,
                  c.RunOutApart + c.DelayedRowRepeats);
    std::printf("\n");
    EXPECT_GT(a.Ticks, 2000) << name;
    EXPECT_EQ(a.PlaceDiffers, 0) << name;
    for (int ch = 0; ch < 4; ch++)
      EXPECT_GE(Agreement(a.Channels[ch]), 0.995)
          << name << " channel " << ch + 1 << a.Channels[ch].FirstDifferences;
  }
}
