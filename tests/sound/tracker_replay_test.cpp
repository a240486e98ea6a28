// The tracker replay: tempo ticks at the exact output rate, loops as long as
// the module says, 16-bit mixing; and the switches it is made of.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <set>

#include "module_builder.h"
#include "sound/player.h"

namespace {

const ReplaySwitches Book = SwitchesOf(ReplayKind::Book);
const ReplaySwitches Tracker = SwitchesOf(ReplayKind::Tracker);

void Load(const ModuleBuilder& b, uint16_t rate, const ReplaySwitches& s, uint8_t kind = 2) {
  std::vector<uint8_t> m = b.Image();
  ASSERT_EQ(LoadModuleImage(m.data(), static_cast<uint32_t>(m.size())), 0);
  PrepareReplay(rate, kind, s);
  PlayerShared.StopRequested = false;
}

// Mono output as signed values: 16-bit samples, or 8-bit ones scaled to them.
std::vector<int> Render(int frames) {
  std::vector<uint8_t> out(static_cast<size_t>(frames) * PlayerFrameBytes());
  PlayerRender(out.data(), frames);
  std::vector<int> v(static_cast<size_t>(frames));
  for (int i = 0; i < frames; i++)
    v[i] = Player.Switches.WideMix ? static_cast<int16_t>(out[2 * i] | out[2 * i + 1] << 8) : (out[i] - 128) * 256;
  return v;
}

// Rising zero crossings a second.
double Frequency(const std::vector<int>& v, int rate) {
  int crossings = 0;
  for (size_t i = 1; i < v.size(); i++) crossings += v[i - 1] < 0 && v[i] >= 0;
  return crossings * static_cast<double>(rate) / static_cast<double>(v.size());
}

// One note on channel 1, row 0, with sample 1.
ModuleBuilder OneNote(const TestSample& s, uint16_t period, uint8_t effect = 0, uint8_t param = 0,
                      std::vector<int8_t> bytes = {}) {
  ModuleBuilder b;
  b.Samples[0] = s;
  b.SampleBytes[0] = std::move(bytes);
  b.SetCell(0, 0, 0, TestCell{1, period, effect, param});
  return b;
}

}  // namespace

// --- Names ----------------------------------------------------------------------

TEST(ReplayNames, ParseAndNameAgree) {
  struct Case {
    const char* Name;
    bool Ok, Tracker, Interpolate;
  };
  for (const Case& c : {Case{"book", true, false, false}, Case{"tracker", true, true, false},
                        Case{"tracker-linear", true, true, true}, Case{"Tracker", false, false, false},
                        Case{"", false, false, false}, Case{"linear", false, false, false}}) {
    ReplaySwitches s;
    ASSERT_EQ(ParseReplay(c.Name, s), c.Ok) << c.Name;
    if (!c.Ok) continue;
    EXPECT_EQ(s.TempoTicks, c.Tracker) << c.Name;
    EXPECT_EQ(s.WideMix, c.Tracker) << c.Name;
    EXPECT_EQ(s.Interpolate, c.Interpolate) << c.Name;
    EXPECT_EQ(ReplayName(s), c.Name);
  }
}

// --- Timing -----------------------------------------------------------------------

struct TempoCase {
  uint16_t Rate;
  uint8_t Tempo;        // the Fxx of row 0 (0: none, 125 BPM)
  double TicksASecond;  // BPM / 2.5
};
void PrintTo(const TempoCase& c, std::ostream* os) { *os << c.Rate << " Hz F" << int(c.Tempo); }
class TrackerTempo : public testing::TestWithParam<TempoCase> {};

