// ProgramState fields of music control.
#pragma once
#include <cstdint>

struct SoundFields {
  int16_t ChosenDevice = 255;   // row of SoundDeviceTable in use, 255 = no sound
  uint16_t SampleRate = 13000;  // Hz asked of the player, 5000..45000 after the menu
  int16_t NowPlaying = 0;       // Message number of the module playing, 0 = none
  uint8_t DeviceAvailable[16] = {};
  uint8_t ModuleFingerprint[4][4] = {};  // modules 130..133
  bool FingerprintSet[4] = {};
};
