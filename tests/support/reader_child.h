// The built reader run as a child process with its own per-user place: no
// window and no audio device, its standard output dropped.
#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

struct ReaderChild {
  std::string Program = LECTOR_BINARY_DIR "/lector";
  std::filesystem::path Cwd;   // where it starts
  std::filesystem::path Data;  // XDG_DATA_HOME (and HOME when DataIsHome)
  bool DataIsHome = false;
  uid_t As = 0;                   // who runs it; 0: this user
  std::filesystem::path ErrFile;  // its standard error; empty: dropped
};

// Runs the reader with `args`; its exit code, or -1 when it did not exit.
inline int RunReaderChild(const ReaderChild& run, const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    const int err = run.ErrFile.empty() ? null : open(run.ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(null, 1);
    dup2(err, 2);
    if (chdir(run.Cwd.c_str()) != 0) _exit(126);
    setenv("XDG_DATA_HOME", run.Data.c_str(), 1);
    if (run.DataIsHome) setenv("HOME", run.Data.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (run.As != 0 && (setgid(run.As) != 0 || setuid(run.As) != 0)) _exit(125);
    std::vector<char*> argv{const_cast<char*>(run.Program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(run.Program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
