// The module player: the device table, detection on the host, and the
// operations PlayModule, SetChannelVolumes and StopModule.
//
// The host has no timer interrupt, no ports and no DAC. The interrupt
// routine's work runs in the host audio device's callback at the rate the
// timer would have interrupted (TimerClockHz / PitDivisor), and each device
// kind becomes a host output: the speaker through the level of its pulse,
// the 8-bit converters and the Sound Blaster as 8-bit mono, the stereo kinds
// as 8-bit stereo. The tracker replay (ChosenReplay) opens it at the rate
// asked for with 16-bit samples, mono or stereo.
#include <algorithm>
#include <cstring>

#include "platform/audio.h"
#include "platform/dosfiles.h"
#include "sound/player.h"

namespace {

const SoundDeviceRow InitialDeviceTable[SoundDeviceRows] = {
    {"Parlante de la PC     ", AlwaysThereMarker, 0, SpeakerKind},
    {"Compusound en (LPT1)  ", 0, 0, DacKind},
    {"Compusound en (LPT2)  ", 0, 0, DacKind},
    {"D/A converter on LPT3 ", 0, 0, DacKind},
    {"D/A on 1&2   (Stereo) ", 0, 0, StereoDacKind},
    {"D/A on 1&2     (Mono) ", 0, 0, MonoPairDacKind},
    {"Reservada             ", 0, 0, SilentKind},
    {"Sound Blaster   (2?0) ", 0, 0, BlasterKind},
    {"D/A Mono Definida p/Ud", 0, 0, DacKind},
    {"Stereo D/A Def p/Ud   ", 0, 0, StereoDacKind},
    {"\"Stereo-on-1\"  (LPT?) ", 0, 0, StereoOnOneKind},
    {"Disney Snd Src (LPT1) ", 0, 0, SoundSourceKind},
    {"Disney Snd Src (LPT2) ", 0, 0, SoundSourceKind},
    {"Disney Snd Src (LPT3) ", 0, 0, SoundSourceKind},
    {"Quad-on-one    (LPT?) ", 0, 0, SilentKind},
    {"Sin sonido            ", NoSoundMarker, 0, SpeakerKind},  // never played
};

// The machine the host stands for: two parallel ports and a Sound Blaster.
constexpr uint16_t HostParallelPorts[3] = {0x378, 0x278, 0};
constexpr uint16_t HostBlasterBase = 0x220;

// The largest module image worth reading: header, 128 patterns (the order
// table can name up to 256) and 30 samples of 65535 words.
constexpr uint32_t LargestModuleImage = 1084u + 256u * 1024u + 30u * 131070u + 16u;

void PlayerCallback(void*, uint8_t* out, int frames) {
  if (!PlayerShared.ModulePlaying.load(std::memory_order_acquire)) {
    std::memset(out, Player.Switches.WideMix ? 0 : 128, static_cast<size_t>(frames) * PlayerFrameBytes());
    return;
  }
  PlayerRender(out, frames);
}

bool RowAvailable(int row) { return row >= 0 && row < SoundDeviceRows && SoundDeviceTable[row].FirstPort != 0; }

}  // namespace

SoundDeviceRow SoundDeviceTable[SoundDeviceRows];
ReplaySwitches ChosenReplay;

// Pulse counts of the speaker, indexed by the mixed sample as an unsigned byte.
const uint8_t SpeakerPulseTable[256] = {
    0x20, 0x1f, 0x1e, 0x1d, 0x1c, 0x1b, 0x1a, 0x19, 0x18, 0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11, 0x11, 0x10,
    0x10, 0x0f, 0x0f, 0x0e, 0x0e, 0x0d, 0x0d, 0x0d, 0x0c, 0x0c, 0x0c, 0x0c, 0x0b, 0x0b, 0x0b, 0x0b, 0x0a, 0x0a,
    0x0a, 0x0a, 0x0a, 0x09, 0x09, 0x09, 0x09, 0x09, 0x09, 0x09, 0x09, 0x09, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08,
    0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x06, 0x06, 0x06, 0x06, 0x06,
    0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x04, 0x04,
    0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03,
    0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f,
    0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3e, 0x3e, 0x3e, 0x3e, 0x3e, 0x3e, 0x3e, 0x3e, 0x3e, 0x3e, 0x3d, 0x3d,
    0x3d, 0x3d, 0x3d, 0x3d, 0x3d, 0x3d, 0x3d, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3b,
    0x3b, 0x3b, 0x3b, 0x3b, 0x3b, 0x3b, 0x3b, 0x3b, 0x3b, 0x3a, 0x3a, 0x3a, 0x3a, 0x3a, 0x3a, 0x3a, 0x3a, 0x3a,
    0x3a, 0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x38, 0x38, 0x38, 0x38, 0x38, 0x38, 0x38,
    0x38, 0x37, 0x37, 0x37, 0x37, 0x37, 0x36, 0x36, 0x36, 0x36, 0x35, 0x35, 0x35, 0x35, 0x34, 0x34, 0x34, 0x33,
    0x33, 0x32, 0x32, 0x31, 0x31, 0x30, 0x30, 0x2f, 0x2e, 0x2d, 0x2c, 0x2b, 0x2a, 0x29, 0x28, 0x27, 0x26, 0x25,
    0x24, 0x23, 0x22, 0x21,
};

