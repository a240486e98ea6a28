// LzssDecode in both modes, its stop rule and ring, and the encoder.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <random>
#include "fixture.h"

namespace {

Bytes DecodeMemory(const Bytes& in, uint16_t n, uint32_t capacity = 70000, int16_t* err = nullptr) {
  Bytes out(capacity + 1, 0xEE);
  LzssSource src;
  src.Memory = in.data();
  uint32_t produced = 0;
  int16_t e = LzssDecode(n, out.data(), capacity, src, produced);
  if (err) *err = e;
  EXPECT_EQ(out[capacity], 0xEE) << "wrote past the capacity";
  out.resize(produced);
  return out;
}

Bytes DecodeStream(const Bytes& file, uint32_t offset, uint16_t n) {
  ContentMemoryFiles.clear();
  SetContentMemoryFile("pic", file);
  ContentHandle h;
  EXPECT_EQ(ContentOpen(h, "pic"), 0);
  Bytes out(65532, 0);
  LzssSource src;
  src.MemoryInput = false;
  src.File = &h;
  src.Offset = offset;
  uint32_t produced = 0;
  EXPECT_EQ(LzssDecode(n, out.data(), static_cast<uint32_t>(out.size()), src, produced), 0);
  ContentClose(h);
  out.resize(produced);
  return out;
}

class Lzss : public ::testing::Test {
 protected:
  void SetUp() override { ResetContent(); }
};

TEST_F(Lzss, InputLengthOneProducesNothing) {
  Bytes in = {0xFF, 'a', 'b'};
  EXPECT_TRUE(DecodeMemory(in, 1).empty());
}

TEST_F(Lzss, StopRuleDropsTheByteFetchedAsNumberN) {
  Bytes in = {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'X'};
  EXPECT_EQ(DecodeMemory(in, 10), B("abcdefgh"));
  EXPECT_EQ(DecodeMemory(in, 9), B("abcdefg"));
}

TEST_F(Lzss, UnwrittenRingPositionsAreSpaces) {
  // A match of 5 at ring position 100: never written in this block.
  Bytes in = {0x00, 100, 0x02, 0};
  EXPECT_EQ(DecodeMemory(in, 4), B("     "));
}

TEST_F(Lzss, OverlappingMatchRepeatsTheLastByte) {
  // Literal 'Z' at 4078, then a match of 18 at 4078 (one behind the write position).
  Bytes in = {0x01, 'Z', 0xEE, 0xFF, 0};
  EXPECT_EQ(DecodeMemory(in, 5), Bytes(19, 'Z'));
}

TEST_F(Lzss, OutputIsCutAtTheCapacity) {
  Bytes data(5000, 'q');
  Bytes in = LzssEncode(data.data(), static_cast<uint32_t>(data.size()));
  in.push_back(0);
  int16_t err = 0;
  Bytes out = DecodeMemory(in, static_cast<uint16_t>(in.size()), 1000, &err);
  EXPECT_EQ(err, ErrSectionTooLong);
  EXPECT_LE(out.size(), 1000u);
}

Bytes RandomText(uint32_t size, uint32_t seed, int alphabet) {
  std::mt19937 rng(seed);
  Bytes b(size);
  for (auto& c : b) c = static_cast<uint8_t>(1 + rng() % alphabet);
  // Some long repeats and runs of blanks, as pages have.
  for (uint32_t i = 0; i + 40 < size; i += 97) {
    if (rng() % 3 == 0) std::fill(b.begin() + i, b.begin() + i + 20, ' ');
    else if (i > 300) std::copy(b.begin() + i - 300, b.begin() + i - 260, b.begin() + i);
  }
  return b;
}

TEST_F(Lzss, EncoderRoundTrips) {
  for (uint32_t size : {0u, 1u, 2u, 17u, 18u, 19u, 4096u, 4200u, 33791u}) {
    for (int alphabet : {2, 40, 255}) {
      Bytes data = RandomText(size, size * 7 + alphabet, alphabet);
      Bytes enc = LzssEncode(data.data(), size);
      ASSERT_LT(enc.size(), 65535u);
      EXPECT_EQ(DecodeMemory(enc, static_cast<uint16_t>(enc.size() + 1)), data) << size << " " << alphabet;
    }
  }
}

TEST_F(Lzss, StreamModeReadsChunksLikeMemoryMode) {
  Bytes data = RandomText(20000, 3, 30);
  Bytes enc = LzssEncode(data.data(), static_cast<uint32_t>(data.size()));
  ASSERT_GT(enc.size(), 3 * LzssChunkSize);
  Bytes file(777, 0x55);  // the block starts inside the first chunk of the file
  file.insert(file.end(), enc.begin(), enc.end());
  file.insert(file.end(), 50, 0x66);
  EXPECT_EQ(DecodeStream(file, 777, static_cast<uint16_t>(enc.size() + 1)), data);
}

TEST_F(Lzss, StreamModeDecodesWhatAShortFileHolds) {
  Bytes data = RandomText(3000, 5, 10);
  Bytes enc = LzssEncode(data.data(), static_cast<uint32_t>(data.size()));
  Bytes cut(enc.begin(), enc.begin() + static_cast<long>(enc.size() / 2));
  Bytes out = DecodeStream(cut, 0, static_cast<uint16_t>(enc.size() + 1));
  ASSERT_FALSE(out.empty());
  EXPECT_LT(out.size(), data.size());
  EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin()));
}

