// Outputs written whole or not at all.
#include "output_dir.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string MakeWorkDirectory(const std::string& finalPath, std::string& error) {
  std::error_code ec;
  std::string named = finalPath;
  while (named.size() > 1 && named.back() == '/') named.pop_back();
  fs::path target = fs::absolute(named, ec);
  fs::path parent = target.parent_path();
  if (!fs::is_directory(parent, ec)) {
    error = parent.string() + ": no such directory";
    return std::string();
  }
  for (int n = 0; n < 1000; n++) {
    fs::path work = parent / ("." + target.filename().string() + ".part-" + std::to_string(::getpid()) + "-" +
                              std::to_string(n));
    if (fs::exists(work, ec)) continue;
    if (fs::create_directory(work, ec)) return work.string();
    error = parent.string() + ": " + ec.message();
    return std::string();
  }
  error = parent.string() + ": no free temporary name";
  return std::string();
}

std::string PutInPlace(const std::string& work, const std::string& finalPath) {
  std::error_code ec;
  if (fs::is_directory(finalPath, ec)) {
    if (!fs::is_empty(finalPath, ec)) return finalPath + ": the directory exists and is not empty";
    fs::remove(finalPath, ec);
    if (ec) return finalPath + ": " + ec.message();
  }
  fs::rename(work, finalPath, ec);
  if (ec) return finalPath + ": " + ec.message();
  return std::string();
}

void RemoveWork(const std::string& work) {
  if (work.empty()) return;
  std::error_code ec;
  fs::remove_all(work, ec);
}
