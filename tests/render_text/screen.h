// A screen for the text tests: graphics started headless on one adapter and
// the shared state set as start-up sets it.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/program_state.h"
#include "platform/graph.h"
#include "draw/text.h"
#include "draw/items.h"
#include "app/startup.h"

struct ScreenSpec {
  const char* Adapter;  // "vga", "ega", "cga", "herc"
  int Mode;             // a mode for SetGraphMode, or -1 for the detected one
};

inline void OpenScreen(const ScreenSpec& screen) {
  if (GraphActive()) CloseGraph();
  ResetAllState();
  ClearItemTable();
  GraphSetHostAdapter(screen.Adapter);
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
  if (screen.Mode >= 0) SetGraphMode(screen.Mode);
  State.GraphDriver = static_cast<int16_t>(driver);
  State.GraphMode = static_cast<int16_t>(GetGraphMode());
  TakeScreenGeometry();
  State.LineHeight = State.MaxY > 200 ? 16 : 9;
  State.PageColour = 0;
  State.InkColour = State.MaxColor > 1 ? 15 : 1;
  State.ColumnWidth = 300;
  SetupTextMetrics();
  SelectTextStyle(0, 0, 0);
  SetColor(State.InkColour);
}

inline const ScreenSpec Vga480{"vga", -1};
inline const ScreenSpec Vga350{"vga", VGAMed};
inline const ScreenSpec Cga{"cga", -1};
inline const ScreenSpec Herc{"herc", -1};

// Counts the pixels of colour `colour` in the rectangle (inclusive).
inline int CountPixels(int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (GetPixel(x, y) == colour) ++n;
  return n;
}
inline int CountInk(int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (GetPixel(x, y) != 0) ++n;
  return n;
}
// The rightmost column with a non-background pixel in the rows y1..y2, or -1.
inline int RightmostInk(int x1, int y1, int x2, int y2) {
  for (int x = x2; x >= x1; --x)
    for (int y = y1; y <= y2; ++y)
      if (GetPixel(x, y) != 0) return x;
  return -1;
}
inline int LeftmostInk(int x1, int y1, int x2, int y2) {
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y)
      if (GetPixel(x, y) != 0) return x;
  return -1;
}
// The first column of table A's glyph c that has ink.
inline int InkColumn(uint8_t c) {
  int16_t rows;
  const uint8_t* bits = GlyphRows('A', c, rows);
  for (int col = 0; col < 8; ++col)
    for (int r = 0; r < rows; ++r)
      if (bits[r] & (0x80 >> col)) return col;
  return -1;
}
