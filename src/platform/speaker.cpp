// The PC speaker: one square-wave tone at a time. Every tone is recorded
// (frequency, start and length in clock milliseconds); in the window
// backend it is also heard through an audio device of its own, so it
// mixes with the module player's output in the host's sound server; in
// the browser the page plays it (audio_web.cpp).
#include "platform/speaker.h"

#ifndef __EMSCRIPTEN__
#include <SDL.h>
#endif

#include <atomic>

#include "platform/clock.h"
#include "platform/host_internal.h"

namespace {

constexpr int BellHertz = 800;
constexpr int BellMs = 250;
#ifndef __EMSCRIPTEN__
constexpr int SpeakerRate = 22050;
constexpr uint8_t Amplitude = 40;  // of 128: a speaker is loud, this is not
#endif

struct SpeakerRecord {
  bool On = false;
  int Hertz = 0;
  uint64_t StartMs = 0;
  std::vector<ToneRecord> Log;
#ifndef __EMSCRIPTEN__
  SDL_AudioDeviceID Device = 0;
#endif
  bool DeviceTried = false;
  std::atomic<int> PlayHertz{0};
  uint32_t Phase = 0;  // 16.16 fraction of a period, audio thread only
};

SpeakerRecord Speaker;

#ifdef __EMSCRIPTEN__
void EnsureDevice() {}
void PlayTone(int hertz) {
  Speaker.PlayHertz.store(hertz);
  if (!ClockIsVirtual()) WebSpeakerTone(hertz);
}
#else
void PlayTone(int hertz) { Speaker.PlayHertz.store(hertz); }

void SquareWave(void*, Uint8* stream, int len) {
  const int hz = Speaker.PlayHertz.load(std::memory_order_relaxed);
  if (hz <= 0) {
    SDL_memset(stream, 128, static_cast<size_t>(len));
    return;
  }
  const uint32_t step = static_cast<uint32_t>((static_cast<uint64_t>(hz) << 32) / SpeakerRate);
  for (int i = 0; i < len; ++i) {
    stream[i] = (Speaker.Phase & 0x80000000u) ? 128 + Amplitude : 128 - Amplitude;
    Speaker.Phase += step;
  }
}

// Opened on the first tone of a window run; a machine without sound just
// stays silent.
void EnsureDevice() {
  if (Speaker.DeviceTried || ClockIsVirtual()) return;
  Speaker.DeviceTried = true;
  if (!SdlAudioReady()) return;
  SDL_AudioSpec want{};
  want.freq = SpeakerRate;
  want.format = AUDIO_U8;
  want.channels = 1;
  want.samples = 512;
  want.callback = SquareWave;
  SDL_AudioSpec have{};
  Speaker.Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (Speaker.Device != 0) SDL_PauseAudioDevice(Speaker.Device, 0);
}
#endif

void FinishTone() {
  if (!Speaker.On) return;
  const uint64_t now = ClockMillis();
  Speaker.Log.push_back(ToneRecord{Speaker.Hertz, Speaker.StartMs, now - Speaker.StartMs});
  Speaker.On = false;
}

}  // namespace

// Frequencies below 19 Hz do not fit the timer's divisor and 0 would
// divide by zero on the real hardware: they give silence.
void Sound(int hertz) {
  FinishTone();
  if (hertz < 19) {
    PlayTone(0);
    return;
  }
  Speaker.On = true;
  Speaker.Hertz = hertz;
  Speaker.StartMs = ClockMillis();
  EnsureDevice();
  PlayTone(hertz > 20000 ? 20000 : hertz);
}

void NoSound() {
  FinishTone();
  PlayTone(0);
}

void ConsoleBell() {
  Sound(BellHertz);
  Delay(BellMs);
  NoSound();
}

const std::vector<ToneRecord>& SpeakerLog() { return Speaker.Log; }

void ClearSpeakerLog() { Speaker.Log.clear(); }

void SpeakerShutdown() {
  NoSound();
#ifndef __EMSCRIPTEN__
  if (Speaker.Device != 0) SDL_CloseAudioDevice(Speaker.Device);
  Speaker.Device = 0;
#endif
  Speaker.DeviceTried = false;
}
