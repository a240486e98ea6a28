// The module player: the per-sample work of the timer interrupt (mix, output
// by device kind, pass-on and tick count), and the replay preparation.
#include <algorithm>
#include <cstring>

#include "sound/player.h"

namespace {

// The speaker's level for each mixed sample of the current divisor.
uint8_t SpeakerLevels[256];

// At the end of the stretch that plays: a sample named without a note takes
// over now; a sample that does not loop leaves the channel silent until the
// next note (false).
bool PassStretchEnd(ChannelState& c, const int8_t*& data, uint32_t& limit) {
  if (c.SwapPending) {
    c.SwapPending = false;
    c.Data = data = c.NextData;
    c.DataBytes = limit = c.NextDataBytes;
    c.PlayingSample = c.NextSample;
  }
  if (c.LoopEnd == 0 || data == nullptr) {
    c.Active = false;
    return false;
  }
  return true;
}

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
      if (!PassStretchEnd(c, data, limit)) break;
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

// The wide mix (WideMix): one channel's 16-bit products (the sample byte,
// interpolated or not, times OutVolume x master) added to acc; `shift`
// scales them so that four channels, or two a side, fill the 16-bit range.
// The position has a 16-bit fraction; the stretch ends after its last byte
// (End), the loop from LoopStart to LoopEnd.
template <bool Interpolate>
void MixChannelWide(ChannelState& c, int32_t* acc, int count, int stride, int shift) {
  if (!c.Active || c.Data == nullptr) return;
  const int8_t* data = c.Data;
  uint32_t limit = c.DataBytes;
  const int32_t vol = c.WideVolume;
  const uint64_t step = Player.Switches.PalClock ? c.Step : static_cast<uint64_t>(c.Step) << 8;  // 8.8 to 16.16
  uint64_t pos = static_cast<uint64_t>(c.Position) << 8 | c.PositionLow;
  // The end test runs before each sample (a sample offset may start the
  // channel past its end) and after the last, so that the position kept
  // is always one that plays.
  for (int i = 0; i <= count; i++) {
    if (static_cast<int64_t>(pos >> 16) > c.End) {
      if (!PassStretchEnd(c, data, limit)) break;
      // The step's overshoot goes on into the loop; a position far past the
      // end (a sample offset) starts the loop from its start.
      const uint64_t loopBytes = static_cast<uint64_t>(c.LoopEnd - c.LoopStart + 1);
      const uint64_t over = pos - (static_cast<uint64_t>(c.End + 1) << 16);
      pos = (static_cast<uint64_t>(c.LoopStart) << 16) + (over < (loopBytes << 16) ? over : (over & 0xFFFF));
      c.End = c.LoopEnd;
      c.LoopPasses++;
      if (static_cast<int64_t>(pos >> 16) > c.End) pos = static_cast<uint64_t>(c.LoopStart) << 16;
    }
    if (i == count) break;
    const uint32_t at = static_cast<uint32_t>(pos >> 16);
    int32_t value = (at < limit ? data[at] : 0) * 256;
    if constexpr (Interpolate) {
      // The next byte heard: the loop's first after its last, silence after
      // a stretch that does not loop.
      uint32_t next = at + 1;
      if (static_cast<int64_t>(next) > c.End)
        next = c.LoopEnd != 0 && !c.SwapPending ? static_cast<uint32_t>(c.LoopStart) : limit;
      const int32_t b = next < limit ? data[next] : 0;
      value += (b * 256 - value) * static_cast<int32_t>((pos >> 8) & 0xFF) / 256;
    }
    acc[i * stride] += (value * vol) >> shift;
    pos += step;
  }
  c.Position = static_cast<uint32_t>(pos >> 8);
  c.PositionLow = static_cast<uint8_t>(pos);
}

void MixSamplesWide(uint8_t* out, int count) {
  int32_t acc[2 * 1024];
  const bool stereo = OutputChannels(Player.DeviceKind) == 2;
  const int width = stereo ? 2 : 1;
  const bool lerp = Player.Switches.Interpolate;
  while (count > 0) {
    const int n = std::min(count, 1024);
    std::fill(acc, acc + n * width, 0);
    auto mix = lerp ? MixChannelWide<true> : MixChannelWide<false>;
    if (Player.DeviceKind == 9) {
      // no output
    } else if (stereo) {  // L = channels 1 and 4, R = channels 2 and 3
      mix(Player.Channels[0], acc, n, 2, 15);
      mix(Player.Channels[3], acc, n, 2, 15);
      mix(Player.Channels[1], acc + 1, n, 2, 15);
      mix(Player.Channels[2], acc + 1, n, 2, 15);
    } else {
      for (ChannelState& c : Player.Channels) mix(c, acc, n, 1, 16);
    }
    for (int i = 0; i < n * width; i++) {
      const int32_t v = std::clamp<int32_t>(acc[i], -32768, 32767);
      out[2 * i] = static_cast<uint8_t>(v);
      out[2 * i + 1] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8);
    }
    out += 2 * n * width;
    count -= n;
  }
}

