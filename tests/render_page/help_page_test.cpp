// The help page opened with the mouse: it stays until the button that
// opened it is let go and a new key or press comes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/page_display.h"
#include "content/catalogue.h"
#include "content/messages.h"
#include "content/sections.h"
#include "page_fixture.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/mouse.h"
#include "sound/music.h"
#include "ui/keys.h"
#include "ui/pointer.h"

namespace {

int32_t Hundredths() {
  int h = 0, m = 0, s = 0, hs = 0;
  GetTime(h, m, s, hs);
  return ((h * 60 + m) * 60 + s) * 100 + hs;
}

class HelpPage : public ::testing::Test {
 protected:
  void StartRun(const std::string& keys) {
    std::vector<std::string> args = {"lector", "--headless", "--keys=" + keys};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    ASSERT_EQ(HostStart(static_cast<int>(argv.size()), argv.data()), 0);
    SetUpScreen("vga");
    ASSERT_TRUE(SampleBookReady()) << SampleBookFile() << " is missing: the build writes it";
    ASSERT_EQ(ReadCatalogue(), 0);
    ASSERT_EQ(LoadGlobalMessages(), 0);
    State.GraphicsReady = true;
    State.ChosenDevice = NoSoundDevice;
    InitMouse();
    ASSERT_TRUE(State.MousePresent);
    SetUpMouse();
  }
  void TearDown() override {
    MouseFeed(0, 0, 0);
    ResetSections();
    ResetMessages();
    ResetCatalogue();
    ContentMemoryFiles.clear();
    HostStop();
  }
};

TEST_F(HelpPage, AHeldButtonDoesNotCloseIt) {
  // The script types Esc a second after the page is shown; the button that
  // opened the page is still down all that time.
  StartRun("wait 1s Esc");
  if (IsSkipped()) return;
  State.CurrentPage = 11;
  MouseFeed(100, 100, 1);
  const int32_t before = Hundredths();
  ShowHelpPage();
  EXPECT_GE(Hundredths() - before, 90) << "closed by the button that opened it";
  EXPECT_EQ(State.CurrentPage, 11);
}

TEST_F(HelpPage, ANewPressClosesIt) {
  StartRun("wait 1s click 300 200");
  if (IsSkipped()) return;
  State.CurrentPage = 11;
  const int32_t before = Hundredths();
  ShowHelpPage();
  EXPECT_GE(Hundredths() - before, 90);
  EXPECT_FALSE(KeyAlreadyTyped());
  EXPECT_EQ(State.CurrentPage, 11);
}

}  // namespace
