// The progress bar of the book tool.
#include "progress.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

struct ProgressRecord {
  std::string Label;
  uint64_t Total = 0;
  Clock::time_point Started;
  Clock::time_point LastDrawn;
  bool Shown = false;
  bool Terminal = false;
};

ProgressRecord Progress;

}  // namespace

std::string ProgressLine(const std::string& label, uint64_t done, uint64_t total, int width) {
  if (done > total) done = total;
  const uint64_t filled = total == 0 ? static_cast<uint64_t>(width) : done * static_cast<uint64_t>(width) / total;
  std::string bar(static_cast<size_t>(filled), '#');
  bar += std::string(static_cast<size_t>(width) - bar.size(), '.');
  const unsigned percent = total == 0 ? 100u : static_cast<unsigned>(done * 100 / total);
  return label + " [" + bar + "] " + std::to_string(done) + "/" + std::to_string(total) + " (" +
         std::to_string(percent) + "%)";
}

void ProgressStart(const std::string& label, uint64_t total) {
  Progress = ProgressRecord{};
  Progress.Label = label;
  Progress.Total = total;
  Progress.Started = Clock::now();
  Progress.Terminal = ::isatty(STDERR_FILENO) == 1;
}

void ProgressStep(uint64_t done) {
  if (!Progress.Terminal) return;
  const Clock::time_point now = Clock::now();
  if (now - Progress.Started < std::chrono::seconds(1)) return;
  if (Progress.Shown && now - Progress.LastDrawn < std::chrono::milliseconds(100) && done < Progress.Total) return;
  Progress.LastDrawn = now;
  Progress.Shown = true;
  const std::string line = ProgressLine(Progress.Label, done, Progress.Total, 30);
  std::fprintf(stderr, "\r%s\x1b[K", line.c_str());
  std::fflush(stderr);
}

void ProgressEnd() {
  if (Progress.Shown) {
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
  }
  Progress = ProgressRecord{};
}
