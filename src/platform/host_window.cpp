// The window backend: an SDL window showing the screen at 4:3 whatever its
// pixel size (640x350, 640x480, 720x348, the text screen), letterboxed,
// optionally by whole multiples; resizable, Alt+Enter for full screen.
// Keys become DOS codes, the pointer becomes framebuffer pixels, and the
// screen is presented when it changed, at most about 60 times a second.
#include <SDL.h>
#include <SDL_syswm.h>
#if __has_include(<X11/Xlib.h>) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#define LECTOR_WINDOW_X11 1
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/host_internal.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace {

constexpr uint64_t FrameMs = 16;
constexpr uint64_t BlinkMs = 267;

struct WindowRecord {
  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Texture = nullptr;
  int TextureW = 0, TextureH = 0;
  bool Fullscreen = false;
  // Full screen made by hand (no window manager to do it): the window's
  // place and size before, to go back to.
  bool HandFullscreen = false;
  SDL_Rect Windowed{0, 0, 640, 480};
  ShownMarks Shown;
  uint64_t LastPresentMs = 0;
  SDL_Rect Dest{0, 0, 640, 480};   // where the screen lies, renderer pixels
  int ShownW = 640, ShownH = 480;  // framebuffer size last shown
  ShownScreen Frame;
  // A short notice drawn over the picture (not into the framebuffer),
  // until NoticeUntilMs.
  uint64_t NoticeUntilMs = 0;
  SDL_Texture* Notice = nullptr;
  int NoticeW = 0, NoticeH = 0;
};

WindowRecord Win;

// The 4:3 rectangle inside an output of w x h pixels.
SDL_Rect ScreenRect(int outW, int outH, int fbW, int fbH) {
  SDL_Rect r{0, 0, outW, outH};
  if (Host().IntegerScale && fbW > 0 && fbH > 0) {
    const int baseW = fbW, baseH = fbW * 3 / 4;
    const int n = std::min(outW / baseW, outH / baseH);
    if (n >= 1) {
      r.w = baseW * n;
      r.h = baseH * n;
      r.x = (outW - r.w) / 2;
      r.y = (outH - r.h) / 2;
      return r;
    }
  }
  if (static_cast<int64_t>(outW) * 3 > static_cast<int64_t>(outH) * 4) {
    r.h = outH;
    r.w = outH * 4 / 3;
  } else {
    r.w = outW;
    r.h = outW * 3 / 4;
  }
  r.x = (outW - r.w) / 2;
  r.y = (outH - r.h) / 2;
  return r;
}

void Present() {
  const bool graph = GraphActive();
  const bool blinkOn = (SDL_GetTicks64() / BlinkMs) % 2 == 0;
  int w = 0, h = 0;
  const bool direct = graph && GraphScreenWidth() > 0 && GraphScreenHeight() > 0 && GraphFramebuffer() != nullptr;
  if (direct) {
    w = GraphScreenWidth();
    h = GraphScreenHeight();
  } else {
    RenderShownScreen(Win.Frame, !graph && blinkOn);
    w = Win.Frame.Width;
    h = Win.Frame.Height;
  }
  if (Win.Texture == nullptr || Win.TextureW != w || Win.TextureH != h) {
    if (Win.Texture != nullptr) SDL_DestroyTexture(Win.Texture);
    Win.Texture = SDL_CreateTexture(Win.Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
    Win.TextureW = w;
    Win.TextureH = h;
  }
  if (Win.Texture != nullptr) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(Win.Texture, nullptr, &pixels, &pitch) == 0) {
      if (direct && pitch == w * 4) {
        // The palette conversion writes straight into the texture.
        GraphConvertToRGBA(static_cast<uint32_t*>(pixels));
      } else {
        if (direct) RenderGraphScreen(Win.Frame);
        for (int y = 0; y < h; ++y)
          std::memcpy(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * static_cast<size_t>(pitch),
                      &Win.Frame.Pixels[static_cast<size_t>(y) * static_cast<size_t>(w)],
                      static_cast<size_t>(w) * 4);
      }
      SDL_UnlockTexture(Win.Texture);
    }
  }
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(Win.Renderer, &outW, &outH);
  Win.Dest = ScreenRect(outW, outH, w, h);
  // Whole multiples keep sharp pixels; a picture made smaller than the
  // screen is filtered, so thin strokes do not drop out.
  if (Win.Texture != nullptr)
    SDL_SetTextureScaleMode(Win.Texture,
                            Win.Dest.w < w || Win.Dest.h < h ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  Win.ShownW = w;
  Win.ShownH = h;
  SDL_SetRenderDrawColor(Win.Renderer, 0, 0, 0, 255);
  SDL_RenderClear(Win.Renderer);
  if (Win.Texture != nullptr) SDL_RenderCopy(Win.Renderer, Win.Texture, nullptr, &Win.Dest);
  if (Win.Notice != nullptr) {
    // In whole multiples of its pixels, near the foot of the picture.
    const int n = std::max(1, Win.Dest.w / 640);
    SDL_Rect r{0, 0, Win.NoticeW * n, Win.NoticeH * n};
    r.x = Win.Dest.x + (Win.Dest.w - r.w) / 2;
    r.y = Win.Dest.y + Win.Dest.h - r.h - Win.Dest.h / 10;
    SDL_RenderCopy(Win.Renderer, Win.Notice, nullptr, &r);
  }
  SDL_RenderPresent(Win.Renderer);
  SDL_ShowCursor(graph ? SDL_DISABLE : SDL_ENABLE);
  Win.LastPresentMs = SDL_GetTicks64();
  MarkShown(Win.Shown, graph, blinkOn);
}

void PresentIfChanged() {
  const bool graph = GraphActive();
  const bool blinkOn = (SDL_GetTicks64() / BlinkMs) % 2 == 0;
  if (!ScreenChangedSince(Win.Shown, graph, blinkOn)) return;
  if (SDL_GetTicks64() - Win.LastPresentMs < FrameMs) return;
  Present();
}

void MouseScreenSize(int& fbW, int& fbH) {
  if (GraphActive()) {
    fbW = GraphScreenWidth();
    fbH = GraphScreenHeight();
  } else {
    fbW = 640;  // the mouse driver's text-mode screen
    fbH = 200;
  }
}

// The DOS button bits of an SDL button state mask.
int DosButtons(Uint32 state) {
  int buttons = 0;
  if (state & SDL_BUTTON_LMASK) buttons |= 1;
  if (state & SDL_BUTTON_RMASK) buttons |= 2;
  if (state & SDL_BUTTON_MMASK) buttons |= 4;
  return buttons;
}

// The buttons as the events so far tell them. SDL_GetMouseState gives the
// state after every queued event, which would lose a quick click.
int EventButtons = 0;

void TrackButton(const SDL_MouseButtonEvent& b) {
  int bit = b.button == SDL_BUTTON_LEFT     ? 1
            : b.button == SDL_BUTTON_RIGHT  ? 2
            : b.button == SDL_BUTTON_MIDDLE ? 4
                                            : 0;
  if (b.state == SDL_PRESSED) EventButtons |= bit;
  else EventButtons &= ~bit;
}

// Window coordinates to framebuffer pixels, through the letterbox.
void FeedMouse(int winX, int winY) {
  int winW = 0, winH = 0, outW = 0, outH = 0;
  SDL_GetWindowSize(Win.Window, &winW, &winH);
  SDL_GetRendererOutputSize(Win.Renderer, &outW, &outH);
  Win.Dest = ScreenRect(outW, outH, Win.ShownW, Win.ShownH);  // the window may have changed
  if (winW <= 0 || winH <= 0 || Win.Dest.w <= 0 || Win.Dest.h <= 0) return;
  const int64_t rx = static_cast<int64_t>(winX) * outW / winW;
  const int64_t ry = static_cast<int64_t>(winY) * outH / winH;
  int fbW = 0, fbH = 0;
  MouseScreenSize(fbW, fbH);
  if (fbW <= 0 || fbH <= 0) return;
  int64_t x = (rx - Win.Dest.x) * fbW / Win.Dest.w;
  int64_t y = (ry - Win.Dest.y) * fbH / Win.Dest.h;
  x = std::clamp<int64_t>(x, 0, fbW - 1);
  y = std::clamp<int64_t>(y, 0, fbH - 1);
  MouseFeed(static_cast<int>(x), static_cast<int>(y), EventButtons);
}

const char* KeyBaseName(SDL_Keycode sym, bool numLock) {
  switch (sym) {
    case SDLK_F1: return "f1";
    case SDLK_F2: return "f2";
    case SDLK_F3: return "f3";
    case SDLK_F4: return "f4";
    case SDLK_F5: return "f5";
    case SDLK_F6: return "f6";
    case SDLK_F7: return "f7";
    case SDLK_F8: return "f8";
    case SDLK_F9: return "f9";
    case SDLK_F10: return "f10";
    case SDLK_F11: return "f11";
    case SDLK_F12: return "f12";
    case SDLK_HOME: return "home";
    case SDLK_END: return "end";
    case SDLK_PAGEUP: return "pgup";
    case SDLK_PAGEDOWN: return "pgdn";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_INSERT: return "ins";
    case SDLK_DELETE: return "del";
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "enter";
    case SDLK_ESCAPE: return "esc";
    case SDLK_BACKSPACE: return "backspace";
    case SDLK_TAB: return "tab";
    default: break;
  }
  if (!numLock) {
    switch (sym) {
      case SDLK_KP_7: return "home";
      case SDLK_KP_8: return "up";
      case SDLK_KP_9: return "pgup";
      case SDLK_KP_4: return "left";
      case SDLK_KP_6: return "right";
      case SDLK_KP_1: return "end";
      case SDLK_KP_2: return "down";
      case SDLK_KP_3: return "pgdn";
      case SDLK_KP_0: return "ins";
      case SDLK_KP_PERIOD: return "del";
      default: break;
    }
  }
  return nullptr;
}

// Whether a window manager runs: without one an X server never makes a
// window full screen when asked, while SDL believes it did (and draws for a
// size the window does not have).
bool WindowManagerRuns() {
#ifdef LECTOR_WINDOW_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(Win.Window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* d = info.info.x11.display;
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int got = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format,
                                     &count, &after, &data);
  const bool runs = got == Success && type == XA_WINDOW && count == 1;
  if (data != nullptr) XFree(data);
  return runs;
#else
  return true;
#endif
}

