// The window backend on SDL's dummy video driver: host keys become DOS
// codes, the pointer becomes framebuffer pixels through the letterbox (also
// with integer scaling), Alt+Enter toggles full screen, closing the window
// asks for an orderly quit, and the speaker sounds a square wave.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/clock.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/speaker.h"
#include "test_util.h"

namespace {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(StartHost({"--scale=1"}), 0);
  }
  void TearDown() override {
    if (GraphActive()) CloseGraph();
    HostStop();
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("SDL_AUDIODRIVER");
  }
  static void Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  static void Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    SDL_PushEvent(&e);
  }
  static void Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }
  // The one window the backend opened (its id depends on what ran before).
  static SDL_Window* TheWindow() {
    for (Uint32 id = 1; id < 64; ++id)
      if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
  }
  static std::vector<int> Codes() {
    std::vector<int> out;
    HostPump(true);
    while (KeysBuffered() > 0) out.push_back(ReadKey());
    return out;
  }
};

TEST_F(WindowTest, KeysBecomeDosCodes) {
  Key(SDLK_PAGEDOWN);
  Key(SDLK_F1);
  Key(SDLK_F2, KMOD_LSHIFT);
  Key(SDLK_TAB, KMOD_LSHIFT);
  Key(SDLK_LEFT, KMOD_LCTRL);
  Key(SDLK_y, KMOD_LCTRL);
  Key(SDLK_RETURN);
  Key(SDLK_ESCAPE);
  Key(SDLK_BACKSPACE);
  Key(SDLK_KP_3);  // numeric keypad without Num Lock: PgDn
  Key(SDLK_a);     // a character key: comes as text instead
  Text("ñ¿€á");    // the euro sign is not in the code page
  EXPECT_EQ(Codes(),
            (std::vector<int>{0, 81, 0, 59, 0, 85, 0, 15, 0, 115, 25, 13, 27, 8, 0, 81, 0xA4, 0xA8, 0xA0}));
}

TEST_F(WindowTest, PointerIsMappedThroughTheLetterbox) {
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  SetGraphMode(VGAMed);  // 640x350 shown at 4:3
  ASSERT_EQ(GraphScreenHeight(), 350);
  int buttons = 0;
  ASSERT_TRUE(MouseReset(buttons));  // the driver fits itself to the mode
  HostPump(false);
  Delay(40);  // let a frame be presented
  Motion(320, 240);
  int x = 0, y = 0, b = 0;
  MouseGetState(x, y, b);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 175);
  Motion(639, 479);
  MouseGetState(x, y, b);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 349);

  SDL_Window* w = SDL_GetWindowFromID(1);
  if (w == nullptr) GTEST_SKIP() << "no window id";
  SDL_SetWindowSize(w, 1000, 480);  // pillarbox: 640 wide at x = 180
  Delay(40);
  Motion(180 + 320, 240);
  MouseGetState(x, y, b);
  EXPECT_EQ(x, 320);
  Motion(10, 240);  // in the black band: the edge
  MouseGetState(x, y, b);
  EXPECT_EQ(x, 0);
}

// With --integer-scale the screen is shown at a whole multiple of its 4:3
// size, centred; the pointer is mapped through that rectangle.
TEST_F(WindowTest, IntegerScaleShowsWholeMultiplesCentred) {
  HostStop();
  ASSERT_EQ(StartHost({"--scale=1", "--integer-scale"}), 0);
  SDL_Window* w = TheWindow();
  if (w == nullptr) GTEST_SKIP() << "no window id";
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  SetGraphMode(VGAMed);  // 640x350, shown as 640x480 per multiple
  int buttons = 0;
  ASSERT_TRUE(MouseReset(buttons));
  SDL_SetWindowSize(w, 1400, 1000);  // room for two: 1280x960 at (60, 20)
  Delay(40);
  int x = 0, y = 0, b = 0;
  Motion(60 + 2 * 100 + 1, 20 + 960 * 175 / 350);
  MouseGetState(x, y, b);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 175);
  Motion(59, 19);  // in the band: the corner
  MouseGetState(x, y, b);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  SDL_SetWindowSize(w, 1279, 1000);  // one multiple only: 640x480 at (319, 260)
  Delay(40);
  Motion(319 + 639, 260 + 479);
  MouseGetState(x, y, b);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 349);
  Motion(319 + 320, 260 + 240);
  MouseGetState(x, y, b);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 175);
}

