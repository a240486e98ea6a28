#include "ui/retry_prompts.h"

#include <string>

#include "core/program_state.h"
#include "ui/fixed_texts.h"
#include "content/sections.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/dosfiles.h"
#include "platform/graph.h"
#include "ui/keys.h"
#include "ui/widgets.h"

namespace {

// The last file the reader was asked about, named again on standard error
// when the reader declines.
std::string LastAskedFile;

// The question with the file's name in it, after the word "archivo": the
// whole path when the question still fits the prompt bar, else the name
// without its directory.
std::string WithFileName(const std::string& text, const std::string& fileName) {
  const std::string word = FixedText(FixedFileWord);
  size_t at = text.find(word);
  if (at == std::string::npos || fileName.empty()) return text;
  auto named = [&](const std::string& n) {
    return text.substr(0, at + word.size()) + " " + n + text.substr(at + word.size());
  };
  std::string whole = named(fileName);
  if (whole.size() <= 78) return whole;
  size_t cut = fileName.find_last_of("\\/:");
  std::string shorter = named(cut == std::string::npos ? fileName : fileName.substr(cut + 1));
  return shorter.size() <= 78 ? shorter : text;
}

// The file that would not open: the content file (kind 10) or a section
// file (kind 9). True when the reader answers S to try again.
bool AskRetry(int kind, const std::string& fileName) {
  LastAskedFile = fileName;
  const std::string text = WithFileName(kind == 10 ? ContentRetryText() : SectionRetryText(), fileName);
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
  if (!LastAskedFile.empty()) {
    std::string host = DosResolve(LastAskedFile);
    ConsoleErrorLine("lector: no se abre " + (host.empty() ? LastAskedFile : host));
  }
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