void SetFullscreen(bool on) {
  Win.Fullscreen = on;
  if (on && !WindowManagerRuns()) {
    // By hand: a borderless window over the whole display.
    SDL_GetWindowPosition(Win.Window, &Win.Windowed.x, &Win.Windowed.y);
    SDL_GetWindowSize(Win.Window, &Win.Windowed.w, &Win.Windowed.h);
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(Win.Window)), &bounds) == 0) {
      SDL_SetWindowBordered(Win.Window, SDL_FALSE);
      SDL_SetWindowPosition(Win.Window, bounds.x, bounds.y);
      SDL_SetWindowSize(Win.Window, bounds.w, bounds.h);
      Win.HandFullscreen = true;
    }
  } else if (!on && Win.HandFullscreen) {
    SDL_SetWindowBordered(Win.Window, SDL_TRUE);
    SDL_SetWindowSize(Win.Window, Win.Windowed.w, Win.Windowed.h);
    SDL_SetWindowPosition(Win.Window, Win.Windowed.x, Win.Windowed.y);
    Win.HandFullscreen = false;
  } else {
    SDL_SetWindowFullscreen(Win.Window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
  // The renderer draws over the whole of the window as it is now.
  SDL_RenderSetViewport(Win.Renderer, nullptr);
  Win.Shown.Need = true;
}

void DropNotice() {
  if (Win.Notice != nullptr) SDL_DestroyTexture(Win.Notice);
  Win.Notice = nullptr;
  Win.NoticeUntilMs = 0;
}

// A short notice over the picture for a few seconds, where full screen
// shows it too: white text on a dark band, drawn by the window alone.
void ShowNotice(const std::string& utf8) {
  DropNotice();
  ShownScreen band;
  RenderNotice(Utf8ToCp437(utf8), band);
  Win.Notice = SDL_CreateTexture(Win.Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, band.Width,
                                 band.Height);
  if (Win.Notice == nullptr) return;
  SDL_UpdateTexture(Win.Notice, nullptr, band.Pixels.data(), band.Width * 4);
  SDL_SetTextureBlendMode(Win.Notice, SDL_BLENDMODE_BLEND);
  Win.NoticeW = band.Width;
  Win.NoticeH = band.Height;
  Win.NoticeUntilMs = SDL_GetTicks64() + 4000;
  Win.Shown.Need = true;
}

void EndNoticeWhenDue() {
  if (Win.NoticeUntilMs != 0 && SDL_GetTicks64() >= Win.NoticeUntilMs) {
    DropNotice();
    Win.Shown.Need = true;
  }
}

// F12: the screen as a picture in the user's pictures directory.
void SaveScreenshot() {
  std::string error;
  const std::string path = HostSaveScreenshot(error);
  if (path.empty()) ShowNotice("No se pudo guardar la pantalla en " + error);
  else ShowNotice("Pantalla guardada en " + path);
}

// Ctrl+C: the text of the page shown, as UTF-8, to the clipboard.
bool CopyPageText() {
  const ClipboardTextSource source = HostClipboardTextSource();
  if (source == nullptr) return false;
  const std::string text = source();
  if (text.empty() || SDL_SetClipboardText(text.c_str()) != 0)
    ShowNotice("No hay texto que copiar en esta pantalla");
  else ShowNotice("Texto de la p\xC3\xA1gina copiado");
  return true;
}

void KeyDown(const SDL_KeyboardEvent& k) {
  const Uint16 mod = k.keysym.mod;
  const bool alt = (mod & KMOD_LALT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const SDL_Keycode sym = k.keysym.sym;
  if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT)) {
    if (k.repeat == 0) SetFullscreen(!Win.Fullscreen);
    return;
  }
  if (sym == SDLK_F12 && !ctrl && !alt && !shift) {
    if (k.repeat == 0) SaveScreenshot();
    return;
  }
  if (sym == SDLK_c && ctrl && !alt && !shift) {
    if (k.repeat != 0) return;
    if (CopyPageText()) return;
  }
  std::string base;
  if (const char* n = KeyBaseName(sym, (mod & KMOD_NUM) != 0)) base = n;
  else if ((ctrl || alt) && !(ctrl && alt) && sym >= SDLK_a && sym <= SDLK_z) base = static_cast<char>(sym);
  if (base.empty()) return;  // characters come as text
  const char* prefix = ctrl ? "ctrl+" : alt ? "alt+" : shift ? "shift+" : "";
  uint8_t c = 0, scan = 0;
  if (KeyByName(prefix + base, c, scan) || KeyByName(base, c, scan)) PushKey(c, scan);
}

