// Modules made here, each effect alone, tick by tick against libxmp.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "compare.h"
#include "sound/module_builder.h"

namespace {

struct Cell {
  int Row;
  TestCell What;
};

struct EffectModule {
  const char* Name;
  std::vector<Cell> Cells;  // channel 1 of pattern 0
  // Where our player differs from libxmp on purpose: channel 1 is compared
  // only before this tick (the other channels and the order/row throughout).
  int OnPurposeFrom = -1;
  const char* Reason = "";
};
void PrintTo(const EffectModule& m, std::ostream* os) { *os << m.Name; }

constexpr TestCell N(uint16_t period, uint8_t effect = 0, uint8_t param = 0, uint8_t sample = 1) {
  return TestCell{sample, period, effect, param};
}
constexpr TestCell F(uint8_t effect, uint8_t param) { return TestCell{0, 0, effect, param}; }

std::vector<uint8_t> Build(const EffectModule& e) {
  ModuleBuilder b;
  // Looped samples, so that nothing runs out while the effects are compared.
  b.Samples[0] = TestSample{2000, 0, 48, 0, 2000, 0, true};
  b.Samples[1] = TestSample{1500, 0, 30, 0, 1500, 0, true};
  b.SongLength = 2;
  b.Order[0] = 0;
  b.Order[1] = 1;
  for (const Cell& c : e.Cells) b.SetCell(0, c.Row, 0, c.What);
  // Channel 2 plays a plain note on every eighth row; pattern 1 is silent
  // but for one note.
  for (int r = 0; r < 64; r += 8) b.SetCell(0, r, 1, N(static_cast<uint16_t>(r % 16 ? 320 : 240), 0, 0, 2));
  b.SetCell(1, 0, 2, N(428));
  return b.Image();
}

class EffectsAgainstLibxmp : public testing::TestWithParam<EffectModule> {};

TEST_P(EffectsAgainstLibxmp, AgreeTickByTick) {
  if (!XmpLinked()) GTEST_SKIP() << "libxmp is not installed (make test-deps)";
  std::vector<uint8_t> m = Build(GetParam());
  Trace ours = PlayerTrace(m, 5000), xmp = XmpTrace(m, 5000);
  ASSERT_FALSE(xmp.empty());
  TraceAgreement a = CompareTraces(ours, xmp);
  EXPECT_GT(a.Ticks, 300);
  EXPECT_EQ(a.PlaceDiffers, 0);
  const EffectModule& e = GetParam();
  if (e.OnPurposeFrom >= 0) {
    Trace oursBefore(ours.begin(), ours.begin() + std::min<size_t>(ours.size(), e.OnPurposeFrom));
    TraceAgreement before = CompareTraces(oursBefore, xmp);
    a.Channels[0] = before.Channels[0];
    // The difference is there (else the listed reason is stale).
    EXPECT_LT(Agreement(CompareTraces(ours, xmp).Channels[0]), 1.0) << e.Reason;
  }
  for (int ch = 0; ch < 4; ch++)
    EXPECT_GE(Agreement(a.Channels[ch]), 0.995) << "channel " << ch + 1 << a.Channels[ch].FirstDifferences;
}

INSTANTIATE_TEST_SUITE_P(
    Effects, EffectsAgainstLibxmp,
    testing::Values(
        EffectModule{"arpeggio",
                     {{0, N(428, 0x0, 0x37)}, {1, F(0x0, 0x37)}, {2, F(0x0, 0x47)}, {8, N(214, 0x0, 0x5C)}}},
        EffectModule{"porta_up",
                     {{0, N(428, 0x1, 0x04)}, {1, F(0x1, 0x03)}, {2, F(0x1, 0x00)}, {8, N(170, 0x1, 0x10)}}},
        EffectModule{"porta_down", {{0, N(428, 0x2, 0x04)}, {1, F(0x2, 0x03)}, {8, N(808, 0x2, 0x10)}}},
        EffectModule{"tone_porta",
                     {{0, N(428)},
                      {2, N(214, 0x3, 0x08)},
                      {3, F(0x3, 0x00)},
                      {4, F(0x3, 0x00)},
                      {8, N(320, 0x3, 0x03)},
                      {9, F(0x3, 0)},
                      {10, F(0x3, 0)}}},
        EffectModule{"vibrato",
                     {{0, N(428, 0x4, 0x48)},
                      {1, F(0x4, 0x00)},
                      {2, F(0x4, 0x8F)},
                      {3, F(0x4, 0)},
                      {8, N(214, 0x4, 0x2C)}}},
        EffectModule{"tone_porta_vol_slide",
                     {{0, N(428)}, {2, N(214, 0x3, 0x08)}, {3, F(0x5, 0x02)}, {4, F(0x5, 0x20)}}},
        EffectModule{"vibrato_vol_slide", {{0, N(428, 0x4, 0x48)}, {1, F(0x6, 0x03)}, {2, F(0x6, 0x10)}}},
        EffectModule{"tremolo",
                     {{0, N(428, 0x7, 0x48)}, {1, F(0x7, 0x00)}, {2, F(0x7, 0x8C)}, {8, N(428, 0x7, 0x2F)}},
                     6,
                     "the volume a tremolo tick sets stays heard until a volume is set again (tick 0, rows "
                     "after the tremolo); libxmp goes back to the note's volume"},
        EffectModule{"sample_offset", {{0, N(428, 0x9, 0x04)}, {4, N(428, 0x9, 0x00)}, {8, N(214, 0x9, 0x20)}}},
        EffectModule{"volume_slide",
                     {{0, N(428, 0xA, 0x04)}, {1, F(0xA, 0x00)}, {2, F(0xA, 0x30)}, {3, F(0xA, 0xF0)}}},
        EffectModule{"position_jump", {{0, N(428)}, {6, F(0xB, 0x01)}}},
        EffectModule{"set_volume",
                     {{0, N(428, 0xC, 0x20)}, {2, F(0xC, 0x50)}, {4, F(0xC, 0x00)}, {6, N(428, 0xC, 0x10)}}},
        EffectModule{"pattern_break", {{0, N(428)}, {6, F(0xD, 0x10)}}},
        EffectModule{"fine_slides",
                     {{0, N(428, 0xE, 0x13)}, {1, F(0xE, 0x24)}, {2, F(0xE, 0x1F)}, {3, F(0xE, 0x2F)}}},
        EffectModule{"glissando",
                     {{0, N(428, 0xE, 0x31)}, {2, N(214, 0x3, 0x05)}, {3, F(0x3, 0)}, {4, F(0x3, 0)}},
                     13,
                     "glissando gives the first table period not above the slid one, and tick 0 plays the "
                     "slid period itself; libxmp keeps the semitone above"},
        EffectModule{"vibrato_waveforms",
                     {{0, N(428, 0xE, 0x41)},
                      {1, F(0x4, 0x48)},
                      {2, F(0xE, 0x42)},
                      {3, F(0x4, 0x48)},
                      {4, F(0xE, 0x44)},
                      {5, N(428, 0x4, 0x48)}},
                     7,
                     "the ramp waveform rises from 0 over the first half and falls after (the waveform "
                     "bits as the replay routine reads them), and waveform + 4 keeps the position at a new "
                     "note; libxmp ramps down from the top and restarts"},
        EffectModule{"fine_tune", {{0, N(428, 0xE, 0x53)}, {2, N(428, 0xE, 0x5D)}, {4, N(428)}}},
        EffectModule{"pattern_loop", {{0, N(428)}, {2, N(214, 0xE, 0x60)}, {4, F(0xE, 0x62)}}},
        EffectModule{"tremolo_waveforms",
                     {{0, N(428, 0xE, 0x71)}, {1, F(0x7, 0x48)}, {2, F(0xE, 0x72)}, {3, F(0x7, 0x48)}},
                     7,
                     "as for vibrato: the ramp rises from 0, and the volume a tremolo tick sets stays heard"},
        // The cases where the replay rules are followed against libxmp.
        EffectModule{"note_delay_keeps_old_note",
                     {{0, N(428)}, {1, N(214, 0xE, 0xD3, 2)}, {2, F(0, 0)}},
                     6,
                     "the old note sounds on until the delayed one starts; libxmp changes the period at once"},
        EffectModule{"sample_without_note",
                     {{0, N(428)}, {1, TestCell{2, 0, 0, 0}}, {4, N(320)}},
                     6,
                     "a sample named without a note takes over at the playing sample's loop end, its volume "
                     "at once; libxmp keeps the old sample"},
        EffectModule{"arpeggio_past_the_table",
                     {{0, N(113, 0x0, 0x13)}, {1, F(0x0, 0x13)}, {2, N(120, 0x0, 0x37)}},
                     1,
                     "past a fine-tune row's last period the arpeggio reads on into the next row (856 ... "
                     "again after the last row); libxmp goes on in tempered steps"},
        EffectModule{"retrigger", {{0, N(428, 0xE, 0x92)}, {1, F(0xE, 0x93)}, {2, F(0xE, 0x90)}}},
        EffectModule{"fine_volume", {{0, N(428, 0xE, 0xA5)}, {1, F(0xE, 0xB9)}, {2, F(0xE, 0xAF)}}},
        EffectModule{"note_cut", {{0, N(428, 0xE, 0xC3)}, {2, N(428, 0xE, 0xC0)}, {4, N(428)}}},
        EffectModule{"note_delay_alone", {{2, N(428, 0xE, 0xD2)}, {4, F(0xC, 0x00)}, {5, N(214, 0xE, 0xD0)}}},
        EffectModule{"pattern_delay", {{0, N(428, 0xE, 0xE2)}, {1, N(214)}, {2, N(320, 0xE, 0xE1)}}},
        EffectModule{"delay_with_fine_slides",
                     {{0, N(428, 0xE, 0xB4)}, {1, F(0xE, 0xA3)}, {2, F(0xE, 0x12)}, {3, F(0xE, 0x22)}}},
        EffectModule{"speed", {{0, N(428, 0xF, 0x03)}, {4, N(214, 0xF, 0x09)}, {8, F(0xF, 0x00)}}},
        EffectModule{"tempo", {{0, N(428, 0xF, 0x40)}, {4, N(214, 0xF, 0xC0)}}}),
    [](const testing::TestParamInfo<EffectModule>& i) { return std::string(i.param.Name); });

}  // namespace