// Mixes `count` samples into out in the device's format.
void MixSamples(uint8_t* out, int count) {
  if (Player.Switches.WideMix) {
    MixSamplesWide(out, count);
    return;
  }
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
    case SilentKind: std::memset(out, 128, static_cast<size_t>(count)); break;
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
  return d ? static_cast<int>((TimerClockHz + d / 2) / d) : 0;  // rounded: 13112 for 13000
}

ReplaySwitches SwitchesOf(ReplayKind kind, bool interpolate) {
  ReplaySwitches s;
  if (kind == ReplayKind::Tracker) {
    s.TempoTicks = s.TurnAtLoopEnd = s.ExactLoops = s.PalClock = s.WideMix = s.Sample31 = true;
    s.Interpolate = interpolate;
  }
  return s;
}

bool ParseReplay(const std::string& name, ReplaySwitches& out) {
  if (name == "book") out = SwitchesOf(ReplayKind::Book);
  else if (name == "tracker") out = SwitchesOf(ReplayKind::Tracker);
  else if (name == "tracker-linear") out = SwitchesOf(ReplayKind::Tracker, true);
  else return false;
  return true;
}

std::string ReplayName(const ReplaySwitches& s) {
  const ReplaySwitches t = SwitchesOf(ReplayKind::Tracker, s.Interpolate);
  const bool tracker = s.TempoTicks == t.TempoTicks && s.TurnAtLoopEnd == t.TurnAtLoopEnd &&
                       s.ExactLoops == t.ExactLoops && s.PalClock == t.PalClock && s.WideMix == t.WideMix &&
                       s.Sample31 == t.Sample31;
  if (!tracker) return "book";
  return s.Interpolate ? "tracker-linear" : "tracker";
}

int PlayerFrameBytes() {
  const int channels = OutputChannels(Player.DeviceKind) == 2 ? 2 : 1;
  return Player.Switches.WideMix ? 2 * channels : channels;
}

int PlayerOutputRate() { return Player.Switches.WideMix ? Player.Rate : InterruptRate(Player.Rate); }

namespace {

// TempoTicks: frames of the next tick, 2.5 / BPM seconds, the fraction of a
// frame carried on so that the ticks keep time over the song.
uint16_t NextTempoTickFrames() {
  const uint32_t perTick = 2u * std::max<uint32_t>(Player.Bpm, 1);
  Player.TickRemainder += 5u * static_cast<uint32_t>(PlayerOutputRate());
  uint32_t n = Player.TickRemainder / perTick;
  Player.TickRemainder -= n * perTick;
  return static_cast<uint16_t>(std::clamp<uint32_t>(n, 1, 0xFFFF));
}

}  // namespace

void StartTempoTick() {
  SequencerTick();
  Player.TickCount = NextTempoTickFrames();
}

void PrepareReplay(uint16_t rate, uint8_t deviceKind, const ReplaySwitches& switches) {
  Player.Switches = switches;
  // The 8-bit mixer steps in 8.8: the PAL clock's 16.16 steps and the
  // interpolation are the wide mixer's.
  if (!switches.WideMix) Player.Switches.Interpolate = Player.Switches.PalClock = false;
  Player.Bpm = 125;
  Player.TickRemainder = 0;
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
  Player.PitDivisor = static_cast<uint8_t>(TimerClockHz / rate);  // kept in 8 bits
  Player.StepBase = static_cast<uint32_t>(Player.PitDivisor) * (Player.LargeSampleMode ? 384u : 768u);
  Player.TickSamples = static_cast<uint16_t>(rate / 51);
  Player.BiosSamples = static_cast<uint16_t>(static_cast<uint32_t>(rate) * 10 / 182);
  if (Player.TickSamples == 0) Player.TickSamples = 1;
  if (Player.BiosSamples == 0) Player.BiosSamples = 1;
  Player.TickCount = Player.TickSamples;
  Player.BiosCount = Player.BiosSamples;
  if (switches.TempoTicks) Player.TickCount = 0;  // the first tick comes before the first sample
  Player.DeviceKind = deviceKind;
  for (auto& v : PlayerShared.MasterVolumes) v.store(255);
  for (int i = 0; i < 256; i++) SpeakerLevels[i] = SpeakerLevel(SpeakerPulseTable[i], Player.PitDivisor);
}

void PlayerRender(uint8_t* out, int frames) {
  const int width = PlayerFrameBytes();
  if (!Player.Loaded) {
    std::memset(out, Player.Switches.WideMix ? 0 : 128, static_cast<size_t>(frames) * width);
    return;
  }
  if (Player.Switches.TempoTicks) {
    while (frames > 0) {
      if (Player.TickCount == 0) StartTempoTick();
      const int n = std::min<int>(frames, Player.TickCount);
      MixSamples(out, n);
      out += n * width;
      frames -= n;
      Player.SamplesRun += static_cast<uint64_t>(n);
      Player.TickCount = static_cast<uint16_t>(Player.TickCount - n);
    }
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
