// cpz module render IN.mod OUT.wav [--rate=R] [--seconds=S] [--device=a..p] [--ticks=FILE]
//                                  [--replay=book|tracker|tracker-linear]
//
// Plays a module through the reader's own player and writes what the chosen
// output would have sounded as an 8-bit WAV file at the interrupt rate
// (1193182 / (1193182 div R) Hz); with --replay=tracker (or tracker-linear,
// with linear interpolation) as a 16-bit WAV file at exactly R Hz. Without --seconds the song is rendered
// once: until it first goes back to an earlier position (at most 10 minutes).
// The device is row b (the DAC on LPT1, 8-bit mono) unless --device says.
// --ticks writes one line per sequencer tick: the output frame where the
// tick's sound starts, the order position and row played, the tick within
// the row (counting on through a delayed row's repeats) and the samples the
// tick lasts (tools/soundcheck compares renders row by row with it).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "sound/player.h"

namespace {

void PutLe(uint8_t* at, uint32_t x, int bytes) {
  for (int i = 0; i < bytes; i++) at[i] = static_cast<uint8_t>(x >> (8 * i));
}

// The 44-byte header of an 8- or 16-bit PCM WAV file holding `dataBytes`.
void WavHeader(uint8_t (&h)[44], int rate, int channels, int sampleBytes, uint32_t dataBytes) {
  std::memcpy(h, "RIFF\0\0\0\0WAVEfmt ", 16);
  PutLe(h + 4, 36 + dataBytes, 4);
  PutLe(h + 16, 16, 4);
  PutLe(h + 20, 1, 2);  // PCM
  PutLe(h + 22, static_cast<uint32_t>(channels), 2);
  PutLe(h + 24, static_cast<uint32_t>(rate), 4);
  PutLe(h + 28, static_cast<uint32_t>(rate * channels * sampleBytes), 4);
  PutLe(h + 32, static_cast<uint32_t>(channels * sampleBytes), 2);
  PutLe(h + 34, static_cast<uint32_t>(8 * sampleBytes), 2);
  std::memcpy(h + 36, "data", 4);
  PutLe(h + 40, dataBytes, 4);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    out.insert(out.end(), buf, buf + n);
    if (out.size() > (8u << 20)) break;  // larger than any module the player takes
  }
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool ParseNumber(const std::string& text, long lo, long hi, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return *end == 0 && value >= lo && value <= hi;
}

// Where the trace is: the row being played and its ticks so far.
struct TickTrace {
  int Position = 0, Row = 0, TickInRow = 0;
};

// Renders one frame; when a sequencer tick ran for it, writes its line (the
// book replay ticks after the frame, the tracker replay before it).
void RenderTracedFrame(uint8_t* out, TickTrace& t, std::FILE* file) {
  const uint64_t ticksBefore = Player.TicksRun, frameBefore = Player.SamplesRun;
  const bool readsRow = Player.Tick == 0 && Player.PatternDelayCount == 0;
  const int position = Player.SongPosition, row = Player.Row;
  PlayerRender(out, 1);
  if (Player.TicksRun == ticksBefore) return;
  if (readsRow) {
    t.Position = position;
    t.Row = row;
    t.TickInRow = 0;
  } else {
    t.TickInRow++;
  }
  const bool before = Player.Switches.TempoTicks;
  std::fprintf(file, "%llu %d %d %d %d\n",
               static_cast<unsigned long long>(before ? frameBefore : Player.SamplesRun), t.Position, t.Row,
               t.TickInRow, before ? Player.TickCount + 1 : Player.TickSamples);
}

int Usage() {
  std::fprintf(stderr,
               "usage: cpz module render IN.mod OUT.wav [--rate=R] [--seconds=S] [--device=a..p] [--ticks=FILE]\n"
               "                         [--replay=book|tracker|tracker-linear]\n");
  return 2;
}

}  // namespace

