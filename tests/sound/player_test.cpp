#include <gtest/gtest.h>

#include <ostream>
#include <random>

#include "module_builder.h"
#include "sound/player.h"

namespace {

void Load(const ModuleBuilder& b, uint16_t rate = 13000, uint8_t kind = 2) {
  std::vector<uint8_t> m = b.Image();
  ASSERT_EQ(LoadModuleImage(m.data(), static_cast<uint32_t>(m.size())), 0);
  PrepareReplay(rate, kind);
  PlayerShared.StopRequested = false;
}

void Ticks(int n) {
  for (int i = 0; i < n; i++) SequencerTick();
}

ModuleBuilder OneSampleModule() {
  ModuleBuilder b;
  b.Samples[0] = TestSample{1000, 0, 40, 0, 0, 50, false};
  return b;
}

}  // namespace

// --- Timing values -----------------------------------------------------------

struct TimingCase {
  uint16_t Rate;
  int PitDivisor, TickSamples, BiosSamples;
};
void PrintTo(const TimingCase& c, std::ostream* os) { *os << "rate " << c.Rate; }
class PlayerTiming : public testing::TestWithParam<TimingCase> {};

TEST_P(PlayerTiming, ValuesFollowTheRate) {
  const TimingCase& c = GetParam();
  Load(OneSampleModule(), c.Rate);
  EXPECT_EQ(Player.PitDivisor, c.PitDivisor);
  EXPECT_EQ(Player.TickSamples, c.TickSamples);
  EXPECT_EQ(Player.BiosSamples, c.BiosSamples);
  EXPECT_EQ(Player.StepBase, static_cast<uint32_t>(c.PitDivisor) * 768u);
}

INSTANTIATE_TEST_SUITE_P(Rates, PlayerTiming,
                         testing::Values(TimingCase{13000, 91, 254, 714}, TimingCase{5000, 238, 98, 274},
                                         TimingCase{45000, 26, 882, 2472}, TimingCase{22050, 54, 432, 1211}));

TEST(PlayerTiming, TicksSkipThePassOnSample) {
  Load(OneSampleModule(), 13000);
  std::vector<uint8_t> out(2000);
  // Ticks fall on samples 254 and 508; sample 714 is passed on and does not
  // count, so the third tick comes at sample 763, not 762.
  PlayerRender(out.data(), 762);
  EXPECT_EQ(Player.TicksRun, 2u);
  PlayerRender(out.data(), 1);
  EXPECT_EQ(Player.TicksRun, 3u);
  EXPECT_EQ(InterruptRate(13000), 13112);
}

TEST(PlayerTiming, RenderingInPiecesEqualsOnePiece) {
  ModuleBuilder b = OneSampleModule();
  for (int r = 0; r < 64; r += 3) b.SetCell(0, r, r % 4, {1, static_cast<uint16_t>(214 + r), 0xA, 0x01});
  Load(b);
  std::vector<uint8_t> whole(40000), pieces(40000);
  PlayerRender(whole.data(), 40000);
  Load(b);
  for (int at = 0, n = 1; at < 40000; at += n, n = n * 3 % 997 + 1)
    PlayerRender(pieces.data() + at, std::min(n, 40000 - at));
  EXPECT_EQ(whole, pieces);
}

// --- Loading -------------------------------------------------------------------

TEST(PlayerLoad, PatternsFromTheHighestOrderEntry) {
  ModuleBuilder b = OneSampleModule();
  b.SongLength = 2;
  b.Order[0] = 1;
  b.Order[100] = 5;  // beyond the song length: still counts
  Load(b);
  EXPECT_EQ(Player.PatternCount, 6);
  EXPECT_EQ(Player.Header.size(), 1084u + 6144u);
  EXPECT_EQ(Player.Samples[0].Data.size(), 2000u);
}

struct LoadCase {
  const char* Name;
  int Cut;         // bytes taken off the end of the image
  uint32_t Limit;  // memory limit
  int Result;
};
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.Name; }
class PlayerLoadResult : public testing::TestWithParam<LoadCase> {};

