// Reading the book's files. The reader goes through the DOS file services;
// the book tool and the tests may hold the files in memory instead
// (ContentMemoryFiles), read through the very same code.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "platform/dosfiles.h"

struct ContentHandle {
  DosFile Dos;
  const std::vector<uint8_t>* Memory = nullptr;  // a file held in memory
  uint32_t Position = 0;                         // memory files only
  bool IsOpen = false;
  std::string Name;  // as the reader asked for it
};

// Files held in memory, by lower-case name without directory. While this
// is not empty every book file is looked up here and nowhere else.
extern std::map<std::string, std::vector<uint8_t>> ContentMemoryFiles;
void SetContentMemoryFile(const std::string& name, std::vector<uint8_t> bytes);

// DOS error numbers: 0 success, 2 not found, 100 read error, 103 not open.
int ContentOpen(ContentHandle& h, const std::string& name);
int ContentSize(ContentHandle& h, uint32_t& size);
int ContentSeek(ContentHandle& h, uint32_t position);
int ContentRead(ContentHandle& h, void* buffer, uint32_t count, uint32_t& got);
int ContentClose(ContentHandle& h);
