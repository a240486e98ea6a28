// modwriter: turns a text score into a four-channel 31-sample "M.K." module,
// with instrument samples generated here (waves, envelopes, noise).
//
//   modwriter SCORE.txt OUT.mod
//   modwriter --fingerprints OUT.h NAME=FILE.mod ...
//
// The second form writes the module fingerprints (file bytes 13001, 13002,
// 13003 and 13005) of the given modules as a C++ table.
//
// Score lines (a line starting with '#' is a comment):
//   title TEXT
//   sample N NAME wave=W [len=BYTES] [vol=V] [fine=F] [loop=yes|no]
//          [decay=D] [cycle=C]   waves: sine square saw triangle pulse pad
//                                bell pluck kick snare hihat tom
//   pattern P                    the lines below fill pattern P
//   seq CH ROW STEP SAMPLE TOKEN...   one token every STEP rows on channel CH
//   cell CH ROW TOKEN
//   order P P P ...
// A token is NOTE[.SS][:EXY]: NOTE is C-1..B-3 (with # for sharps) or ---
// for no note, SS the sample (decimal; the seq's sample when left out),
// EXY an effect and its parameter in hexadecimal. A token of "." leaves the
// cell as it is; TOKEN*N repeats a token N times.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const uint16_t NotePeriods[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                  428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                  214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

struct Instrument {
  std::string Name;
  std::vector<int8_t> Data;
  uint8_t Volume = 64;
  uint8_t FineTune = 0;
  uint16_t LoopStart = 0, LoopLength = 0;  // words
};

struct Song {
  std::string Title = "lector";
  Instrument Samples[31];
  std::vector<std::vector<uint8_t>> Patterns;
  std::vector<int> Order;
};

uint32_t NoiseState = 0x1234567;
double Noise() {
  NoiseState = NoiseState * 1664525u + 1013904223u;
  return static_cast<double>(NoiseState >> 8) / 8388608.0 - 1.0;
}

int8_t Clip(double v) {
  long s = std::lround(v * 127.0);
  if (s > 127) s = 127;
  if (s < -128) s = -128;
  return static_cast<int8_t>(s);
}

// A sample of `len` bytes; tonal waves repeat every `cycle` bytes, so a
// cycle of 32 plays C-2 as middle C's octave at period 428.
bool MakeInstrument(Instrument& ins, const std::string& wave, int len, int cycle, double decay, bool loop) {
  const double pi = 3.14159265358979;
  double pluck[512] = {};
  if (wave == "pluck")
    for (int i = 0; i < cycle && i < 512; i++) pluck[i] = Noise();
  // A looped sample loops its last whole cycles; the envelope holds there.
  len -= len % cycle;
  ins.Data.assign(static_cast<size_t>(len), 0);
  int loopBytes = std::max(1, std::min(8, len / cycle / 4)) * cycle;
  int loopStart = len - loopBytes;
  for (int i = 0; i < len; i++) {
    double ph = static_cast<double>(i % cycle) / cycle;
    double t = static_cast<double>(i) / len;
    double te = loop ? std::min(i, loopStart) / static_cast<double>(len) : t;
    double env = decay > 0 ? std::exp(-decay * te) : 1.0;
    double v = 0;
    if (wave == "sine") v = std::sin(2 * pi * ph);
    else if (wave == "square") v = ph < 0.5 ? 0.8 : -0.8;
    else if (wave == "pulse") v = ph < 0.25 ? 0.8 : -0.8;
    else if (wave == "saw") v = 1.6 * ph - 0.8;
    else if (wave == "triangle") v = ph < 0.5 ? 4 * ph - 1 : 3 - 4 * ph;
    else if (wave == "pad")
      v = 0.5 * std::sin(2 * pi * ph) + 0.3 * std::sin(4 * pi * ph) + 0.2 * std::sin(6 * pi * ph);
    else if (wave == "bell") v = 0.6 * std::sin(2 * pi * ph) + 0.4 * std::sin(2 * pi * ph * 2) * std::exp(-4 * t);
    else if (wave == "pluck") {
      int k = i % cycle;
      int prev = (k + cycle - 1) % cycle;
      if (i >= cycle) pluck[k] = 0.5 * (pluck[k] + pluck[prev]) * 0.996;
      v = pluck[k];
    } else if (wave == "kick") {
      double f = 180.0 * std::exp(-6 * t) + 40.0;  // Hz at 8363 Hz playback
      static double phase = 0;
      if (i == 0) phase = 0;
      phase += 2 * pi * f / 8363.0;
      v = std::sin(phase) * std::exp(-3 * t);
      env = 1.0;
    } else if (wave == "snare") {
      v = 0.7 * Noise() + 0.3 * std::sin(2 * pi * i * 190.0 / 8363.0);
    } else if (wave == "hihat") {
      v = Noise() * 0.6;
    } else if (wave == "tom") {
      v = std::sin(2 * pi * i * (120.0 - 40.0 * t) / 8363.0);
    } else {
      return false;
    }
    ins.Data[static_cast<size_t>(i)] = Clip(v * env);
  }
  if (loop) {
    ins.LoopStart = static_cast<uint16_t>(loopStart / 2);
    ins.LoopLength = static_cast<uint16_t>(loopBytes / 2);
  }
  return true;
}