TEST_P(PlayerLoadResult, GivesItsCodeAndKeepsNothingOnFailure) {
  const LoadCase& c = GetParam();
  ModuleBuilder b = OneSampleModule();
  b.Samples[1] = TestSample{300, 0, 64, 0, 0, 1, false};
  std::vector<uint8_t> m = b.Image();
  m.resize(m.size() - static_cast<size_t>(c.Cut));
  uint32_t saved = ModuleMemoryLimit;
  ModuleMemoryLimit = c.Limit;
  int result = LoadModuleImage(m.data(), static_cast<uint32_t>(m.size()));
  ModuleMemoryLimit = saved;
  EXPECT_EQ(result, c.Result);
  if (result != 0) {
    EXPECT_FALSE(Player.Loaded);
    EXPECT_EQ(Player.MemoryUsed, 0u);
    EXPECT_TRUE(Player.Header.empty());
    EXPECT_TRUE(Player.Samples[0].Data.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerLoadResult,
                         testing::Values(LoadCase{"whole", 0, 1u << 24, 0}, LoadCase{"four_short", 4, 1u << 24, 0},
                                         LoadCase{"five_short", 5, 1u << 24, 1},
                                         LoadCase{"no_samples", 600, 1u << 24, 1},
                                         LoadCase{"header_only_half", 1084 + 1024 + 2600 - 500, 1u << 24, 1},
                                         LoadCase{"empty", 1084 + 1024 + 2600, 1u << 24, 1},
                                         LoadCase{"no_room_for_patterns", 0, 1500, 4},
                                         LoadCase{"no_room_for_second_sample", 0, 1084 + 1024 + 2016 + 100, 4}),
                         [](const testing::TestParamInfo<LoadCase>& i) { return std::string(i.param.Name); });

TEST(PlayerLoad, LargeSampleTurnsOnLargeMode) {
  ModuleBuilder b;
  b.Samples[0] = TestSample{40000, 0, 64, 0, 0, 7, false};
  b.SetCell(0, 0, 0, {1, 428, 0, 0});
  Load(b);
  EXPECT_TRUE(Player.LargeSampleMode);
  EXPECT_EQ(Player.StepBase, 91u * 384u);
  Ticks(1);
  // Steps count 2-byte units: the same byte speed as in the normal mode.
  EXPECT_EQ(Player.Channels[0].Step, (91u * 384u / 428u) * 2u);
}

// --- Sequencer effects -------------------------------------------------------

enum class Field {
  Period,
  OutPeriod,
  NoteVolume,
  MixVolume,
  Row,
  SongPosition,
  Speed,
  TickSamples,
  Active,
  Position
};

struct EffectCase {
  const char* Name;
  TestCell Row0;  // channel 1, row 0
  TestCell Row1;  // channel 1, row 1
  int Ticks;      // sequencer ticks from the start
  Field What;
  int Expected;
};
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.Name; }
class SequencerEffect : public testing::TestWithParam<EffectCase> {};

TEST_P(SequencerEffect, GivesTheExpectedValue) {
  const EffectCase& c = GetParam();
  ModuleBuilder b = OneSampleModule();
  b.Samples[1] = TestSample{100, 0, 64, 0, 0, 9, false};
  b.SongLength = 10;
  for (int i = 0; i < 10; i++) b.Order[i] = 0;
  b.SetCell(0, 0, 0, c.Row0);
  b.SetCell(0, 1, 0, c.Row1);
  Load(b);
  Ticks(c.Ticks);
  const ChannelState& ch = Player.Channels[0];
  int got = 0;
  switch (c.What) {
    case Field::Period: got = ch.Period; break;
    case Field::OutPeriod: got = ch.OutPeriod; break;
    case Field::NoteVolume: got = ch.NoteVolume; break;
    case Field::MixVolume: got = ch.MixVolume; break;
    case Field::Row: got = Player.Row; break;
    case Field::SongPosition: got = Player.SongPosition; break;
    case Field::Speed: got = Player.Speed; break;
    case Field::TickSamples: got = Player.TickSamples; break;
    case Field::Active: got = ch.Active; break;
    case Field::Position: got = static_cast<int>(ch.Position >> 8); break;
  }
  EXPECT_EQ(got, c.Expected);
}

constexpr TestCell Note(uint16_t period, uint8_t effect = 0, uint8_t param = 0, uint8_t sample = 1) {
  return TestCell{sample, period, effect, param};
}
constexpr TestCell Fx(uint8_t effect, uint8_t param) { return TestCell{0, 0, effect, param}; }

INSTANTIATE_TEST_SUITE_P(
    Effects, SequencerEffect,
    testing::Values(
        EffectCase{"note_takes_sample_volume", Note(428), {}, 1, Field::NoteVolume, 40},
        EffectCase{"mix_volume", Note(428), {}, 1, Field::MixVolume, 39},
        EffectCase{"note_period", Note(428), {}, 1, Field::Period, 428},
        EffectCase{"odd_period_to_table", Note(430), {}, 1, Field::Period, 428},
        EffectCase{"finetune_e5", Note(428, 0xE, 0x51), {}, 1, Field::Period, 425},
        EffectCase{"arpeggio_tick1", Note(428, 0x0, 0x47), {}, 2, Field::OutPeriod, 339},
        EffectCase{"arpeggio_tick2", Note(428, 0x0, 0x47), {}, 3, Field::OutPeriod, 285},
        EffectCase{"arpeggio_tick3", Note(428, 0x0, 0x47), {}, 4, Field::OutPeriod, 428},
        EffectCase{"porta_up", Note(428, 0x1, 0x10), {}, 3, Field::Period, 396},
        EffectCase{"porta_up_stops_at_113", Note(214, 0x1, 0xFF), {}, 6, Field::Period, 113},
        EffectCase{"porta_down", Note(428, 0x2, 0x10), {}, 3, Field::Period, 460},
        EffectCase{"porta_down_stops_at_856", Note(808, 0x2, 0xFF), {}, 6, Field::Period, 856},
        EffectCase{"tone_porta", Note(428), Note(214, 0x3, 0x20), 9, Field::Period, 364},
        EffectCase{"tone_porta_reaches", Note(428), Note(404, 0x3, 0x20), 9, Field::Period, 404},
        EffectCase{"tone_porta_not_a_new_note", Note(428), Note(214, 0x3, 0x20), 7, Field::Period, 428},
        EffectCase{"vibrato_tick1", Note(428, 0x4, 0x48), {}, 2, Field::OutPeriod, 428},
        EffectCase{"vibrato_tick2", Note(428, 0x4, 0x48), {}, 3, Field::OutPeriod, 434},
        EffectCase{"vibrato_keeps_period", Note(428, 0x4, 0x48), {}, 3, Field::Period, 428},
        EffectCase{"tone_porta_vol_slide", Note(428), Note(214, 0x5, 0x02), 9, Field::NoteVolume, 36},
        EffectCase{"vibrato_vol_slide", Note(428, 0x4, 0x48), Fx(0x6, 0x20), 9, Field::NoteVolume, 44},
        EffectCase{"tremolo", Note(428, 0x7, 0x48), {}, 3, Field::MixVolume, 51},
        EffectCase{"tremolo_keeps_volume", Note(428, 0x7, 0x48), {}, 3, Field::NoteVolume, 40},
        EffectCase{"offset", Note(428, 0x9, 0x02), {}, 1, Field::Position, 512},
        EffectCase{"offset_beyond_end", Note(428, 0x9, 0x01, 2), {}, 1, Field::Position, 195},
        EffectCase{"vol_slide_down", Note(428, 0xA, 0x02), {}, 6, Field::NoteVolume, 30},
        EffectCase{"vol_slide_up", Note(428, 0xA, 0x30), {}, 6, Field::NoteVolume, 55},
        EffectCase{"vol_slide_up_stops_at_64", Note(428, 0xA, 0xF0), {}, 6, Field::NoteVolume, 64},
        EffectCase{"vol_slide_down_stops_at_0", Note(428, 0xA, 0x0F), {}, 6, Field::NoteVolume, 0},
        EffectCase{"jump", Note(428, 0xB, 0x03), {}, 1, Field::SongPosition, 3},
        EffectCase{"jump_row_0", Note(428, 0xB, 0x03), {}, 1, Field::Row, 0},
        EffectCase{"jump_modulo_128", Note(428, 0xB, 0x85), {}, 1, Field::SongPosition, 5},
        EffectCase{"set_volume", Note(428, 0xC, 0x20), {}, 1, Field::NoteVolume, 32},
        EffectCase{"set_volume_at_most_64", Note(428, 0xC, 0x50), {}, 1, Field::NoteVolume, 64},
        EffectCase{"break_decimal", Note(428, 0xD, 0x12), {}, 1, Field::Row, 12},
        EffectCase{"break_next_position", Note(428, 0xD, 0x12), {}, 1, Field::SongPosition, 1},
        EffectCase{"break_64_to_0", Note(428, 0xD, 0x64), {}, 1, Field::Row, 0},
        EffectCase{"fine_porta_up", Note(428, 0xE, 0x14), {}, 6, Field::Period, 424},
        EffectCase{"fine_porta_down", Note(428, 0xE, 0x24), {}, 6, Field::Period, 432},
        EffectCase{"glissando_rounds", Note(428, 0xE, 0x31), Note(214, 0x3, 0x11), 8, Field::OutPeriod, 404},
        EffectCase{"pattern_loop_back", Fx(0xE, 0x60), Fx(0xE, 0x62), 7, Field::Row, 0},
        EffectCase{"pattern_loop_ends", Fx(0xE, 0x60), Fx(0xE, 0x62), 6 * 5 + 1, Field::Row, 2},
        EffectCase{"fine_vol_up", Note(428, 0xE, 0xA5), {}, 1, Field::NoteVolume, 45},
        EffectCase{"fine_vol_down", Note(428, 0xE, 0xBF), {}, 1, Field::NoteVolume, 25},
        EffectCase{"note_cut_before", Note(428, 0xE, 0xC2), {}, 2, Field::NoteVolume, 40},
        EffectCase{"note_cut", Note(428, 0xE, 0xC2), {}, 3, Field::NoteVolume, 0},
        EffectCase{"note_delay_silent", Note(428, 0xE, 0xD2), {}, 2, Field::Active, 0},
        EffectCase{"note_delay_starts", Note(428, 0xE, 0xD2), {}, 3, Field::Active, 1},
        EffectCase{"pattern_delay_holds", Note(428, 0xE, 0xE2), {}, 12, Field::Row, 0},
        EffectCase{"pattern_delay_ends", Note(428, 0xE, 0xE2), {}, 13, Field::Row, 1},
        EffectCase{"speed", Note(428, 0xF, 0x03), {}, 1, Field::Speed, 3},
        EffectCase{"speed_rows", Note(428, 0xF, 0x03), {}, 4, Field::Row, 2},
        EffectCase{"tempo_125", Note(428, 0xF, 0x7D), {}, 1, Field::TickSamples, 260},
        EffectCase{"f00_ignored_speed", Note(428, 0xF, 0x00), {}, 1, Field::Speed, 6},
        EffectCase{"f00_ignored_tempo", Note(428, 0xF, 0x00), {}, 1, Field::TickSamples, 254},
        EffectCase{"vibrato_square_e4", Note(428, 0xE, 0x42), Fx(0x4, 0x48), 8, Field::OutPeriod, 443},
        EffectCase{"tremolo_square_e7", Note(428, 0xE, 0x72), Fx(0x7, 0x44), 8, Field::MixVolume, 54},
        EffectCase{"retrigger_without_note", Note(428, 0x9, 0x02), Fx(0xE, 0x93), 7, Field::Position, 0},
        EffectCase{"retrigger_keeps_period", Note(428, 0x9, 0x02), Fx(0xE, 0x93), 7, Field::Period, 428},
        EffectCase{"e0_does_nothing", Note(428, 0xE, 0x01), {}, 3, Field::Period, 428},
        EffectCase{"e8_does_nothing", Note(428, 0xE, 0x8F), {}, 3, Field::MixVolume, 39},
        EffectCase{"invert_loop_plays_on", Note(428, 0xE, 0xF5), {}, 3, Field::Active, 1},
        EffectCase{"sample_31_silent", Note(428, 0, 0, 31), {}, 1, Field::Active, 0},
        EffectCase{"row_advances", Note(428), {}, 6, Field::Row, 1}),
    [](const testing::TestParamInfo<EffectCase>& i) { return std::string(i.param.Name); });

TEST(Sequencer, SongRepeatsAfterItsLastPosition) {
  ModuleBuilder b = OneSampleModule();
  b.SongLength = 2;
  b.SetCell(0, 0, 0, Note(428, 0xF, 0x01));  // one tick a row
  Load(b);
  Ticks(64);
  EXPECT_EQ(Player.SongPosition, 1);
  Ticks(64);
  EXPECT_EQ(Player.SongPosition, 0);
  EXPECT_EQ(Player.Row, 0);
}

// A jump to a position at or past the song length starts the song again
// (the positions there are not part of the song); within the song it goes
// where it says, and the song end counts as a restart either way.
TEST(Sequencer, JumpPastTheSongEndStartsItAgain) {
  struct JumpCase {
    uint8_t Param;
    int Position;
  };
  for (JumpCase j : {JumpCase{0x02, 2}, JumpCase{0x03, 0}, JumpCase{0x04, 0}, JumpCase{0x7E, 0}, JumpCase{0xFE, 0},
                     JumpCase{0x82, 2}}) {
    SCOPED_TRACE(j.Param);
    ModuleBuilder b = OneSampleModule();
    b.SongLength = 3;
    for (int i = 0; i < 128; i++) b.Order[i] = i < 3 ? 0 : 1;
    b.SetCell(0, 0, 0, Note(428, 0xB, j.Param));
    b.SetCell(1, 0, 0, Note(428, 0xF, 0x01));
    Load(b);
    Ticks(1);
    EXPECT_EQ(Player.SongPosition, j.Position);
    EXPECT_EQ(Player.SongRestarts, j.Position == 0 ? 1u : 0u);
  }
}

TEST(Sequencer, RetriggerRestartsTheSample) {
  ModuleBuilder b = OneSampleModule();
  b.SetCell(0, 0, 0, Note(428, 0xE, 0x93));
  Load(b);
  Ticks(2);
  Player.Channels[0].Position = 700 << 8;
  Ticks(1);  // tick 2: nothing
  EXPECT_EQ(Player.Channels[0].Position >> 8, 700u);
  Ticks(1);  // tick 3: restart
  EXPECT_EQ(Player.Channels[0].Position, 0u);
}

TEST(Sequencer, MasterVolumeHeardFromTheNextVolumeChange) {
  ModuleBuilder b = OneSampleModule();
  b.SetCell(0, 0, 0, Note(428));
  b.SetCell(0, 1, 0, Fx(0xC, 0x20));
  Load(b);
  Ticks(1);
  EXPECT_EQ(Player.Channels[0].MixVolume, 40 * 255 / 256);
  SetChannelVolumes(128, 255, 255, 255);
  Ticks(5);
  EXPECT_EQ(Player.Channels[0].MixVolume, 40 * 255 / 256);  // not yet
  Ticks(1);
  EXPECT_EQ(Player.Channels[0].MixVolume, 32 * 128 / 256);
}

TEST(Sequencer, StopRequestedFreezesTheSequencer) {
  Load(OneSampleModule());
  PlayerShared.StopRequested = true;
  Ticks(10);
  EXPECT_EQ(Player.TicksRun, 0u);
  PlayerShared.StopRequested = false;
}

// --- Mixer -------------------------------------------------------------------

struct MixCase {
  const char* Name;
  int8_t Fill[4];  // sample byte of channel 1..4 (0 = channel silent)
  uint8_t Kind;
  uint8_t Left, Right;  // first output frame
};
void PrintTo(const MixCase& c, std::ostream* os) { *os << c.Name; }
class MixerOutput : public testing::TestWithParam<MixCase> {};

TEST_P(MixerOutput, HighBytesSummedModulo256) {
  const MixCase& c = GetParam();
  ModuleBuilder b;
  for (int ch = 0; ch < 4; ch++) {
    b.Samples[ch] = TestSample{1000, 0, 64, 0, 0, c.Fill[ch], false};
    if (c.Fill[ch]) b.SetCell(0, 0, ch, Note(428, 0, 0, static_cast<uint8_t>(ch + 1)));
  }
  Load(b, 13000, c.Kind);
  Ticks(1);
  uint8_t out[2] = {0, 0};
  PlayerRender(out, 1);
  EXPECT_EQ(out[0], c.Left);
  if (OutputChannels(c.Kind) == 2) {
    EXPECT_EQ(out[1], c.Right);
  }
}

// MixVolume = 64 * 255 / 256 = 63; 100 * 63 = 6300 -> high byte 24;
// -100 * 63 = -6300 -> -25; 127 * 63 -> 31 (doubled: 62); -128 * 63 -> -32.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MixerOutput,
    testing::Values(MixCase{"dac_one", {100, 0, 0, 0}, 2, 128 + 24, 0},
                    MixCase{"dac_four", {100, 100, 100, 100}, 2, 128 + 96, 0},
                    MixCase{"dac_negative", {-100, -100, 0, 0}, 2, 128 - 50, 0},
                    MixCase{"dac_lowest", {-128, -128, -128, -128}, 2, 0, 0},
                    MixCase{"blaster", {100, 0, 0, 0}, 1, 128 + 24, 0},
                    MixCase{"two_dacs_mono", {100, 0, 0, 0}, 5, 128 + 24, 0},
                    MixCase{"disney", {100, 0, 0, 0}, 8, 128 + 24, 0},
                    MixCase{"stereo_ch1_left", {127, 0, 0, 0}, 4, 128 + 62, 128},
                    MixCase{"stereo_ch2_right", {0, 127, 0, 0}, 4, 128, 128 + 62},
                    MixCase{"stereo_ch3_right", {0, 0, 127, 0}, 7, 128, 128 + 62},
                    MixCase{"stereo_ch4_left", {0, 0, 0, 127}, 7, 128 + 62, 128},
                    MixCase{"stereo_pairs_add", {127, 127, 127, 127}, 4, 128 + 124, 128 + 124},
                    MixCase{"speaker_silence", {0, 0, 0, 0}, 0, (91 - 32) * 255 / 91, 0},
                    MixCase{"speaker_high", {127, 127, 127, 127}, 0, (91 - 0x01) * 255 / 91, 0}),
    [](const testing::TestParamInfo<MixCase>& i) { return std::string(i.param.Name); });

