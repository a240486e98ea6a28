// Runs a command line through the shell and keeps what it wrote and how it
// ended, for the tests of the programs as a person runs them.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

struct ShellResult {
  int Code = -1;  // the exit code, -1 when it did not end by itself
  std::string Out, Err;
};

// Standard error goes to a file of its own: ctest runs the cases in
// parallel processes, so the name carries the process number.
inline ShellResult RunShell(const std::string& cmd) {
  static int n = 0;
  const std::string errFile = testing::TempDir() + "/shell_err_" + std::to_string(getpid()) + "_" +
                              std::to_string(++n);
  ShellResult r;
  FILE* p = popen((cmd + " 2>" + errFile).c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  size_t got;
  while ((got = fread(buf, 1, sizeof buf, p)) > 0) r.Out.append(buf, got);
  const int status = pclose(p);
  r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  {
    std::ifstream e(errFile);
    std::stringstream ss;
    ss << e.rdbuf();
    r.Err = ss.str();
  }
  std::remove(errFile.c_str());
  return r;
}
