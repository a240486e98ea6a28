// Shared set-up of the user-interface tests: a headless host with scripted
// keys, a graphics screen with the screen values the widgets read, a few
// global Messages, and PNG pictures of what was drawn.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "content/catalogue.h"
#include "content/messages.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "draw/text.h"
#include "draw/items.h"
#include "app/startup.h"

namespace uitest {

// A headless host whose script types `keys` when the program waits.
inline void StartHeadless(const std::string& keys = "") {
  std::vector<std::string> args = {"lector", "--headless"};
  if (!keys.empty()) args.push_back("--keys=" + keys);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  ASSERT_EQ(HostStart(static_cast<int>(argv.size()), argv.data()), 0);
}

// The adapter's highest mode, or `mode` when given; the screen values of
// ProgramState as start-up sets them.
inline void StartScreen(const std::string& adapter, int mode = -1) {
  GraphSetHostAdapter(adapter);
  int driver = Detect, m = 0;
  InitGraph(driver, m, "");
  if (mode >= 0) SetGraphMode(mode);
  State.GraphDriver = static_cast<int16_t>(driver);
  State.GraphMode = static_cast<int16_t>(GetGraphMode());
  TakeScreenGeometry();
  State.LineHeight = State.MaxY > 200 ? 16 : 9;
  SetupTextMetrics();
  SelectTextStyle(2, 0, 0);
}

// Global Messages: the numbered texts given, every other line empty.
inline void SetMessages(const std::map<int, std::string>& texts) {
  int last = texts.empty() ? 1 : texts.rbegin()->first;
  std::string block;
  for (int n = 1; n <= last; n++) {
    auto it = texts.find(n);
    if (it != texts.end()) block += it->second;
    block += "\r\n";
  }
  block.push_back(26);
  IndexGlobalMessages(reinterpret_cast<const uint8_t*>(block.data()), static_cast<uint32_t>(block.size()));
}

// Everything back to the start of a run: state, keyboard, mouse, items.
inline void FreshRun(const std::string& keys = "") {
  ResetAllState();
  ResetMessages();
  StartHeadless(keys);
  ClearItemTable();
}

inline int Pixel(int x, int y) { return GetPixel(x, y); }

// A copy of the whole visual framebuffer.
inline std::vector<uint8_t> Screen() {
  const uint8_t* p = GraphFramebuffer();
  return std::vector<uint8_t>(p, p + GraphScreenWidth() * GraphScreenHeight());
}

// Writes the screen to build/ui-screens/<name>.png for a person to look at.
inline void Picture(const std::string& name) {
  std::filesystem::create_directories(LECTOR_BINARY_DIR "/ui-screens");
  GraphWritePng(LECTOR_BINARY_DIR "/ui-screens/" + name + ".png");
}

// Fills the whole screen with one colour.
inline void Paint(int colour) {
  SetFillStyle(SolidFill, colour);
  Bar(0, 0, GetMaxX(), GetMaxY());
}

}  // namespace uitest
