// The browser backend: the screen drawn on the page's canvas (id "screen",
// as many pixels as the screen has; the page scales it at 4:3 with crisp
// pixels), the page's keyboard and pointer events turned into DOS keys and
// mouse positions, and the waits of the program handed back to the browser
// (emscripten_sleep, through ASYNCIFY) so the page stays responsive. It
// stands in for the SDL window: host.cpp calls it through the same seams.
// The page's own script (web/site/lector-page.js) keeps the event queue,
// the canvas, full screen, downloads and the clipboard.
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/host_internal.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

// The page's side of the backend.
EM_JS(int, WebTakeEvent, (int* fields, char* text, int size), {
  var e = LectorPage.takeEvent(Module);
  if (!e) return 0;
  HEAP32[fields >> 2] = e.a | 0;
  HEAP32[(fields >> 2) + 1] = e.b | 0;
  HEAP32[(fields >> 2) + 2] = e.c | 0;
  stringToUTF8(e.text || "", text, size);
  return e.type;
});
EM_JS(void, WebPresent, (const uint8_t* rgba, int width, int height, int graphics), {
  LectorPage.present(Module, HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, graphics != 0);
});
EM_JS(void, WebSetTitle, (const char* utf8), { LectorPage.setTitle(UTF8ToString(utf8)); });
EM_JS(void, WebNotice, (const char* utf8), { LectorPage.notice(UTF8ToString(utf8)); });
EM_JS(int, WebCopyText, (const char* utf8), { return LectorPage.copyText(UTF8ToString(utf8)) ? 1 : 0; });
EM_JS(double, WebNowMs, (), { return performance.now(); });
// How long the program gave the browser; `idle`: it had nothing to do.
EM_JS(void, WebYielded, (double ms, int idle), { LectorPage.yielded(Module, ms, idle != 0); });

namespace {

enum WebEvent { NoEvent = 0, KeyEvent = 1, TextEvent = 2, PointerEvent = 3, QuitEvent = 4 };
enum WebModifier { ShiftKey = 1, CtrlKey = 2, AltKey = 4 };

constexpr double FrameMs = 16;
constexpr double BlinkMs = 267;

struct WebRecord {
  bool Started = false;
  ShownMarks Shown;
  double LastPresentMs = -1000;
  double LastYieldMs = 0;
  double LastWaitingPollMs = 0;
  uint32_t ChangesAtLastPoll = 0;
  ShownScreen Frame;
  std::vector<uint32_t> Rgba;
};

WebRecord Web;

bool BlinkOn() { return static_cast<long long>(WebNowMs() / BlinkMs) % 2 == 0; }

// The shown screen as the canvas wants it: bytes red, green, blue, alpha.
void Present() {
  const bool graph = GraphActive();
  const bool blinkOn = BlinkOn();
  RenderShownScreen(Web.Frame, !graph && blinkOn);
  const size_t n = Web.Frame.Pixels.size();
  Web.Rgba.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t p = Web.Frame.Pixels[i];
    Web.Rgba[i] = 0xFF000000u | ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
  }
  WebPresent(reinterpret_cast<const uint8_t*>(Web.Rgba.data()), Web.Frame.Width, Web.Frame.Height, graph ? 1 : 0);
  Web.LastPresentMs = WebNowMs();
  MarkShown(Web.Shown, graph, blinkOn);
}

bool ScreenChanged() { return ScreenChangedSince(Web.Shown, GraphActive(), BlinkOn()); }

void PresentIfChanged(bool now) {
  if (!ScreenChanged()) return;
  if (!now && WebNowMs() - Web.LastPresentMs < FrameMs) return;
  Present();
}