int CpzModuleCommand(const CpzArgs& args) {
  if (args.empty() || args[0] != "render") return Usage();
  std::vector<std::string> files;
  std::string ticksPath;
  long rate = 13000, seconds = -1;
  char letter = 'b';
  ReplaySwitches replay;
  for (size_t i = 1; i < args.size(); i++) {
    const std::string& a = args[i];
    if (a.rfind("--rate=", 0) == 0) {
      if (!ParseNumber(a.substr(7), 5000, 45000, rate)) {
        std::fprintf(stderr, "cpz module: --rate must be 5000 to 45000\n");
        return 2;
      }
    } else if (a.rfind("--seconds=", 0) == 0) {
      if (!ParseNumber(a.substr(10), 1, 3600, seconds)) {
        std::fprintf(stderr, "cpz module: --seconds must be 1 to 3600\n");
        return 2;
      }
    } else if (a.rfind("--device=", 0) == 0) {
      int row = a.size() == 10 ? DeviceRowOfLetter(a[9]) : -1;
      if (row < 0 || row == 15 || OutputChannels(SoundDeviceTable[row].DeviceKind) == 0) {
        std::fprintf(stderr, "cpz module: --device must be a row with an output (a to f, h, k to n)\n");
        return 2;
      }
      letter = static_cast<char>('a' + row);
    } else if (a.rfind("--replay=", 0) == 0) {
      if (!ParseReplay(a.substr(9), replay)) {
        std::fprintf(stderr, "cpz module: --replay must be book, tracker or tracker-linear\n");
        return 2;
      }
    } else if (a.rfind("--ticks=", 0) == 0 && a.size() > 8) {
      ticksPath = a.substr(8);
    } else if (a.rfind("--", 0) == 0) {
      std::fprintf(stderr, "cpz module: unknown option %s\n", a.c_str());
      return 2;
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return Usage();

  std::vector<uint8_t> image;
  if (!ReadWholeFile(files[0], image)) {
    std::fprintf(stderr, "cpz module: cannot read %s\n", files[0].c_str());
    return 1;
  }
  int16_t result = LoadModuleImage(image.data(), static_cast<uint32_t>(image.size()));
  if (result != 0) {
    std::fprintf(stderr, "cpz module: %s is not a module the player can load (result %d)\n", files[0].c_str(),
                 result);
    return 1;
  }
  uint8_t kind = SoundDeviceTable[letter - 'a'].DeviceKind;
  PrepareReplay(static_cast<uint16_t>(rate), kind, replay);
  PlayerShared.StopRequested = false;
  const int outRate = PlayerOutputRate();
  const int channels = OutputChannels(kind);
  const int frameBytes = PlayerFrameBytes(), sampleBytes = frameBytes / channels;
  const long limit = seconds > 0 ? seconds : 600;
  const uint64_t frames = static_cast<uint64_t>(limit) * static_cast<uint64_t>(outRate);
  // The samples go straight into the file through one buffered stream, a
  // chunk at a time from one render buffer; the header's sizes are filled
  // in at the end. The file is written under a temporary name and renamed,
  // so a failed render leaves no half-written WAV.
  const std::string temporary = files[1] + ".part";
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) {
    ReleaseModule();
    std::fprintf(stderr, "cpz module: cannot write %s\n", files[1].c_str());
    return 1;
  }
  std::vector<char> streamBuffer(1u << 18);
  std::setvbuf(f, streamBuffer.data(), _IOFBF, streamBuffer.size());
  std::FILE* ticks = nullptr;
  if (!ticksPath.empty() && !(ticks = std::fopen(ticksPath.c_str(), "w"))) {
    std::fclose(f);
    std::remove(temporary.c_str());
    ReleaseModule();
    std::fprintf(stderr, "cpz module: cannot write %s\n", ticksPath.c_str());
    return 1;
  }
  TickTrace trace;
  uint8_t header[44];
  WavHeader(header, outRate, channels, sampleBytes, 0);
  bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
  constexpr int ChunkFrames = 4096;
  std::vector<uint8_t> chunk(ChunkFrames * 4);
  uint64_t dataBytes = 0;
  for (uint64_t done = 0; ok && done < frames;) {
    int n = static_cast<int>(std::min<uint64_t>(ChunkFrames, frames - done));
    if (ticks) {
      for (int i = 0; i < n; i++) RenderTracedFrame(chunk.data() + i * frameBytes, trace, ticks);
    } else {
      PlayerRender(chunk.data(), n);
    }
    const size_t bytes = static_cast<size_t>(n) * static_cast<size_t>(frameBytes);
    ok = std::fwrite(chunk.data(), 1, bytes, f) == bytes;
    dataBytes += bytes;
    done += static_cast<uint64_t>(n);
    if (seconds < 0 && Player.SongRestarts > 0) break;
  }
  ReleaseModule();
  if (ticks) ok = std::fclose(ticks) == 0 && ok;
  WavHeader(header, outRate, channels, sampleBytes, static_cast<uint32_t>(dataBytes));
  ok = ok && std::fseek(f, 0, SEEK_SET) == 0 && std::fwrite(header, 1, sizeof header, f) == sizeof header;
  ok = std::fclose(f) == 0 && ok;
  ok = ok && std::rename(temporary.c_str(), files[1].c_str()) == 0;
  if (!ok) {
    std::remove(temporary.c_str());
    std::fprintf(stderr, "cpz module: cannot write %s\n", files[1].c_str());
    return 1;
  }
  std::printf("%s: %.1f s at %d Hz, %s\n", files[1].c_str(), static_cast<double>(dataBytes) / frameBytes / outRate,
              outRate, channels == 2 ? "stereo" : "mono");
  return 0;
}
