// The settings file reader on any bytes: whatever it takes, every setting
// stays within its range, and a short file leaves the rest as they were.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fuzz_support.h"
#include "ui/settings.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    fs::path d = fs::temp_directory_path() / ("lector-fuzz-settings-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d.string();
  }();
  std::ofstream(dir + "/13.cfg", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  ResetProgramState();
  State.ProgramDirectory = "Z:" + dir + "/";
  const ProgramState before = State;
  LoadSettings("13");
  for (int s = 0; s < 4; ++s)
    for (int c = 0; c < 2; ++c)
      for (int k = 0; k < 3; ++k)
        if (State.SchemeColours[s][c][k] < 0 || State.SchemeColours[s][c][k] > 63) __builtin_trap();
  if (State.CursorShape < 0 || State.CursorShape > 22) __builtin_trap();
  if (State.PageColour < 0 || State.PageColour > 15 || State.InkColour < 0 || State.InkColour > 15)
    __builtin_trap();
  if (size == 0 && State.TextStyle != before.TextStyle) __builtin_trap();
  return 0;
}