TEST(Mixer, SpeakerPulseLongerThanTheSampleGivesLowLevel) {
  EXPECT_EQ(SpeakerLevel(0x40, 26), 0);
  EXPECT_EQ(SpeakerLevel(0x01, 26), 25 * 255 / 26);
  EXPECT_EQ(SpeakerPulseTable[0], 0x20);
  EXPECT_EQ(SpeakerPulseTable[127], 0x01);
  EXPECT_EQ(SpeakerPulseTable[128], 0x40);
  EXPECT_EQ(SpeakerPulseTable[255], 0x21);
}

TEST(Mixer, UnloopedSamplePlaysOnceThenFallsSilent) {
  for (uint16_t loopLength : {0, 1, 3}) {
    ModuleBuilder b;
    b.Samples[0] = TestSample{50, 0, 64, 0, loopLength, 100, false};
    b.SetCell(0, 0, 0, Note(428));
    Load(b);
    Ticks(1);
    std::vector<uint8_t> out(400);
    PlayerRender(out.data(), 400);
    EXPECT_EQ(out[0], 128 + 24) << loopLength;
    EXPECT_EQ(out[399], 128) << loopLength;
    EXPECT_FALSE(Player.Channels[0].Active);
  }
}

TEST(Mixer, LoopedSampleKeepsPlaying) {
  ModuleBuilder b;
  b.Samples[0] = TestSample{50, 0, 64, 10, 40, 100, false};
  b.SetCell(0, 0, 0, Note(428));
  Load(b);
  Ticks(1);
  std::vector<uint8_t> out(5000);
  PlayerRender(out.data(), 200);  // no tick inside: the row does not change
  EXPECT_EQ(out[199], 128 + 24);
  EXPECT_TRUE(Player.Channels[0].Active);
}

