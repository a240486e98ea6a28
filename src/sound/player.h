// The module player: loads a four-channel 31-sample module, mixes its four
// channels sample by sample and advances it tick by tick. On the host the
// per-sample work runs in the audio callback (or in PlayerRender for the
// renderer and the tests); the foreground shares only the four channel
// volumes and the play/stop state with it.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// --- The device table ------------------------------------------------------

// The device kinds: how the mixed samples reach the output.
enum DeviceKinds : uint8_t {
  SpeakerKind = 0,      // the PC speaker, by the length of a pulse
  BlasterKind = 1,      // the Sound Blaster's DAC
  DacKind = 2,          // an 8-bit converter on one parallel port
  StereoDacKind = 4,    // two converters on two ports, left and right
  MonoPairDacKind = 5,  // two converters on two ports, the same sample
  StereoOnOneKind = 7,  // a stereo converter on one port
  SoundSourceKind = 8,  // the Disney Sound Source
  SilentKind = 9,       // a row with no output
};

// The timer's input clock: the interrupt rate at sample rate R is
// TimerClockHz / (TimerClockHz div R).
constexpr uint32_t TimerClockHz = 1193182;

struct SoundDeviceRow {
  char Name[23];       // 22 characters and a zero byte
  uint16_t FirstPort;  // 0 = not available
  uint16_t SecondPort;
  uint8_t DeviceKind;  // output method, see OutputChannels
};

constexpr int SoundDeviceRows = 16;
constexpr uint16_t AlwaysThereMarker = 0x0FFF;  // row 0, the speaker
constexpr uint16_t NoSoundMarker = 0x1092;      // row 15, no sound
extern SoundDeviceRow SoundDeviceTable[SoundDeviceRows];
extern const uint8_t SpeakerPulseTable[256];

// Player results of PlayModule.
enum PlayResults : int16_t { PlayStarted = 0, PlayFileError = 1, PlayBusy = 2, PlayNoMemory = 4 };

void DetectSoundDevices();
int16_t SelectSoundDevice(char letter);
int16_t PlayModule(const std::string& name, int16_t device, uint16_t rate);
void SetChannelVolumes(uint8_t v1, uint8_t v2, uint8_t v3, uint8_t v4);
void StopModule();

// Host channel count of a device kind: 2 for the stereo kinds, 1 for the
// others; 0 for SilentKind.
int OutputChannels(uint8_t kind);
// Interrupts per second at sample rate R: TimerClockHz / (TimerClockHz div R).
int InterruptRate(uint16_t rate);
// The row's letter a..p to its index, -1 when it is not a letter a..p.
int DeviceRowOfLetter(char letter);
// The table as it is at start (tests).
void ResetSoundDeviceTable();

// --- The two replays --------------------------------------------------------

// The player has one sequencer and one set of effects; the ways in which the
// book's replay and a tracker's differ are these switches. The book replay
// (all off) is the default: the books were made with it.
struct ReplaySwitches {
  // Ticks of 2.5 / BPM seconds of output (125 BPM at load, an Fxx of 32 or
  // more sets the BPM from the tick it is read), each tick's rows and effects
  // run before its samples, no pass-on. Off: rate div 51 samples, R div
  // (xx x 6 div 15) after an Fxx, the pass-on sample left out.
  bool TempoTicks = false;
  // The first pass of a looped sample turns at the loop end. Off: it runs on
  // to 2 x (length - 3), the tail past the loop included.
  bool TurnAtLoopEnd = false;
  // Loops as long as the module says: from loop start x 2 to the loop's last
  // byte, a loop of 2 words or more, the step's overshoot carried into the
  // loop. Off: the loop end 2 x (loop start + loop length) - 3, loops of 4
  // words or more, the position set back to the loop start.
  bool ExactLoops = false;
  // A period p plays at 3546895 / p bytes a second, steps with a 16-bit
  // fraction (with WideMix only). Off: StepBase div p, 8.8 steps
  // (3 x 1193182 / p).
  bool PalClock = false;
  // 16-bit signed output at exactly the rate asked for, every mono row the
  // DAC's output. Off: 8-bit products summed modulo 256 at the interrupt
  // rate 1193182 / (1193182 div R), by device kind (the speaker's pulses).
  bool WideMix = false;
  // Sample 31 plays as the module holds it. Off: only samples 1 to 30 are
  // loaded, a cell naming sample 31 sets volume 0 and its sample is silence.
  bool Sample31 = false;
  // Linear interpolation between sample bytes (with WideMix).
  bool Interpolate = false;
};