void TextInput(const char* utf8) {
  const Uint16 mod = SDL_GetModState();
  if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT)) return;   // Ctrl+letter came as a key
  if ((mod & KMOD_LALT) && !(mod & KMOD_CTRL)) return;  // Alt+letter likewise
  // One character at a time: those the code page lacks are dropped.
  const std::string text = utf8;
  size_t i = 0;
  while (i < text.size()) {
    size_t n = 1;
    while (i + n < text.size() && (static_cast<uint8_t>(text[i + n]) & 0xC0) == 0x80) ++n;
    const std::string one = text.substr(i, n);
    i += n;
    const std::string cp = Utf8ToCp437(one);
    if (cp.size() != 1 || (cp[0] == '?' && one != "?")) continue;
    const auto c = static_cast<uint8_t>(cp[0]);
    PushKey(c, ScanOfCharacter(c));
  }
}

void HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: HostRequestQuit(); break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
        SDL_RenderSetViewport(Win.Renderer, nullptr);
        Win.Shown.Need = true;
      } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_RESTORED) {
        Win.Shown.Need = true;
      }
      break;
    case SDL_KEYDOWN: KeyDown(e.key); break;
    case SDL_TEXTINPUT: TextInput(e.text.text); break;
    case SDL_MOUSEMOTION:
      EventButtons = DosButtons(e.motion.state);
      FeedMouse(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      TrackButton(e.button);
      FeedMouse(e.button.x, e.button.y);
      break;
    default: break;
  }
}

