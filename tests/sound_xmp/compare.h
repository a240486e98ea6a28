// Comparing the two traces tick by tick and channel by channel.
#pragma once
#include <string>

#include "trace.h"

// Ticks of one channel whose field differs, and the total compared.
struct ChannelAgreement {
  int Ticks = 0;
  int PeriodDiffers = 0, VolumeDiffers = 0, SampleDiffers = 0, TriggerDiffers = 0;
  int PositionDiffers = 0, LoopDiffers = 0;  // with positions compared
  int DelayedRowRepeats = 0;                 // ticks not counted: one more slide step on a delayed row
  int RunOutApart = 0;                       // ticks not counted: a sample runs out a tick apart
  std::string FirstDifferences;              // a few, for the failure message
};

struct TraceAgreement {
  int Ticks = 0;             // ticks compared (the shorter trace)
  int LengthDifference = 0;  // ours minus libxmp's
  int PlaceDiffers = 0;      // ticks whose position or row differs
  ChannelAgreement Channels[4];
};

// libxmp's period moved to the period table: libxmp computes tempered
// periods (856 x 2^(-n/12) for fine-tune 0, 762.6 for 762), the table rounds
// them; the nearest tempered period of any fine-tune row gives the offset.
double TablePeriodOfXmp(double period);

// With `positions`, also each channel's sample position (within a few bytes;
// on the loop's circle once both play it) and its loop state: whether it has
// turned at its loop end since its note. Only where both players time ticks
// and periods alike (the tracker replay).
TraceAgreement CompareTraces(const Trace& ours, const Trace& xmp, bool positions = false);

// Share (0..1) of a channel's ticks on which every field agrees.
double Agreement(const ChannelAgreement& c);