TEST(Mixer, FullLoopKeepsPlayingAtHighNotesAndLowRates) {
  // At 5000 Hz period 113 steps 6 bytes a sample: the position passes the
  // loop's last byte before the end test sends it back.
  ModuleBuilder b;
  b.Samples[0] = TestSample{50, 0, 64, 0, 50, 100, false};
  b.SetCell(0, 0, 0, Note(113));
  Load(b, 5000);
  Ticks(1);
  std::vector<uint8_t> out(3000);
  PlayerRender(out.data(), 3000);
  EXPECT_TRUE(Player.Channels[0].Active);
  int sounding = 0;
  for (int i = 2500; i < 3000; i++) sounding += out[i] == 128 + 24;
  EXPECT_GT(sounding, 400);
}

TEST(Mixer, InvertLoopLeavesTheSampleData) {
  ModuleBuilder b;
  b.Samples[0] = TestSample{200, 0, 64, 0, 200, 0, true};
  b.SetCell(0, 0, 0, Note(428, 0xE, 0xFF));
  b.SetCell(0, 1, 0, Fx(0xE, 0xFF));
  Load(b);
  std::vector<int8_t> before = Player.Samples[0].Data;
  std::vector<uint8_t> out(5000);
  PlayerRender(out.data(), 5000);
  EXPECT_GT(Player.TicksRun, 15u);
  EXPECT_EQ(Player.Samples[0].Data, before);
}