void ResetSoundDeviceTable() { std::memcpy(SoundDeviceTable, InitialDeviceTable, sizeof SoundDeviceTable); }

namespace {
struct DeviceTableInit {
  DeviceTableInit() { ResetSoundDeviceTable(); }
} DeviceTableInitialiser;
}  // namespace

int OutputChannels(uint8_t kind) {
  switch (kind) {
    case StereoDacKind:
    case StereoOnOneKind: return 2;
    case SilentKind: return 0;
    default: return 1;
  }
}

int DeviceRowOfLetter(char letter) {
  if (letter >= 'A' && letter <= 'P') letter = static_cast<char>(letter - 'A' + 'a');
  if (letter < 'a' || letter > 'p') return -1;
  return letter - 'a';
}

void DetectSoundDevices() {
  // Without an audio device only the speaker row (always there) and the
  // no-sound row stay; the speaker then plays nothing audible.
  if (!AudioDeviceAvailable()) return;
  int ports = 0;
  for (int k = 0; k < 3; k++) {
    if (HostParallelPorts[k] == 0) continue;
    ports++;
    SoundDeviceTable[1 + k].FirstPort = HostParallelPorts[k];
    SoundDeviceTable[11 + k].FirstPort = HostParallelPorts[k];
  }
  if (ports >= 2) {
    for (int row : {4, 5}) {
      SoundDeviceTable[row].FirstPort = HostParallelPorts[0];
      SoundDeviceTable[row].SecondPort = HostParallelPorts[1];
    }
  }
  SoundDeviceTable[7].FirstPort = HostBlasterBase;
  SoundDeviceTable[10].FirstPort = HostParallelPorts[0];
}

int16_t SelectSoundDevice(char letter) {
  int row = DeviceRowOfLetter(letter);
  if (row < 0 || row == 15) return 255;
  return static_cast<int16_t>(row);
}

void SetChannelVolumes(uint8_t v1, uint8_t v2, uint8_t v3, uint8_t v4) {
  const uint8_t v[4] = {v1, v2, v3, v4};
  for (int i = 0; i < 4; i++) PlayerShared.MasterVolumes[i].store(v[i], std::memory_order_relaxed);
}

int16_t PlayModule(const std::string& name, int16_t device, uint16_t rate) {
  if (PlayerShared.ModulePlaying.load()) return PlayBusy;
  // An unavailable row gives way to the next available one, wrapping round;
  // the no-sound row is no output and is passed over.
  int row = device;
  if (row < 0 || row > 14) row = 0;
  for (int i = 0; i < 15 && !RowAvailable(row); i++) row = (row + 1) % 15;
  if (!RowAvailable(row)) row = 0;
  size_t n = std::min<size_t>(name.size(), 52);
  std::memcpy(Player.FileName, name.data(), n);
  Player.FileName[n] = 0;

  DosFile f;
  if (DosOpenRead(f, name) != 0) {
    Player.LastError = PlayFileError;
    return PlayFileError;
  }
  int32_t size = 0;
  std::vector<uint8_t> image;
  int err = DosFileSize(f, size);
  if (err == 0 && size > 0) {
    image.resize(std::min<uint32_t>(static_cast<uint32_t>(size), LargestModuleImage));
    uint32_t got = 0;
    err = DosRead(f, image.data(), static_cast<uint32_t>(image.size()), &got);
    image.resize(got);
  }
  DosClose(f);
  if (err != 0) {
    Player.LastError = PlayFileError;
    return PlayFileError;
  }
  int16_t result = LoadModuleImage(image.data(), static_cast<uint32_t>(image.size()));
  if (result != 0) return result;

  uint8_t kind = SoundDeviceTable[row].DeviceKind;
  Player.Device = static_cast<int16_t>(row);
  PrepareReplay(rate, kind, ChosenReplay);
  PlayerShared.StopRequested.store(false);
  PlayerShared.ModulePlaying.store(true, std::memory_order_release);
  if (!AudioOpen(PlayerOutputRate(), OutputChannels(kind), PlayerCallback, nullptr,
                 Player.Switches.WideMix ? 2 : 1)) {
    PlayerShared.ModulePlaying.store(false);
    ReleaseModule();
    Player.LastError = PlayFileError;
    return PlayFileError;
  }
  return PlayStarted;
}

void StopModule() {
  if (!PlayerShared.ModulePlaying.load()) return;
  AudioLock();
  PlayerShared.StopRequested.store(true);
  PlayerShared.ModulePlaying.store(false);
  AudioUnlock();
  AudioClose();
  ReleaseModule();
  // The host's time of day never ran at another rate: nothing to set back.
}
