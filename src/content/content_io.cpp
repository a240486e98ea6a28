// Reading the book's files from the DOS file services or from memory.
#include "content/content_io.h"
#include <algorithm>
#include <cstring>

std::map<std::string, std::vector<uint8_t>> ContentMemoryFiles;

static std::string MemoryKey(const std::string& name) {
  size_t cut = name.find_last_of("\\/:");
  std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
  std::transform(base.begin(), base.end(), base.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return base;
}

void SetContentMemoryFile(const std::string& name, std::vector<uint8_t> bytes) {
  ContentMemoryFiles[MemoryKey(name)] = std::move(bytes);
}

int ContentOpen(ContentHandle& h, const std::string& name) {
  if (h.IsOpen) ContentClose(h);
  h.Name = name;
  h.Position = 0;
  h.Memory = nullptr;
  if (!ContentMemoryFiles.empty()) {
    auto it = ContentMemoryFiles.find(MemoryKey(name));
    if (it == ContentMemoryFiles.end()) return 2;
    h.Memory = &it->second;
    h.IsOpen = true;
    return 0;
  }
  int err = DosOpenRead(h.Dos, name);
  if (err == 0) h.IsOpen = true;
  return err;
}

int ContentSize(ContentHandle& h, uint32_t& size) {
  size = 0;
  if (!h.IsOpen) return 103;
  if (h.Memory) {
    size = static_cast<uint32_t>(h.Memory->size());
    return 0;
  }
  int32_t s = 0;
  int err = DosFileSize(h.Dos, s);
  if (err == 0) size = s < 0 ? 0 : static_cast<uint32_t>(s);
  return err;
}

int ContentSeek(ContentHandle& h, uint32_t position) {
  if (!h.IsOpen) return 103;
  if (h.Memory) {
    h.Position = position;
    return 0;
  }
  if (position > 0x7FFFFFFFu) return 100;
  return DosSeek(h.Dos, static_cast<int32_t>(position));
}

int ContentRead(ContentHandle& h, void* buffer, uint32_t count, uint32_t& got) {
  got = 0;
  if (!h.IsOpen) return 103;
  if (h.Memory) {
    uint32_t size = static_cast<uint32_t>(h.Memory->size());
    uint32_t from = std::min(h.Position, size);
    got = std::min(count, size - from);
    if (got) std::memcpy(buffer, h.Memory->data() + from, got);
    h.Position = from + got;
    return 0;
  }
  return DosRead(h.Dos, buffer, count, &got);
}

int ContentClose(ContentHandle& h) {
  if (!h.IsOpen) return 103;
  h.IsOpen = false;
  if (h.Memory) {
    h.Memory = nullptr;
    return 0;
  }
  return DosClose(h.Dos);
}
