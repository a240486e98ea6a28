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
  SpeakerKind = 0,        // the PC speaker, by the length of a pulse
  BlasterKind = 1,        // the Sound Blaster's DAC
  DacKind = 2,            // an 8-bit converter on one parallel port
  StereoDacKind = 4,      // two converters on two ports, left and right
  MonoPairDacKind = 5,    // two converters on two ports, the same sample
  StereoOnOneKind = 7,    // a stereo converter on one port
  SoundSourceKind = 8,    // the Disney Sound Source
  SilentKind = 9,         // a row with no output
};

// The timer's input clock: the interrupt rate at sample rate R is
// TimerClockHz / (TimerClockHz div R).
constexpr uint32_t TimerClockHz = 1193182;

struct SoundDeviceRow {
  char Name[23];          // 22 characters and a zero byte
  uint16_t FirstPort;     // 0 = not available
  uint16_t SecondPort;
  uint8_t DeviceKind;     // output method, see OutputChannels
};

constexpr int SoundDeviceRows = 16;
constexpr uint16_t AlwaysThereMarker = 0x0FFF;   // row 0, the speaker
constexpr uint16_t NoSoundMarker = 0x1092;       // row 15, no sound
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

// --- The player's state -----------------------------------------------------

struct ModuleSample {
  uint16_t Length = 0;        // words
  uint8_t FineTune = 0;       // 0..15
  uint8_t Volume = 0;         // 0..64
  uint16_t LoopStart = 0;     // words
  uint16_t LoopLength = 0;    // words
  std::vector<int8_t> Data;   // Length * 2 bytes, none when Length is 0
};

struct ChannelState {
  // What the mixer reads.
  const int8_t* Data = nullptr;  // none: the channel contributes nothing
  uint32_t DataBytes = 0;        // bytes the mixer may read
  uint32_t Position = 0;         // byte position << 8 (8-bit fraction)
  int32_t End = 0;               // last byte position before the loop takes over
  int32_t LoopStart = 0;         // bytes
  int32_t LoopEnd = 0;           // bytes, 0 = no loop
  int32_t NoteEnd = 0;           // End as a new note sets it
  // A cell that names a sample without starting a note: that sample's data
  // takes over when the playing stretch (first play or loop) ends.
  bool SwapPending = false;
  const int8_t* NextData = nullptr;   // none: silence after the swap
  uint32_t NextDataBytes = 0;
  uint8_t NextSample = 0;
  uint8_t PlayingSample = 0;     // the sample whose data is heard, 0 = none
  uint32_t Triggers = 0;         // notes started (retriggers included)
  uint32_t Step = 0;             // advance per output sample, 8.8
  bool Active = false;           // false: silent until the next note
  uint8_t NoteVolume = 0;        // 0..64
  uint8_t MixVolume = 0;         // 0..63
  uint8_t OutVolume = 0;         // the volume MixVolume comes from (tremolo included), 0..64
  // Replay state.
  uint8_t SampleNumber = 0;      // last sample named, 0 = none
  uint16_t NotePeriod = 0;       // the period of the last note cell
  uint16_t Period = 0;           // the fine-tuned period now played
  uint16_t OutPeriod = 0;        // the period the step comes from (vibrato, arpeggio)
  uint8_t FineTune = 0;
  uint8_t Effect = 0, Param = 0;
  uint16_t WantedPeriod = 0;
  uint8_t PortaSpeed = 0;
  uint8_t VibratoCmd = 0, VibratoPos = 0;
  uint8_t TremoloCmd = 0, TremoloPos = 0;
  uint8_t WaveControl = 0;       // low nibble vibrato, high nibble tremolo
  bool Glissando = false;
  uint8_t OffsetMemory = 0;
  uint8_t LoopRow = 0, LoopCount = 0;
  uint8_t FunkSpeed = 0, FunkCounter = 0;
  uint16_t CellPeriod = 0;       // the period of the cell of this row, 0 = none (E9, ED)
};

struct ModulePlayer {
  // The module.
  std::vector<uint8_t> Header;   // 1084 bytes of header, then the patterns
  int PatternCount = 0;
  ModuleSample Samples[31];      // 1..30 loaded; 31 stays empty
  bool LargeSampleMode = false;
  uint32_t MemoryUsed = 0;
  bool Loaded = false;
  // Timing.
  uint16_t Rate = 0;
  uint8_t PitDivisor = 0;
  uint32_t StepBase = 0;
  uint16_t TickSamples = 0;
  uint16_t BiosSamples = 0;
  uint16_t TickCount = 0;        // samples left to the next tick
  uint16_t BiosCount = 0;        // samples left to the next pass-on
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
  uint8_t RowPosition = 0;       // the position of the last row read
  uint32_t SongRestarts = 0;     // times the song went back to an earlier position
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
// master volumes 255; output by deviceKind.
void PrepareReplay(uint16_t rate, uint8_t deviceKind);
// Renders `frames` output frames (1 or 2 bytes each, OutputChannels of the
// kind) exactly as the interrupt routine would: mix, output, tick count.
void PlayerRender(uint8_t* out, int frames);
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
