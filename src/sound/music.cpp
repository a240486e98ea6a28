#include "sound/music.h"
#include "app/program_state.h"

void PlayMusic(int16_t) {}
void FadeOutMusic(int16_t) {}
bool ModuleFilePresent(int16_t) { return false; }
void ChooseSoundDevice() {}
bool SoundDeviceInUse() { return State.ChosenDevice != NoSoundDevice; }
void PageMusic(int16_t) {}
void StopMusic() { State.NowPlaying = 0; }
void StartUpSound() {}
void SetModuleFingerprint(int16_t n, const uint8_t bytes[4]) {
  if (n < 130 || n > 133) return;
  for (int i = 0; i < 4; i++) State.ModuleFingerprint[n - 130][i] = bytes[i];
  State.FingerprintSet[n - 130] = true;
}
void ClearModuleFingerprints() {
  for (int m = 0; m < 4; m++) State.FingerprintSet[m] = false;
}