// 2.5 / BPM seconds a tick whatever the output rate, kept over the song (no
// frame of drift), the output at exactly the rate asked for.
TEST_P(TrackerTempo, TicksFollowTheTempoAtAnyRate) {
  const TempoCase& c = GetParam();
  ModuleBuilder b = OneNote(TestSample{1000, 0, 64, 0, 1000, 40, false}, 428, c.Tempo ? 0xF : 0, c.Tempo);
  Load(b, c.Rate, Tracker);
  EXPECT_EQ(PlayerOutputRate(), c.Rate);
  Render(c.Rate * 20);
  EXPECT_NEAR(static_cast<double>(Player.TicksRun), 20 * c.TicksASecond, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Rates, TrackerTempo,
                         testing::Values(TempoCase{13000, 0, 50}, TempoCase{22050, 0, 50}, TempoCase{44100, 0, 50},
                                         TempoCase{5000, 0, 50}, TempoCase{13000, 0x40, 25.6},
                                         TempoCase{44100, 0xFF, 102}, TempoCase{22050, 0x20, 12.8}));

TEST(TrackerTempo, ANewTempoTimesTheTickItIsReadOn) {
  ModuleBuilder b = OneNote(TestSample{1000, 0, 64, 0, 1000, 40, false}, 428, 0xF, 0x40);
  Load(b, 32000, Tracker);
  StartTempoTick();
  EXPECT_EQ(Player.TickCount, 1250);  // 32000 x 2.5 / 64, not 125 BPM's 640
  EXPECT_EQ(Player.TicksRun, 1u);
}

TEST(TrackerTempo, RenderingInPiecesEqualsOnePiece) {
  ModuleBuilder b;
  b.Samples[0] = TestSample{700, 0, 50, 100, 40, 0, true};
  for (int r = 0; r < 64; r += 3) b.SetCell(0, r, r % 4, {1, static_cast<uint16_t>(214 + r), 0xA, 0x01});
  b.SetCell(0, 5, 1, {0, 0, 0xF, 0x71});
  Load(b, 22050, SwitchesOf(ReplayKind::Tracker, true), 4);
  std::vector<uint8_t> whole(4 * 40000), pieces(4 * 40000);
  PlayerRender(whole.data(), 40000);
  Load(b, 22050, SwitchesOf(ReplayKind::Tracker, true), 4);
  for (int at = 0, n = 1; at < 40000; at += n, n = n * 3 % 997 + 1)
    PlayerRender(pieces.data() + 4 * at, std::min(n, 40000 - at));
  EXPECT_EQ(whole, pieces);
}

// --- Loops ------------------------------------------------------------------------

struct LoopPitchCase {
  const char* Name;
  ReplaySwitches Switches;
  double Hz;
};
void PrintTo(const LoopPitchCase& c, std::ostream* os) { *os << c.Name; }
class LoopPitch : public testing::TestWithParam<LoopPitchCase> {};

// A 32-byte pulse loop at period 254: the tracker replay plays all 32 bytes,
// 3546895 / 254 / 32 = 436 Hz; the book's loop-end rule plays 30 of them,
// at 13112 Hz with steps of 69888 div 254 = 275 / 256 bytes: 469.5 Hz.
TEST_P(LoopPitch, ThirtyTwoByteLoop) {
  const LoopPitchCase& c = GetParam();
  std::vector<int8_t> pulse(32, -100);
  for (int i = 0; i < 16; i++) pulse[i] = 100;
  Load(OneNote(TestSample{16, 0, 64, 0, 16, 0, false}, 254, 0, 0, pulse), 13000, c.Switches);
  const int rate = PlayerOutputRate();
  Render(rate / 10);  // past the first tick
  EXPECT_NEAR(Frequency(Render(rate * 2), rate), c.Hz, c.Hz * 0.005);
}

INSTANTIATE_TEST_SUITE_P(Replays, LoopPitch,
                         testing::Values(LoopPitchCase{"tracker", Tracker, 436.4},
                                         LoopPitchCase{"tracker_linear", SwitchesOf(ReplayKind::Tracker, true),
                                                       436.4},
                                         LoopPitchCase{"book", Book, 469.5}),
                         [](const testing::TestParamInfo<LoopPitchCase>& i) { return std::string(i.param.Name); });

struct TailCase {
  const char* Name;
  ReplaySwitches Switches;
  bool TailHeard;
};
void PrintTo(const TailCase& c, std::ostream* os) { *os << c.Name; }
class LoopTail : public testing::TestWithParam<TailCase> {};

// A sample whose data goes on past its loop (loop words 100..199 of 1000):
// the tracker replay turns at the loop end on the first pass and never plays
// the tail; the book replay runs on to the sample's end first.
TEST_P(LoopTail, FirstPassTurnsAtTheLoopEnd) {
  const TailCase& c = GetParam();
  std::vector<int8_t> bytes(2000, 60);
  for (int i = 400; i < 2000; i++) bytes[i] = -120;
  Load(OneNote(TestSample{1000, 0, 64, 100, 100, 0, false}, 428, 0, 0, bytes), 22050, c.Switches);
  std::vector<int> v = Render(22050 * 2);
  bool tail = false;
  for (int x : v) tail = tail || x < 0;
  EXPECT_EQ(tail, c.TailHeard);
  EXPECT_GT(Player.Channels[0].Position >> 8, 199u);  // the loop is playing
  EXPECT_LE(Player.Channels[0].Position >> 8, 399u);
}

ReplaySwitches TrackerWithTail() {
  ReplaySwitches s = Tracker;
  s.TurnAtLoopEnd = false;
  return s;
}

INSTANTIATE_TEST_SUITE_P(Replays, LoopTail,
                         testing::Values(TailCase{"tracker", Tracker, false}, TailCase{"book", Book, true},
                                         TailCase{"tracker_without_the_turn", TrackerWithTail(), true}),
                         [](const testing::TestParamInfo<TailCase>& i) { return std::string(i.param.Name); });

// Loops of 2 and 3 words are loops for the tracker (the book takes 4 words
// and more), and a loop reaching past the sample is cut at its last byte.
TEST(TrackerLoops, ShortLoopsAndLoopsPastTheEnd) {
  struct Case {
    uint16_t Length, LoopStart, LoopLength;
    int32_t LoopEnd;  // bytes, 0 = no loop
  };
  for (const Case& c : {Case{100, 10, 2, 23}, Case{100, 10, 3, 25}, Case{100, 10, 1, 0}, Case{100, 90, 20, 199},
                        Case{100, 100, 8, 0}}) {
    TestSample s{c.Length, 0, 64, c.LoopStart, c.LoopLength, 50, false};
    Load(OneNote(s, 428), 22050, Tracker);
    Render(10);
    EXPECT_EQ(Player.Channels[0].LoopEnd, c.LoopEnd) << c.LoopStart << "+" << c.LoopLength;
    Render(22050);
    EXPECT_EQ(Player.Channels[0].Active, c.LoopEnd != 0);
    ReleaseModule();
  }
}

// --- Mixing ------------------------------------------------------------------------

// 16-bit sums: four full-scale channels fill the range and do not wrap as
// the 8-bit sums modulo 256 do; the level of one channel is the book's;
// stereo is channels 1 and 4 left, 2 and 3 right; the speaker row is mono.
TEST(TrackerMix, SixteenBitSumsDoNotWrap) {
  struct Case {
    int8_t Fill[4];
    uint8_t Kind;
    int Left, Right;
  };
  for (const Case& c : {Case{{-128, -128, -128, -128}, 2, -32640, 0}, Case{{127, 127, 127, 127}, 2, 32384, 0},
                        Case{{100, 0, 0, 0}, 2, 6375, 0}, Case{{100, 100, 0, -100}, 4, 0, 12750},
                        Case{{100, 0, 0, 0}, 0, 6375, 0}}) {
    ModuleBuilder b;
    for (int ch = 0; ch < 4; ch++) {
      b.Samples[ch] = TestSample{1000, 0, 64, 0, 1000, c.Fill[ch], false};
      if (c.Fill[ch]) b.SetCell(0, 0, ch, TestCell{static_cast<uint8_t>(ch + 1), 428, 0, 0});
    }
    Load(b, 22050, Tracker, c.Kind);
    uint8_t out[4] = {};
    PlayerRender(out, 1);
    EXPECT_EQ(static_cast<int16_t>(out[0] | out[1] << 8), c.Left) << int(c.Fill[0]) << " kind " << int(c.Kind);
    if (OutputChannels(c.Kind) == 2) {
      EXPECT_EQ(static_cast<int16_t>(out[2] | out[3] << 8), c.Right);
    }
    ReleaseModule();
  }
}

// Linear interpolation fills in between the bytes; without it the output
// holds each byte.
TEST(TrackerMix, InterpolationFillsInBetweenBytes) {
  for (bool lerp : {false, true}) {
    Load(OneNote(TestSample{500, 0, 64, 0, 500, 0, false}, 856, 0, 0, {0, 100}), 44100,
         SwitchesOf(ReplayKind::Tracker, lerp));
    std::set<int> values;
    for (int x : Render(4000)) values.insert(x);
    if (lerp) {
      EXPECT_GT(values.size(), 20u);
    } else {
      EXPECT_EQ(values.size(), 2u);  // 0 and 6375
    }
    ReleaseModule();
  }
}

// Sample 31: silence in the book replay (only 30 samples are loaded), played
// by the tracker replay, also when a cell names it without a note.
TEST(TrackerSamples, SampleThirtyOneIsPlayed) {
  for (bool tracker : {false, true}) {
    ModuleBuilder b;
    b.Samples[0] = TestSample{500, 0, 64, 0, 500, 30, false};
    b.Samples[30] = TestSample{500, 0, 64, 0, 500, 90, false};
    b.SetCell(0, 0, 0, TestCell{31, 428, 0, 0});
    b.SetCell(0, 0, 1, TestCell{1, 428, 0, 0});
    b.SetCell(0, 1, 1, TestCell{31, 0, 0, 0});
    Load(b, 22050, tracker ? Tracker : Book);
    Render(PlayerOutputRate() / 2);
    const std::vector<int> v = Render(100);
    const int one = tracker ? 90 * 16320 / 256 : 0;  // sample 31's level, 0 when silent
    EXPECT_NEAR(v[50], tracker ? 2 * one : 0, 300) << (tracker ? "tracker" : "book");
    ReleaseModule();
  }
}

// Each switch alone on the book replay keeps the pitch: a 32-byte pulse at
// period 254 stays between the book's 469.5 Hz and the tracker's 436.4 Hz
// (the wide mixer takes the book's 8.8 steps, the 8-bit mixer drops the
// PAL clock's 16.16 ones).
TEST(ReplaySwitchesAlone, KeepThePitch) {
  std::vector<int8_t> pulse(32, -100);
  for (int i = 0; i < 16; i++) pulse[i] = 100;
  for (bool ReplaySwitches::*on :
       {&ReplaySwitches::TempoTicks, &ReplaySwitches::TurnAtLoopEnd, &ReplaySwitches::ExactLoops,
        &ReplaySwitches::PalClock, &ReplaySwitches::WideMix, &ReplaySwitches::Sample31,
        &ReplaySwitches::Interpolate}) {
    ReplaySwitches s = Book;
    s.*on = true;
    Load(OneNote(TestSample{16, 0, 64, 0, 16, 0, false}, 254, 0, 0, pulse), 13000, s);
    const int rate = PlayerOutputRate();
    Render(rate / 10);
    const double hz = Frequency(Render(rate * 2), rate);
    EXPECT_GT(hz, 434.0);
    EXPECT_LT(hz, 472.0);
    ReleaseModule();
  }
}