// Alt+Enter switches full screen on and off; it is the host's key, so the
// program never sees it, and a held key's repeats do not toggle again. The
// pointer keeps its mapping through the new letterbox.
TEST_F(WindowTest, AltEnterTogglesFullScreenAndTypesNothing) {
  SDL_Window* w = TheWindow();
  if (w == nullptr) GTEST_SKIP() << "no window id";
  const auto fullscreen = [w] { return (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };
  ASSERT_FALSE(fullscreen());
  Key(SDLK_RETURN, KMOD_LALT);
  EXPECT_EQ(Codes(), std::vector<int>{});
  EXPECT_TRUE(fullscreen());

  SDL_Event repeat{};
  repeat.type = SDL_KEYDOWN;
  repeat.key.keysym.sym = SDLK_RETURN;
  repeat.key.keysym.mod = KMOD_LALT;
  repeat.key.repeat = 1;
  SDL_PushEvent(&repeat);
  EXPECT_EQ(Codes(), std::vector<int>{});
  EXPECT_TRUE(fullscreen()) << "a repeat does not toggle";

  Key(SDLK_KP_ENTER, KMOD_RALT);
  EXPECT_EQ(Codes(), std::vector<int>{});
  EXPECT_FALSE(fullscreen());

  Key(SDLK_RETURN);  // without Alt, Enter is a key again
  EXPECT_EQ(Codes(), std::vector<int>{13});
}

TEST_F(WindowTest, StartsInFullScreenWithTheOption) {
  HostStop();
  ASSERT_EQ(StartHost({"--fullscreen"}), 0);
  SDL_Window* w = TheWindow();
  if (w == nullptr) GTEST_SKIP() << "no window id";
  EXPECT_NE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  Key(SDLK_RETURN, KMOD_LALT);
  EXPECT_EQ(Codes(), std::vector<int>{});
  EXPECT_EQ(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}

TEST_F(WindowTest, ClosingTheWindowRequestsQuit) {
  EXPECT_FALSE(HostQuitRequested());
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  EXPECT_EQ(ReadKey(), 27);
  EXPECT_TRUE(HostQuitRequested());
}

// F12 saves the screen and says where in a band over the picture: the
// window draws it, the framebuffer (and so the saved picture) stays as the
// program drew it.
TEST_F(WindowTest, F12SaysWhereOverThePictureNotInTheScreen) {
  SDL_Window* w = TheWindow();
  if (w == nullptr) GTEST_SKIP() << "no window id";
  TempDir home;
  const char* oldHome = std::getenv("HOME");
  const std::string keptHome = oldHome != nullptr ? oldHome : "";
  ::setenv("HOME", home.Path.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", home.Path.c_str(), 1);
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  SetGraphMode(VGAHi);  // all black
  HostPump(false);
  Delay(40);
  Key(SDLK_F12);
  HostPump(false);
  Delay(40);
  HostPump(false);
  ::setenv("HOME", keptHome.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(KeysBuffered(), 0);  // the key is the window's own
  size_t saved = 0;
  for (const auto& e : std::filesystem::directory_iterator(home.Path))
    saved += e.path().filename().string().rfind("lector-", 0) == 0;
  EXPECT_EQ(saved, 1u);
  SDL_Renderer* r = SDL_GetRenderer(w);
  ASSERT_NE(r, nullptr);
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(r, &outW, &outH);
  std::vector<uint32_t> pixels(static_cast<size_t>(outW) * static_cast<size_t>(outH));
  if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), outW * 4) != 0)
    GTEST_SKIP() << SDL_GetError();
  size_t white = 0;
  for (uint32_t p : pixels) white += (p & 0xFFFFFF) == 0xFFFFFF;
  EXPECT_GT(white, 200u) << "the notice's letters";
  for (int y = 0; y < GraphScreenHeight(); y++)
    for (int x = 0; x < GraphScreenWidth(); x++) ASSERT_EQ(GetPixel(x, y), 0) << x << "," << y;
}

TEST_F(WindowTest, SnapshotOfTheWindowScreen) {
  TempDir dir;
  EXPECT_TRUE(HostSnapshot(dir / "w.png"));
  EXPECT_EQ(dir.Read("w.png").substr(1, 3), "PNG");
}

TEST(WindowStartTest, NoDisplayIsAClearErrorWithCodeOne) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const std::string savedDisplay = display ? display : "";
  const std::string savedWayland = wayland ? wayland : "";
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("SDL_VIDEODRIVER");
  testing::internal::CaptureStderr();
  EXPECT_EQ(StartHost({}), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("--headless"), std::string::npos) << err;
  if (!savedDisplay.empty()) ::setenv("DISPLAY", savedDisplay.c_str(), 1);
  if (!savedWayland.empty()) ::setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

// What a person hears from the speaker in a window run: SDL's disk audio
// driver (without its real-time pacing) records the speaker's own device.
// A tone is a square wave at its frequency, on both sides of the silent
// level, until it is stopped.
TEST(WindowSpeaker, ToneIsASquareWaveAtItsFrequencyUntilStopped) {
  TempDir dir;
  const std::string raw = dir / "speaker.raw";
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  ::setenv("SDL_DISKAUDIODELAY", "0", 1);
  SDL_LogOutputFunction savedLog = nullptr;
  void* savedLogData = nullptr;
  SDL_LogGetOutputFunction(&savedLog, &savedLogData);
  SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);  // the driver's warning
  ASSERT_EQ(StartHost({"--scale=1"}), 0);
  Sound(440);
  std::error_code ec;
  for (int i = 0; i < 400 && (!std::filesystem::exists(raw, ec) || std::filesystem::file_size(raw, ec) < 44100);
       ++i)
    SDL_Delay(5);
  NoSound();
  HostStop();
  SDL_LogSetOutputFunction(savedLog, savedLogData);
  for (const char* v : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"})
    ::unsetenv(v);
  const std::string samples = dir.Read("speaker.raw");
  if (samples.empty()) GTEST_SKIP() << "SDL's disk audio driver wrote nothing";
  ASSERT_GE(samples.size(), 44100u);

  // Rising edges from the low level to the high one, and the levels seen.
  std::vector<size_t> rises;
  int low = 0, high = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const auto v = static_cast<uint8_t>(samples[i]);
    if (v < 128) ++low;
    if (v > 128) ++high;
    if (v != 128 && v != 128 - 40 && v != 128 + 40) FAIL() << "level " << int(v) << " at " << i;
    if (i > 0 && v > 128 && static_cast<uint8_t>(samples[i - 1]) < 128) rises.push_back(i);
  }
  ASSERT_GE(rises.size(), 400u);  // about 440 a second of sound
  const double period = double(rises.back() - rises.front()) / double(rises.size() - 1);
  EXPECT_NEAR(22050.0 / period, 440.0, 2.0);
  EXPECT_NEAR(double(low) / double(high), 1.0, 0.05) << "half the period on each side";
}

}  // namespace
