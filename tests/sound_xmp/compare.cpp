#include "compare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "sound/player.h"

double TablePeriodOfXmp(double period) {
  if (period <= 0) return 0;
  double best = 1e9, offset = 0;
  for (int f = 0; f < 16; f++) {
    int fine = f < 8 ? f : f - 16;
    for (int n = 0; n < 36; n++) {
      double tempered = 856.0 * std::pow(2.0, -(n + fine / 8.0) / 12.0);
      if (std::fabs(tempered - period) < best) {
        best = std::fabs(tempered - period);
        offset = PeriodTable[f][n] - tempered;
      }
    }
  }
  return period + offset;
}

namespace {

// offset: libxmp's period minus ours at the channel's last note, which
// slides, vibrato and arpeggio keep.
bool PeriodsAgree(double ours, double xmp, double offset) {
  return std::fabs(ours - xmp) <= 1.0 || std::fabs(ours - TablePeriodOfXmp(xmp)) <= 1.0 ||
         std::fabs(ours + offset - xmp) <= 1.0;
}

// Our player plays 50/51 x 3579546/3546895 (about 0.99) of libxmp's sample
// bytes a tick: it ticks 51 times a second, not 50, and a period p plays at
// 3 x 1193182 / p bytes a second, not 3546895 / p. A sample that runs out
// on a tick in one player may run out a tick or two later in the other:
// those ticks are not counted, nor the one a next note cuts short.
bool RunsOutApart(const Trace& a, int t, int ch) {
  // a hears the channel on tick t, the other player has stopped hearing it.
  for (int k = t + 1; k <= t + 2 && k < static_cast<int>(a.size()); k++) {
    const ChannelTick& c = a[k].Channels[ch];
    if (!c.Heard || c.Trigger) return true;  // run out, or cut short by the next note
  }
  return false;
}

// Bytes apart: on the loop's circle when both play the same loop.
int PositionDistance(const ChannelTick& a, const ChannelTick& b) {
  int d = std::abs(a.SamplePos - b.SamplePos);
  const int span = b.LoopEnd - b.LoopStart;
  const bool inLoop =
      [](const ChannelTick& c) { return c.SamplePos >= c.LoopStart && c.SamplePos < c.LoopEnd; }(a) &&
      b.SamplePos >= b.LoopStart && b.SamplePos < b.LoopEnd;
  if (a.Looping && b.Looping && span > 0 && inLoop && a.LoopStart == b.LoopStart && a.LoopEnd == b.LoopEnd)
    d = std::min(d % span, span - d % span);
  return d;
}

// A loop state that differs on one tick only (one player turns just before
// the tick, the other just after) is not counted.
bool LoopStateDiffers(const Trace& ours, const Trace& xmp, int t, int ch) {
  auto differs = [&](int k) {
    return k >= 0 && k < static_cast<int>(std::min(ours.size(), xmp.size())) &&
           ours[k].Channels[ch].Looping != xmp[k].Channels[ch].Looping && ours[k].Channels[ch].Heard &&
           xmp[k].Channels[ch].Heard;
  };
  return differs(t) && (differs(t - 1) || differs(t + 1));
}

}  // namespace

