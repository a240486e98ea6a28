// LZSS expansion of section and picture blocks.
//
// Memory mode decodes straight into the destination: the ring is never
// built, because ring position (4078 + i) AND 4095 always holds output byte
// i once it is written, so a match at ring position p is the output a
// distance d = (write position - p) behind, and only the first 4096 bytes of
// a block can reach the ring's initial spaces and zeros. Whole flag groups
// are taken without bounds checks while both input and room are far from
// their ends; literals and matches are then the same operation (copy a
// block from the input or from the output, advance by 1 or by the length),
// and copies move 16 bytes at a time, writing a little past the item's end.
// The last part of the block, where a check could strike, goes item by item
// as the stop rule and the capacity cut say, and overwrites everything the
// fast part wrote past its end, so no byte past `produced` is ever changed.
#include "content/lzss.h"
#include <array>
#include <cstring>
#include "content/content_error.h"

namespace {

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
  // False when the stop rule ends the decoding: the byte is not used.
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

// Stream mode: the ring as the format describes it.
bool ExpandStream(StreamFetch& in, uint8_t* destination, uint32_t capacity, uint32_t& produced) {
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
      if (out == capacity) {
        produced = out;
        return false;
      }
      destination[out++] = c;
      ring[r] = c;
      r = (r + 1) & (LzssRingSize - 1);
    } else {
      uint8_t b1, b2;
      if (!in.Fetch(b1) || !in.Fetch(b2)) break;
      uint32_t p = b1 | ((b2 & 0xF0u) << 4);
      uint32_t len = (b2 & 0x0Fu) + 3;
      if (capacity - out < len) {
        produced = out;
        return false;
      }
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

// Copy granule of the fast part and how far past an item it may write.
constexpr uint32_t Granule = 16;
constexpr uint32_t Overshoot = 2 * Granule;
// A flag group takes at most 17 input bytes and gives at most 144 bytes.
constexpr uint32_t GroupInput = 17, GroupOutput = 8 * 18;
// The fast part runs while this much input and room are left. What remains
// when it stops gives, item by item, more than `Overshoot` bytes before the
// stop rule or the capacity cut can strike (at least 64 input bytes left,
// and at least 64 + 18 bytes of room).
constexpr uint32_t FastInput = GroupInput + 64 + Overshoot;
constexpr uint32_t FastRoom = GroupOutput + Overshoot + 64 + 18;

inline void Copy16(uint8_t* to, const uint8_t* from) {
  uint8_t t[Granule];
  std::memcpy(t, from, Granule);
  std::memcpy(to, t, Granule);
}

inline void Copy8(uint8_t* to, const uint8_t* from) {
  uint8_t t[8];
  std::memcpy(t, from, 8);
  std::memcpy(to, t, 8);
}

// The ring's byte at `pos` before the block wrote anything there.
inline uint8_t InitialRing(uint32_t pos) { return pos < LzssRingStart ? ' ' : 0; }

// Distance back from output byte `out` to ring position `p`: 1 to 4096.
inline uint32_t Distance(uint32_t out, uint32_t p) {
  return ((LzssRingStart - 1 + out - p) & (LzssRingSize - 1)) + 1;
}

// Match copy one byte at a time, also reaching back before the block.
void CopyMatchBytes(uint8_t* dst, uint32_t out, uint32_t d, uint32_t len) {
  for (uint32_t k = 0; k < len; k++, out++) {
    dst[out] = out >= d ? dst[out - d] : InitialRing((LzssRingStart + out - d) & (LzssRingSize - 1));
  }
}

// A match the block copy cannot take: a distance under 16 (the copy would
// read what it has not written yet) or reaching back before the block.
[[gnu::noinline]] void CopyShortOrEarlyMatch(uint8_t* dst, uint32_t out, uint32_t d, uint32_t len) {
  if (d >= Granule && d <= out) {
    uint8_t* to = dst + out;
    Copy16(to, to - d);
    Copy16(to + Granule, to + Granule - d);
  } else if (d >= 8 && d <= out) {
    uint8_t* to = dst + out;
    Copy8(to, to - d);
    Copy8(to + 8, to + 8 - d);
    Copy8(to + 16, to + 16 - d);
  } else {
    CopyMatchBytes(dst, out, d, len);
  }
}

// What the fast part needs to know of an item, looked up by its flag bit
// and its second byte: the high bits of the match position, the output
// length (1 for a literal), the source choice and whether
// the match is longer than one block copy.
struct ItemForm {
  int32_t FromInput;  // -1 for a literal (all bits of the source mask)
  uint32_t Long;      // all ones for a match of 17 or 18 bytes
  uint16_t High;      // (b2 AND 0xF0) shifted left by 4
  uint8_t Length;
  uint8_t Unused[5];
};

constexpr std::array<ItemForm, 512> MakeItemForms() {
  std::array<ItemForm, 512> t{};
  for (uint32_t b2 = 0; b2 < 256; b2++) {
    const uint32_t len = (b2 & 0x0Fu) + 3;
    t[b2] = {0, len > Granule ? ~0u : 0u, static_cast<uint16_t>((b2 & 0xF0u) << 4), static_cast<uint8_t>(len), {}};
    t[256 + b2] = {-1, 0, 0, 1, {}};
  }
  return t;
}
constexpr std::array<ItemForm, 512> ItemForms = MakeItemForms();

// One item of a flag group in the fast part. Literal and match take the
// same path, chosen by masks and the table, not by a branch, since the
// literal/match pattern of text cannot be predicted. `bit` is the item's
// flag bit, in position 8.
inline void FastItem(uint32_t bit, const uint8_t*& in, uint8_t* dst, uint32_t& out) {
  const ItemForm& f = ItemForms[bit | in[1]];
  const uint32_t d = Distance(out, in[0] | f.High);
  uint8_t* to = dst + out;
  const uintptr_t fromMatch = reinterpret_cast<uintptr_t>(to) - d;
  const uintptr_t pick = static_cast<uintptr_t>(static_cast<intptr_t>(f.FromInput));
  const uintptr_t from = fromMatch ^ ((fromMatch ^ reinterpret_cast<uintptr_t>(in)) & pick);
  // A match with d < 16 or d > out (in one comparison: the fast part starts
  // at out >= 16) or longer than 16 goes the slow way; a literal never.
  const uint32_t odd = ((d - Granule) | f.Long) & ~static_cast<uint32_t>(f.FromInput);
  if (odd > out - Granule) [[unlikely]] {
    CopyShortOrEarlyMatch(dst, out, d, f.Length);
  } else {
    Copy16(to, reinterpret_cast<const uint8_t*>(from));
  }
  in += 2 - (bit >> 8);  // from the flags alone, so that the next item's loads need not wait
  out += f.Length;
}

}  // namespace

int16_t LzssDecodeMemory(const uint8_t* input, uint32_t length, uint8_t* dst, uint32_t capacity,
                         uint32_t& produced) {
  const uint8_t* in = input;
  const uint8_t* const inEnd = input + length;
  uint32_t out = 0;
  auto fastMayRun = [&] {
    return out >= Granule && static_cast<uint32_t>(inEnd - in) >= FastInput && capacity - out >= FastRoom;
  };
  for (;;) {
    // Item by item, with every check, until the fast part may take over at
    // the start of a flag group (once the first 16 bytes are out, and never
    // again once it has stopped, as input and room only shrink).
    uint32_t flags = 0;
    for (;;) {
      flags >>= 1;
      if ((flags & 256) == 0) {
        if (fastMayRun()) break;
        if (in == inEnd) {
          produced = out;
          return 0;
        }
        flags = *in++ | 0xFF00u;
      }
      if (flags & 1) {
        if (in == inEnd) {
          produced = out;
          return 0;
        }
        if (out == capacity) {
          produced = out;
          return ErrSectionTooLong;
        }
        dst[out++] = *in++;
      } else {
        if (inEnd - in < 2) {
          produced = out;
          return 0;
        }
        const uint32_t b1 = in[0], b2 = in[1];
        in += 2;
        const uint32_t len = (b2 & 0x0Fu) + 3;
        if (capacity - out < len) {
          produced = out;
          return ErrSectionTooLong;
        }
        CopyMatchBytes(dst, out, Distance(out, b1 | ((b2 & 0xF0u) << 4)), len);
        out += len;
      }
    }
    do {
      if (*in == 0xFF) {  // eight literals, as in data that does not compress
        Copy8(dst + out, in + 1);
        in += 9;
        out += 8;
        continue;
      }
      const uint32_t group = static_cast<uint32_t>(*in++) << 8;
      FastItem(group & 0x100u, in, dst, out);
      FastItem((group >> 1) & 0x100u, in, dst, out);
      FastItem((group >> 2) & 0x100u, in, dst, out);
      FastItem((group >> 3) & 0x100u, in, dst, out);
      FastItem((group >> 4) & 0x100u, in, dst, out);
      FastItem((group >> 5) & 0x100u, in, dst, out);
      FastItem((group >> 6) & 0x100u, in, dst, out);
      FastItem((group >> 7) & 0x100u, in, dst, out);
    } while (fastMayRun());
  }
}

int16_t LzssDecode(uint16_t n, uint8_t* destination, uint32_t capacity, const LzssSource& source,
                   uint32_t& produced) {
  produced = 0;
  if (n == 0) return 0;
  // The byte fetched as number n ends the decoding unused: n - 1 are decoded.
  if (source.MemoryInput) return LzssDecodeMemory(source.Memory, n - 1u, destination, capacity, produced);
  StreamFetch in;
  in.File = source.File;
  in.Offset = source.Offset;
  in.Limit = n;
  bool fits = ExpandStream(in, destination, capacity, produced);
  if (in.Failed && produced == 0) return ErrFileRead;
  return fits ? 0 : ErrSectionTooLong;
}
