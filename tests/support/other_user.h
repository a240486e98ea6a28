// Running part of a test as another user ("nobody" when the tests run as
// root), for the reader's behaviour in a book directory it cannot write.
// Such a user may not be able to enter the directories of the checkout (a
// clone under /root, a `mktemp -d` directory): what it runs is copied where
// it can reach it, and a test that still cannot reach its files says why.
#pragma once
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

constexpr uid_t NobodyUid = 65534;

// Whether `uid` can reach `path` with the access `mode` (R_OK, X_OK, ...),
// every directory on the way included: asked in a child that takes the uid.
inline bool UserCanReach(uid_t uid, const std::filesystem::path& path, int mode) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgid(uid) != 0 || setuid(uid) != 0) _exit(2);
    _exit(access(path.c_str(), mode) == 0 ? 0 : 1);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A copy of the built reader in dir/bin that any user may run; "" when it
// cannot be made.
inline std::string ReaderCopyIn(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path bin = dir / "bin", copy = bin / "lector";
  fs::create_directories(bin, ec);
  fs::copy_file(LECTOR_BINARY_DIR "/lector", copy, fs::copy_options::overwrite_existing, ec);
  if (ec) return std::string();
  chmod(bin.c_str(), 0755);
  chmod(copy.c_str(), 0755);
  return copy.string();
}
