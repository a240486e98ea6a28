// Music control: which module plays when, the fade-out, the module-present
// test and the choice of the sound device. The player itself is
// sound/player.h; the menu is ui/sound_menu.h.
#pragma once
#include <cstdint>

// A sound device is in use when ChosenDevice is not NoSoundDevice.
constexpr int16_t NoSoundDevice = 255;

// Starts module n (the Message number 130..133 naming its file). Nothing
// happens when n is already playing or no device is chosen.
void PlayMusic(int16_t n);
// Fades the playing module out in sixteen volume steps and stops it;
// withDelay > 0 waits 20 ms after each step.
void FadeOutMusic(int16_t withDelay);
// Whether the music file named by Message n (130..133) is there and is the
// book's module (its fingerprint, or a loadable 4-channel module when the
// book configures none).
bool ModuleFilePresent(int16_t n);
// Offers the sound-device menu and starts the device chosen there.
void ChooseSoundDevice();
// Whether a sound device is in use (ChosenDevice is not 255).
bool SoundDeviceInUse();

// The music of a page: page -1 plays 131, pages 1 to 3 play 130, page 45
// plays 133, any other page fades the music out unless KeepMusic is set.
void PageMusic(int16_t page);
// The console excursion: stops the player at once, nothing is playing after.
void StopMusic();
// Start-up: runs the device menu when any of the modules 130..133 is present.
void StartUpSound();

// The module fingerprint of Message n (130..133): the file bytes at offsets
// 13001, 13002, 13003 and 13005. The book sets it with its configuration;
// without one, any loadable 4-channel module counts as present.
void SetModuleFingerprint(int16_t n, const uint8_t bytes[4]);
void ClearModuleFingerprints();