// The decoder as the format describes it, one byte at a time through the
// ring: the reference for the memory mode, which decodes without a ring.
struct Reference {
  int16_t Err = 0;
  uint32_t Produced = 0;
  Bytes Out;
};

Reference ReferenceDecode(const Bytes& in, uint32_t length, uint32_t capacity) {
  Reference ref;
  ref.Out.assign(capacity, 0xEE);
  uint8_t ring[4096];
  std::memset(ring, ' ', 4078);
  std::memset(ring + 4078, 0, 18);
  uint32_t r = 4078, flags = 0, out = 0, at = 0;
  auto fetch = [&](uint8_t& c) {
    if (at == length) return false;
    c = in[at++];
    return true;
  };
  for (;;) {
    flags >>= 1;
    uint8_t c, b1, b2;
    if ((flags & 256) == 0) {
      if (!fetch(c)) break;
      flags = c | 0xFF00u;
    }
    if (flags & 1) {
      if (!fetch(c)) break;
      if (out == capacity) {
        ref.Err = ErrSectionTooLong;
        break;
      }
      ref.Out[out++] = c;
      ring[r] = c;
      r = (r + 1) & 4095;
    } else {
      if (!fetch(b1) || !fetch(b2)) break;
      uint32_t p = b1 | ((b2 & 0xF0u) << 4), len = (b2 & 0x0Fu) + 3;
      if (capacity - out < len) {
        ref.Err = ErrSectionTooLong;
        break;
      }
      for (uint32_t k = 0; k < len; k++) {
        c = ring[(p + k) & 4095];
        ref.Out[out++] = c;
        ring[r] = c;
        r = (r + 1) & 4095;
      }
    }
  }
  ref.Produced = out;
  return ref;
}

// Decodes the first `length` bytes of `in` into exactly `capacity` bytes
// (so that the sanitizer sees any access past either end) and compares the
// result, the count and every byte of the destination with the reference.
void ExpectSameAsReference(const Bytes& in, uint32_t length, uint32_t capacity, const std::string& what) {
  Reference ref = ReferenceDecode(in, length, capacity);
  Bytes input(in.begin(), in.begin() + length);
  Bytes out(capacity, 0xEE);
  uint32_t produced = 12345;
  int16_t err = LzssDecodeMemory(input.data(), length, out.data(), capacity, produced);
  ASSERT_EQ(err, ref.Err) << what;
  ASSERT_EQ(produced, ref.Produced) << what;
  if (out != ref.Out) {
    size_t k = 0;
    while (out[k] == ref.Out[k]) k++;
    FAIL() << what << ": first difference at byte " << k << " of " << produced;
  }
  if (length + 1 <= 65535) {
    // The 16-bit entry with n = length + 1 is the same decoding.
    Bytes padded = input;
    padded.push_back(0x5A);
    Bytes out2(capacity, 0xEE);
    LzssSource src;
    src.Memory = padded.data();
    ASSERT_EQ(LzssDecode(static_cast<uint16_t>(length + 1), out2.data(), capacity, src, produced), ref.Err)
        << what;
    ASSERT_EQ(produced, ref.Produced) << what;
    ASSERT_TRUE(out2 == ref.Out) << what;
  }
}

