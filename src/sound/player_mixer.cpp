// The module player: the per-sample work of the timer interrupt (mix, output
// by device kind, pass-on and tick count), and the replay preparation.
#include <algorithm>
#include <cstring>

#include "sound/player.h"

namespace {

// The speaker's level for each mixed sample of the current divisor.
uint8_t SpeakerLevels[256];

// Adds the high bytes of one channel's products to acc (mono: the product's
// high byte; stereo: the doubled product's). Sums are modulo 256.
template <int Shift>
void MixChannel(ChannelState& c, uint8_t* acc, int count, int stride) {
  if (!c.Active || c.Data == nullptr) return;
  const int8_t* data = c.Data;
  uint32_t limit = c.DataBytes;
  const int vol = c.MixVolume;
  const uint32_t step = c.Step;
  uint32_t pos = c.Position;
  for (int i = 0; i < count; i++) {
    if (static_cast<int32_t>(pos >> 8) > c.End) {
      if (c.SwapPending) {  // a sample named without a note takes over now
        c.SwapPending = false;
        c.Data = data = c.NextData;
        c.DataBytes = limit = c.NextDataBytes;
        c.PlayingSample = c.NextSample;
      }
      if (c.LoopEnd == 0 || data == nullptr) {
        c.Active = false;  // silent until the next note
        break;
      }
      pos = static_cast<uint32_t>(c.LoopStart) << 8 | (pos & 0xFF);
      c.End = c.LoopEnd;
    }
    pos += step;
    // A step can carry the position a few bytes past the sample (high notes
    // at low rates, loops that end at the last byte): those bytes read as
    // silence, and the next sample's end test loops or stops the channel.
    uint32_t at = pos >> 8;
    int product = (at < limit ? data[at] : 0) * vol;
    acc[i * stride] = static_cast<uint8_t>(acc[i * stride] + static_cast<uint8_t>(product >> Shift));
  }
  c.Position = pos;
}

// Mixes `count` samples into out in the device's format.
void MixSamples(uint8_t* out, int count) {
  switch (Player.DeviceKind) {
    case StereoDacKind:
    case StereoOnOneKind: {  // stereo: L = channels 1 and 4, R = channels 2 and 3
      std::memset(out, 0, static_cast<size_t>(count) * 2);
      MixChannel<7>(Player.Channels[0], out, count, 2);
      MixChannel<7>(Player.Channels[3], out, count, 2);
      MixChannel<7>(Player.Channels[1], out + 1, count, 2);
      MixChannel<7>(Player.Channels[2], out + 1, count, 2);
      for (int i = 0; i < count * 2; i++) out[i] = static_cast<uint8_t>(out[i] + 128);
      break;
    }
    case SpeakerKind: {  // the level of the pulse the sample gives
      std::memset(out, 0, static_cast<size_t>(count));
      for (ChannelState& c : Player.Channels) MixChannel<8>(c, out, count, 1);
      for (int i = 0; i < count; i++) out[i] = SpeakerLevels[out[i]];
      break;
    }
    case SilentKind:
      std::memset(out, 128, static_cast<size_t>(count));
      break;
    default: {  // the 8-bit DACs and the Sound Blaster: u(s)
      std::memset(out, 0, static_cast<size_t>(count));
      for (ChannelState& c : Player.Channels) MixChannel<8>(c, out, count, 1);
      for (int i = 0; i < count; i++) out[i] = static_cast<uint8_t>(out[i] + 128);
      break;
    }
  }
}

}  // namespace

uint8_t SpeakerLevel(uint8_t count, uint8_t divisor) {
  // Timer channel 2 in mode 0 holds the speaker low for `count` ticks of the
  // `divisor` ticks between two samples, then high; the cone follows the mean.
  if (divisor == 0) return 0;
  int low = std::min<int>(count, divisor);
  return static_cast<uint8_t>((divisor - low) * 255 / divisor);
}

int InterruptRate(uint16_t rate) {
  if (rate == 0) return 0;
  uint8_t d = static_cast<uint8_t>(TimerClockHz / rate);
  return d ? static_cast<int>((TimerClockHz + d / 2) / d) : 0;   // rounded: 13112 for 13000
}

void PrepareReplay(uint16_t rate, uint8_t deviceKind) {
  for (ChannelState& c : Player.Channels) c = ChannelState{};
  Player.Tick = 0;
  Player.Row = 0;
  Player.SongPosition = 0;
  Player.BreakRow = 0;
  Player.PositionJump = false;
  Player.LoopJump = false;
  Player.PatternDelay = 0;
  Player.PatternDelayCount = 0;
  Player.Speed = 6;
  Player.TicksRun = 0;
  Player.SamplesRun = 0;
  Player.SongRestarts = 0;
  Player.RowPosition = 0;
  if (rate == 0) rate = 13000;
  Player.Rate = rate;
  Player.PitDivisor = static_cast<uint8_t>(TimerClockHz / rate);   // kept in 8 bits
  Player.StepBase = static_cast<uint32_t>(Player.PitDivisor) * (Player.LargeSampleMode ? 384u : 768u);
  Player.TickSamples = static_cast<uint16_t>(rate / 51);
  Player.BiosSamples = static_cast<uint16_t>(static_cast<uint32_t>(rate) * 10 / 182);
  if (Player.TickSamples == 0) Player.TickSamples = 1;
  if (Player.BiosSamples == 0) Player.BiosSamples = 1;
  Player.TickCount = Player.TickSamples;
  Player.BiosCount = Player.BiosSamples;
  Player.DeviceKind = deviceKind;
  for (auto& v : PlayerShared.MasterVolumes) v.store(255);
  for (int i = 0; i < 256; i++) SpeakerLevels[i] = SpeakerLevel(SpeakerPulseTable[i], Player.PitDivisor);
}

void PlayerRender(uint8_t* out, int frames) {
  const int width = OutputChannels(Player.DeviceKind) == 2 ? 2 : 1;
  if (!Player.Loaded) {
    std::memset(out, 128, static_cast<size_t>(frames) * width);
    return;
  }
  while (frames > 0) {
    // Samples up to the next pass-on or tick; the pass-on sample does not
    // count towards the tick.
    int b = Player.BiosCount, t = Player.TickCount;
    int n = std::min({frames, b, t});
    MixSamples(out, n);
    out += n * width;
    frames -= n;
    Player.SamplesRun += static_cast<uint64_t>(n);
    if (n == b && b <= t) {
      Player.BiosCount = Player.BiosSamples;
      Player.TickCount = static_cast<uint16_t>(t - (b - 1));
    } else if (n == t) {
      Player.BiosCount = static_cast<uint16_t>(b - t);
      Player.TickCount = Player.TickSamples;
      SequencerTick();
    } else {
      Player.BiosCount = static_cast<uint16_t>(b - n);
      Player.TickCount = static_cast<uint16_t>(t - n);
    }
  }
}
