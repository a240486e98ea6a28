// Shared pieces of the fuzz targets: splitting one input into parts, the
// content store emptied and made quiet, the sample book read once, and a
// headless screen on the adapter an input picks.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "content/catalogue.h"
#include "content/content_error.h"
#include "content/content_io.h"
#include "content/messages.h"
#include "content/sections.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "draw/text.h"
#include "app/startup.h"

using FuzzBytes = std::vector<uint8_t>;

// Inputs made of several files hold them one after another, each ended by
// this marker (the last needs none). The seeds and the dictionary use it.
inline const char FuzzSeparator[] = "#FZ#";
constexpr size_t FuzzSeparatorSize = 4;

inline std::vector<FuzzBytes> FuzzSplit(const uint8_t* data, size_t size, size_t maxParts = 64) {
  std::vector<FuzzBytes> parts(1);
  for (size_t i = 0; i < size; ++i) {
    if (parts.size() < maxParts && i + FuzzSeparatorSize <= size &&
        std::memcmp(data + i, FuzzSeparator, FuzzSeparatorSize) == 0) {
      parts.emplace_back();
      i += FuzzSeparatorSize - 1;
      continue;
    }
    parts.back().push_back(data[i]);
  }
  return parts;
}

// Little readers of the leading bytes of an input.
struct FuzzReader {
  const uint8_t* Data;
  size_t Size;
  size_t At = 0;
  uint8_t Byte() { return At < Size ? Data[At++] : 0; }
  uint16_t Word() {
    uint16_t lo = Byte();
    return static_cast<uint16_t>(lo | Byte() << 8);
  }
  const uint8_t* Rest() const { return Data + At; }
  size_t RestSize() const { return At < Size ? Size - At : 0; }
};

inline void FuzzNoHalt(int) {}

// Every table of the content store back to its first state; faults are
// recorded only, a file that does not open is not asked for again.
inline void FuzzResetContent() {
  ContentMemoryFiles.clear();
  ResetCatalogue();
  ResetSections();
  ResetMessages();
  ClearContentError();
  ContentErrorReport = nullptr;
  PictureErrorReport = nullptr;
  ContentRetryPrompt = nullptr;
  ContentWaitIcon = nullptr;
  ContentHalt = FuzzNoHalt;
}

// A file of the build directory (the sample book, its modules); empty when
// it is not there.
inline FuzzBytes FuzzBuildFile(const std::string& name) {
  FuzzBytes b;
  std::FILE* f = std::fopen((std::string(LECTOR_BINARY_DIR) + "/" + name).c_str(), "rb");
  if (!f) return b;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) b.insert(b.end(), chunk, chunk + n);
  std::fclose(f);
  return b;
}

// The adapters an input may pick: colour screens and two-colour screens.
inline const char* const FuzzAdapters[] = {"vga", "herc", "ega", "cga"};

// Starts (or keeps) headless graphics on adapter `which` (0..3) and sets the
// state as start-up does.
inline void FuzzScreen(int which) {
  static int current = -1, driver = 0;
  which &= 3;
  if (which != current || !GraphActive()) {
    if (GraphActive()) CloseGraph();
    GraphSetHostAdapter(FuzzAdapters[which]);
    int mode = 0;
    driver = Detect;
    InitGraph(driver, mode, "");
    current = which;
  }
  ResetProgramState();
  State.GraphDriver = static_cast<int16_t>(driver);
  State.GraphMode = static_cast<int16_t>(GetGraphMode());
  TakeScreenGeometry();
  State.LineHeight = State.MaxY > 200 ? 16 : 9;
  State.InkColour = State.MaxColor == 1 ? 1 : 8;
  State.PageColour = State.MaxColor == 1 ? 0 : 7;
  State.TransitionsOff = true;
  State.RevealPacingOff = true;
  FlushKeys();
  SelectTextStyle(0, 0, 0);
  SetupTextMetrics();
  State.PageTextTop = static_cast<int16_t>((State.MaxY - 20 * State.TextLineSpacing) / 2);
  SetColor(State.InkColour);
  ClearDevice();
}