// A block that exercises the decoder's own cases: every length, distances
// of 1 to 20 (copies overlapping what they write), distances around 4096
// and positions inside the ring's initial part, long literal runs.
Bytes AdversarialBlock(std::mt19937& rng, uint32_t items) {
  Bytes b;
  uint32_t out = 0;
  for (uint32_t i = 0; i < items;) {
    uint8_t flags = static_cast<uint8_t>(rng());
    int style = static_cast<int>(rng() % 4);
    if (style == 0) flags = 0;     // all matches
    if (style == 1) flags = 0xFF;  // all literals
    b.push_back(flags);
    for (int bit = 0; bit < 8; bit++, i++) {
      if (flags & (1 << bit)) {
        b.push_back(static_cast<uint8_t>(rng() % 4 == 0 ? ' ' : rng()));
        out++;
        continue;
      }
      uint32_t len = rng() % 3 == 0 ? 15 + rng() % 4 : 3 + rng() % 16;
      uint32_t w = (4078 + out) & 4095, p;
      switch (rng() % 6) {
        case 0: p = w - (1 + rng() % 20); break;  // short distance, overlapping
        case 1: p = w - (1 + rng() % 40); break;
        case 2: p = w + (rng() % 3); break;    // distance 4096, 4095, 4094
        case 3: p = 4078 + rng() % 18; break;  // the ring's initial zeros
        case 4: p = rng() % 4096; break;
        default: p = w - (16 + rng() % 300); break;
      }
      p &= 4095;
      b.push_back(static_cast<uint8_t>(p & 0xFF));
      b.push_back(static_cast<uint8_t>(((p >> 4) & 0xF0) | (len - 3)));
      out += len;
    }
  }
  return b;
}

TEST_F(Lzss, MemoryModeMatchesTheRingDecoderOnRandomAndAdversarialBlocks) {
  std::mt19937 rng(2024);
  for (int round = 0; round < 400; round++) {
    Bytes in;
    int kind = round % 4;
    if (kind == 0) {  // noise
      in.resize(1 + rng() % 3000);
      for (auto& c : in) c = static_cast<uint8_t>(rng());
    } else if (kind == 1) {  // built to hit the hard cases
      in = AdversarialBlock(rng, 1 + rng() % 600);
    } else {  // what the encoder makes of page-like text
      Bytes text = RandomText(1 + rng() % 6000, static_cast<uint32_t>(round), kind == 2 ? 4 : 60);
      in = LzssEncode(text.data(), static_cast<uint32_t>(text.size()));
    }
    const uint32_t size = static_cast<uint32_t>(in.size());
    Reference full = ReferenceDecode(in, size, 200000);
    // The whole block with room to spare, exactly enough room, and cuts
    // in the middle and near the end.
    for (uint32_t capacity : {full.Produced + 300, full.Produced, full.Produced - std::min(full.Produced, 1u),
                              full.Produced - std::min(full.Produced, 17u), full.Produced / 2,
                              static_cast<uint32_t>(rng() % (full.Produced + 1)), 0u}) {
      ExpectSameAsReference(in, size, capacity,
                            "round " + std::to_string(round) + " capacity " + std::to_string(capacity));
    }
    // Truncated anywhere: the stop rule strikes in every kind of item.
    for (int t = 0; t < 12; t++) {
      uint32_t length = static_cast<uint32_t>(rng() % (size + 1));
      ExpectSameAsReference(in, length, full.Produced + 40,
                            "round " + std::to_string(round) + " length " + std::to_string(length));
    }
  }
}

TEST_F(Lzss, MemoryModeMatchesTheRingDecoderAtEveryLengthAndCut) {
  // One block, every input length and every capacity near the end.
  std::mt19937 rng(77);
  Bytes in = AdversarialBlock(rng, 300);
  Bytes text = RandomText(2500, 9, 30);
  Bytes enc = LzssEncode(text.data(), static_cast<uint32_t>(text.size()));
  in.insert(in.end(), enc.begin(), enc.end());  // the encoded part starts amid a flag group
  const uint32_t size = static_cast<uint32_t>(in.size());
  for (uint32_t length = 0; length <= size; length++)
    ExpectSameAsReference(in, length, 20000, "length " + std::to_string(length));
  Reference full = ReferenceDecode(in, size, 200000);
  for (uint32_t capacity = full.Produced > 400 ? full.Produced - 400 : 0; capacity <= full.Produced + 1;
       capacity++)
    ExpectSameAsReference(in, size, capacity, "capacity " + std::to_string(capacity));
}

