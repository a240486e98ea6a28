// ProgramState fields of page rendering.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct RenderFields {
  // Page text interpreter.
  bool PageZoomable = false;
  bool PageInterrupted = false;
  int16_t ColumnLeft = 0;
  int16_t FirstColumnLeft = 0;
  uint16_t ColumnWidth = 0;
  // The 80-character scratch string of captions, file names, headings.
  // Also written by app and ui: a scratch text every drawer may fill.
  std::string WorkString;
  // Palettes.
  bool TransitionsOff = false;      // pages cleared with one Bar, no pauses
  bool SkipNextTransition = false;  // the next page clear makes no transition
  // Pictures.
  // The PictureBuffer (empty: none held) and how many of its bytes the
  // last load expanded; Modes 1 and 2 keep it for a later call.
  std::vector<uint8_t> PictureBuffer;
  // Also written by app: the title sequence releases the picture buffer.
  uint32_t PictureBufferUsed = 0;
  // The reveal effects draw at their own pace (a second or so for a large
  // picture); set, or with TransitionsOff, they draw at once.
  bool RevealPacingOff = false;
  // Header.
  int16_t PageTextTop = 0;
  // Text output.
  // Also written by ui: the text-style chooser and the settings.
  int16_t TextStyle = 2;
  int16_t TextLineSpacing = 0;
  // Also written by app: the page display clears it on page -1.
  int16_t ShadowColour = 16;
  int16_t UserCharMultX = 14;  // user character size of the Small font, over 10
  int16_t UserCharMultY = 16;
  // Set by the page interpreter for the line drawer: the page's starting
  // text style (escape selectors "n", "F") and the top of the line being
  // drawn (code 6).
  int16_t PageStartStyle = 2;
  int16_t CurrentLineTop = 0;
};
