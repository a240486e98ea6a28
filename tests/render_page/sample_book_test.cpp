// Every page of the sample book (13.cpz, built next to the tests) shown the
// way the main loop shows it; a few of them written to PNG to be looked at.
#include <cstdio>

#include "app/page_display.h"
#include "content/catalogue.h"
#include "content/messages.h"
#include "content/sections.h"
#include "page_fixture.h"

namespace {

class SampleBook : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpScreen("vga");
    std::FILE* f = std::fopen("13.cpz", "rb");
    if (!f) GTEST_SKIP() << "the sample book is not built";
    std::fclose(f);
    ResetCatalogue();
    ResetSections();
    ResetMessages();
    State.ProgramDirectory = "";
    ASSERT_EQ(ReadCatalogue(), 0);
    ASSERT_EQ(LoadGlobalMessages(), 0);
    State.GraphicsReady = true;
    State.MousePresent = false;
    State.HistoryCount = 1;
  }
  void TearDown() override {
    ResetSections();
    ResetMessages();
    ResetCatalogue();
  }
  // Ink in the page area, between the header and the button bar.
  int PageInk() {
    int n = 0;
    for (int y = State.LineHeight + 2; y < State.MaxY - State.LineHeight - 2; y += 2)
      for (int x = 0; x <= State.MaxX; x += 2) n += GetPixel(x, y) != GetPixel(0, State.LineHeight + 1);
    return n;
  }
};

TEST_F(SampleBook, EveryPageDrawsText) {
  ASSERT_GT(LastPage, 1);
  for (int p = -1; p <= static_cast<int>(LastPage); ++p) {
    State.CurrentPage = static_cast<int16_t>(p);
    ShowPage(State.CurrentPage);
    EXPECT_FALSE(State.PageInterrupted) << p;
    EXPECT_GT(PageInk(), 50) << "page " << p << " is empty";
    if (p == 1 || p == 11 || p == 23 || p == 31 || p == 35)
      GraphWritePng(std::string(LECTOR_BINARY_DIR) + "/sample_page_" + std::to_string(p) + ".png");
  }
  State.CurrentPage = -2;   // the help page, as ShowHelpPage shows it
  DisplayPage(0);
  EXPECT_GT(PageInk(), 50);
  GraphWritePng(std::string(LECTOR_BINARY_DIR) + "/sample_page_help.png");
}

}  // namespace
