// Text search: the input line, and the scan over the stored bytes of one
// section after another, the section key added on the fly.
#include <string>

#include "core/program_state.h"
#include "content/catalogue.h"
#include "content/messages.h"
#include "content/page_codes.h"
#include "content/sections.h"
#include "platform/clock.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "draw/line.h"
#include "search_print/search_print.h"
#include "ui/keys.h"
#include "ui/widgets.h"

namespace {

// The search reads the stored bytes as they are, operands and all: the skip
// code ends the section's text, a hard blank compares as a blank and a soft
// hyphen inside a word is passed over.
constexpr uint8_t EndOfText = CodeSkip, BreakMark = CodeSoftHyphen, HardBlank = CodeHardSpace;
constexpr size_t MaxTyped = 255, KeptSearchText = 80;

uint8_t UpCase(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

// The decoded byte at offset i as the search compares it; past the
// section's bytes it reads as the end of the text.
uint8_t SearchByte(uint32_t i, uint8_t key) {
  if (i >= SectionLength) return EndOfText;
  const uint8_t d = SectionByte(i, key);
  return d == HardBlank ? ' ' : d;
}

// Whether t is stored from offset p, break marks inside it left out.
bool MatchesAt(const std::string& t, uint32_t p, uint8_t key) {
  uint32_t s = 0;
  for (uint32_t i = p; i < p + t.size(); ++i) {
    if (i + s >= SectionLength) return false;
    uint8_t c = UpCase(SearchByte(i + s, key));
    if (c == BreakMark) {
      ++s;
      c = UpCase(SearchByte(i + s, key));
    }
    if (c != UpCase(static_cast<uint8_t>(t[i - p]))) return false;
  }
  return true;
}

// The scan of the loaded section from just after p: the next candidate that
// matches is the hit (its page becomes the current page), else SearchPos is 0.
void ScanLoadedSection(const std::string& t, uint32_t p) {
  const uint8_t key = LoadedSectionKey();
  const uint8_t first = UpCase(static_cast<uint8_t>(t[0]));
  State.SearchPos = 0;
  for (;;) {
    uint8_t d;
    do {
      ++p;
      d = SearchByte(p, key);
    } while (d != EndOfText && UpCase(d) != first);
    if (d == EndOfText) break;
    if (MatchesAt(t, p, key)) {
      State.SearchPos = static_cast<uint16_t>(p);
      State.SearchSection = LoadedSection;
      int k = 1;
      while (k < PageStartCount && PageStarts[k + 1] <= p) ++k;
      State.CurrentPage = static_cast<PageNumber>(FirstPages[LoadedSection] + k - 1);
      break;
    }
  }
  State.SearchLength = static_cast<int16_t>(t.size() > 32767 ? 32767 : t.size());
}

// A key waiting in the buffer: looked at, never asked for (a scripted run
// types nothing here).
bool KeyIsWaiting() { return KeyAlreadyTyped(); }

void Beep(int hertz, int ms) {
  Sound(hertz);
  Delay(ms);
  NoSound();
}

// Loads the section of page again, keeping a waiting key that the load
// would throw away: it is left for the main loop.
void LoadKeepingKey(PageNumber page) {
  uint8_t c = 0, scan = 0;
  const bool waiting = PeekKey(c, scan);
  uint16_t start = 0, end = 0;
  LoadPage(page, start, end);
  if (waiting && KeysBuffered() == 0) PushKey(c, scan);
}

// The input line. False when nothing is to be searched (Esc, or Enter
// with nothing typed).
bool ReadSearchText(std::string& t) {
  // Colour 14; on a two-colour screen the colour that is not the field's
  // fill, where 14 would be the fill itself.
  SetColor(State.MaxColor == 1 ? (State.PanelFill + 1) % 2 : 14);
  SetFillStyle(SolidFill, State.PanelFill);
  DrawCaptionBox(GetMessage(64), 0, State.LineHeight, 0, State.PanelLight, State.PanelDark, 11, 0, 0, 0);
  DrawCaptionBox(" ", State.FollowX, State.LineHeight, State.MaxX, State.PanelLight, State.PanelDark, 11, 0, 0, 0);
  t.clear();
  for (;;) {
    const uint8_t k = ReadKeyCode();
    if (k == 13 || k == 27) return k == 13 && !t.empty();
    if (k == 0) {
      ReadKeyCode();  // a key without a character
    } else if (k > 31) {
      if (t.size() >= MaxTyped) continue;
      t.push_back(static_cast<char>(k));
      const int16_t n = static_cast<int16_t>(t.size());
      DrawTextLine(static_cast<int16_t>(100 + 8 * n), 12, std::string(1, static_cast<char>(k)), 0, 0, 0);
    } else if (k == 8 && !t.empty()) {
      const int n = static_cast<int>(t.size());
      Bar(100 + 8 * n, State.LineHeight + 2, 100 + 8 * (n + 1), State.FollowY - 4);
      t.pop_back();
    }
  }
}

}  // namespace

void SearchSections(const std::string& t, bool continueSearch) {
  const PageNumber startPage = State.CurrentPage;
  if (LoadedSection < 1) {
    uint16_t start = 0, end = 0;
    if (LoadPage(startPage, start, end) != 0) return;
  }
  const int16_t startSection = LoadedSection;
  bool wrapped = false, failed = false;
  // The last hit's offset counts only in its own section; in any other
  // the search goes on from that section's start.
  uint32_t p = continueSearch && State.SearchSection == LoadedSection ? State.SearchPos : 0;
  for (;;) {
    if (p == 0 && LoadedSection == 1) p = PageStarts[2];
    ScanLoadedSection(t, p);
    if (State.SearchPos != 0) break;
    State.CurrentPage = FirstPages[LoadedSection + 1 <= 50 ? LoadedSection + 1 : 0];
    if (KeyIsWaiting()) break;
    uint16_t start = 0, end = 0;
    if (LoadPage(State.CurrentPage, start, end) != 0) {
      failed = true;
      break;
    }
    if (LoadedSection == startSection) wrapped = true;
    if (wrapped || KeyIsWaiting()) break;
    p = 0;
  }
  if (State.SearchPos == 0 || failed) {
    // Not found anywhere, or a key came: back to the page of the start.
    State.SearchPos = 0;
    State.SearchLength = 0;
    State.CurrentPage = startPage;
    LoadKeepingKey(startPage);
    State.SearchLength = 0;
    Beep(135, 400);
  }
}

void TextSearch(bool continueSearch) {
  std::string t;
  if (continueSearch) {
    t = State.SearchText;
    if (t.empty()) return;
  } else if (!ReadSearchText(t)) {
    return;
  }
  SearchSections(t, continueSearch);
  if (!continueSearch) State.SearchText = t.substr(0, KeptSearchText);
}
