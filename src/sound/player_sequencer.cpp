// The module player: the sequencer (rows, notes, effects), one tick at a time.
#include <algorithm>

#include "sound/player.h"

namespace {

constexpr uint16_t LowestPeriod = 113;
constexpr uint16_t HighestPeriod = 856;
constexpr uint32_t HeaderBytes = 1084;

// The step of a period: StepBase div period, in bytes per output sample
// with an 8-bit fraction (LargeSampleMode steps count 2-byte units).
void SetOutputPeriod(ChannelState& c, uint16_t period) {
  c.OutPeriod = period;
  if (period == 0) {
    c.Step = 0;
  } else if (Player.Switches.PalClock) {
    // 3546895 / p bytes a second at the output rate, 16.16.
    const uint64_t rate = static_cast<uint64_t>(PlayerOutputRate());
    c.Step = static_cast<uint32_t>(std::min<uint64_t>((uint64_t{3546895} << 16) / (period * rate), 0xFFFFFFFFu));
  } else {
    uint32_t step = Player.StepBase / period;
    c.Step = Player.LargeSampleMode ? step * 2 : step;
  }
}

int ChannelIndex(const ChannelState& c) { return static_cast<int>(&c - Player.Channels); }

// MixVolume from a volume v (0..64) and the channel's master volume.
void SetMixVolume(ChannelState& c, int v) {
  v = std::clamp(v, 0, 64);
  c.OutVolume = static_cast<uint8_t>(v);
  int master = PlayerShared.MasterVolumes[ChannelIndex(c)].load(std::memory_order_relaxed);
  c.MixVolume = static_cast<uint8_t>(v * master / 256);
  c.WideVolume = static_cast<uint16_t>(v * master);
}

void SetNoteVolume(ChannelState& c, int v) {
  c.NoteVolume = static_cast<uint8_t>(std::clamp(v, 0, 64));
  SetMixVolume(c, c.NoteVolume);
}

// Index of a period in a fine-tune row: the first entry the period is not
// below; the last entry when it is below them all.
int PeriodIndex(uint16_t period, uint8_t fineTune) {
  const uint16_t* row = PeriodTable[fineTune & 15];
  for (int i = 0; i < 36; i++)
    if (period >= row[i]) return i;
  return 35;
}

// The arpeggio's period: the first entry of the channel's fine-tune row
// that the period is not below (37 entries are compared, the last being the
// next row's first), moved on by the semitones. The table is read as one run
// of 16 x 36 entries, so that a note near the top of a row reads on into the
// next row, as ProTracker does; past the last row the run starts again at the
// first. When no entry matches, the period heard stays.
uint16_t ArpeggioPeriod(const ChannelState& c, int semitones) {
  constexpr int Entries = 16 * 36;
  auto run = [](int k) { return PeriodTable[(k % Entries) / 36][k % 36]; };
  int first = (c.FineTune & 15) * 36;
  for (int i = 0; i <= 36; i++)
    if (c.Period >= run(first + i)) return run(first + i + semitones);
  return c.OutPeriod;
}

// The loop of sample s as the mixer uses it, cut to the sample's bytes:
// loop end 0 is no loop. Exact loops end at the loop's last byte.
void SampleLoop(const ModuleSample& s, int32_t& loopStart, int32_t& loopEnd) {
  int32_t bytes = static_cast<int32_t>(s.Data.size());
  loopStart = 2 * static_cast<int32_t>(s.LoopStart);
  const int32_t loopWords = static_cast<int32_t>(s.LoopStart) + s.LoopLength;
  if (Player.Switches.ExactLoops) loopEnd = s.LoopLength < 2 ? 0 : 2 * loopWords - 1;
  else loopEnd = s.LoopLength < 4 ? 0 : 2 * loopWords - 3;
  // A loop that reaches past the sample is cut at its last byte; one that
  // starts beyond it is no loop.
  if (loopEnd != 0) {
    loopEnd = std::min(loopEnd, bytes - 1);
    if (loopStart >= loopEnd) loopEnd = 0;
  }
}

const ModuleSample* LoadedSample(uint8_t number) {
  if (number < 1 || number > (Player.Switches.Sample31 ? 31 : 30)) return nullptr;  // 0 none, 31 not loaded
  const ModuleSample& s = Player.Samples[number - 1];
  return s.Data.empty() ? nullptr : &s;
}

// Starts the channel's sample from byte 0 (or the sample offset).
void StartNote(ChannelState& c) {
  c.Active = false;
  c.Data = nullptr;
  c.DataBytes = 0;
  c.Position = 0;
  c.PositionLow = 0;
  c.LoopPasses = 0;
  c.SwapPending = false;
  c.PlayingSample = 0;
  c.Triggers++;
  const ModuleSample* s = LoadedSample(c.SampleNumber);
  if (s == nullptr) return;  // silence
  c.Data = s->Data.data();
  c.DataBytes = static_cast<uint32_t>(s->Data.size());
  SampleLoop(*s, c.LoopStart, c.LoopEnd);
  if (Player.Switches.TurnAtLoopEnd)
    c.NoteEnd = c.LoopEnd != 0 ? c.LoopEnd : static_cast<int32_t>(c.DataBytes) - 1;
  else c.NoteEnd = 2 * (static_cast<int32_t>(s->Length) - 3);
  c.End = c.NoteEnd;
  c.PlayingSample = c.SampleNumber;
  c.Active = true;
}

// A sample named without a new note: the playing data goes on to the end of
// its stretch, then the named sample's loop takes over (silence when it has
// none). A channel whose note has run out starts that loop at once.
void SwapSample(ChannelState& c) {
  if (c.Data == nullptr) return;  // nothing is playing: the next note starts the sample
  const ModuleSample* s = LoadedSample(c.SampleNumber);
  int32_t loopStart = 0, loopEnd = 0;
  if (s != nullptr) SampleLoop(*s, loopStart, loopEnd);
  c.LoopStart = loopStart;
  c.LoopEnd = loopEnd;
  c.NextData = s ? s->Data.data() : nullptr;
  c.NextDataBytes = s ? static_cast<uint32_t>(s->Data.size()) : 0;
  c.NextSample = s ? c.SampleNumber : 0;
  c.SwapPending = true;
  if (!c.Active && loopEnd != 0) {
    c.Data = c.NextData;
    c.DataBytes = c.NextDataBytes;
    c.PlayingSample = c.NextSample;
    c.SwapPending = false;
    c.Position = static_cast<uint32_t>(loopStart) << 8;
    c.PositionLow = 0;
    c.End = loopEnd;
    c.Active = true;
  }
}

void ApplySampleOffset(ChannelState& c) {
  if (c.Param) c.OffsetMemory = c.Param;
  uint32_t offset = static_cast<uint32_t>(c.OffsetMemory) * 256u;
  if (!c.Active) return;
  c.PositionLow = 0;
  if (offset >= c.DataBytes)  // the sample ends at once (its loop, if any, takes over)
    c.Position = static_cast<uint32_t>(std::max(c.End + 1, 0)) << 8;
  else c.Position = offset << 8;
}

void TriggerNote(ChannelState& c) {
  StartNote(c);
  if (c.Effect == 9) ApplySampleOffset(c);
}

void PortaUp(ChannelState& c, int amount) {
  c.Period = static_cast<uint16_t>(std::max<int>(c.Period - amount, LowestPeriod));
  SetOutputPeriod(c, c.Period);
}

void PortaDown(ChannelState& c, int amount) {
  c.Period = static_cast<uint16_t>(std::min<int>(c.Period + amount, HighestPeriod));
  SetOutputPeriod(c, c.Period);
}

void TonePortamento(ChannelState& c) {
  if (c.WantedPeriod != 0) {
    if (c.Period > c.WantedPeriod) {
      int p = c.Period - c.PortaSpeed;
      if (p <= c.WantedPeriod) {
        p = c.WantedPeriod;
        c.WantedPeriod = 0;
      }
      c.Period = static_cast<uint16_t>(p);
    } else if (c.Period < c.WantedPeriod) {
      int p = c.Period + c.PortaSpeed;
      if (p >= c.WantedPeriod) {
        p = c.WantedPeriod;
        c.WantedPeriod = 0;
      }
      c.Period = static_cast<uint16_t>(p);
    } else {
      c.WantedPeriod = 0;
    }
  }
  uint16_t out = c.Period;
  if (c.Glissando) {  // to the semitone of the fine-tune row
    const uint16_t* row = PeriodTable[c.FineTune & 15];
    out = row[35];
    for (int i = 0; i < 36; i++)
      if (row[i] <= c.Period) {
        out = row[i];
        break;
      }
  }
  SetOutputPeriod(c, out);
}

// The wave value 0..255 at a vibrato or tremolo position.
int WaveValue(uint8_t pos, uint8_t waveform) {
  int index = (pos >> 2) & 31;
  switch (waveform & 3) {
    case 0: return VibratoTable[index];
    case 1: {
      int v = (index << 3) & 255;
      return pos >= 128 ? 255 - v : v;
    }
    default: return 255;
  }
}

void Vibrato(ChannelState& c) {
  int delta = (WaveValue(c.VibratoPos, c.WaveControl) * (c.VibratoCmd & 15)) >> 7;
  int p = c.VibratoPos < 128 ? c.Period + delta : c.Period - delta;
  SetOutputPeriod(c, static_cast<uint16_t>(std::max(p, 0)));
  c.VibratoPos = static_cast<uint8_t>(c.VibratoPos + ((c.VibratoCmd >> 2) & 0x3C));
}

void Tremolo(ChannelState& c) {
  int delta = (WaveValue(c.TremoloPos, c.WaveControl >> 4) * (c.TremoloCmd & 15)) >> 6;
  int v = c.TremoloPos < 128 ? c.NoteVolume + delta : c.NoteVolume - delta;
  SetMixVolume(c, v);
  c.TremoloPos = static_cast<uint8_t>(c.TremoloPos + ((c.TremoloCmd >> 2) & 0x3C));
}

void VolumeSlide(ChannelState& c) {
  if (c.Param >> 4) SetNoteVolume(c, c.NoteVolume + (c.Param >> 4));
  else SetNoteVolume(c, c.NoteVolume - (c.Param & 15));
}

void UpdateFunk(ChannelState& c) {
  if (c.FunkSpeed == 0) return;
  // The invert-loop counter runs; the sample data is left as it is.
  int n = c.FunkCounter + FunkTable[c.FunkSpeed & 15];
  c.FunkCounter = static_cast<uint8_t>(n >= 128 ? 0 : n);
}

void MemoriseVibrato(uint8_t& cmd, uint8_t param) {
  if (param & 0x0F) cmd = static_cast<uint8_t>((cmd & 0xF0) | (param & 0x0F));
  if (param & 0xF0) cmd = static_cast<uint8_t>((cmd & 0x0F) | (param & 0xF0));
}

void PatternLoop(ChannelState& c, uint8_t y) {
  if (y == 0) {
    c.LoopRow = Player.Row;
    return;
  }
  if (c.LoopCount == 0) c.LoopCount = y;
  else c.LoopCount--;
  if (c.LoopCount != 0) {
    Player.BreakRow = c.LoopRow;
    Player.LoopJump = true;
  }
}

// The E effects, on every tick of a row. Those that act once a row act on
// tick 0 only; tick 0 of every repeat of a delayed row (EE) counts as well,
// so fine slides, fine volume slides and the loop count run again there.
void ExtendedEffect(ChannelState& c) {
  const uint8_t x = c.Param >> 4, y = c.Param & 15;
  const bool firstTick = Player.Tick == 0;
  switch (x) {
    case 0x1:
      if (firstTick) PortaUp(c, y);
      break;
    case 0x2:
      if (firstTick) PortaDown(c, y);
      break;
    case 0x3: c.Glissando = y != 0; break;
    case 0x4: c.WaveControl = static_cast<uint8_t>((c.WaveControl & 0xF0) | y); break;
    case 0x5: c.FineTune = y; break;
    case 0x6:
      if (firstTick) PatternLoop(c, y);
      break;
    case 0x7: c.WaveControl = static_cast<uint8_t>((c.WaveControl & 0x0F) | (y << 4)); break;
    case 0x9:
      // On tick 0 a cell with a note has started it already.
      if (y != 0 && (firstTick ? c.CellPeriod == 0 : Player.Tick % y == 0)) TriggerNote(c);
      break;
    case 0xA:
      if (firstTick) SetNoteVolume(c, c.NoteVolume + y);
      break;
    case 0xB:
      if (firstTick) SetNoteVolume(c, c.NoteVolume - y);
      break;
    case 0xC:
      if (Player.Tick == y) SetNoteVolume(c, 0);
      break;
    case 0xD:
      // The delayed note starts here; until now the old one has sounded.
      if (Player.Tick == y && c.CellPeriod != 0) {
        TriggerNote(c);
        SetOutputPeriod(c, c.Period);
      }
      break;
    case 0xE:
      if (firstTick && Player.PatternDelayCount == 0) Player.PatternDelay = static_cast<uint8_t>(y + 1);
      break;
    case 0xF:
      if (firstTick) {
        c.FunkSpeed = y;
        UpdateFunk(c);
      }
      break;
    default:  // E0 and E8 do nothing
      break;
  }
}

// A note delay that has not started its note yet.
bool NoteDelayWaiting(const ChannelState& c) {
  return c.Effect == 0xE && (c.Param >> 4) == 0xD && c.CellPeriod != 0 && Player.Tick < (c.Param & 15);
}

// Effects on tick 0, after the cell's note.
void RowEffect(ChannelState& c) {
  UpdateFunk(c);
  switch (c.Effect) {
    case 0x9:
      if (c.Param) c.OffsetMemory = c.Param;
      break;
    case 0xB:
      Player.SongPosition = static_cast<uint8_t>((c.Param - 1) & 127);
      Player.BreakRow = 0;
      Player.PositionJump = true;
      break;
    case 0xC: SetNoteVolume(c, std::min<int>(c.Param, 64)); break;
    case 0xD: {
      int row = (c.Param >> 4) * 10 + (c.Param & 15);
      Player.BreakRow = static_cast<uint8_t>(row > 63 ? 0 : row);
      Player.PositionJump = true;
      break;
    }
    case 0xE: ExtendedEffect(c); break;
    case 0xF:
      if (c.Param == 0) break;
      if (c.Param < 32) {
        Player.Speed = c.Param;
        Player.Tick = 0;
      } else if (Player.Switches.TempoTicks) {
        Player.Bpm = c.Param;  // this tick is already of the new length
      } else {
        Player.TickSamples = static_cast<uint16_t>(Player.Rate / (c.Param * 6 / 15));
      }
      break;
    default: break;
  }
}

void PlayCell(ChannelState& c, const uint8_t* cell) {
  uint8_t sample = static_cast<uint8_t>((cell[0] & 0x10) | (cell[2] >> 4));
  uint16_t period = static_cast<uint16_t>((cell[0] & 0x0F) << 8 | cell[1]);
  c.Effect = cell[2] & 0x0F;
  c.Param = cell[3];
  c.CellPeriod = period;
  const bool noteDelay = c.Effect == 0xE && (c.Param >> 4) == 0xD;
  if (sample != 0) {
    c.SampleNumber = sample;
    if (sample <= 30 || Player.Switches.Sample31) {
      const ModuleSample& s = Player.Samples[sample - 1];
      c.FineTune = s.FineTune;
      SetNoteVolume(c, s.Volume);
    } else {
      SetNoteVolume(c, 0);  // sample 31 is not loaded: silence
      c.FineTune = 0;
    }
    SwapSample(c);  // undone when a note starts below
  }
  if (period != 0) {
    if (c.Effect == 0xE && (c.Param >> 4) == 0x5) c.FineTune = c.Param & 15;
    if (c.Effect == 0x3 || c.Effect == 0x5) {
      c.WantedPeriod = FineTunedPeriod(period, c.FineTune);
      if (c.WantedPeriod == c.Period) c.WantedPeriod = 0;
    } else {
      c.NotePeriod = period;
      c.Period = FineTunedPeriod(period, c.FineTune);
      if (!noteDelay) {  // a delayed note keeps the wave positions and starts in ExtendedEffect
        if (!(c.WaveControl & 0x04)) c.VibratoPos = 0;
        if (!(c.WaveControl & 0x40)) c.TremoloPos = 0;
        TriggerNote(c);
      }
    }
  }
  if (!NoteDelayWaiting(c)) SetOutputPeriod(c, c.Period);
  RowEffect(c);
}

// Effects on the ticks after the first of a row, and on tick 0 of the
// repeats of a delayed row.
void RunningEffect(ChannelState& c) {
  UpdateFunk(c);
  uint8_t x = c.Param >> 4, y = c.Param & 15;
  switch (c.Effect) {
    case 0x0:
      if (c.Param != 0) {
        int semitones = Player.Tick % 3 == 1 ? x : Player.Tick % 3 == 2 ? y : 0;
        SetOutputPeriod(c, semitones ? ArpeggioPeriod(c, semitones) : c.Period);
      }
      break;
    case 0x1: PortaUp(c, c.Param); break;
    case 0x2: PortaDown(c, c.Param); break;
    case 0x3:
      if (c.Param) c.PortaSpeed = c.Param;
      TonePortamento(c);
      break;
    case 0x4:
      MemoriseVibrato(c.VibratoCmd, c.Param);
      Vibrato(c);
      break;
    case 0x5:
      TonePortamento(c);
      VolumeSlide(c);
      break;
    case 0x6:
      Vibrato(c);
      VolumeSlide(c);
      break;
    case 0x7:
      MemoriseVibrato(c.TremoloCmd, c.Param);
      Tremolo(c);
      break;
    case 0xA: VolumeSlide(c); break;
    case 0xE:
      ExtendedEffect(c);
      if (!NoteDelayWaiting(c)) SetOutputPeriod(c, c.Period);
      break;
    default: SetOutputPeriod(c, c.Period); break;
  }
}

void NextPosition() {
  Player.Row = Player.BreakRow;
  Player.BreakRow = 0;
  Player.PositionJump = false;
  Player.SongPosition = static_cast<uint8_t>((Player.SongPosition + 1) & 127);
  // Positions from the song length on are not part of the song (a jump past
  // it, Bxx with xx >= length, starts the song again, as ProTracker does).
  if (Player.SongPosition >= Player.Header[950]) Player.SongPosition = 0;
  if (Player.SongPosition <= Player.RowPosition) Player.SongRestarts++;
}

void ReadRow() {
  Player.RowPosition = Player.SongPosition;
  int pattern = Player.Header[952 + (Player.SongPosition & 127)];
  if (pattern >= Player.PatternCount) return;  // not loaded: an empty row
  const uint8_t* row = Player.Header.data() + HeaderBytes + pattern * 1024 + (Player.Row & 63) * 16;
  for (int ch = 0; ch < 4; ch++) PlayCell(Player.Channels[ch], row + 4 * ch);
}

void AdvanceRow() {
  Player.Row++;
  if (Player.PatternDelay) {
    Player.PatternDelayCount = Player.PatternDelay;
    Player.PatternDelay = 0;
  }
  if (Player.PatternDelayCount) {
    Player.PatternDelayCount--;
    if (Player.PatternDelayCount) Player.Row--;
  }
  if (Player.LoopJump) {
    Player.LoopJump = false;
    Player.Row = Player.BreakRow;
    Player.BreakRow = 0;
  }
  if (Player.Row >= 64) NextPosition();
}

}  // namespace

uint16_t FineTunedPeriod(uint16_t period, uint8_t fineTune) {
  return PeriodTable[fineTune & 15][PeriodIndex(period, 0)];
}

void SequencerTick() {
  if (PlayerShared.StopRequested.load(std::memory_order_relaxed) || !Player.Loaded) return;
  Player.TicksRun++;
  if (Player.Tick == 0) {
    if (Player.PatternDelayCount == 0) {
      ReadRow();
    } else {
      for (ChannelState& c : Player.Channels) RunningEffect(c);
    }
    AdvanceRow();
  } else {
    for (ChannelState& c : Player.Channels) RunningEffect(c);
  }
  if (Player.PositionJump) NextPosition();
  Player.Tick++;
  if (Player.Tick >= Player.Speed) Player.Tick = 0;
}
