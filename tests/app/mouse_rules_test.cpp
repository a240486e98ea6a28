// The mouse rules of the main loop: which command each button of the bar
// gives, the back button of page 1000, clicks in the page area.
#include <gtest/gtest.h>

#include <ostream>

#include "app/main_loop.h"
#include "app/nav_screen.h"
#include "core/program_state.h"
#include "app/run_lector.h"
#include "content/content_io.h"
#include "draw/text.h"
#include "app/startup.h"
#include "content/catalogue.h"
#include "platform/graph.h"
#include "platform/mouse.h"
#include "draw/items.h"

namespace {

struct BarCase {
  const char* Name;
  bool SecondSet;
  int16_t Button;  // which button the pointer is on
  int Buttons;     // mouse buttons held
  int WantPending;
  bool WantSecondSet;
};

void PrintTo(const BarCase& c, std::ostream* os) { *os << c.Name; }

class MouseRules : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenNavScreen();
    // A drawn bar of set 1 whose buttons are 40 pixels wide.
    for (int k = 1; k <= 16; k++) State.ButtonLeft[k] = static_cast<int16_t>(k <= 15 ? 40 * (k - 1) : State.MaxX);
    State.ButtonLeft[15] = State.MaxX;
    State.BarDrawnSet = 91;
    // The mouse is released by the next poll.
    MouseSetAvailable(true);
    State.MousePresent = false;
  }
  void TearDown() override {
    MouseSetAvailable(false);
    CloseGraph();
  }
  void Press(int x, int y, int buttons) {
    State.MouseX = static_cast<int16_t>(x);
    State.MouseY = static_cast<int16_t>(y);
    State.MouseButtons = static_cast<uint16_t>(buttons);
  }
};

class BarButtons : public MouseRules, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarButtons, GiveTheirCommand) {
  const BarCase& c = GetParam();
  int x = c.Button == 99 ? State.MaxX - 5 : 40 * c.Button + 20;
  Press(x, State.MaxY - 4, c.Buttons);
  int pending = NoCommand;
  bool second = c.SecondSet;
  ApplyMouseRules(pending, second, 5);
  EXPECT_EQ(pending, c.WantPending);
  EXPECT_EQ(second, c.WantSecondSet);
}

const BarCase BarCases[] = {
    {"set 1 plus opens set 2", false, 0, 1, NoCommand, true},
    {"set 1 leave", false, 1, 1, 27, false},
    {"set 1 help", false, 2, 1, 'A', false},
    {"set 1 styles", false, 3, 1, 'T', false},
    {"set 1 colours", false, 4, 1, 'F', false},
    {"set 1 zoom", false, 5, 1, 'Z', false},
    {"set 1 print", false, 6, 1, 251, false},
    {"set 1 tour", false, 7, 1, 'D', false},
    {"set 1 mark", false, 8, 1, 'S', false},
    {"set 1 go to the mark", false, 9, 1, 'V', false},
    {"set 1 page number", false, 10, 1, 'P', false},
    {"set 1 index", false, 11, 1, 'I', false},
    {"set 1 console", false, 12, 1, ' ', false},
    {"set 1 last button, left: back", false, 13, 1, 8, false},
    {"set 1 last button, right: forward", false, 13, 2, 254, false},
    {"set 1 last button, both: nothing", false, 13, 3, NoCommand, false},
    {"set 2 minus closes it", true, 0, 1, NoCommand, false},
    {"set 2 clear the mark", true, 1, 1, 'B', true},
    {"set 2 contents", true, 2, 1, 'U', true},
    {"set 2 first page", true, 3, 1, 252, true},
    {"set 2 last page", true, 4, 1, 253, true},
    {"set 2 new search", true, 5, 1, 249, true},
    {"set 2 continue the search", true, 6, 1, 250, true},
    {"set 2 pointer shape", true, 7, 1, 'C', true},
    {"set 2 last button gives nothing", true, 8, 1, NoCommand, true},
    {"set 2 right edge, left: back", true, 99, 1, 8, true},
    {"set 2 right edge, right: forward", true, 99, 2, 254, true},
    {"set 2 right edge, both: nothing", true, 99, 3, NoCommand, true},
};

INSTANTIATE_TEST_SUITE_P(Table, BarButtons, ::testing::ValuesIn(BarCases));

TEST_F(MouseRules, TheBackButtonOfPage1000ReturnsAlongTheHistory) {
  State.HistoryCount = 2;
  State.PageHistory[1] = 7;
  State.CurrentPage = 1000;
  // Not the back button: no history to go back to.
  Press(State.MaxX - 5, State.MaxY - State.LineHeight - 4, 1);
  State.HistoryCount = 1;
  int pending = NoCommand;
  bool second = false;
  ApplyMouseRules(pending, second, 1000);
  EXPECT_EQ(State.CurrentPage, 1000);
  EXPECT_EQ(pending, NoCommand);
}

TEST_F(MouseRules, TheBackButtonOfPage1000StepsBackAtOnce) {
  ASSERT_TRUE(LoadTestBookMessages());
  // The fixture above was reset by the load: the screen again.
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  State.GraphDriver = static_cast<int16_t>(driver);
  State.GraphMode = VGAMed;
  SetUpGraphicsMode(VGAMed);
  State.LineHeight = 16;
  State.GraphicsReady = true;
  State.TransitionsOff = true;
  SetupTextMetrics();
  State.HistoryCount = 2;
  State.PageHistory[1] = 7;
  State.CurrentPage = 1000;
  Press(State.MaxX - 5, State.MaxY - State.LineHeight - 4, 1);
  int pending = NoCommand;
  bool second = false;
  ApplyMouseRules(pending, second, 1000);
  EXPECT_EQ(State.CurrentPage, 7);
  EXPECT_EQ(State.HistoryCount, 1);
  EXPECT_EQ(pending, NoCommand);
  // Just outside the button (20 pixels from the right edge) it is no back step.
  State.HistoryCount = 2;
  State.CurrentPage = 1000;
  Press(State.MaxX - 20, State.MaxY - State.LineHeight - 4, 1);
  ApplyMouseRules(pending, second, 1000);
  EXPECT_EQ(State.CurrentPage, 1000);
  ContentMemoryFiles.clear();
}

TEST_F(MouseRules, APageAreaClickWithoutAListDoesNothing) {
  State.CurrentPage = 5;
  State.ListKind = 0;
  Press(300, 100, 1);
  int pending = NoCommand;
  bool second = false;
  ApplyMouseRules(pending, second, 5);
  EXPECT_EQ(State.CurrentPage, 5);
  EXPECT_EQ(pending, NoCommand);
}

}  // namespace
