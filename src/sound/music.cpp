// Music control: which module plays when, the fade-out, the module-present
// test and the choice of the sound device (the menu itself is
// ui/sound_menu.cpp).
#include "sound/music.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "content/catalogue.h"
#include "content/content_io.h"
#include "content/messages.h"
#include "platform/clock.h"
#include "platform/dosfiles.h"
#include "platform/host.h"
#include "sound/book_music.h"
#include "sound/player.h"
#include "ui/sound_menu.h"

// The device table (its rows change with the detection) as at start.
static const StateReset DeviceTableReset(ResetSoundDeviceTable);

namespace {

constexpr int16_t FirstModule = 130, LastModule = 133;

bool SameName(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; i++)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The fingerprint that applies to module n named `name`: the one configured,
// else the sample book's for a file of that name. False: none.
bool FingerprintOf(int16_t n, const std::string& name, uint8_t out[4]) {
  int m = n - FirstModule;
  if (State.FingerprintSet[m]) {
    std::memcpy(out, State.ModuleFingerprint[m], 4);
    return true;
  }
  for (const BookModuleFingerprint& f : BookModuleFingerprints)
    if (SameName(name, f.FileName)) {
      std::memcpy(out, f.Bytes, 4);
      return true;
    }
  return false;
}

// Without a fingerprint: a four-channel module that the player can load.
bool LoadableFourChannelModule(const std::string& name) {
  DosFile f;
  if (DosOpenRead(f, name) != 0) return false;
  int32_t size = 0;
  std::vector<uint8_t> image;
  bool ok = DosFileSize(f, size) == 0 && size > 1084 && size < (8 << 20);
  if (ok) {
    image.resize(static_cast<size_t>(size));
    uint32_t got = 0;
    ok = DosRead(f, image.data(), static_cast<uint32_t>(size), &got) == 0 && got == image.size();
  }
  DosClose(f);
  if (!ok) return false;
  const char* tag = reinterpret_cast<const char*>(image.data() + 1080);
  bool fourChannels = std::memcmp(tag, "M.K.", 4) == 0 || std::memcmp(tag, "M!K!", 4) == 0 ||
                      std::memcmp(tag, "FLT4", 4) == 0 || std::memcmp(tag, "4CHN", 4) == 0;
  if (!fourChannels) return false;
  // The trial load uses the player itself, so it waits while one plays.
  if (PlayerShared.ModulePlaying.load()) return true;
  bool loads = LoadModuleImage(image.data(), static_cast<uint32_t>(image.size())) == 0;
  ReleaseModule();
  return loads;
}

}  // namespace

bool SoundDeviceInUse() { return State.ChosenDevice != NoSoundDevice; }

void PlayMusic(int16_t n) {
  // A busy player is faded out and the module tried once more; a module
  // without memory gives way to the next one, up to 133.
  for (int attempt = 0; attempt < 2; attempt++) {
    if (State.NowPlaying == n) return;
    if (State.ChosenDevice == NoSoundDevice) return;
    // A module is a file of the book's directory; one that is not there
    // (or whose name leaves it) cannot be opened, and the page is silent.
    const std::string name = LocateBookFile(GetMessage(n));
    if (name.empty()) return;
    SetChannelVolumes(255, 255, 255, 255);
    int16_t result = PlayModule(name, State.ChosenDevice, State.SampleRate);
    switch (result) {
      case PlayStarted: State.NowPlaying = n; return;
      case PlayBusy:
        FadeOutMusic(1);
        if (PlayerShared.ModulePlaying.load()) StopModule();  // playing without being known
        continue;
      case PlayNoMemory:
        if (n + 1 <= LastModule) PlayMusic(static_cast<int16_t>(n + 1));
        return;
      default: return;  // the file could not be read: NowPlaying keeps its value
    }
  }
}