// --- Bad modules: the mixer never reads outside a sample -----------------------

struct BadCase {
  const char* Name;
  TestSample Sample;
  TestCell Cell;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.Name; }
class BadModule : public testing::TestWithParam<BadCase> {};

TEST_P(BadModule, RendersWithinTheSample) {
  const BadCase& c = GetParam();
  for (uint8_t kind : {0, 2, 4}) {
    ModuleBuilder b;
    b.Samples[0] = c.Sample;
    b.SetCell(0, 0, 0, c.Cell);
    b.SetCell(0, 0, 1, c.Cell);
    Load(b, 5000, kind);
    std::vector<uint8_t> out(40000);
    PlayerRender(out.data(), 10000);  // AddressSanitizer checks every read
    EXPECT_LT(Player.Channels[0].Position >> 8, 2u * c.Sample.Length + 2000u);
    // The tracker replay's mixer, with interpolation (it reads the next byte).
    std::vector<uint8_t> m = b.Image();
    ASSERT_EQ(LoadModuleImage(m.data(), static_cast<uint32_t>(m.size())), 0);
    PrepareReplay(5000, kind, SwitchesOf(ReplayKind::Tracker, true));
    PlayerRender(out.data(), 10000);
    EXPECT_LT(Player.Channels[0].Position >> 8, 2u * c.Sample.Length + 2000u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadModule,
    testing::Values(BadCase{"one_word", {1, 0, 64, 0, 0, 90, false}, Note(428)},
                    BadCase{"two_words_looped", {2, 0, 64, 0, 2, 90, false}, Note(428)},
                    BadCase{"loop_past_end", {100, 0, 64, 90, 500, 90, false}, Note(428)},
                    BadCase{"loop_start_past_end", {100, 0, 64, 300, 10, 90, false}, Note(428)},
                    BadCase{"short_loop_of_5", {5, 0, 64, 0, 5, 90, false}, Note(113)},
                    BadCase{"offset_past_end", {100, 0, 64, 0, 0, 90, false}, Note(428, 0x9, 0xFF)},
                    BadCase{"offset_past_end_looped", {100, 0, 64, 20, 50, 90, false}, Note(428, 0x9, 0xFF)},
                    BadCase{"period_1", {100, 0, 64, 0, 50, 90, false}, Note(1)},
                    BadCase{"period_1_looped_long", {30000, 0, 64, 0, 30000, 90, false}, Note(1)},
                    BadCase{"huge_volume", {100, 0, 200, 0, 0, 90, false}, Note(428)},
                    BadCase{"vibrato_at_113", {100, 0, 64, 0, 100, 90, false}, Note(113, 0x4, 0xFF)},
                    BadCase{"arpeggio_at_113", {100, 0, 64, 0, 100, 90, false}, Note(113, 0x0, 0xFF)}),
    [](const testing::TestParamInfo<BadCase>& i) { return std::string(i.param.Name); });

TEST(BadModule, OrderBeyondLoadedPatternsIsSilent) {
  ModuleBuilder b = OneSampleModule();
  b.SongLength = 6;
  b.SetCell(0, 0, 0, Note(428, 0xB, 0x05));
  Load(b);
  // The image says pattern 0 only; make the order name pattern 200 by hand.
  Player.Header[952 + 5] = 200;
  std::vector<uint8_t> out(30000);
  PlayerRender(out.data(), 30000);
  EXPECT_EQ(Player.SongPosition, 5);
}

TEST(BadModule, RandomBytesNeverCrash) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 40; round++) {
    ModuleBuilder b;
    for (int i = 0; i < 31; i++) {
      b.Samples[i].Length = static_cast<uint16_t>(rng() % 400);
      b.Samples[i].LoopStart = static_cast<uint16_t>(rng() % 500);
      b.Samples[i].LoopLength = static_cast<uint16_t>(rng() % 500);
      b.Samples[i].Volume = static_cast<uint8_t>(rng());
      b.Samples[i].FineTune = static_cast<uint8_t>(rng());
      b.Samples[i].Fill = static_cast<int8_t>(rng());
    }
    b.SongLength = static_cast<uint8_t>(rng());
    std::vector<uint8_t> m = b.Image();
    for (size_t i = 1084; i < 1084 + 1024; i++) m[i] = static_cast<uint8_t>(rng());
    if (round % 3 == 0) m.resize(m.size() - rng() % 300);
    int result = LoadModuleImage(m.data(), static_cast<uint32_t>(m.size()));
    if (result != 0) {
      EXPECT_EQ(result, 1);
      continue;
    }
    PrepareReplay(static_cast<uint16_t>(5000 + rng() % 40000), static_cast<uint8_t>(rng() % 2 ? 2 : 4),
                  SwitchesOf(round % 2 ? ReplayKind::Tracker : ReplayKind::Book, round % 4 == 1));
    std::vector<uint8_t> out(4 * 20000);
    PlayerRender(out.data(), 20000);
  }
}