int NoteIndex(const std::string& n) {
  static const char* names[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
  if (n.size() != 3) return -2;
  if (n == "---") return -1;
  for (int i = 0; i < 12; i++)
    if (n.compare(0, 2, names[i]) == 0 && n[2] >= '1' && n[2] <= '3') return (n[2] - '1') * 12 + i;
  return -2;
}

// Writes one token into a cell; false on a bad token.
bool PutToken(uint8_t* cell, const std::string& token, int defaultSample) {
  if (token == ".") return true;
  std::string note = token.substr(0, 3), rest = token.size() > 3 ? token.substr(3) : "";
  int index = NoteIndex(note);
  if (index == -2) return false;
  int sample = index >= 0 ? defaultSample : 0;
  int effect = 0, param = 0;
  if (!rest.empty() && rest[0] == '.') {
    size_t end = rest.find(':');
    sample = std::atoi(rest.substr(1, end == std::string::npos ? std::string::npos : end - 1).c_str());
    rest = end == std::string::npos ? "" : rest.substr(end);
  }
  if (!rest.empty()) {
    if (rest[0] != ':' || rest.size() != 4) return false;
    unsigned v = static_cast<unsigned>(std::strtoul(rest.substr(1).c_str(), nullptr, 16));
    effect = static_cast<int>(v >> 8) & 15;
    param = static_cast<int>(v & 0xFF);
  }
  uint16_t period = index >= 0 ? NotePeriods[index] : 0;
  cell[0] = static_cast<uint8_t>((sample & 0x10) | (period >> 8));
  cell[1] = static_cast<uint8_t>(period & 0xFF);
  cell[2] = static_cast<uint8_t>((sample & 0x0F) << 4 | effect);
  cell[3] = static_cast<uint8_t>(param);
  return true;
}

bool Fail(const std::string& file, int line, const std::string& what) {
  std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, what.c_str());
  return false;
}

bool ReadScore(const std::string& path, Song& song) {
  std::ifstream in(path);
  if (!in) return Fail(path, 0, "cannot open");
  std::string line;
  int lineNo = 0, pattern = -1;
  while (std::getline(in, line)) {
    lineNo++;
    size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line[first] == '#') continue;
    std::istringstream s(line);
    std::string word;
    if (!(s >> word)) continue;
    if (word == "title") {
      std::getline(s >> std::ws, song.Title);
    } else if (word == "sample") {
      int n;
      std::string name;
      if (!(s >> n >> name) || n < 1 || n > 31) return Fail(path, lineNo, "sample N NAME ...");
      std::string wave = "sine", kv;
      int len = 2048, cycle = 32, vol = 64, fine = 0;
      double decay = 0;
      bool loop = true;
      while (s >> kv) {
        size_t eq = kv.find('=');
        if (eq == std::string::npos) return Fail(path, lineNo, "key=value expected: " + kv);
        std::string k = kv.substr(0, eq), v = kv.substr(eq + 1);
        if (k == "wave") wave = v;
        else if (k == "len") len = std::atoi(v.c_str());
        else if (k == "cycle") cycle = std::atoi(v.c_str());
        else if (k == "vol") vol = std::atoi(v.c_str());
        else if (k == "fine") fine = std::atoi(v.c_str());
        else if (k == "decay") decay = std::atof(v.c_str());
        else if (k == "loop") loop = v == "yes";
        else return Fail(path, lineNo, "unknown key " + k);
      }
      if (len < 64 || len > 65534 || len % 2 || cycle < 2 || cycle > 512 || cycle % 2 || vol < 0 || vol > 64 ||
          fine < 0 || fine > 15)
        return Fail(path, lineNo, "sample values out of range");
      Instrument& ins = song.Samples[n - 1];
      ins.Name = name;
      ins.Volume = static_cast<uint8_t>(vol);
      ins.FineTune = static_cast<uint8_t>(fine);
      if (!MakeInstrument(ins, wave, len, cycle, decay, loop)) return Fail(path, lineNo, "unknown wave " + wave);
    } else if (word == "pattern") {
      if (!(s >> pattern) || pattern < 0 || pattern > 63) return Fail(path, lineNo, "pattern 0..63");
      if (static_cast<int>(song.Patterns.size()) <= pattern)
        song.Patterns.resize(static_cast<size_t>(pattern) + 1, std::vector<uint8_t>(1024, 0));
    } else if (word == "seq" || word == "cell") {
      if (pattern < 0) return Fail(path, lineNo, "no pattern yet");
      int ch, row, step = 1, sample = 0;
      if (!(s >> ch >> row)) return Fail(path, lineNo, "channel and row expected");
      if (word == "seq" && !(s >> step >> sample)) return Fail(path, lineNo, "seq CH ROW STEP SAMPLE TOKEN...");
      if (ch < 1 || ch > 4 || row < 0 || row > 63 || step < 1)
        return Fail(path, lineNo, "channel 1..4, row 0..63");
      std::string item;
      std::vector<std::string> tokens;
      while (s >> item) {
        size_t star = item.find("*");
        int times = star == std::string::npos ? 1 : std::atoi(item.c_str() + star + 1);
        if (times < 1 || times > 64) return Fail(path, lineNo, "bad repeat " + item);
        for (int k = 0; k < times; k++) tokens.push_back(item.substr(0, star));
      }
      for (const std::string& token : tokens) {
        if (row > 63) return Fail(path, lineNo, "past row 63");
        uint8_t* cell = song.Patterns[static_cast<size_t>(pattern)].data() + row * 16 + (ch - 1) * 4;
        if (!PutToken(cell, token, sample)) return Fail(path, lineNo, "bad token " + token);
        row += step;
      }
    } else if (word == "order") {
      int p;
      while (s >> p) song.Order.push_back(p);
    } else {
      return Fail(path, lineNo, "unknown line " + word);
    }
  }
  if (song.Order.empty() || song.Order.size() > 128) return Fail(path, lineNo, "order: 1 to 128 entries");
  for (int p : song.Order)
    if (p < 0 || p >= static_cast<int>(song.Patterns.size()))
      return Fail(path, lineNo, "order names a missing pattern");
  return true;
}

