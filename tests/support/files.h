// Host files in tests: a whole file read or written, and a fresh directory
// under the test's temporary directory for one test.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The whole file ("" when it cannot be read).
inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// An empty directory named for the suite (`prefix`), this process and `name`;
// what an earlier run left there is removed first.
inline std::string FreshDirectory(const std::string& prefix, const std::string& name) {
  const std::string d = testing::TempDir() + "/" + prefix + "_" + std::to_string(getpid()) + "_" + name;
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}
