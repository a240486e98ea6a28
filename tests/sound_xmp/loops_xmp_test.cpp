// Sample positions and loop states against libxmp, on modules built here
// whose loops are where players part: a loop shorter than its sample (data
// goes on past the loop end), a 32-byte loop, and a cell that names the
// playing sample without a note.
#include <gtest/gtest.h>

#include <ostream>

#include "compare.h"
#include "sound/module_builder.h"

namespace {

struct LoopModule {
  const char* Name;
  ModuleBuilder Module;
  // The switch that, turned off, gives a player the positions must catch
  // (the period, volume and sample comparison alone does not); none for the
  // sample-only cell.
  bool ReplaySwitches::*Broken;
};
void PrintTo(const LoopModule& m, std::ostream* os) { *os << m.Name; }

TestCell N(uint16_t period, uint8_t sample = 1, uint8_t effect = 0, uint8_t param = 0) {
  return TestCell{sample, period, effect, param};
}

// Channel 2 plays plain notes of a sample without a loop throughout.
ModuleBuilder WithSecondChannel() {
  ModuleBuilder b;
  b.Samples[4] = TestSample{3000, 0, 40, 0, 0, 0, true};
  for (int r = 0; r < 64; r += 16) b.SetCell(0, r, 1, N(r % 32 ? 320 : 240, 5));
  return b;
}

ModuleBuilder LoopShorterThanSample() {
  ModuleBuilder b = WithSecondChannel();
  // Loop bytes 400..999 of 4000: the first pass must turn at byte 999.
  b.Samples[0] = TestSample{2000, 0, 64, 200, 300, 0, true};
  b.SetCell(0, 0, 0, N(428));
  b.SetCell(0, 24, 0, N(214));
  b.SetCell(0, 40, 0, N(856));
  return b;
}

ModuleBuilder ThirtyTwoByteLoop() {
  ModuleBuilder b = WithSecondChannel();
  // A pulse: 16 words, all of it the loop; and one whose 16-word loop
  // starts after 40 bytes of attack.
  b.Samples[0] = TestSample{16, 0, 64, 0, 16, 0, false};
  b.SampleBytes[0] = {100,  100,  100,  100,  100,  100,  100,  100,  100,  100,  100,
                      100,  100,  100,  100,  100,  -100, -100, -100, -100, -100, -100,
                      -100, -100, -100, -100, -100, -100, -100, -100, -100, -100};
  b.Samples[1] = TestSample{36, 0, 64, 20, 16, 0, true};
  b.SetCell(0, 0, 0, N(428));
  b.SetCell(0, 16, 0, N(214));
  b.SetCell(0, 32, 0, N(428, 2));
  b.SetCell(0, 48, 0, N(856, 2));
  return b;
}

ModuleBuilder SampleOnlyCell() {
  ModuleBuilder b = WithSecondChannel();
  // The playing sample named again without a note: its volume comes back,
  // the data plays on where it is (no new start).
  b.Samples[0] = TestSample{1500, 0, 48, 100, 500, 0, true};
  b.SetCell(0, 0, 0, N(428));
  b.SetCell(0, 6, 0, TestCell{0, 0, 0xC, 0x10});
  b.SetCell(0, 10, 0, TestCell{1, 0, 0, 0});
  b.SetCell(0, 20, 0, TestCell{0, 0, 0xC, 0x08});
  b.SetCell(0, 30, 0, TestCell{1, 0, 0, 0});
  return b;
}

class LoopsAgainstLibxmp : public testing::TestWithParam<LoopModule> {};

TEST_P(LoopsAgainstLibxmp, PositionsAndLoopStatesAgree) {
  if (!XmpLinked()) GTEST_SKIP() << "libxmp is not installed (make test-deps)";
  std::vector<uint8_t> m = GetParam().Module.Image();
  Trace xmp = XmpTrace(m, 5000);
  ASSERT_FALSE(xmp.empty());
  TraceAgreement a = CompareTraces(PlayerTrace(m, 5000, SwitchesOf(ReplayKind::Tracker)), xmp, true);
  EXPECT_GT(a.Ticks, 300);
  EXPECT_EQ(a.PlaceDiffers, 0);
  for (int ch = 0; ch < 4; ch++)
    EXPECT_GE(Agreement(a.Channels[ch]), 0.995) << "channel " << ch + 1 << a.Channels[ch].FirstDifferences;
}

// The player with one switch off plays what the modules show (the
// tail past the loop end, a loop two bytes short): the positions see it.
class OtherLoopsAgainstLibxmp : public testing::TestWithParam<LoopModule> {};

TEST_P(OtherLoopsAgainstLibxmp, PositionsCatchAPlayerThatLoopsOtherwise) {
  if (!XmpLinked()) GTEST_SKIP() << "libxmp is not installed (make test-deps)";
  const LoopModule& c = GetParam();
  std::vector<uint8_t> m = c.Module.Image();
  Trace xmp = XmpTrace(m, 5000);
  ReplaySwitches broken = SwitchesOf(ReplayKind::Tracker);
  broken.*c.Broken = false;
  Trace ours = PlayerTrace(m, 5000, broken);
  EXPECT_LT(Agreement(CompareTraces(ours, xmp, true).Channels[0]), 0.9);
  // Period, volume and sample alone agree: that comparison misses it.
  EXPECT_GE(Agreement(CompareTraces(ours, xmp).Channels[0]), 0.995);
}

INSTANTIATE_TEST_SUITE_P(Loops, LoopsAgainstLibxmp,
                         testing::Values(LoopModule{"loop_shorter_than_sample", LoopShorterThanSample(),
                                                    &ReplaySwitches::TurnAtLoopEnd},
                                         LoopModule{"loop_of_32_bytes", ThirtyTwoByteLoop(),
                                                    &ReplaySwitches::ExactLoops},
                                         LoopModule{"sample_only_cell", SampleOnlyCell(), nullptr}),
                         [](const testing::TestParamInfo<LoopModule>& i) { return std::string(i.param.Name); });

INSTANTIATE_TEST_SUITE_P(Loops, OtherLoopsAgainstLibxmp,
                         testing::Values(LoopModule{"loop_shorter_than_sample", LoopShorterThanSample(),
                                                    &ReplaySwitches::TurnAtLoopEnd},
                                         LoopModule{"loop_of_32_bytes", ThirtyTwoByteLoop(),
                                                    &ReplaySwitches::ExactLoops}),
                         [](const testing::TestParamInfo<LoopModule>& i) { return std::string(i.param.Name); });

}  // namespace
