// Palettes, colour schemes, the prompt shade and the page transitions.
#include "draw/palettes.h"

#include <cstdlib>

#include "core/program_state.h"
#include "platform/clock.h"
#include "platform/graph.h"

// Sets the 16 screen colours and wipes the page area with one of eight transitions. On VGA a
// colour number goes through PaletteEntryOf to a register that takes red, green and blue levels;
// on EGA the colour itself is given a colour value. ClearPageArea picks a transition, draws it
// with bars and pauses or hands it to CloseInFill, which repeats CloseInPass until the rectangle
// has closed, and then resets the page palette. The forced kind, the last kind and the unspent
// part of a pause persist between calls.
const uint8_t PaletteEntryOf[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
const uint8_t SchemeEntries[2] = {56, 7};

namespace {

struct Rgb {
  int8_t R, G, B;
};

const Rgb StandardColours[16] = {
    {0, 0, 0},    {0, 0, 45},   {0, 42, 0},   {0, 41, 41},  {50, 0, 0},   {42, 0, 42},  {45, 21, 0},  {45, 45, 45},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {22, 63, 63}, {63, 11, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};
// The same numbers as PaletteEntryOf, but here they are colour values given to SetPalette, not
// register numbers.
const uint8_t StandardEgaValues[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

int16_t LastKind = 0;
// -1 means no forced transition; ClearPageArea uses up a value of 0 to 7 once and puts -1 back.
int16_t ForcedKind = -1;
// The fraction of a millisecond that Delay could not wait, added to the next pause.
double PauseCarryMs = 0;

bool OnVga() { return State.GraphDriver == VGA; }
bool OnEga() { return State.GraphDriver == EGA; }

void SetColourRgb(int colour, int r, int g, int b) { SetRGBPalette(PaletteEntryOf[colour & 15], r, g, b); }

int Clamp63(int v) { return v < 0 ? 0 : (v > 63 ? 63 : v); }

}  // namespace

void ResetSchemeLevels() {
  const UiFields defaults;
  for (int s = 0; s < 4; ++s)
    for (int c = 0; c < 2; ++c)
      for (int k = 0; k < 3; ++k) State.SchemeColours[s][c][k] = defaults.SchemeColours[s][c][k];
}

// The scheme levels and the transitions' own state, as at start.
static const StateReset PalettesReset([] {
  ResetSchemeLevels();
  LastKind = 0;
  ForcedKind = -1;
  PauseCarryMs = 0;
});

void SetStandardPalette() {
  if (OnVga()) {
    for (int c = 0; c < 16; ++c) SetColourRgb(c, StandardColours[c].R, StandardColours[c].G, StandardColours[c].B);
  } else if (OnEga()) {
    for (int c = 0; c < 16; ++c) SetPalette(c, StandardEgaValues[c]);
  }
}

void ResetPagePalette() {
  if (OnVga()) {
    for (int c = 0; c < 16; ++c) {
      // Colours 6 to 8 keep their registers here, so a page clear does not undo ApplyColourScheme,
      // which sets 7 and 8.
      if (c >= 6 && c <= 8) continue;  // the prompt shade and the scheme stay
      Rgb v = StandardColours[c];
      if (c == 1) v = {0, 0, 42};
      if (c == 11) v = {20, 60, 60};
      SetColourRgb(c, v.R, v.G, v.B);
    }
  } else if (OnEga()) {
    PaletteType none{};
    none.Size = 0;
    SetAllPalette(none);
    SetBorderColour(7);
  }
}

// A ramp in steps of 4: colours 0 to 5 get 11 to 31, 6 and 7 get 35 and 39, 8 to 13 get 43 to 63.
// The next step would pass the top level of 63, so 14 and 15 stay at 63.
void SetGreyPalette() {
  if (!OnVga()) return;
  auto grey = [](int colour, int g) { SetColourRgb(colour, g, g, g); };
  for (int c = 0; c <= 5; ++c) grey(c, 11 + 4 * c);
  grey(6, 35);
  grey(7, 39);
  for (int c = 0; c <= 5; ++c) grey(8 + c, 43 + 4 * c);
  grey(14, 63);
  grey(15, 63);
}

void SetPromptShade() {
  int dark = State.PanelDark & 15;
  if (OnVga()) SetColourRgb(dark, 0, 0, 36);
  else if (OnEga()) SetPalette(dark, 48);
}

void ApplyColourScheme() {
  if (!OnVga()) return;
  int s = State.CurrentScheme;
  if (s < 0 || s > 3) s = 0;  // a record naming no scheme gets the first
  // SchemeEntries holds register numbers, so the call does not go through PaletteEntryOf. Levels
  // outside 0 to 63 are clamped.
  for (int c = 0; c < 2; ++c)
    SetRGBPalette(SchemeEntries[c], Clamp63(State.SchemeColours[s][c][0]), Clamp63(State.SchemeColours[s][c][1]),
                  Clamp63(State.SchemeColours[s][c][2]));
}

void PauseLoopSteps(uint32_t steps) {
  if (State.TransitionsOff || State.ClockReadsPerSecond == 0 || steps == 0) return;
  // With 20000 reads per second, 16000 steps give 8 ms. Two pauses of 0.6 ms wait 0 and then 1 ms,
  // with 0.2 ms carried on; dropping the fraction would lose short pauses altogether.
  PauseCarryMs += 10.0 * steps / State.ClockReadsPerSecond;
  int whole = static_cast<int>(PauseCarryMs);
  if (whole > 0) {
    PauseCarryMs -= whole;
    Delay(whole);
  }
}

int16_t LastTransitionKind() { return LastKind; }

void ForceNextTransition(int16_t kind) { ForcedKind = kind; }

// The edges are passed by reference and carry the progress from pass to pass. The sides move
// first, so the bars for top and bottom span just the narrowed width. One pair of edges meeting is
// enough to end, since the side or top and bottom bars have then covered the area between.
bool CloseInPass(int16_t& left, int16_t& top, int16_t& right, int16_t& bottom, int16_t tx, int16_t ty,
                 int16_t divisor) {
  int d = divisor < 1 ? 1 : divisor;  // a divisor of 0 would divide by zero: close at once
  int n;
  if (left != tx) {
    // From 0 towards 639 with divisor 20 the edge moves 639 / 20 = 31 pixels. At a distance of 20
    // or less it jumps onto the target, because the integer quotient could become 0 and the edge
    // would stop short.
    n = std::abs(tx - left) > d ? left + (tx - left) / d : tx;
    Bar(left, top, n, bottom);
    left = static_cast<int16_t>(n);
  }
  if (right != tx) {
    n = std::abs(tx - right) > d ? right - (right - tx) / d : tx;
    Bar(n, top, right, bottom);
    right = static_cast<int16_t>(n);
  }
  if (top != ty) {
    n = std::abs(ty - top) > d ? top + (ty - top) / d : ty;
    Bar(left, top, right, n);
    top = static_cast<int16_t>(n);
  }
  if (bottom != ty) {
    n = std::abs(ty - bottom) > d ? bottom - (bottom - ty) / d : ty;
    Bar(left, n, right, bottom);
    bottom = static_cast<int16_t>(n);
  }
  return left != right && top != bottom;
}

void CloseInFill(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t tx, int16_t ty, int16_t divisor,
                 int16_t colour) {
  SetFillStyle(SolidFill, colour);
  // Half of ClockReadsPerSecond is 5 ms in PauseLoopSteps, waited after each pass.
  uint32_t pause = static_cast<uint32_t>(RoundHalfAway(State.ClockReadsPerSecond * 0.5));
  // Every pass moves each open edge by at least one pixel, so the passes end;
  // the bound only guards against a target far outside the screen.
  for (int pass = 0; pass < 70000; ++pass) {
    bool open = CloseInPass(left, top, right, bottom, tx, ty, divisor);
    PauseLoopSteps(pause);
    if (!open) break;
  }
}

void ClearPageArea(int16_t colour) {
  SetViewPort(0, 0, State.MaxX, State.MaxY, false);
  if (State.MaxColor == 15) SetBorderColour(7);
  int left = 0, right = State.MaxX, top = State.LineHeight;
  int bottom = State.MaxY - State.LineHeight + (State.MaxY < 200 ? 1 : 0);
  int kind = Random(8);
  SetFillStyle(SolidFill, colour);
  // These cases get the plain fill. The skip flag is cleared whichever of them applied, so it does
  // not outlast this call.
  if (State.SkipNextTransition || State.CurrentPage < 1 || State.ClockReadsPerSecond < 1000 ||
      State.ZoomMode != 0 || State.TransitionsOff) {
    kind = 0;
    State.SkipNextTransition = false;
  }
  // Tested after the plain-fill cases so that a forced kind overrides them. With TransitionsOff
  // set it is still drawn, but without pauses.
  if (ForcedKind >= 0 && ForcedKind <= 7) {
    kind = ForcedKind;
    ForcedKind = -1;
  }
  LastKind = static_cast<int16_t>(kind);
  int h = bottom - top;
  uint32_t crps = State.ClockReadsPerSecond;
  switch (kind) {
    case 0: Bar(left, top, right, bottom); break;
    case 1:
    case 2: {
      // Columns are 16 pixels wide: a right edge of 639 gives last = 39, and the final column is
      // cut from 640 to 639. Kind 1 runs from left to right, kind 2 from right to left.
      int last = right / 16;
      uint32_t pause = static_cast<uint32_t>(RoundHalfAway(crps * 0.8));
      for (int i = 0; i <= last; ++i) {
        int c = kind == 1 ? i : last - i;
        Bar(16 * c, top, 16 * c + 16 > right ? right : 16 * c + 16, bottom);
        PauseLoopSteps(pause);
      }
      break;
    }
    case 3:
    case 4: {
      // Bands of 8 rows, from the bottom up for kind 3 and from the top down for kind 4, which
      // also pauses 6 ms instead of 8.
      int last = h / 8;
      uint32_t pause = static_cast<uint32_t>(RoundHalfAway(crps * (kind == 3 ? 0.8 : 0.6)));
      for (int i = 0; i <= last; ++i) {
        int j = kind == 3 ? last - i : i;
        // The lowest band ends at the bottom of the area, never below it.
        int e = j == last ? bottom : top + 8 * j + 8;
        Bar(left, top + 8 * j, right, e);
        PauseLoopSteps(pause);
      }
      break;
    }
    case 5: CloseInFill(left, top, right, bottom, 20, 20, 20, colour); break;
    case 6: CloseInFill(left, top, right, bottom, State.HalfX, State.HalfY, 20, colour); break;
    default: {
      int tx = Random(State.MaxX + 1);
      // Keeps the target between the header and the button bar, so the edges close inside the page
      // area.
      int ty = State.LineHeight + Random(State.MaxY - 2 * State.LineHeight + 1);
      int divisor = 11 + Random(22);
      CloseInFill(left, top, right, bottom, tx, ty, divisor, colour);
      break;
    }
  }
  SetFillStyle(SolidFill, State.PanelFill);
  SetColor(State.InkColour);
  // Comes last so that colours a page changed, such as colour 5 by flag 'A' in DrawFlag, return to
  // their page values once the old page is gone.
  ResetPagePalette();
}