TEST_F(Lzss, MemoryModeLeavesNothingPastTheEndOfLongMatchesAndLiteralRuns) {
  // Groups of seven long matches and a literal, then groups of literals
  // only: the item before the end or the cut may be a literal or a long
  // match, and no more than a few bytes may follow it.
  Bytes in;
  for (int g = 0; g < 3; g++) {
    in.push_back(0xFF);
    for (int k = 0; k < 8; k++) in.push_back(static_cast<uint8_t>('a' + g * 8 + k));
  }
  uint32_t out = 24;
  auto match = [&](uint32_t d, uint32_t len) {
    uint32_t p = (4078 + out - d) & 4095;
    in.push_back(static_cast<uint8_t>(p & 0xFF));
    in.push_back(static_cast<uint8_t>(((p >> 4) & 0xF0) | (len - 3)));
    out += len;
  };
  for (int g = 0; g < 12; g++) {
    in.push_back(0x80);
    for (int k = 0; k < 7; k++) match(k % 2 ? 20 : 23, 18);
    in.push_back(static_cast<uint8_t>('A' + g));
    out++;
  }
  for (int g = 0; g < 12; g++) {
    in.push_back(0xFF);
    for (int k = 0; k < 8; k++) in.push_back(static_cast<uint8_t>('0' + k));
  }
  const uint32_t size = static_cast<uint32_t>(in.size());
  for (uint32_t length = 0; length <= size; length++)
    ExpectSameAsReference(in, length, 20000, "length " + std::to_string(length));
  for (uint32_t capacity = 0; capacity <= out + 200; capacity++)
    ExpectSameAsReference(in, 1 + 27 + 12 * 16, capacity, "capacity " + std::to_string(capacity));
}

TEST_F(Lzss, MemoryModeTakesBlocksBeyondSixteenBits) {
  Bytes text = RandomText(400000, 11, 50);
  Bytes enc = LzssEncode(text.data(), static_cast<uint32_t>(text.size()));
  ASSERT_GT(enc.size(), 65535u);
  ExpectSameAsReference(enc, static_cast<uint32_t>(enc.size()), 400000, "large block");
  ExpectSameAsReference(enc, static_cast<uint32_t>(enc.size()), 399999, "large block cut");
  Bytes out(400000);
  uint32_t produced = 0;
  ASSERT_EQ(LzssDecodeMemory(enc.data(), static_cast<uint32_t>(enc.size()), out.data(), 400000, produced), 0);
  EXPECT_EQ(out, text);
}

// An independent implementation of the same form (Debian's python3-lzss).
bool PythonLzss() { return std::system("/usr/bin/python3 -c 'import lzss' 2>/dev/null") == 0; }

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void WriteAll(const std::string& path, const Bytes& b) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TEST_F(Lzss, AgreesWithPythonLzss) {
  if (!PythonLzss()) GTEST_SKIP() << "python3-lzss is not installed";
  const std::string dir = testing::TempDir() + "lzss_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  for (uint32_t seed = 1; seed <= 4; seed++) {
    // No zero bytes: the other implementation's ring holds zeros at 4078..4095
    // where ours is unspecified, and nothing valid refers to them.
    Bytes data = RandomText(6000 + seed * 1500, seed, seed == 1 ? 3 : 60);
    std::string raw = dir + "/lzss_raw", ours = dir + "/lzss_ours", theirs = dir + "/lzss_theirs",
                back = dir + "/lzss_back";
    WriteAll(raw, data);
    WriteAll(ours, LzssEncode(data.data(), static_cast<uint32_t>(data.size())));
    std::string cmd = "/usr/bin/python3 -c \"import lzss,sys; r=open(sys.argv[1],'rb').read(); "
                      "open(sys.argv[2],'wb').write(lzss.compress(r)); "
                      "open(sys.argv[4],'wb').write(lzss.decompress(open(sys.argv[3],'rb').read()))\" " +
                      raw + " " + theirs + " " + ours + " " + back;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(ReadAll(back), data) << "their decoder on our encoding, seed " << seed;
    Bytes enc = ReadAll(theirs);
    EXPECT_EQ(DecodeMemory(enc, static_cast<uint16_t>(enc.size() + 1)), data) << "our decoder, seed " << seed;
  }
}

}  // namespace