// --- Devices -------------------------------------------------------------------

TEST(Devices, SelectLetters) {
  EXPECT_EQ(SelectSoundDevice('a'), 0);
  EXPECT_EQ(SelectSoundDevice('h'), 7);
  EXPECT_EQ(SelectSoundDevice('o'), 14);
  EXPECT_EQ(SelectSoundDevice('p'), 255);  // even though row 15 is marked available
  EXPECT_NE(SoundDeviceTable[15].FirstPort, 0);
}

TEST(Devices, TableRows) {
  ResetSoundDeviceTable();
  EXPECT_EQ(SoundDeviceTable[0].FirstPort, 0x0FFF);
  EXPECT_EQ(SoundDeviceTable[15].FirstPort, 0x1092);
  EXPECT_STREQ(SoundDeviceTable[8].Name, "D/A Mono Definida p/Ud");
  const uint8_t kinds[16] = {0, 2, 2, 2, 4, 5, 9, 1, 2, 4, 7, 8, 8, 8, 9, 0};
  for (int i = 0; i < 16; i++) EXPECT_EQ(SoundDeviceTable[i].DeviceKind, kinds[i]) << i;
  for (int i = 1; i < 15; i++) EXPECT_EQ(SoundDeviceTable[i].FirstPort, 0) << i;
}

