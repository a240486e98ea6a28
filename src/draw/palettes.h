// Palettes, colour schemes, the prompt shade and the page transitions.
#pragma once
#include <cstdint>

// The palette register behind each of the 16 colours on a VGA.
extern const uint8_t PaletteEntryOf[16];

void SetStandardPalette();
void ResetPagePalette();
void SetGreyPalette();
void SetPromptShade();
// VGA: the two colours of scheme CurrentScheme (0 to 3; any other value
// takes scheme 0) on SchemeEntries.
void ApplyColourScheme();

// The palette registers of the two scheme colours: 56 (colour 8, the page
// text) and 7 (colour 7, the page background).
extern const uint8_t SchemeEntries[2];
// State.SchemeColours back to the four default schemes.
void ResetSchemeLevels();

// Clears the page area (between the header and the button bar) in `colour`
// with one of the eight transitions.
void ClearPageArea(int16_t colour);
// The closing-rectangle fill of transitions 5 to 7.
void CloseInFill(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t tx, int16_t ty, int16_t divisor,
                 int16_t colour);
// A pause of `steps` steps of an empty counting loop on a machine measured at
// ClockReadsPerSecond: ClockReadsPerSecond steps last 10 ms of real time, so
// pauses keep the length they had whatever the count. Pumps the window.
// Nothing while TransitionsOff is set.
void PauseLoopSteps(uint32_t steps);
// One pass of CloseInFill: each edge moves 1/divisor of its distance to the
// target (or onto it), filling what it leaves. False once the rectangle is closed.
bool CloseInPass(int16_t& left, int16_t& top, int16_t& right, int16_t& bottom, int16_t tx, int16_t ty,
                 int16_t divisor);
// The transition drawn by the last ClearPageArea (0 to 7).
int16_t LastTransitionKind();
// Tests and benchmarks: the next ClearPageArea draws transition `kind` (0 to
// 7) whatever the page and the clock; -1 goes back to the random choice.
void ForceNextTransition(int16_t kind);
