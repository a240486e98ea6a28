// The host's audio output, for the module player. The callback runs on the
// audio thread (SDL) or, headless, from the virtual clock; it fills `frames`
// frames of unsigned 8-bit samples, or of signed 16-bit little-endian ones
// when opened with sampleBytes 2 (interleaved when stereo).
#pragma once
#include <cstdint>
#include <string>

using AudioCallback = void (*)(void* user, uint8_t* out, int frames);

// Opens the output at `rate` Hz with 1 or 2 channels of 1 or 2 bytes a
// sample. False when no device.
bool AudioOpen(int rate, int channels, AudioCallback callback, void* user, int sampleBytes = 1);
void AudioClose();
bool AudioIsOpen();
void AudioLock();  // excludes the callback
void AudioUnlock();
bool AudioDeviceAvailable();  // whether an output device can be opened at all
