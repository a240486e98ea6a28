// ProgramState fields of music control.
#pragma once
#include <cstdint>

struct SoundFields {
  int16_t ChosenDevice = 0;
  uint16_t SampleRate = 0;
  int16_t NowPlaying = 0;
};