// Without a display server SDL would fall back to an invisible offscreen
// window; that is no window for a reader. A driver chosen by the user
// (SDL_VIDEODRIVER, e.g. kmsdrm or dummy) is taken as it is.
bool DisplayAvailable(std::string& error) {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (chosen != nullptr && *chosen != '\0') return true;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')) {
    error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  return true;
}

}  // namespace

int WindowStart(std::string& error) {
  if (!DisplayAvailable(error)) return 1;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return 1;
  }
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  const char* driver = SDL_GetCurrentVideoDriver();
  if ((chosen == nullptr || *chosen == '\0') && driver != nullptr &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    error = "no display could be opened";
    SDL_Quit();
    return 1;
  }
  int scale = Host().Scale;
  if (scale <= 0) {
    scale = 1;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
      while (scale < 2 && 640 * (scale + 1) <= usable.w && 480 * (scale + 1) + 40 <= usable.h) ++scale;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  Win.Window = SDL_CreateWindow("Lector", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale, 480 * scale,
                                flags);
  if (Win.Window == nullptr) {
    error = SDL_GetError();
    SDL_Quit();
    return 1;
  }
  SDL_SetWindowMinimumSize(Win.Window, 320, 240);
  Win.Renderer = SDL_CreateRenderer(Win.Window, -1, SDL_RENDERER_ACCELERATED);
  if (Win.Renderer == nullptr) Win.Renderer = SDL_CreateRenderer(Win.Window, -1, SDL_RENDERER_SOFTWARE);
  if (Win.Renderer == nullptr) {
    error = SDL_GetError();
    SDL_DestroyWindow(Win.Window);
    Win.Window = nullptr;
    SDL_Quit();
    return 1;
  }
  // Full screen from the start goes the way Alt+Enter does.
  if (Host().Fullscreen) SetFullscreen(true);
  SDL_StartTextInput();
  Win.Shown.Need = true;
  Win.LastPresentMs = 0;
  return 0;
}

