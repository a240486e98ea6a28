// LZSS as the books store it: a 4096-byte ring, matches of 3 to 18 bytes,
// one flag bit per item (bit 0 first, 1 = literal).
#pragma once
#include <cstdint>
#include <vector>
#include "content/content_io.h"

constexpr uint32_t LzssRingSize = 4096;
constexpr uint32_t LzssRingStart = 4078;
constexpr uint32_t LzssChunkSize = 1024;

// Where the compressed bytes come from: memory, or a block of an open file
// read in chunks of 1024 bytes.
struct LzssSource {
  bool MemoryInput = true;
  const uint8_t* Memory = nullptr;
  ContentHandle* File = nullptr;
  uint32_t Offset = 0;  // file offset of the block's first byte
};

// Expands one block. n counts one byte beyond the last byte decoded: the
// byte fetched as number n ends the decoding unused. Writes at most
// `capacity` bytes; `produced` is what was written. Returns 0, or
// ErrSectionTooLong when the output had to be cut at `capacity`, or
// ErrFileRead when the stream could not be read.
int16_t LzssDecode(uint16_t n, uint8_t* destination, uint32_t capacity, const LzssSource& source,
                   uint32_t& produced);

// Memory mode without the 16-bit input length: decodes all `length` bytes
// of `input` (LzssDecode with n = length + 1, which calls it), with the
// same capacity cut and results. Nothing past `produced` is written.
int16_t LzssDecodeMemory(const uint8_t* input, uint32_t length, uint8_t* destination, uint32_t capacity,
                         uint32_t& produced);

// Compresses `size` bytes so that LzssDecode gives them back when given
// the result's length + 1 as n.
std::vector<uint8_t> LzssEncode(const uint8_t* data, uint32_t size);