// The page's names of keys without a character, as the key names of the
// host (keymap.cpp) call them.
const char* KeyBaseName(const std::string& key) {
  static const struct {
    const char* Page;
    const char* Host;
  } names[] = {
      {"F1", "f1"},
      {"F2", "f2"},
      {"F3", "f3"},
      {"F4", "f4"},
      {"F5", "f5"},
      {"F6", "f6"},
      {"F7", "f7"},
      {"F8", "f8"},
      {"F9", "f9"},
      {"F10", "f10"},
      {"F11", "f11"},
      {"F12", "f12"},
      {"Home", "home"},
      {"End", "end"},
      {"PageUp", "pgup"},
      {"PageDown", "pgdn"},
      {"ArrowUp", "up"},
      {"ArrowDown", "down"},
      {"ArrowLeft", "left"},
      {"ArrowRight", "right"},
      {"Up", "up"},
      {"Down", "down"},
      {"Left", "left"},
      {"Right", "right"},
      {"Insert", "ins"},
      {"Delete", "del"},
      {"Del", "del"},
      {"Enter", "enter"},
      {"Escape", "esc"},
      {"Esc", "esc"},
      {"Backspace", "backspace"},
      {"Tab", "tab"},
  };
  for (const auto& n : names)
    if (key == n.Page) return n.Host;
  return nullptr;
}

// The number of code points of a UTF-8 text.
size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Typed characters: each one that code page 437 has becomes its key.
void TypeText(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    size_t n = 1;
    while (i + n < text.size() && (static_cast<uint8_t>(text[i + n]) & 0xC0) == 0x80) ++n;
    const std::string one = text.substr(i, n);
    i += n;
    if (one == "\n" || one == "\r") {
      PushKey(13, 28);
      continue;
    }
    const std::string cp = Utf8ToCp437(one);
    if (cp.size() != 1 || (cp[0] == '?' && one != "?")) continue;
    const auto c = static_cast<uint8_t>(cp[0]);
    if (c < 32) continue;
    PushKey(c, ScanOfCharacter(c));
  }
}

// Ctrl+C: the text of the page shown, to the clipboard.
bool CopyPageText() {
  const ClipboardTextSource source = HostClipboardTextSource();
  if (source == nullptr) return false;
  const std::string text = source();
  if (text.empty() || WebCopyText(text.c_str()) == 0) WebNotice("No hay texto que copiar en esta pantalla");
  else WebNotice("Texto de la p\xC3\xA1gina copiado");
  return true;
}

// The DOS codes of a key the page gives (its KeyboardEvent.key and the
// modifiers): false for a key the reader has no code for.
bool KeyCodes(const std::string& key, int mods, uint8_t& c, uint8_t& scan) {
  const bool shift = (mods & ShiftKey) != 0;
  const bool ctrl = (mods & CtrlKey) != 0 && (mods & AltKey) == 0;  // Ctrl+Alt is AltGr
  const bool alt = (mods & AltKey) != 0 && (mods & CtrlKey) == 0;
  std::string base;
  if (const char* n = KeyBaseName(key)) {
    base = n;
  } else if ((ctrl || alt) && key.size() == 1 &&
             ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'))) {
    base = static_cast<char>(key[0] | 0x20);
  } else {
    // A character: the one code page 437 has for it.
    if (ctrl || alt || CodePoints(key) != 1) return false;
    const std::string cp = Utf8ToCp437(key);
    if (cp.size() != 1 || (cp[0] == '?' && key != "?") || static_cast<uint8_t>(cp[0]) < 32) return false;
    c = static_cast<uint8_t>(cp[0]);
    scan = ScanOfCharacter(c);
    return true;
  }
  const char* prefix = ctrl ? "ctrl+" : alt ? "alt+" : shift ? "shift+" : "";
  return KeyByName(prefix + base, c, scan) || KeyByName(base, c, scan);
}

void KeyDown(const std::string& key, int mods) {
  const bool ctrlOnly = (mods & (CtrlKey | AltKey | ShiftKey)) == CtrlKey;
  if ((key == "c" || key == "C") && ctrlOnly && CopyPageText()) return;
  uint8_t c = 0, scan = 0;
  if (KeyCodes(key, mods, c, scan)) PushKey(c, scan);
}

