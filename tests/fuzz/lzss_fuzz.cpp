// The section decompressor in both its modes: from memory and streamed from
// a file in chunks. Both must give the same bytes and the same result, and
// neither may write past the capacity it is given.
#include <cstdlib>

#include "content/lzss.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReader in{data, size};
  uint16_t capacityWord = in.Word();
  uint32_t offset = in.Byte() % 8;  // where the block starts in its file
  const uint8_t* block = in.Rest();
  uint32_t length = static_cast<uint32_t>(in.RestSize());
  if (length + 1 > 65535) return 0;
  // Capacity: the SectionBuffer's, the PictureBuffer's, or a small one.
  uint32_t capacity = capacityWord == 0 ? SectionBufferSize : capacityWord == 1 ? 65532u : capacityWord % 4096u;

  FuzzResetContent();
  std::vector<uint8_t> memOut(capacity + 16, 0xA5), fileOut(capacity + 16, 0xA5);
  uint32_t memProduced = 0, fileProduced = 0;
  int16_t memErr = LzssDecodeMemory(block, length, memOut.data(), capacity, memProduced);

  FuzzBytes file(offset, 0x33);
  file.insert(file.end(), block, block + length);
  SetContentMemoryFile("lz.bin", file);
  ContentHandle h;
  if (ContentOpen(h, "lz.bin") != 0) std::abort();
  LzssSource src;
  src.MemoryInput = false;
  src.File = &h;
  src.Offset = offset;
  int16_t fileErr = LzssDecode(static_cast<uint16_t>(length + 1), fileOut.data(), capacity, src, fileProduced);
  ContentClose(h);

  if (memProduced > capacity || fileProduced > capacity) std::abort();
  if (memErr != fileErr || memProduced != fileProduced) std::abort();
  if (std::memcmp(memOut.data(), fileOut.data(), capacity + 16) != 0) std::abort();
  for (uint32_t i = capacity; i < capacity + 16; ++i)
    if (memOut[i] != 0xA5) std::abort();
  return 0;
}
