// LZSS compression for the book tool: the reverse of LzssDecode. Greedy
// longest match over a hash chain, never reaching ring positions that the
// decoder has not written (the block starts after 4078 spaces).
#include <algorithm>
#include "content/lzss.h"

std::vector<uint8_t> LzssEncode(const uint8_t* data, uint32_t size) {
  constexpr int MinMatch = 3, MaxMatch = 18;
  constexpr uint32_t MaxDistance = LzssRingSize - 1;
  constexpr int HashBits = 14;
  constexpr int ChainLimit = 128;
  const uint32_t pre = LzssRingStart;
  // The stream as the decoder's ring sees it: the spaces, then the data.
  std::vector<uint8_t> v(pre + size, ' ');
  std::copy(data, data + size, v.begin() + pre);
  const uint32_t total = static_cast<uint32_t>(v.size());
  std::vector<int32_t> head(1u << HashBits, -1);
  std::vector<int32_t> prev(total, -1);
  auto hashAt = [&](uint32_t i) { return ((v[i] << 10) ^ (v[i + 1] << 5) ^ v[i + 2]) & ((1u << HashBits) - 1); };
  auto insert = [&](uint32_t i) {
    if (i + 2 >= total) return;
    uint32_t h = hashAt(i);
    prev[i] = head[h];
    head[h] = static_cast<int32_t>(i);
  };
  for (uint32_t i = 0; i < pre; i++) insert(i);

  std::vector<uint8_t> out;
  out.reserve(size + size / 8 + 16);
  size_t flagAt = 0;
  int items = 8;
  uint32_t cur = pre;
  while (cur < total) {
    if (items == 8) {
      flagAt = out.size();
      out.push_back(0);
      items = 0;
    }
    int bestLen = 0;
    uint32_t bestPos = 0;
    uint32_t limit = std::min<uint32_t>(MaxMatch, total - cur);
    if (limit >= static_cast<uint32_t>(MinMatch)) {
      int32_t cand = head[hashAt(cur)];
      for (int chain = 0; cand >= 0 && chain < ChainLimit; chain++, cand = prev[cand]) {
        uint32_t q = static_cast<uint32_t>(cand);
        if (cur - q > MaxDistance) break;
        uint32_t len = 0;
        while (len < limit && v[q + len] == v[cur + len]) len++;
        if (static_cast<int>(len) > bestLen) {
          bestLen = static_cast<int>(len);
          bestPos = q;
          if (len == limit) break;
        }
      }
    }
    if (bestLen >= MinMatch) {
      uint32_t ring = bestPos & (LzssRingSize - 1);
      out.push_back(static_cast<uint8_t>(ring & 0xFF));
      out.push_back(static_cast<uint8_t>(((ring >> 4) & 0xF0) | (bestLen - MinMatch)));
      for (int k = 0; k < bestLen; k++) insert(cur + k);
      cur += bestLen;
    } else {
      out[flagAt] |= static_cast<uint8_t>(1u << items);
      out.push_back(v[cur]);
      insert(cur);
      cur++;
    }
    items++;
  }
  return out;
}