void FadeOutMusic(int16_t withDelay) {
  if (State.NowPlaying == 0) return;
  for (int v = 15; v >= 0; v--) {
    uint8_t level = static_cast<uint8_t>(15 * v);
    SetChannelVolumes(level, level, level, level);
    if (withDelay > 0) Delay(20);
  }
  StopModule();
  State.NowPlaying = 0;
}

bool ModuleFilePresent(int16_t n) {
  if (n < FirstModule || n > LastModule) return false;
  std::string name = GetMessage(n).substr(0, 12);
  // The module is looked for where the section files are: in the book's
  // directory.
  std::string path = LocateBookFile(name);
  if (path.empty()) return false;
  uint8_t fingerprint[4];
  if (!FingerprintOf(n, name, fingerprint)) return LoadableFourChannelModule(path);
  ContentHandle file;
  if (ContentOpen(file, path) != 0) return false;
  uint32_t got = 0;
  // The eight bytes go to a scratch of their own: the section buffer holds
  // the loaded section, whose bookkeeping would still claim them. A file
  // too short to hold the fingerprint is not the book's module.
  uint8_t bytes[8] = {};
  bool read = ContentSeek(file, 13000) == 0 && ContentRead(file, bytes, 8, got) == 0 && got == 8;
  ContentClose(file);
  if (!read) return false;
  return bytes[1] == fingerprint[0] && bytes[2] == fingerprint[1] && bytes[3] == fingerprint[2] &&
         bytes[5] == fingerprint[3];
}

void ChooseSoundDevice() {
  if (!State.SoundEnabled) return;
  DetectSoundDevices();
  for (int i = 0; i < SoundDeviceRows; i++) State.DeviceAvailable[i] = SoundDeviceTable[i].FirstPort != 0;
  // Tab in the menu switches between the book's replay and the tracker's
  // (tracker-linear when the host option asked for that).
  const bool trackerShown = ChosenReplay.TempoTicks;
  SoundMenuAnswer answer = RunSoundDeviceMenu(trackerShown);
  if (answer.TrackerReplay != trackerShown) {
    ReplaySwitches host;
    ParseReplay(Host().Replay, host);
    ChosenReplay = answer.TrackerReplay ? SwitchesOf(ReplayKind::Tracker, host.Interpolate)
                                        : SwitchesOf(ReplayKind::Book);
  }
  if (answer.RateTyped) {
    long rate = std::stol(answer.RateText);
    State.SampleRate = static_cast<uint16_t>(rate < 5000 || rate > 45000 ? 13000 : rate);
  }
  if (State.SampleRate < 5000 || State.SampleRate > 45000) State.SampleRate = 13000;
  uint8_t key = answer.Key;
  char letter;
  if (key >= 'A' && key <= 'O' && State.DeviceAvailable[key - 'A']) {
    letter = static_cast<char>(key);
  } else {
    State.ChosenDevice = NoSoundDevice;
    letter = 'P';
    FadeOutMusic(0);
  }
  State.ChosenDevice = SelectSoundDevice(static_cast<char>(std::tolower(letter)));
  State.BarDrawnSet = 0;
}

void PageMusic(int16_t page) {
  if (page == OpeningPageNumber) PlayMusic(131);
  else if (page >= 1 && page <= 3) PlayMusic(130);
  else if (page == 45) PlayMusic(133);
  else if (State.NowPlaying != 0 && !State.KeepMusic) FadeOutMusic(1);
}

void StopMusic() {
  StopModule();
  State.NowPlaying = 0;
}

void StartUpSound() {
  for (int16_t n = FirstModule; n <= LastModule; n++)
    if (ModuleFilePresent(n)) {
      ChooseSoundDevice();
      return;
    }
}

void SetModuleFingerprint(int16_t n, const uint8_t bytes[4]) {
  if (n < FirstModule || n > LastModule) return;
  std::memcpy(State.ModuleFingerprint[n - FirstModule], bytes, 4);
  State.FingerprintSet[n - FirstModule] = true;
}

void ClearModuleFingerprints() {
  for (bool& f : State.FingerprintSet) f = false;
}
