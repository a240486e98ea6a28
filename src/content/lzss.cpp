// LZSS expansion of section and picture blocks.
#include "content/lzss.h"
#include <cstring>
#include "content/content_error.h"

namespace {

// Input from memory: the caller holds at least n bytes.
struct MemoryFetch {
  const uint8_t* Bytes;
  uint16_t Limit;
  uint16_t Fetched = 0;
  // False when the stop rule ends the decoding: the byte is not used.
  bool Fetch(uint8_t& c) {
    c = Bytes[Fetched++];
    return Fetched != Limit;
  }
};

// Input from a block of the open file, read 1024 bytes at a time. The end
// of the file ends the decoding: a short block decodes what there is.
struct StreamFetch {
  ContentHandle* File = nullptr;
  uint32_t Offset = 0;
  uint16_t Limit = 0;
  uint16_t Fetched = 0;
  uint32_t Fill = 0;
  bool Failed = false;
  uint8_t Chunk[LzssChunkSize];
  bool Fetch(uint8_t& c) {
    uint32_t at = Fetched % LzssChunkSize;
    if (at == 0) {
      uint32_t got = 0;
      if (ContentSeek(*File, Offset + Fetched) != 0 || ContentRead(*File, Chunk, LzssChunkSize, got) != 0) {
        Failed = true;
        got = 0;
      }
      Fill = got;
    }
    if (at >= Fill) return false;
    c = Chunk[at];
    Fetched++;
    return Fetched != Limit;
  }
};

template <typename In>
bool Expand(In& in, uint8_t* destination, uint32_t capacity, uint32_t& produced) {
  uint8_t ring[LzssRingSize];
  std::memset(ring, ' ', LzssRingStart);
  std::memset(ring + LzssRingStart, 0, LzssRingSize - LzssRingStart);
  uint32_t r = LzssRingStart;
  uint32_t flags = 0;
  uint32_t out = 0;
  for (;;) {
    flags >>= 1;
    if ((flags & 256) == 0) {
      uint8_t c;
      if (!in.Fetch(c)) break;
      flags = c | 0xFF00u;
    }
    if (flags & 1) {
      uint8_t c;
      if (!in.Fetch(c)) break;
      if (out == capacity) { produced = out; return false; }
      destination[out++] = c;
      ring[r] = c;
      r = (r + 1) & (LzssRingSize - 1);
    } else {
      uint8_t b1, b2;
      if (!in.Fetch(b1) || !in.Fetch(b2)) break;
      uint32_t p = b1 | ((b2 & 0xF0u) << 4);
      uint32_t len = (b2 & 0x0Fu) + 3;
      if (capacity - out < len) { produced = out; return false; }
      for (uint32_t k = 0; k < len; k++) {
        uint8_t c = ring[(p + k) & (LzssRingSize - 1)];
        destination[out++] = c;
        ring[r] = c;
        r = (r + 1) & (LzssRingSize - 1);
      }
    }
  }
  produced = out;
  return true;
}

}  // namespace

int16_t LzssDecode(uint16_t n, uint8_t* destination, uint32_t capacity, const LzssSource& source,
                   uint32_t& produced) {
  produced = 0;
  if (n == 0) return 0;
  if (source.MemoryInput) {
    MemoryFetch in{source.Memory, n};
    return Expand(in, destination, capacity, produced) ? 0 : ErrSectionTooLong;
  }
  StreamFetch in;
  in.File = source.File;
  in.Offset = source.Offset;
  in.Limit = n;
  bool fits = Expand(in, destination, capacity, produced);
  if (in.Failed && produced == 0) return ErrFileRead;
  return fits ? 0 : ErrSectionTooLong;
}
