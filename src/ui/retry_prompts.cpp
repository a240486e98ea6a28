#include "ui/retry_prompts.h"

#include <string>

#include "core/program_state.h"
#include "ui/fixed_texts.h"
#include "content/sections.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "ui/keys.h"
#include "ui/widgets.h"

namespace {

// The file that would not open: the content file (kind 10) or a section
// file (kind 9). True when the reader answers S to try again.
bool AskRetry(int kind, const std::string& fileName) {
  (void)fileName;
  const std::string text = kind == 10 ? ContentRetryText() : SectionRetryText();
  if (!GraphActive()) {
    // No graphics screen yet: the question goes to the console.
    ConsoleWriteLn(text);
    uint8_t c = WaitKey();
    return c == 'S' || c == 's';
  }
  return AskYesNo(text);
}

// The reader declined: back to the text screen, and the end.
void DeclineRetry(int exitCode) {
  if (GraphActive()) RestoreCrtMode();
  if (exitCode == 10) {
    TextBackground(0);
    TextColor(State.SavedTextAttribute);
  }
  ClrScr();
  Halt(exitCode);
}

void WaitIconHook(int16_t x, int16_t y) {
  if (GraphActive()) DrawWaitIcon(x, y);
}

}  // namespace

void InstallContentPrompts() {
  ContentRetryPrompt = AskRetry;
  ContentWaitIcon = WaitIconHook;
  ContentHalt = DeclineRetry;
}
