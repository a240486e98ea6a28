// Time of day, pauses and the pseudo-random generator. The window backend
// reads the host's clock; headless runs keep a virtual clock that starts at
// 10:00:00.00 and moves only when a pause, a poll or the script moves it.
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/host.h"
#include "platform/host_internal.h"

namespace {

constexpr uint64_t VirtualStartOfDayMs = 10ull * 3600 * 1000;
constexpr uint64_t DayMs = 24ull * 3600 * 1000;
constexpr uint32_t HeadlessSeed = 1;

struct ClockRecord {
  bool Virtual = true;
  uint64_t VirtualMs = 0;
  std::chrono::steady_clock::time_point RealStart = std::chrono::steady_clock::now();
  uint32_t RandSeed = 0;
};

ClockRecord Clock;

uint64_t RealMillis() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Clock.RealStart)
          .count());
}

// A 32-bit linear congruential generator; Random and RandomReal take the
// high bits, which are the well-mixed ones.
uint32_t NextRandom() {
  Clock.RandSeed = Clock.RandSeed * 1664525u + 1013904223u;
  return Clock.RandSeed;
}

}  // namespace

bool ClockIsVirtual() { return Clock.Virtual; }

void ClockSetVirtual(bool on) {
  Clock.Virtual = on;
  Clock.RealStart = std::chrono::steady_clock::now();
}

void ClockAdvance(uint64_t ms) {
  if (!Clock.Virtual || ms == 0) return;
  Clock.VirtualMs += ms;
  AudioPullTo(Clock.VirtualMs);
}

void ClockReset() {
  Clock.VirtualMs = 0;
  Clock.RealStart = std::chrono::steady_clock::now();
}

uint64_t ClockMillis() { return Clock.Virtual ? Clock.VirtualMs : RealMillis(); }

void GetTime(int& hour, int& minute, int& second, int& hundredths) {
  uint64_t ms = 0;
  if (Clock.Virtual) {
    // Reading the clock takes a moment, so that a loop that waits for the
    // next second by reading the clock gets there (1000 reads a second).
    ms = (VirtualStartOfDayMs + Clock.VirtualMs) % DayMs;
    ClockAdvance(1);
  } else {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto sinceEpochMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    ms = static_cast<uint64_t>(local.tm_hour) * 3600000u + static_cast<uint64_t>(local.tm_min) * 60000u +
         static_cast<uint64_t>(local.tm_sec) * 1000u + static_cast<uint64_t>(sinceEpochMs % 1000);
  }
  hour = static_cast<int>(ms / 3600000);
  minute = static_cast<int>(ms / 60000 % 60);
  second = static_cast<int>(ms / 1000 % 60);
  hundredths = static_cast<int>(ms / 10 % 100);
}

void Delay(int milliseconds) {
  if (milliseconds <= 0) {
    HostPump(false);
    return;
  }
  if (Clock.Virtual) {
    ClockAdvance(static_cast<uint64_t>(milliseconds));
    HostPump(false);
    return;
  }
  const uint64_t end = RealMillis() + static_cast<uint64_t>(milliseconds);
  for (;;) {
    HostPump(false);
    const uint64_t now = RealMillis();
    if (now >= end) break;
    const uint64_t left = end - now;
#ifdef __EMSCRIPTEN__
    // The browser's turn: its events and timers run meanwhile.
    WebSleep(static_cast<unsigned>(left < 5 ? left : 5));
#else
    std::this_thread::sleep_for(std::chrono::milliseconds(left < 5 ? left : 5));
#endif
  }
}

void Randomize() {
  const HostOptions& o = Host();
  if (o.SeedGiven) {
    Clock.RandSeed = o.Seed;
  } else if (Clock.Virtual) {
    Clock.RandSeed = HeadlessSeed;
  } else {
    int h = 0, m = 0, s = 0, hs = 0;
    GetTime(h, m, s, hs);
    Clock.RandSeed = static_cast<uint32_t>(((h * 60 + m) * 60 + s) * 100 + hs) ^
                     static_cast<uint32_t>(RealMillis() * 2654435761u);
  }
}

int Random(int n) {
  if (n <= 0) return 0;
  return static_cast<int>((static_cast<uint64_t>(NextRandom()) * static_cast<uint64_t>(n)) >> 32);
}

double RandomReal() { return static_cast<double>(NextRandom()) / 4294967296.0; }
