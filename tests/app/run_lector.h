// Runs the built reader as a child process and collects what it wrote.
#pragma once
#include <string>
#include <vector>

#include "support/sample_book.h"

struct LectorRun {
  int ExitCode = -1;  // -1: did not end by itself in time
  std::string Out;    // standard output (UTF-8)
  std::string Err;    // standard error (the --trace lines)
};

// Runs LECTOR_BINARY_DIR/lector with `args` (host options included), in the
// directory `cwd` when given (as a reader starts it from the book's directory).
LectorRun RunLector(const std::vector<std::string>& args, const std::string& cwd = "", int timeoutSeconds = 120);
// Runs LECTOR_BINARY_DIR/cpz with `args`; returns its standard output.
std::string RunCpz(const std::vector<std::string>& args, int* exitCode = nullptr);

// A fresh empty directory under the test's temporary directory.
std::string MakeTempDir(const std::string& name);
// Copies the sample book (LECTOR_BINARY_DIR/13.cpz) into dir.
bool CopySampleBook(const std::string& dir);
bool SampleBookExists();
// The pages shown, in order, from the --trace lines.
std::vector<int> TracedPages(const std::string& err);
// Message n of the sample book as UTF-8 (cpz message).
std::string SampleMessage(int n);

// In this process: loads a book's catalogue and global Messages into the
// content store (the file held in memory), as start-up does.
bool LoadBookMessages(const std::string& contentFile);
bool LoadSampleMessages();
// Builds the test book of tests/app/fixtures/tiny and loads it.
bool LoadTestBookMessages();
