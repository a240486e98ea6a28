// The screen the in-process command tests start from: a fresh state on the
// VGA 640x350 mode and a book of 20 pages; or the sample book built beside
// the tests, held in memory, on the same screen. Free of the test framework:
// the benchmarks share it.
#pragma once
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/sample_book.h"
#include "core/program_state.h"
#include "app/startup.h"
#include "content/catalogue.h"
#include "content/content_io.h"
#include "content/messages.h"
#include "platform/graph.h"
#include "draw/text.h"
#include "ui/fixed_texts.h"

inline void SetUpNavGraphics() {
  GraphSetHostAdapter("vga");
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  State.GraphDriver = static_cast<int16_t>(driver);
  SetUpGraphicsMode(VGAMed);
  State.LineHeight = 16;
}

inline void OpenNavScreen() {
  ResetAllState();
  ResetCatalogue();
  SetUpNavGraphics();
  LastPage = 20;
}

// Everything reset, the fixed texts restored and the sample book
// (LECTOR_BINARY_DIR/13.cpz) held in memory as the content file; false when
// the book is not built.
inline bool HoldSampleBook() {
  ResetAllState();
  RestoreFixedTexts();
  return HoldSampleBookFile();
}

// The sample book (LECTOR_BINARY_DIR/13.cpz) as start-up opens it: the
// fixed texts, the catalogue, the standard colours, the text metrics and
// the global Messages; transitions and reveal effects off.
inline bool OpenSampleBookScreen() {
  if (!HoldSampleBook()) return false;
  SetUpNavGraphics();
  State.GraphMode = VGAMed;
  State.ContentFileName = "13.cpz";
  if (ReadCatalogue() != 0) return false;
  State.PageColour = 7;
  State.InkColour = 8;
  SetColor(State.InkColour);
  SetupTextMetrics();
  State.CurrentPage = -500;
  if (LoadGlobalMessages() != 0) return false;
  State.TransitionsOff = true;
  return true;
}
