// The two traces. Our player is driven tick by tick (the output rate does not
// matter here); libxmp plays frame by frame with its ProTracker rules.
#include "trace.h"

#include <algorithm>

#include "sound/player.h"

#ifdef LECTOR_HAVE_LIBXMP
#include <xmp.h>
#endif

namespace {

// The trace rate of the tracker replay, libxmp's too: the sample positions
// are compared at it. The book replay's trace runs at 13000 Hz.
constexpr uint16_t TraceRate = 44100;

void RecordChannels(TickState& s, uint32_t (&triggers)[4], double (&played)[4]) {
  for (int ch = 0; ch < 4; ch++) {
    const ChannelState& c = Player.Channels[ch];
    ChannelTick& o = s.Channels[ch];
    bool sounding = c.Active && c.Data != nullptr;
    o.Period = sounding ? c.OutPeriod : 0;
    o.Volume = c.OutVolume;
    o.Sample = sounding ? c.PlayingSample : 0;
    o.Heard = sounding && c.OutPeriod != 0 && c.OutVolume != 0;
    o.Trigger = c.Triggers != triggers[ch];
    triggers[ch] = c.Triggers;
    o.SamplePos = sounding ? static_cast<int>(c.Position >> 8) : -1;
    if (o.Trigger) played[ch] = std::max(o.SamplePos, 0);
    o.Played = played[ch];
    o.Looping = sounding && c.LoopPasses > 0;
    if (sounding && c.LoopEnd != 0) {
      o.LoopStart = c.LoopStart;
      o.LoopEnd = c.LoopEnd + 1;
    }
  }
}

}  // namespace

Trace PlayerTrace(const std::vector<uint8_t>& module, int maxTicks, const ReplaySwitches& replay) {
  Trace trace;
  if (LoadModuleImage(module.data(), static_cast<uint32_t>(module.size())) != 0) return trace;
  PrepareReplay(replay.TempoTicks ? TraceRate : 13000, 2, replay);
  PlayerShared.StopRequested = false;
  int position = 0, row = 0;
  bool repeat = false;
  uint32_t triggers[4] = {};
  double played[4] = {};
  std::vector<uint8_t> buffer(8192);
  for (int t = 0; t < maxTicks; t++) {
    if (Player.Tick == 0) {
      position = Player.SongPosition;
      row = Player.Row;
    }
    repeat = Player.Tick == 0 && Player.PatternDelayCount != 0;
    TickState s;
    if (replay.TempoTicks) {
      // The tick, its state, then its samples (so that samples run out as
      // they do when heard).
      StartTempoTick();
      if (Player.SongRestarts > 0) break;
      RecordChannels(s, triggers, played);
      int frames = Player.TickCount;
      for (int ch = 0; ch < 4; ch++) played[ch] += Player.Channels[ch].Step / 65536.0 * frames;
      while (frames > 0) {
        int n = std::min<int>(frames, static_cast<int>(buffer.size()) / PlayerFrameBytes());
        PlayerRender(buffer.data(), n);
        frames -= n;
      }
    } else {
      // Mix up to the tick (the book replay ticks after its samples).
      uint64_t ticks = Player.TicksRun;
      while (Player.TicksRun == ticks) PlayerRender(buffer.data(), std::min<int>(Player.TickCount, 4096));
      if (Player.SongRestarts > 0) break;
      RecordChannels(s, triggers, played);
    }
    s.Position = position;
    s.Row = row;
    s.DelayRepeat = repeat;
    trace.push_back(s);
  }
  ReleaseModule();
  return trace;
}

#ifdef LECTOR_HAVE_LIBXMP

bool XmpLinked() { return true; }

Trace XmpTrace(const std::vector<uint8_t>& module, int maxTicks) {
  Trace trace;
  xmp_context ctx = xmp_create_context();
  if (xmp_load_module_from_memory(ctx, module.data(), static_cast<long>(module.size())) != 0) {
    xmp_free_context(ctx);
    return trace;
  }
  xmp_start_player(ctx, TraceRate, XMP_FORMAT_MONO | XMP_FORMAT_8BIT);
  xmp_set_player(ctx, XMP_PLAYER_MODE, XMP_MODE_PROTRACKER);
  xmp_set_player(ctx, XMP_PLAYER_INTERP, XMP_INTERP_NEAREST);
  xmp_module_info mi;
  xmp_get_module_info(ctx, &mi);
  xmp_frame_info fi;
  unsigned lastPosition[4] = {};
  // What each channel played on the tick before: its start, bytes and loop.
  double lastBytes[4] = {};
  bool looping[4] = {};
  for (int t = 0; t < maxTicks; t++) {
    if (xmp_play_frame(ctx) != 0) break;
    xmp_get_frame_info(ctx, &fi);
    if (fi.loop_count > 0) break;
    TickState s;
    s.Position = fi.pos;
    s.Row = fi.row;
    for (int ch = 0; ch < 4; ch++) {
      const xmp_channel_info& ci = fi.channel_info[ch];
      ChannelTick& o = s.Channels[ch];
      o.Period = ci.period / 4096.0;
      o.Volume = ci.volume;
      o.Sample = ci.instrument == 255 ? 0 : ci.instrument + 1;
      // The loop: libxmp keeps its end one past the loop's last byte. The
      // channel has turned at it when the tick before carried it there
      // (at 3546895 / period bytes a second over the tick's time).
      const int sample = ci.sample < mi.mod->smp ? ci.sample : -1;
      const xmp_sample* xs = sample >= 0 ? &mi.mod->xxs[sample] : nullptr;
      const bool looped = xs != nullptr && (xs->flg & XMP_SAMPLE_LOOP) != 0;
      const bool turned = looped && lastPosition[ch] + lastBytes[ch] >= static_cast<double>(xs->lpe);
      const bool inLoop = looped && static_cast<int>(ci.position) >= xs->lps &&
                          static_cast<int>(ci.position) < xs->lpe;
      // The position is the one before this tick's samples: a note started
      // on this tick shows at its first byte (or its offset); a turn at the
      // loop end that lands on such a byte is no note.
      const xmp_event& e = ci.event;
      const bool noteRead = fi.frame == 0 && e.note != 0 && e.fxt != 0x03 && e.fxt != 0x05 &&
                            !(e.fxt == 0x0E && (e.fxp >> 4) == 0xD);
      o.Trigger = ci.period != 0 && ci.position % 256 == 0 &&
                  (noteRead || ((ci.position < lastPosition[ch] || ci.position == 0) && !(turned && inLoop)));
      o.Heard = ci.period != 0 && ci.volume != 0;  // a sample that has run out shows volume 0
      if (o.Trigger || ci.period == 0) looping[ch] = false;
      else if (turned) looping[ch] = true;
      o.SamplePos = ci.period != 0 && ci.instrument != 255 ? static_cast<int>(ci.position) : -1;
      o.Looping = looping[ch] && o.SamplePos >= 0;
      if (looped) {
        o.LoopStart = xs->lps;
        o.LoopEnd = xs->lpe;
      }
      lastBytes[ch] = ci.period != 0 ? 3546895.0 * 4096.0 / ci.period * 2.5 / fi.bpm : 0;
      lastPosition[ch] = ci.position;
    }
    trace.push_back(s);
  }
  xmp_end_player(ctx);
  xmp_release_module(ctx);
  xmp_free_context(ctx);
  return trace;
}

#else

bool XmpLinked() { return false; }
Trace XmpTrace(const std::vector<uint8_t>&, int) { return {}; }

#endif