TraceAgreement CompareTraces(const Trace& ours, const Trace& xmp, bool positions) {
  TraceAgreement a;
  a.Ticks = static_cast<int>(std::min(ours.size(), xmp.size()));
  a.LengthDifference = static_cast<int>(ours.size()) - static_cast<int>(xmp.size());
  double offsets[4] = {};
  bool afterRepeat[4] = {};
  // Bytes the two players may have drifted apart since the note: each tick
  // adds the bytes played over it times one and a half the share by which
  // the periods differed on it (libxmp plays tempered periods, 254.49 for
  // the table's 254, keeps that offset through slides, and its steps at
  // high notes run a little further still: 0.31% at 127.25 against 127).
  double drift[4] = {}, lastPlayed[4] = {}, lastShare[4] = {};
  for (int t = 0; t < a.Ticks; t++) {
    const TickState& o = ours[t];
    const TickState& x = xmp[t];
    if (o.Position != x.Position || o.Row != x.Row) a.PlaceDiffers++;
    for (int ch = 0; ch < 4; ch++) {
      const ChannelTick& oc = o.Channels[ch];
      const ChannelTick& xc = x.Channels[ch];
      ChannelAgreement& c = a.Channels[ch];
      c.Ticks++;
      // A channel that is heard in neither has no period, volume or sample
      // to compare; heard in one only, all three differ.
      bool silent = !oc.Heard && !xc.Heard;
      bool same = oc.Heard == xc.Heard;
      if (!same && (oc.Heard ? RunsOutApart(ours, t, ch) : RunsOutApart(xmp, t, ch))) {
        c.RunOutApart++;
        silent = true;
      }
      if (oc.Trigger && oc.Heard && xc.Heard && std::fabs(oc.Period - TablePeriodOfXmp(xc.Period)) <= 1.0)
        offsets[ch] = xc.Period - oc.Period;
      bool period = silent || (same && PeriodsAgree(oc.Period, xc.Period, offsets[ch]));
      bool volume = silent || (same && oc.Volume == xc.Volume);
      bool sample = silent || (same && oc.Sample == xc.Sample);
      bool trigger = oc.Trigger == xc.Trigger;
      bool position = true, loop = true;
      if (positions && !silent && same && oc.Heard) {
        // Within 4 bytes and the drift. A tolerance that reaches a quarter
        // of the loop leaves the loop's position uncompared.
        if (oc.Trigger) drift[ch] = 0;
        else drift[ch] += std::max(0.0, oc.Played - lastPlayed[ch]) * lastShare[ch];
        lastPlayed[ch] = oc.Played;
        lastShare[ch] = 1.5 * std::fabs(oc.Period / std::max(xc.Period, 1.0) - 1) + 0.0002;
        const double tolerance = 4 + drift[ch];
        const int span = xc.LoopEnd - xc.LoopStart;
        const bool lost = oc.Looping && xc.Looping && span > 0 && tolerance >= span / 4.0;
        position = lost || (oc.SamplePos >= 0 && xc.SamplePos >= 0 && PositionDistance(oc, xc) <= tolerance);
        loop = !LoopStateDiffers(ours, xmp, t, ch);
      }
      // The repeats of a delayed row run the row's effects on their tick 0
      // as well (ProTracker); libxmp leaves that tick out. A slide goes one
      // step further here until the channel is set again.
      bool agree = period && volume && sample && trigger && position && loop;
      if (!agree && (o.DelayRepeat || afterRepeat[ch])) {
        afterRepeat[ch] = true;
        c.DelayedRowRepeats++;
        continue;
      }
      afterRepeat[ch] = false;
      c.PeriodDiffers += !period;
      c.VolumeDiffers += !volume;
      c.SampleDiffers += !sample;
      c.TriggerDiffers += !trigger;
      c.PositionDiffers += !position;
      c.LoopDiffers += !loop;
      if (!agree && c.FirstDifferences.size() < 600) {
        char line[240];
        std::snprintf(line, sizeof line,
                      "\n  tick %d pos %d row %d: ours %.1f v%d s%d @%d%s%s, libxmp %.2f v%d s%d @%d%s%s", t,
                      x.Position, x.Row, oc.Period, oc.Volume, oc.Sample, oc.SamplePos,
                      oc.Looping ? " looping" : "", oc.Trigger ? " new" : "", xc.Period, xc.Volume, xc.Sample,
                      xc.SamplePos, xc.Looping ? " looping" : "", xc.Trigger ? " new" : "");
        c.FirstDifferences += line;
      }
    }
  }
  return a;
}

double Agreement(const ChannelAgreement& c) {
  if (c.Ticks == 0) return 1;
  int worst = std::max(
      {c.PeriodDiffers, c.VolumeDiffers, c.SampleDiffers, c.TriggerDiffers, c.PositionDiffers, c.LoopDiffers});
  return 1.0 - static_cast<double>(worst) / c.Ticks;
}
