// The sample book the build writes (LECTOR_BINARY_DIR/13.cpz), found by the
// build's absolute path so that a test program runs from any directory.
// Free of the test framework but for REQUIRE_SAMPLE_BOOK: the benchmarks
// share it.
#pragma once
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/content_io.h"

inline std::string SampleBookFile() { return std::string(LECTOR_BINARY_DIR) + "/13.cpz"; }

inline bool SampleBookBuilt() {
  std::ifstream in(SampleBookFile(), std::ios::binary);
  return static_cast<bool>(in);
}

// Holds the sample book in memory as the content file "13.cpz", the only
// file the content store then opens. False when the book is not built.
inline bool HoldSampleBookFile() {
  std::ifstream in(SampleBookFile(), std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ContentMemoryFiles.clear();
  SetContentMemoryFile("13.cpz", std::move(bytes));
  return true;
}

// A test that needs the sample book fails, not skips, without it: the build
// always writes it.
#define REQUIRE_SAMPLE_BOOK() \
  ASSERT_TRUE(SampleBookBuilt()) << SampleBookFile() << " is missing: the build writes it (target sample_book)"