// The pointer: the page gives the place on the canvas in 1/65536ths of its
// width and height; the mouse driver wants pixels of the mode in use.
void Pointer(int fx, int fy, int buttons) {
  int w = 640, h = 200;  // the driver's screen in text modes
  if (GraphActive() && GraphScreenWidth() > 0 && GraphScreenHeight() > 0) {
    w = GraphScreenWidth();
    h = GraphScreenHeight();
  }
  const int x = std::clamp(static_cast<int>(static_cast<int64_t>(fx) * w / 65536), 0, w - 1);
  const int y = std::clamp(static_cast<int>(static_cast<int64_t>(fy) * h / 65536), 0, h - 1);
  MouseFeed(x, y, buttons & 7);
}

void TakeEvents() {
  int fields[3];
  char text[256];
  for (;;) {
    const int type = WebTakeEvent(fields, text, sizeof text);
    if (type == NoEvent) break;
    if (type == KeyEvent) KeyDown(text, fields[0]);
    else if (type == TextEvent) TypeText(text);
    else if (type == PointerEvent) Pointer(fields[0], fields[1], fields[2]);
    else if (type == QuitEvent) HostRequestQuit();
  }
}

// Gives the browser its turn: events, timers, the audio callback.
void Yield(int ms, bool idle) {
  const double before = WebNowMs();
  emscripten_sleep(static_cast<unsigned>(ms));
  Web.LastYieldMs = WebNowMs();
  WebYielded(Web.LastYieldMs - before, idle ? 1 : 0);
}

}  // namespace

int WindowStart(std::string& error) {
  (void)error;
  // Emscripten starts with every permission bit masked: files the reader
  // makes with the mode of a new file would be unreadable.
  ::umask(022);
  Web = WebRecord{};
  Web.Started = true;
  Web.LastYieldMs = WebNowMs();
  return 0;
}

void WindowStop() {
  if (Web.Started) PresentIfChanged(true);
  Web.Started = false;
}

// A blocking pump waits for the browser a frame at a time. Otherwise the
// program runs on, giving the browser its turn once a frame; a program that
// polls for input again at once, with nothing drawn since, waits a little
// (so a polling loop does not keep the processor busy).
void WindowPump(bool block, bool waitingForInput) {
  if (!Web.Started) return;
  TakeEvents();
  const double now = WebNowMs();
  const bool idle = waitingForInput && GraphChangeCount() == Web.ChangesAtLastPoll && !ScreenChanged();
  if (idle) WebYielded(0, 1);
  if (block) {
    PresentIfChanged(true);
    Yield(static_cast<int>(FrameMs), true);
    TakeEvents();
  } else if (idle && now - Web.LastWaitingPollMs < 2) {
    Yield(2, true);
    TakeEvents();
  } else if (now - Web.LastYieldMs >= FrameMs) {
    PresentIfChanged(true);
    Yield(0, false);
    TakeEvents();
  }
  if (waitingForInput) {
    Web.LastWaitingPollMs = WebNowMs();
    Web.ChangesAtLastPoll = GraphChangeCount();
  }
  PresentIfChanged(false);
}

// A pause of the program (Delay): the browser has its turn meanwhile.
void WebSleep(unsigned ms) { Yield(static_cast<int>(ms), false); }

// For the page's test: the codes of a key as (character << 8) | scan code,
// -1 for a key the reader has no code for.
extern "C" EMSCRIPTEN_KEEPALIVE int WebKeyCodes(const char* key, int mods) {
  uint8_t c = 0, scan = 0;
  if (key == nullptr || !KeyCodes(key, mods, c, scan)) return -1;
  return (c << 8) | scan;
}

// The browser cannot move the user's pointer.
void WindowWarpMouse(int x, int y) {
  (void)x;
  (void)y;
}

void WindowSetTitle(const std::string& utf8) { WebSetTitle(utf8.empty() ? "Lector" : utf8.c_str()); }

// The page shows what the program wrote when it ends with a fault (the
// report goes to standard error, which the page keeps), so there is no box.
bool WindowShowFault(const std::string&) { return false; }

// The page's audio callback, speaker and storage live in audio_web.cpp.
