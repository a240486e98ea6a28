// Prints both traces of a module side by side (LECTOR_XMP_DUMP=file; with
// LECTOR_XMP_REPLAY=tracker our tracker replay, and the sample positions).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "trace.h"

TEST(XmpDump, PrintsBothTraces) {
  const char* file = std::getenv("LECTOR_XMP_DUMP");
  if (!file || !XmpLinked()) GTEST_SKIP() << "set LECTOR_XMP_DUMP to a module file";
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> m((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const char* replayName = std::getenv("LECTOR_XMP_REPLAY");
  ReplaySwitches replay;
  if (replayName != nullptr) ParseReplay(replayName, replay);
  Trace a = PlayerTrace(m, 200000, replay), b = XmpTrace(m, 200000);
  std::printf("ticks: ours %zu, libxmp %zu\n", a.size(), b.size());
  for (size_t t = 0; t < std::max(a.size(), b.size()); t++) {
    for (const Trace* tr : {&a, &b}) {
      if (t >= tr->size()) {
        std::printf("%-160s", "-");
        continue;
      }
      const TickState& s = (*tr)[t];
      std::printf("%3d %2d|", s.Position, s.Row);
      for (const ChannelTick& c : s.Channels)
        std::printf("%7.2f %2d %2d%c%6d%c|", c.Period, c.Volume, c.Sample, c.Trigger ? '*' : ' ', c.SamplePos,
                    c.Looping ? 'L' : ' ');
      std::printf("  ");
    }
    std::printf("%zu\n", t);
  }
}
