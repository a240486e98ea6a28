// Helpers for the platform tests: starting the host with a command line,
// and a temporary directory that removes itself.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host.h"

// Starts the host with "lector" followed by args; returns HostStart's code.
inline int StartHost(std::vector<std::string> args) {
  args.insert(args.begin(), "lector");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return HostStart(static_cast<int>(args.size()), argv.data());
}

struct TempDir {
  std::filesystem::path Path;
  TempDir() {
    char pattern[] = "/tmp/lector-host-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    Path = made != nullptr ? made : "/tmp";
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  std::string operator/(const std::string& name) const { return (Path / name).string(); }
  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories((Path / name).parent_path());
    std::ofstream(Path / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

// Changes the current directory for the life of the object.
struct InDirectory {
  std::filesystem::path Old;
  explicit InDirectory(const std::filesystem::path& p) : Old(std::filesystem::current_path()) {
    std::filesystem::current_path(p);
  }
  ~InDirectory() { std::filesystem::current_path(Old); }
};
