// The full-screen sound-device menu with its sample-rate field. Which rows
// can be chosen comes from State.DeviceAvailable; the rate shown first is
// State.SampleRate. Choosing and starting the device is the sound module's.
#pragma once
#include <cstdint>
#include <string>

struct SoundMenuAnswer {
  uint8_t Key = 0;             // the key that ended the menu, upper case ('0' for a refused one after digits)
  bool RateTyped = false;      // digits were typed
  std::string RateText;        // the last five digits typed
  bool TrackerReplay = false;  // the replay chosen with Tab: the tracker's, else the book's
};

// Draws the menu, reads keys until one that is not a digit, and returns it.
// Tab switches between the book's replay and the tracker's (shown beside the
// rate field; trackerReplay is the one shown first) and ends nothing.
SoundMenuAnswer RunSoundDeviceMenu(bool trackerReplay = false);
