// A headless screen for the page tests: the graphics mode set up as the
// reader does it, the standard colours, and helpers to run a page written
// in the test and to compare screens. Free of the test framework: the
// benchmarks share it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "render/interpreter.h"
#include "draw/line.h"
#include "draw/palettes.h"
#include "draw/text.h"
#include "app/startup.h"
#include "content/catalogue.h"
#include "content/messages.h"
#include "content/sections.h"
#include "support/sample_book.h"

inline void SetUpScreen(const std::string& adapter, int mode = -1) {
  ResetAllState();
  GraphSetHostAdapter(adapter);
  int driver = Detect, m = 0;
  InitGraph(driver, m, "");
  if (mode >= 0 && mode != m) {
    SetGraphMode(mode);
    m = mode;
  }
  State.GraphDriver = static_cast<int16_t>(driver);
  State.GraphMode = static_cast<int16_t>(m);
  TakeScreenGeometry();
  State.LineHeight = State.MaxY > 200 ? 16 : 9;
  if (State.MaxColor == 1) {
    State.InkColour = 1;
    State.PageColour = 0;
  } else {
    State.InkColour = 8;
    State.PageColour = 7;
  }
  State.TransitionsOff = true;
  FlushKeys();
  SelectTextStyle(0, 0, 0);
  SetupTextMetrics();
  State.PageTextTop = static_cast<int16_t>((State.MaxY - 20 * State.TextLineSpacing) / 2);
  SetColor(State.InkColour);
  ClearDevice();
}

inline std::vector<uint8_t> Screen() {
  const uint8_t* fb = GraphFramebuffer();
  return std::vector<uint8_t>(fb, fb + GraphScreenWidth() * GraphScreenHeight());
}

inline int CountInk(int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += GetPixel(x, y) != 0;
  return n;
}

// The page text as the book's sources would hold it: CR LF line ends, then
// the LF of the separator line that closes every page.
inline std::vector<uint8_t> PageOf(const std::string& text) {
  std::vector<uint8_t> b(text.begin(), text.end());
  b.push_back(10);
  return b;
}

inline void RunPage(const std::vector<uint8_t>& bytes, int16_t page = 5, uint16_t lineWidth = 36,
                    uint16_t columns = 1) {
  DrawPageBytes(page, bytes.data(), static_cast<uint32_t>(bytes.size()), 0, static_cast<uint16_t>(bytes.size()), 0,
                lineWidth, columns);
}

// Restores the state a page starts from, so that a direct drawing can be
// compared with what the interpreter drew.
struct PageStart {
  int16_t Top, Style, Spacing;
  PageStart() : Top(State.PageTextTop), Style(State.TextStyle), Spacing(State.TextLineSpacing) {}
  void Restore() const {
    ClearDevice();
    SelectTextStyle(Style, 0, 0);
    State.PageTextTop = Top;
    State.TextLineSpacing = Spacing;
    SetColor(State.InkColour);
  }
};

// The sample book (LECTOR_BINARY_DIR/13.cpz) held in memory as the content
// file, the content store emptied so that the test reads it afresh; false
// when the book is not built.
inline bool SampleBookReady() {
  ResetCatalogue();
  ResetSections();
  ResetMessages();
  State.ProgramDirectory = "";
  State.ContentFileName = "13.cpz";
  return HoldSampleBookFile();
}
