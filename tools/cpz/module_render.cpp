// cpz module render IN.mod OUT.wav [--rate=R] [--seconds=S] [--device=a..p]
//
// Plays a module through the reader's own player and writes what the chosen
// output would have sounded as an 8-bit WAV file at the interrupt rate
// (1193182 / (1193182 div R) Hz). Without --seconds the song is rendered
// once: until it first goes back to an earlier position (at most 10 minutes).
// The device is row b (the DAC on LPT1, 8-bit mono) unless --device says.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "sound/player.h"

namespace {

void PutLe(std::vector<uint8_t>& v, uint32_t x, int bytes) {
  for (int i = 0; i < bytes; i++) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

bool WriteWav(const std::string& path, int rate, int channels, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> h;
  h.insert(h.end(), {'R', 'I', 'F', 'F'});
  PutLe(h, 36 + static_cast<uint32_t>(data.size()), 4);
  h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(h, 16, 4);
  PutLe(h, 1, 2);  // PCM
  PutLe(h, static_cast<uint32_t>(channels), 2);
  PutLe(h, static_cast<uint32_t>(rate), 4);
  PutLe(h, static_cast<uint32_t>(rate * channels), 4);
  PutLe(h, static_cast<uint32_t>(channels), 2);
  PutLe(h, 8, 2);
  h.insert(h.end(), {'d', 'a', 't', 'a'});
  PutLe(h, static_cast<uint32_t>(data.size()), 4);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(h.data(), 1, h.size(), f) == h.size() &&
            std::fwrite(data.data(), 1, data.size(), f) == data.size();
  return std::fclose(f) == 0 && ok;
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

int Usage() {
  std::fprintf(stderr, "usage: cpz module render IN.mod OUT.wav [--rate=R] [--seconds=S] [--device=a..p]\n");
  return 2;
}

}  // namespace

int CpzModuleCommand(const CpzArgs& args) {
  if (args.empty() || args[0] != "render") return Usage();
  std::vector<std::string> files;
  long rate = 13000, seconds = -1;
  char letter = 'b';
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
  PrepareReplay(static_cast<uint16_t>(rate), kind);
  PlayerShared.StopRequested = false;
  const int outRate = InterruptRate(static_cast<uint16_t>(rate));
  const int channels = OutputChannels(kind);
  const long limit = seconds > 0 ? seconds : 600;
  const uint64_t frames = static_cast<uint64_t>(limit) * static_cast<uint64_t>(outRate);
  std::vector<uint8_t> data;
  data.reserve(static_cast<size_t>(std::min<uint64_t>(frames, 30u * outRate)) * channels);
  std::vector<uint8_t> chunk(4096 * 2);
  for (uint64_t done = 0; done < frames;) {
    int n = static_cast<int>(std::min<uint64_t>(4096, frames - done));
    PlayerRender(chunk.data(), n);
    data.insert(data.end(), chunk.begin(), chunk.begin() + n * channels);
    done += static_cast<uint64_t>(n);
    if (seconds < 0 && Player.SongRestarts > 0) break;
  }
  ReleaseModule();
  if (!WriteWav(files[1], outRate, channels, data)) {
    std::fprintf(stderr, "cpz module: cannot write %s\n", files[1].c_str());
    return 1;
  }
  std::printf("%s: %.1f s at %d Hz, %s\n", files[1].c_str(), static_cast<double>(data.size()) / channels / outRate,
              outRate, channels == 2 ? "stereo" : "mono");
  return 0;
}
