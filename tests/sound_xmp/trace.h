// Tick-by-tick traces of a module: one from our player, one from libxmp.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sound/player.h"

struct ChannelTick {
  double Period = 0;               // the period heard, 0 = the channel is silent
  int Volume = 0;                  // 0..64, tremolo included
  int Sample = 0;                  // the sample heard, 1..31, 0 = none
  bool Trigger = false;            // a note (or retrigger) started on this tick
  bool Heard = false;              // sample data playing at a period and volume above 0
  int SamplePos = -1;              // byte of the sample about to be played, -1 = nothing playing
  bool Looping = false;            // the sample has turned at its loop end since its note
  int LoopStart = 0, LoopEnd = 0;  // bytes, the loop's first and one past its last (0, 0: none)
  double Played = 0;               // bytes played since the note (ours, tracker replay)
};

struct TickState {
  int Position = 0;  // order position of the row
  int Row = 0;
  bool DelayRepeat = false;  // tick 0 of a repeat of a delayed row (ours only)
  ChannelTick Channels[4];
};

using Trace = std::vector<TickState>;

// Our player over at most maxTicks ticks; stops when the song goes back to
// an earlier position. The book replay unless told; each tick's state is
// taken after its rows and effects, before its samples.
Trace PlayerTrace(const std::vector<uint8_t>& module, int maxTicks,
                  const ReplaySwitches& replay = ReplaySwitches{});

// libxmp's player over at most maxTicks ticks, stopping where it finds the
// song's end. Empty when libxmp is not linked or refuses the module.
Trace XmpTrace(const std::vector<uint8_t>& module, int maxTicks);
bool XmpLinked();
