// The window backend on SDL's dummy video driver: host keys become DOS
// codes, the pointer becomes framebuffer pixels through the letterbox, and
// closing the window asks for an orderly quit.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/clock.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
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
  Key(SDLK_KP_3);              // numeric keypad without Num Lock: PgDn
  Key(SDLK_a);                 // a character key: comes as text instead
  Text("ñ¿€á");               // the euro sign is not in the code page
  EXPECT_EQ(Codes(), (std::vector<int>{0, 81, 0, 59, 0, 85, 0, 15, 0, 115, 25, 13, 27, 8, 0, 81, 0xA4, 0xA8, 0xA0}));
}

TEST_F(WindowTest, PointerIsMappedThroughTheLetterbox) {
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  SetGraphMode(VGAMed);   // 640x350 shown at 4:3
  ASSERT_EQ(GraphScreenHeight(), 350);
  int buttons = 0;
  ASSERT_TRUE(MouseReset(buttons));   // the driver fits itself to the mode
  HostPump(false);
  Delay(40);              // let a frame be presented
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
  SDL_SetWindowSize(w, 1000, 480);   // pillarbox: 640 wide at x = 180
  Delay(40);
  Motion(180 + 320, 240);
  MouseGetState(x, y, b);
  EXPECT_EQ(x, 320);
  Motion(10, 240);                   // in the black band: the edge
  MouseGetState(x, y, b);
  EXPECT_EQ(x, 0);
}

TEST_F(WindowTest, ClosingTheWindowRequestsQuit) {
  EXPECT_FALSE(HostQuitRequested());
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  EXPECT_EQ(ReadKey(), 27);
  EXPECT_TRUE(HostQuitRequested());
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

}  // namespace
