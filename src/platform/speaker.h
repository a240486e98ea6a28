// The PC speaker: a square-wave tone until stopped, heard through the audio
// output. Headless runs record every tone.
#pragma once
#include <cstdint>
#include <vector>

void Sound(int hertz);
void NoSound();
void ConsoleBell();

struct ToneRecord {
  int Hertz;
  uint64_t StartMs;
  uint64_t LengthMs;
};
const std::vector<ToneRecord>& SpeakerLog();  // finished tones, in order
void ClearSpeakerLog();
