// LzssDecode in both modes, its stop rule and ring, and the encoder.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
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
  Bytes file(777, 0x55);   // the block starts inside the first chunk of the file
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