enum class ReplayKind : uint8_t { Book = 0, Tracker = 1 };

// The switches of a replay: Book all off, Tracker all on but Interpolate,
// which is the caller's choice (Tracker only).
ReplaySwitches SwitchesOf(ReplayKind kind, bool interpolate = false);
// Parses a replay name: "book", "tracker" or "tracker-linear" (the tracker
// replay with linear interpolation). False for anything else.
bool ParseReplay(const std::string& name, ReplaySwitches& out);
// The name ParseReplay takes for these switches ("book" for any mixture
// that is neither tracker form).
std::string ReplayName(const ReplaySwitches& s);
// The replay PlayModule uses (the host option --replay= and the reader's
// settings set it); the book replay at start.
extern ReplaySwitches ChosenReplay;

// --- The player's state -----------------------------------------------------

struct ModuleSample {
  uint16_t Length = 0;       // words
  uint8_t FineTune = 0;      // 0..15
  uint8_t Volume = 0;        // 0..64
  uint16_t LoopStart = 0;    // words
  uint16_t LoopLength = 0;   // words
  std::vector<int8_t> Data;  // Length * 2 bytes, none when Length is 0
};

struct ChannelState {
  // What the mixer reads.
  const int8_t* Data = nullptr;  // none: the channel contributes nothing
  uint32_t DataBytes = 0;        // bytes the mixer may read
  uint32_t Position = 0;         // byte position << 8 (8-bit fraction)
  uint8_t PositionLow = 0;       // 8 more bits of fraction (PalClock steps)
  int32_t End = 0;               // last byte position before the loop takes over
  int32_t LoopStart = 0;         // bytes
  int32_t LoopEnd = 0;           // bytes, 0 = no loop
  int32_t NoteEnd = 0;           // End as a new note sets it
  // A cell that names a sample without starting a note: that sample's data
  // takes over when the playing stretch (first play or loop) ends.
  bool SwapPending = false;
  const int8_t* NextData = nullptr;  // none: silence after the swap
  uint32_t NextDataBytes = 0;
  uint8_t NextSample = 0;
  uint8_t PlayingSample = 0;  // the sample whose data is heard, 0 = none
  uint32_t Triggers = 0;      // notes started (retriggers included)
  uint32_t Step = 0;          // advance per output sample, 8.8 (PalClock: 16.16)
  uint32_t LoopPasses = 0;    // times the channel went back to its loop since its note
  bool Active = false;        // false: silent until the next note
  uint8_t NoteVolume = 0;     // 0..64
  uint8_t MixVolume = 0;      // 0..63
  uint8_t OutVolume = 0;      // the volume MixVolume comes from (tremolo included), 0..64
  uint16_t WideVolume = 0;    // OutVolume x master volume (WideMix), 0..16320
  // Replay state.
  uint8_t SampleNumber = 0;  // last sample named, 0 = none
  uint16_t NotePeriod = 0;   // the period of the last note cell
  uint16_t Period = 0;       // the fine-tuned period now played
  uint16_t OutPeriod = 0;    // the period the step comes from (vibrato, arpeggio)
  uint8_t FineTune = 0;
  uint8_t Effect = 0, Param = 0;
  uint16_t WantedPeriod = 0;
  uint8_t PortaSpeed = 0;
  uint8_t VibratoCmd = 0, VibratoPos = 0;
  uint8_t TremoloCmd = 0, TremoloPos = 0;
  uint8_t WaveControl = 0;  // low nibble vibrato, high nibble tremolo
  bool Glissando = false;
  uint8_t OffsetMemory = 0;
  uint8_t LoopRow = 0, LoopCount = 0;
  uint8_t FunkSpeed = 0, FunkCounter = 0;
  uint16_t CellPeriod = 0;  // the period of the cell of this row, 0 = none (E9, ED)
};

