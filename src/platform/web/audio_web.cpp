// The browser's audio: the module player's output played through Web Audio
// at the player's own rate (the page's script pulls the samples through
// WebAudioFill whenever its output wants more), and the speaker's tone.
// The browser lets sound start only after the reader's first key or click;
// the page resumes its audio then. In the browser the program and the audio
// callback take turns on one thread, so the lock only keeps the callback
// from running in the middle of a locked stretch that waits.
#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/host_internal.h"

EM_JS(int, WebAudioAvailable, (), { return LectorPage.audioAvailable() ? 1 : 0; });
EM_JS(int, WebAudioStart, (int rate, int channels, int sampleBytes),
      { return LectorPage.audioStart(Module, rate, channels, sampleBytes) ? 1 : 0; });
EM_JS(void, WebAudioStop, (), { LectorPage.audioStop(); });
EM_JS(void, WebSpeaker, (int hertz), { LectorPage.speaker(hertz); });

namespace {

struct WebAudioRecord {
  bool Open = false;
  int Rate = 0;
  int Channels = 1;
  int SampleBytes = 1;  // 1: unsigned 8-bit; 2: signed 16-bit
  AudioCallback Callback = nullptr;
  void* User = nullptr;
  int Locks = 0;
  std::vector<uint8_t> Buffer;
};

WebAudioRecord WebAudio;

}  // namespace

// The page wants `frames` more frames: unsigned 8-bit or signed 16-bit
// samples (as opened), interleaved when stereo; the address of the samples,
// or 0 when nothing plays.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* WebAudioFill(int frames) {
  if (!WebAudio.Open || frames <= 0 || frames > 65536) return nullptr;
  WebAudio.Buffer.assign(
      static_cast<size_t>(frames) * static_cast<size_t>(WebAudio.Channels * WebAudio.SampleBytes),
      WebAudio.SampleBytes == 1 ? 128 : 0);
  if (WebAudio.Locks == 0 && WebAudio.Callback != nullptr)
    WebAudio.Callback(WebAudio.User, WebAudio.Buffer.data(), frames);
  return WebAudio.Buffer.data();
}

bool SdlAudioReady() { return false; }

bool AudioDeviceAvailable() { return ClockIsVirtual() || WebAudioAvailable() != 0; }

bool AudioOpen(int rate, int channels, AudioCallback callback, void* user, int sampleBytes) {
  AudioClose();
  if (rate <= 0 || (channels != 1 && channels != 2) || (sampleBytes != 1 && sampleBytes != 2) ||
      callback == nullptr)
    return false;
  if (!ClockIsVirtual() && WebAudioStart(rate, channels, sampleBytes) == 0) return false;
  WebAudio.Open = true;
  WebAudio.Rate = rate;
  WebAudio.Channels = channels;
  WebAudio.SampleBytes = sampleBytes;
  WebAudio.Callback = callback;
  WebAudio.User = user;
  return true;
}

void AudioClose() {
  if (!WebAudio.Open) return;
  if (!ClockIsVirtual()) WebAudioStop();
  WebAudio.Open = false;
  WebAudio.Callback = nullptr;
  WebAudio.User = nullptr;
}

bool AudioIsOpen() { return WebAudio.Open; }

void AudioLock() { ++WebAudio.Locks; }

void AudioUnlock() {
  if (WebAudio.Locks > 0) --WebAudio.Locks;
}

// The browser has no virtual clock to pull for.
void AudioPullTo(uint64_t) {}

void AudioShutdown() { AudioClose(); }

void WebSpeakerTone(int hertz) { WebSpeaker(hertz); }
