// The module loader, then a few seconds of sequencer and mixer on what
// loaded, at a rate, output kind and replay the input's last byte picks.
#include "sound/player.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 600000) return 0;
  uint8_t pick = size > 0 ? data[size - 1] : 0;
  if (LoadModuleImage(data, static_cast<uint32_t>(size)) == 0) {
    static const uint16_t rates[] = {8000, 11000, 16000, 22000};
    static const uint8_t kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    uint16_t rate = rates[pick & 3];
    const ReplaySwitches replays[] = {SwitchesOf(ReplayKind::Book), SwitchesOf(ReplayKind::Tracker),
                                      SwitchesOf(ReplayKind::Tracker, true)};
    PrepareReplay(rate, kinds[(pick >> 2) % 10], replays[(pick >> 6) % 3]);
    std::vector<uint8_t> out(4 * 1024);
    // Three seconds of output.
    for (int done = 0; done < 3 * rate; done += 1024) PlayerRender(out.data(), 1024);
  }
  ReleaseModule();
  return 0;
}