TEST(Devices, StopModuleTwiceDoesNothingTheSecondTime) {
  StopModule();
  StopModule();
  EXPECT_FALSE(PlayerShared.ModulePlaying);
}

TEST(Devices, MissingFileGivesResult1) {
  EXPECT_EQ(PlayModule("NOSUCH.MOD", 0, 13000), 1);
  EXPECT_FALSE(PlayerShared.ModulePlaying);
}

// --- Replay rules over delayed rows, delayed notes, samples named alone -----

namespace {

// Renders whole ticks until `ticks` sequencer ticks have run.
void RenderTicks(uint64_t ticks) {
  uint8_t out[1024];
  while (Player.TicksRun < ticks) PlayerRender(out, std::min<int>(Player.TickCount, sizeof out));
}

}  // namespace

struct DelayedRowCase {
  const char* Name;
  TestCell Cell;  // channel 1, on the row that channel 2 delays with EE3
  Field What;
  int Values[5];  // before the row, then after each of its four passes
};
void PrintTo(const DelayedRowCase& c, std::ostream* os) { *os << c.Name; }
class DelayedRow : public testing::TestWithParam<DelayedRowCase> {};

TEST_P(DelayedRow, RepeatsTheFineEffectsOnEveryPass) {
  const DelayedRowCase& c = GetParam();
  ModuleBuilder b = OneSampleModule();
  b.Samples[0].Volume = 64;
  b.SongLength = 2;
  b.SetCell(0, 0, 0, Note(428));
  b.SetCell(0, 1, 0, c.Cell);
  b.SetCell(0, 1, 1, Fx(0xE, 0xE3));
  Load(b);
  for (int pass = 0; pass < 5; pass++) {
    Ticks(pass == 0 ? 1 : 6);  // tick 0 of row 0, then of each pass of row 1
    const ChannelState& ch = Player.Channels[0];
    EXPECT_EQ(c.What == Field::Period ? ch.Period : ch.NoteVolume, c.Values[pass]) << "pass " << pass;
  }
  Ticks(6);
  EXPECT_EQ(Player.Row, 3);  // row 2 was read after the four passes
}

INSTANTIATE_TEST_SUITE_P(
    Effects, DelayedRow,
    testing::Values(DelayedRowCase{"fine_volume_down", Fx(0xE, 0xB4), Field::NoteVolume, {64, 60, 56, 52, 48}},
                    DelayedRowCase{
                        "fine_volume_up", TestCell{0, 0, 0xE, 0xA0}, Field::NoteVolume, {64, 64, 64, 64, 64}},
                    DelayedRowCase{"fine_porta_up", Fx(0xE, 0x12), Field::Period, {428, 426, 424, 422, 420}},
                    DelayedRowCase{"fine_porta_down", Fx(0xE, 0x23), Field::Period, {428, 431, 434, 437, 440}},
                    DelayedRowCase{"set_volume_once", Fx(0xC, 0x20), Field::NoteVolume, {64, 32, 32, 32, 32}}),
    [](const testing::TestParamInfo<DelayedRowCase>& i) { return std::string(i.param.Name); });

