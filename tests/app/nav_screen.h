// The screen the in-process command tests start from: a fresh state on the
// VGA 640x350 mode and a book of 20 pages.
#pragma once
#include "core/program_state.h"
#include "app/startup.h"
#include "content/catalogue.h"
#include "platform/graph.h"

inline void OpenNavScreen() {
  ResetAllState();
  ResetCatalogue();
  GraphSetHostAdapter("vga");
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  State.GraphDriver = static_cast<int16_t>(driver);
  SetUpGraphicsMode(VGAMed);
  State.LineHeight = 16;
  LastPage = 20;
}
