// The audio output of the module player. Window runs open an SDL device
// whose callback runs on SDL's audio thread; headless runs have a null
// device whose callback is pulled by the virtual clock (elapsed ms x rate /
// 1000 frames) and, with --audio-out=FILE.wav, written to a WAV file.
#include "platform/audio.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/host_internal.h"

namespace {

struct AudioRecord {
  bool Open = false;
  int Rate = 0;
  int Channels = 1;
  int SampleBytes = 1;  // 1: unsigned 8-bit, 2: signed 16-bit little-endian
  AudioCallback Callback = nullptr;
  void* User = nullptr;
  SDL_AudioDeviceID Device = 0;
  // Headless pull.
  uint64_t OpenedAtMs = 0;
  uint64_t FramesMade = 0;
  std::FILE* Wav = nullptr;
  uint32_t WavDataBytes = 0;
};

AudioRecord Audio;

void PutLe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

void PutLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void WriteWavHeader(std::FILE* f, int rate, int channels, int sampleBytes, uint32_t dataBytes) {
  uint8_t h[44];
  std::memcpy(h, "RIFF", 4);
  PutLe32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  PutLe32(h + 16, 16);
  PutLe16(h + 20, 1);  // PCM
  PutLe16(h + 22, static_cast<uint16_t>(channels));
  PutLe32(h + 24, static_cast<uint32_t>(rate));
  PutLe32(h + 28, static_cast<uint32_t>(rate * channels * sampleBytes));  // bytes a second
  PutLe16(h + 32, static_cast<uint16_t>(channels * sampleBytes));         // bytes a frame
  PutLe16(h + 34, static_cast<uint16_t>(8 * sampleBytes));
  std::memcpy(h + 36, "data", 4);
  PutLe32(h + 40, dataBytes);
  std::fseek(f, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, f);
  std::fseek(f, 0, SEEK_END);
}

void CloseWav() {
  if (Audio.Wav == nullptr) return;
  WriteWavHeader(Audio.Wav, Audio.Rate, Audio.Channels, Audio.SampleBytes, Audio.WavDataBytes);
  std::fclose(Audio.Wav);
  Audio.Wav = nullptr;
}

void SdlTrampoline(void*, Uint8* stream, int len) {
  const int frames = len / (Audio.Channels * Audio.SampleBytes);
  if (Audio.Callback != nullptr) Audio.Callback(Audio.User, stream, frames);
  else SDL_memset(stream, Audio.SampleBytes == 2 ? 0 : 128, static_cast<size_t>(len));
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Whether asking SDL for a device could succeed without the sound
// libraries complaining on the terminal: a driver chosen by the user, a
// sound server's socket, or a sound card.
bool HostHasSoundOutput() {
  if (const char* d = std::getenv("SDL_AUDIODRIVER"); d != nullptr && *d != '\0') return true;
  if (const char* p = std::getenv("PULSE_SERVER"); p != nullptr && *p != '\0') return true;
  if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r != nullptr && *r != '\0') {
    const std::string dir = r;
    if (FileExists(dir + "/pulse/native") || FileExists(dir + "/pipewire-0")) return true;
  }
  std::ifstream cards("/proc/asound/cards");
  std::string line;
  if (!cards) return FileExists("/dev/snd");
  while (std::getline(cards, line))
    if (line.find("no soundcards") != std::string::npos) return false;
  return true;
}

}  // namespace

bool SdlAudioReady() {
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) return true;
  if (!HostHasSoundOutput()) return false;
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

bool AudioDeviceAvailable() {
  if (ClockIsVirtual()) return true;  // headless: the null device
  if (!SdlAudioReady()) return false;
  return SDL_GetNumAudioDevices(0) != 0;  // -1: unknown, worth a try
}

bool AudioOpen(int rate, int channels, AudioCallback callback, void* user, int sampleBytes) {
  AudioClose();
  if (rate <= 0 || (channels != 1 && channels != 2) || (sampleBytes != 1 && sampleBytes != 2) ||
      callback == nullptr)
    return false;
  Audio.Rate = rate;
  Audio.Channels = channels;
  Audio.SampleBytes = sampleBytes;
  Audio.Callback = callback;
  Audio.User = user;
  if (ClockIsVirtual()) {
    Audio.OpenedAtMs = ClockMillis();
    Audio.FramesMade = 0;
    Audio.WavDataBytes = 0;
    const std::string& out = Host().AudioOut;
    if (!out.empty()) {
      Audio.Wav = std::fopen(out.c_str(), "wb");
      if (Audio.Wav != nullptr) WriteWavHeader(Audio.Wav, rate, channels, sampleBytes, 0);
    }
    Audio.Open = true;
    return true;
  }
  if (!SdlAudioReady()) return false;
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = sampleBytes == 2 ? AUDIO_S16LSB : AUDIO_U8;
  want.channels = static_cast<Uint8>(channels);
  want.samples = 1024;
  want.callback = SdlTrampoline;
  SDL_AudioSpec have{};
  Audio.Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (Audio.Device == 0) return false;
  Audio.Open = true;
  SDL_PauseAudioDevice(Audio.Device, 0);
  return true;
}

void AudioClose() {
  if (!Audio.Open) return;
  if (Audio.Device != 0) {
    SDL_CloseAudioDevice(Audio.Device);
    Audio.Device = 0;
  }
  CloseWav();
  Audio.Open = false;
  Audio.Callback = nullptr;
  Audio.User = nullptr;
}

bool AudioIsOpen() { return Audio.Open; }

void AudioLock() {
  if (Audio.Device != 0) SDL_LockAudioDevice(Audio.Device);
}

void AudioUnlock() {
  if (Audio.Device != 0) SDL_UnlockAudioDevice(Audio.Device);
}

void AudioPullTo(uint64_t nowMs) {
  if (!Audio.Open || Audio.Device != 0 || Audio.Callback == nullptr) return;
  if (nowMs < Audio.OpenedAtMs) return;
  const uint64_t target = (nowMs - Audio.OpenedAtMs) * static_cast<uint64_t>(Audio.Rate) / 1000;
  std::vector<uint8_t> chunk;
  while (Audio.FramesMade < target) {
    const uint64_t left = target - Audio.FramesMade;
    const int frames = static_cast<int>(left < 4096 ? left : 4096);
    chunk.assign(static_cast<size_t>(frames) * static_cast<size_t>(Audio.Channels * Audio.SampleBytes),
                 Audio.SampleBytes == 2 ? 0 : 128);
    Audio.Callback(Audio.User, chunk.data(), frames);
    if (Audio.Wav != nullptr) {
      std::fwrite(chunk.data(), 1, chunk.size(), Audio.Wav);
      Audio.WavDataBytes += static_cast<uint32_t>(chunk.size());
    }
    Audio.FramesMade += static_cast<uint64_t>(frames);
  }
}

void AudioShutdown() { AudioClose(); }
