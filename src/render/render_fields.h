// ProgramState fields of page rendering.
#pragma once
#include <cstdint>

struct RenderFields {
  // Page text interpreter.
  bool PageZoomable = false;
  bool PageInterrupted = false;
  int16_t ColumnLeft[2] = {};
  int16_t ColumnWidth = 0;
  // Header.
  int16_t PageTextTop = 0;
  // Text output.
  int16_t TextStyle = 0;
  int16_t TextLineSpacing = 0;
  int16_t ShadowColour = 0;
};