void PutWord(std::vector<uint8_t>& m, size_t at, uint16_t v) {
  m[at] = static_cast<uint8_t>(v >> 8);
  m[at + 1] = static_cast<uint8_t>(v);
}

std::vector<uint8_t> ModuleImage(const Song& song) {
  std::vector<uint8_t> m(1084, 0);
  std::memcpy(m.data(), song.Title.data(), std::min<size_t>(20, song.Title.size()));
  for (int i = 0; i < 31; i++) {
    const Instrument& ins = song.Samples[i];
    size_t r = 20 + 30 * static_cast<size_t>(i);
    std::memcpy(m.data() + r, ins.Name.data(), std::min<size_t>(22, ins.Name.size()));
    PutWord(m, r + 22, static_cast<uint16_t>(ins.Data.size() / 2));
    m[r + 24] = ins.FineTune;
    m[r + 25] = ins.Volume;
    PutWord(m, r + 26, ins.LoopStart);
    PutWord(m, r + 28, ins.LoopLength ? ins.LoopLength : 1);
  }
  m[950] = static_cast<uint8_t>(song.Order.size());
  m[951] = 127;
  int highest = 0;
  for (size_t i = 0; i < song.Order.size(); i++) {
    m[952 + i] = static_cast<uint8_t>(song.Order[i]);
    highest = std::max(highest, song.Order[i]);
  }
  std::memcpy(m.data() + 1080, "M.K.", 4);
  for (int p = 0; p <= highest; p++)
    m.insert(m.end(), song.Patterns[static_cast<size_t>(p)].begin(), song.Patterns[static_cast<size_t>(p)].end());
  for (const Instrument& ins : song.Samples)
    for (int8_t b : ins.Data) m.push_back(static_cast<uint8_t>(b));
  return m;
}

int WriteFingerprints(int argc, char** argv) {
  std::FILE* out = std::fopen(argv[2], "w");
  if (!out) return 1;
  std::fprintf(out, "// Made by modwriter: the sample book's module files and their fingerprints\n"
                    "// (file bytes 13001, 13002, 13003 and 13005).\n#pragma once\n#include <cstdint>\n\n"
                    "struct BookModuleFingerprint {\n  const char* FileName;\n  uint8_t Bytes[4];\n};\n\n"
                    "inline constexpr BookModuleFingerprint BookModuleFingerprints[] = {\n");
  for (int i = 3; i < argc; i++) {
    std::string a = argv[i];
    size_t eq = a.find('=');
    if (eq == std::string::npos) return 1;
    std::FILE* f = std::fopen(a.substr(eq + 1).c_str(), "rb");
    uint8_t b[8] = {};
    if (!f || std::fseek(f, 13000, SEEK_SET) != 0 || std::fread(b, 1, 8, f) != 8) {
      std::fprintf(stderr, "modwriter: %s is shorter than 13008 bytes\n", a.c_str());
      if (f) std::fclose(f);
      std::fclose(out);
      return 1;
    }
    std::fclose(f);
    std::fprintf(out, "    {\"%s\", {0x%02x, 0x%02x, 0x%02x, 0x%02x}},\n", a.substr(0, eq).c_str(), b[1], b[2],
                 b[3], b[5]);
  }
  std::fprintf(out, "};\n");
  return std::fclose(out) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--fingerprints") == 0) return WriteFingerprints(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: modwriter SCORE.txt OUT.mod | --fingerprints OUT.h NAME=FILE...\n");
    return 2;
  }
  Song song;
  if (!ReadScore(argv[1], song)) return 1;
  std::vector<uint8_t> m = ModuleImage(song);
  if (m.size() < 13008) {
    std::fprintf(stderr, "modwriter: %s makes only %zu bytes; the reader's module test needs 13008\n", argv[1],
                 m.size());
    return 1;
  }
  std::FILE* f = std::fopen(argv[2], "wb");
  if (!f || std::fwrite(m.data(), 1, m.size(), f) != m.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "modwriter: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