void WindowStop() {
  DropNotice();
  if (Win.Texture != nullptr) SDL_DestroyTexture(Win.Texture);
  if (Win.Renderer != nullptr) SDL_DestroyRenderer(Win.Renderer);
  if (Win.Window != nullptr) SDL_DestroyWindow(Win.Window);
  Win = WindowRecord{};
  SDL_Quit();
}

void WindowPump(bool block, bool) {
  if (Win.Window == nullptr) return;
  SDL_Event e;
  if (block) {
    PresentIfChanged();
    if (SDL_WaitEventTimeout(&e, 10) != 0) HandleEvent(e);
  }
  while (SDL_PollEvent(&e) != 0) HandleEvent(e);
  PresentIfChanged();
  EndNoticeWhenDue();
}

// Framebuffer pixel to the middle of its place in the window.
void WindowWarpMouse(int x, int y) {
  if (Win.Window == nullptr || SDL_GetMouseFocus() != Win.Window) return;
  int winW = 0, winH = 0, outW = 0, outH = 0, fbW = 0, fbH = 0;
  SDL_GetWindowSize(Win.Window, &winW, &winH);
  SDL_GetRendererOutputSize(Win.Renderer, &outW, &outH);
  MouseScreenSize(fbW, fbH);
  if (outW <= 0 || outH <= 0 || fbW <= 0 || fbH <= 0) return;
  const SDL_Rect d = ScreenRect(outW, outH, Win.ShownW, Win.ShownH);
  const int64_t rx = d.x + (static_cast<int64_t>(x) * 2 + 1) * d.w / (2 * fbW);
  const int64_t ry = d.y + (static_cast<int64_t>(y) * 2 + 1) * d.h / (2 * fbH);
  SDL_WarpMouseInWindow(Win.Window, static_cast<int>(rx * winW / outW), static_cast<int>(ry * winH / outH));
}

bool WindowShowFault(const std::string& utf8) {
  if (Win.Window == nullptr) return false;
  Present();  // the report on the text screen, behind the box
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Lector", utf8.c_str(), Win.Window) == 0;
}

void WindowSetTitle(const std::string& utf8) {
  if (Win.Window != nullptr) SDL_SetWindowTitle(Win.Window, utf8.empty() ? "Lector" : utf8.c_str());
}