TEST(NoteDelay, OldNoteSoundsUntilTheDelayedOneStarts) {
  ModuleBuilder b;
  b.Samples[0] = TestSample{1000, 0, 40, 0, 1000, 0, true};
  b.Samples[1] = TestSample{1000, 0, 20, 0, 1000, 5, false};
  b.SetCell(0, 0, 0, Note(428));
  b.SetCell(0, 1, 0, Note(214, 0xE, 0xD3, 2));
  Load(b);
  RenderTicks(7);  // tick 0 of row 1
  const ChannelState& ch = Player.Channels[0];
  EXPECT_EQ(ch.Triggers, 1u);
  EXPECT_EQ(ch.PlayingSample, 1);
  EXPECT_EQ(ch.OutPeriod, 428);
  EXPECT_GT(ch.Position >> 8, 500u) << "the old note goes on";
  EXPECT_EQ(ch.NoteVolume, 20) << "the named sample's volume is taken at once";
  RenderTicks(9);  // ticks 1 and 2
  EXPECT_EQ(ch.PlayingSample, 1);
  EXPECT_EQ(ch.OutPeriod, 428);
  RenderTicks(10);  // tick 3 starts the new note
  EXPECT_EQ(ch.Triggers, 2u);
  EXPECT_EQ(ch.PlayingSample, 2);
  EXPECT_EQ(ch.OutPeriod, 214);
  EXPECT_LT(ch.Position >> 8, 200u);
}

struct SampleAloneCase {
  const char* Name;
  uint16_t NewLoopLength;  // words; below 4 no loop
  bool OldNoteRanOut;      // the old sample has no loop and has ended
  int PlayingAfter;        // the sample heard once the old stretch is over, 0 = silence
};
void PrintTo(const SampleAloneCase& c, std::ostream* os) { *os << c.Name; }
class SampleAlone : public testing::TestWithParam<SampleAloneCase> {};

TEST_P(SampleAlone, TakesOverAtTheLoopEnd) {
  const SampleAloneCase& c = GetParam();
  ModuleBuilder b;
  // Sample 1: 300 words, looped over its last 100 unless it is to run out.
  b.Samples[0] = TestSample{300, 0, 40, 200, static_cast<uint16_t>(c.OldNoteRanOut ? 0 : 100), 7, false};
  b.Samples[1] = TestSample{2000, 0, 25, 500, c.NewLoopLength, 9, false};
  b.SetCell(0, 0, 0, Note(428));
  b.SetCell(0, c.OldNoteRanOut ? 8 : 1, 0, TestCell{2, 0, 0, 0});
  Load(b);
  const ChannelState& ch = Player.Channels[0];
  if (c.OldNoteRanOut) {
    RenderTicks(48);
    ASSERT_FALSE(ch.Active);
    RenderTicks(49);  // row 8 names sample 2
  } else {
    RenderTicks(7);  // row 1 names sample 2, 6 ticks into sample 1 (about 1900 bytes of 600)
    EXPECT_EQ(ch.NoteVolume, 25);
    EXPECT_EQ(ch.PlayingSample, 1) << "the playing stretch goes on";
    EXPECT_EQ(ch.Triggers, 1u);
    RenderTicks(8);
  }
  EXPECT_EQ(ch.Triggers, 1u) << "no new note";
  if (c.PlayingAfter) {
    EXPECT_TRUE(ch.Active);
    EXPECT_EQ(ch.PlayingSample, c.PlayingAfter);
    EXPECT_GE(ch.Position >> 8, 1000u) << "within the new sample's loop";
    EXPECT_LE(ch.Position >> 8, 2u * (500 + c.NewLoopLength));
  } else {
    EXPECT_FALSE(ch.Active);
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleAlone,
                         testing::Values(SampleAloneCase{"new_sample_looped", 400, false, 2},
                                         SampleAloneCase{"new_sample_unlooped_silence", 1, false, 0},
                                         SampleAloneCase{"old_note_ran_out_loop_starts", 400, true, 2},
                                         SampleAloneCase{"old_note_ran_out_unlooped_stays_silent", 0, true, 0}),
                         [](const testing::TestParamInfo<SampleAloneCase>& i) {
                           return std::string(i.param.Name);
                         });

struct ArpeggioEndCase {
  const char* Name;
  uint8_t FineTune;
  uint16_t Period;
  uint8_t Param;
  int Tick1, Tick2;  // periods heard on ticks 1 and 2
};
void PrintTo(const ArpeggioEndCase& c, std::ostream* os) { *os << c.Name; }
class ArpeggioEnd : public testing::TestWithParam<ArpeggioEndCase> {};

TEST_P(ArpeggioEnd, ReadsOnIntoTheNextRow) {
  const ArpeggioEndCase& c = GetParam();
  ModuleBuilder b = OneSampleModule();
  b.Samples[0].FineTune = c.FineTune;
  b.SetCell(0, 0, 0, Note(c.Period, 0x0, c.Param));
  Load(b);
  Ticks(2);
  EXPECT_EQ(Player.Channels[0].OutPeriod, c.Tick1);
  Ticks(1);
  EXPECT_EQ(Player.Channels[0].OutPeriod, c.Tick2);
}

INSTANTIATE_TEST_SUITE_P(Table, ArpeggioEnd,
                         testing::Values(ArpeggioEndCase{"within_the_row", 0, 428, 0x37, 360, 285},
                                         ArpeggioEndCase{"past_row_0_into_row_1", 0, 113, 0x13, 850, 757},
                                         ArpeggioEndCase{"last_row_wraps_to_the_first", 15, 114, 0x12, 856, 808},
                                         ArpeggioEndCase{"past_row_8_into_row_9", 8, 113, 0x13, 900, 802}),
                         [](const testing::TestParamInfo<ArpeggioEndCase>& i) {
                           return std::string(i.param.Name);
                         });
