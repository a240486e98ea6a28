// Tiny modules built in the tests: a 31-sample 4-channel "M.K." image.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct TestCell {
  uint8_t Sample = 0;
  uint16_t Period = 0;
  uint8_t Effect = 0;
  uint8_t Param = 0;
};

struct TestSample {
  uint16_t Length = 0;  // words
  uint8_t FineTune = 0;
  uint8_t Volume = 64;
  uint16_t LoopStart = 0;
  uint16_t LoopLength = 0;
  int8_t Fill = 0;    // every byte of the data
  bool Ramp = false;  // data = byte index (mod 256) instead
};

struct ModuleBuilder {
  uint8_t SongLength = 1;
  std::vector<uint8_t> Order = std::vector<uint8_t>(128, 0);
  int Patterns = 1;
  std::vector<uint8_t> PatternData = std::vector<uint8_t>(1024, 0);
  TestSample Samples[31];
  std::vector<int8_t> SampleBytes[31];  // when not empty: sample i + 1's data, these bytes repeated

  void SetCell(int pattern, int row, int channel, TestCell c) {
    if (pattern >= Patterns) {
      Patterns = pattern + 1;
      PatternData.resize(static_cast<size_t>(Patterns) * 1024, 0);
    }
    uint8_t* p = PatternData.data() + pattern * 1024 + row * 16 + channel * 4;
    p[0] = static_cast<uint8_t>((c.Sample & 0x10) | (c.Period >> 8 & 0x0F));
    p[1] = static_cast<uint8_t>(c.Period & 0xFF);
    p[2] = static_cast<uint8_t>((c.Sample & 0x0F) << 4 | (c.Effect & 0x0F));
    p[3] = c.Param;
  }

  std::vector<uint8_t> Image() const {
    std::vector<uint8_t> m(1084, 0);
    std::memcpy(m.data(), "test module", 11);
    for (int i = 0; i < 31; i++) {
      uint8_t* r = m.data() + 20 + 30 * i;
      const TestSample& s = Samples[i];
      r[22] = static_cast<uint8_t>(s.Length >> 8);
      r[23] = static_cast<uint8_t>(s.Length);
      r[24] = s.FineTune;
      r[25] = s.Volume;
      r[26] = static_cast<uint8_t>(s.LoopStart >> 8);
      r[27] = static_cast<uint8_t>(s.LoopStart);
      r[28] = static_cast<uint8_t>(s.LoopLength >> 8);
      r[29] = static_cast<uint8_t>(s.LoopLength);
    }
    m[950] = SongLength;
    m[951] = 127;
    // The patterns stored are those the order table names: 1 + its highest.
    int highest = 0;
    for (int i = 0; i < 128; i++) {
      m[952 + i] = Order[i];
      if (Order[i] > highest) highest = Order[i];
    }
    std::memcpy(m.data() + 1080, "M.K.", 4);
    std::vector<uint8_t> pats(static_cast<size_t>(highest + 1) * 1024, 0);
    std::memcpy(pats.data(), PatternData.data(), std::min(pats.size(), PatternData.size()));
    m.insert(m.end(), pats.begin(), pats.end());
    for (int i = 0; i < 31; i++) {  // sample 31's data too, which only the tracker replay plays
      const TestSample& s = Samples[i];
      for (uint32_t b = 0; b < 2u * s.Length; b++)
        m.push_back(!SampleBytes[i].empty()
                        ? static_cast<uint8_t>(SampleBytes[i][b % SampleBytes[i].size()])
                        : static_cast<uint8_t>(s.Ramp ? b & 0xFF : static_cast<uint8_t>(s.Fill)));
    }
    return m;
  }
};
