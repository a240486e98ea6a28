#include "compare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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

}  // namespace

TraceAgreement CompareTraces(const Trace& ours, const Trace& xmp) {
  TraceAgreement a;
  a.Ticks = static_cast<int>(std::min(ours.size(), xmp.size()));
  a.LengthDifference = static_cast<int>(ours.size()) - static_cast<int>(xmp.size());
  double offsets[4] = {};
  bool afterRepeat[4] = {};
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
      // The repeats of a delayed row run the row's effects on their tick 0
      // as well (ProTracker); libxmp leaves that tick out. A slide goes one
      // step further here until the channel is set again.
      bool agree = period && volume && sample && trigger;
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
      if ((!period || !volume || !sample || !trigger) && c.FirstDifferences.size() < 600) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "\n  tick %d pos %d row %d: ours %.1f v%d s%d%s, libxmp %.2f v%d s%d%s", t, x.Position,
                      x.Row, oc.Period, oc.Volume, oc.Sample, oc.Trigger ? " new" : "", xc.Period, xc.Volume,
                      xc.Sample, xc.Trigger ? " new" : "");
        c.FirstDifferences += line;
      }
    }
  }
  return a;
}

double Agreement(const ChannelAgreement& c) {
  if (c.Ticks == 0) return 1;
  int worst = std::max({c.PeriodDiffers, c.VolumeDiffers, c.SampleDiffers, c.TriggerDiffers});
  return 1.0 - static_cast<double>(worst) / c.Ticks;
}