struct ModulePlayer {
  // The module.
  std::vector<uint8_t> Header;  // 1084 bytes of header, then the patterns
  int PatternCount = 0;
  ModuleSample Samples[31];  // 1..30 loaded; 31 as the image holds it (Sample31 only)
  bool LargeSampleMode = false;
  uint32_t MemoryUsed = 0;
  bool Loaded = false;
  // Timing.
  ReplaySwitches Switches;  // the replay in use
  uint16_t Rate = 0;
  uint8_t PitDivisor = 0;
  uint32_t StepBase = 0;
  uint16_t TickSamples = 0;
  uint16_t BiosSamples = 0;
  uint16_t TickCount = 0;      // samples left to the next tick
  uint16_t Bpm = 125;          // TempoTicks: the tempo
  uint32_t TickRemainder = 0;  // TempoTicks: the fraction of a frame carried to the next tick
  uint16_t BiosCount = 0;      // samples left to the next pass-on
  // Sequencer.
  uint8_t Speed = 6;
  uint8_t Tick = 0;
  uint8_t Row = 0;
  uint8_t SongPosition = 0;
  uint8_t BreakRow = 0;
  bool PositionJump = false;
  bool LoopJump = false;
  uint8_t PatternDelay = 0, PatternDelayCount = 0;
  ChannelState Channels[4];
  // Output.
  int16_t Device = 0;
  uint8_t DeviceKind = DacKind;
  int16_t LastError = 0;
  char FileName[53] = "tAAA.mod";
  uint64_t TicksRun = 0;
  uint64_t SamplesRun = 0;
  uint8_t RowPosition = 0;    // the position of the last row read
  uint32_t SongRestarts = 0;  // times the song went back to an earlier position
};

// Shared between the foreground and the audio callback.
struct PlayerSharedState {
  std::atomic<uint8_t> MasterVolumes[4];
  std::atomic<bool> ModulePlaying{false};
  std::atomic<bool> StopRequested{false};
};

extern ModulePlayer Player;
extern PlayerSharedState PlayerShared;

// Largest amount of module memory that may be reserved (the "operating
// system refuses" beyond it). Tests lower it.
extern uint32_t ModuleMemoryLimit;

// --- The core, used by PlayModule, the renderer and the tests -------------

// Loads a module image (the file's bytes) into Player with the reading
// rules of the file loader. Returns 0, 1 (short or damaged) or 4 (memory).
int16_t LoadModuleImage(const uint8_t* data, uint32_t size);
// Releases every block of the loaded module.
void ReleaseModule();
// Clears channels, position and counters; timing values from rate; all four
// master volumes 255; output by deviceKind; the replay by its switches.
void PrepareReplay(uint16_t rate, uint8_t deviceKind, const ReplaySwitches& switches = ReplaySwitches{});
// Renders `frames` output frames (PlayerFrameBytes each: OutputChannels of
// the kind, 8-bit unsigned, or 16-bit signed little-endian with WideMix)
// exactly as the interrupt routine would: mix, output, tick count.
void PlayerRender(uint8_t* out, int frames);
// Bytes of one output frame, and frames a second, of the prepared replay.
int PlayerFrameBytes();
int PlayerOutputRate();
// TempoTicks: runs the next sequencer tick and sets TickCount to its length
// (PlayerRender does this when a tick's frames are used up; tests that look
// at the state between a tick and its samples call it themselves).
void StartTempoTick();
// One sequencer tick (tests drive it directly).
void SequencerTick();
// The fine-tuned period of a note period (lookup in the period table).
uint16_t FineTunedPeriod(uint16_t period, uint8_t fineTune);
extern const uint16_t PeriodTable[16][36];
extern const uint8_t VibratoTable[32];
extern const uint8_t FunkTable[16];
// Level (0..255) a speaker gives when driven by a pulse of `count` timer ticks
// out of `divisor` per sample.
uint8_t SpeakerLevel(uint8_t count, uint8_t divisor);
