// The sample book opened in this process on the command tests' screen (the
// set-up the flipping benchmark shares): every page draws without a content
// fault and leaves something on the screen.
#include <gtest/gtest.h>

#include "app/nav_screen.h"
#include "app/page_display.h"
#include "app/run_lector.h"
#include "platform/keyboard.h"

namespace {

TEST(SampleBookScreen, EveryPageDraws) {
  REQUIRE_SAMPLE_BOOK();
  ASSERT_TRUE(OpenSampleBookScreen());
  ASSERT_GT(LastPage, 1);
  for (int p = -1; p <= static_cast<int>(LastPage); p++) {
    // A key that does not leave the page waits: the rosette panel, drawn
    // after a key, gets one (reveals it cuts short still draw).
    PushKey('x', 45);
    State.CurrentPage = static_cast<int16_t>(p);
    ShowPage(State.CurrentPage);
    FlushKeys();
    ASSERT_EQ(State.ContentError, 0) << "page " << p << ": " << State.ContentErrorText;
    int ink = 0;
    const uint8_t* fb = GraphFramebuffer();
    for (int i = 0; i < GraphScreenWidth() * GraphScreenHeight(); i++) ink += fb[i] != fb[0];
    EXPECT_GT(ink, 0) << "page " << p;
  }
}

}  // namespace
