// The two traces. Our player is driven tick by tick (the output rate does not
// matter here); libxmp plays frame by frame with its ProTracker rules.
#include "trace.h"

#include <algorithm>

#include "sound/player.h"

#ifdef LECTOR_HAVE_LIBXMP
#include <xmp.h>
#endif

Trace PlayerTrace(const std::vector<uint8_t>& module, int maxTicks) {
  Trace trace;
  if (LoadModuleImage(module.data(), static_cast<uint32_t>(module.size())) != 0) return trace;
  PrepareReplay(13000, 2);
  PlayerShared.StopRequested = false;
  int position = 0, row = 0;
  bool repeat = false;
  uint32_t triggers[4] = {};
  uint8_t buffer[4096];
  for (int t = 0; t < maxTicks; t++) {
    if (Player.Tick == 0) {
      position = Player.SongPosition;
      row = Player.Row;
    }
    repeat = Player.Tick == 0 && Player.PatternDelayCount != 0;
    // Mix up to the tick, so that samples run out as they do when heard.
    uint64_t ticks = Player.TicksRun;
    while (Player.TicksRun == ticks) PlayerRender(buffer, std::min<int>(Player.TickCount, sizeof buffer));
    if (Player.SongRestarts > 0) break;
    TickState s;
    s.Position = position;
    s.Row = row;
    s.DelayRepeat = repeat;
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
    }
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
  xmp_start_player(ctx, 8000, XMP_FORMAT_MONO | XMP_FORMAT_8BIT);
  xmp_set_player(ctx, XMP_PLAYER_MODE, XMP_MODE_PROTRACKER);
  xmp_set_player(ctx, XMP_PLAYER_INTERP, XMP_INTERP_NEAREST);
  xmp_frame_info fi;
  unsigned lastPosition[4] = {};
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
      // The position is the one before this tick's samples: a note started
      // on this tick shows at its first byte (or its offset).
      o.Trigger = ci.period != 0 && ci.position % 256 == 0 && (ci.position < lastPosition[ch] || ci.position == 0);
      o.Heard = ci.period != 0 && ci.volume != 0;  // a sample that has run out shows volume 0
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
