// Clicks on the lists of the sample book choose the row under the pointer:
// the book index menu, the text-style chooser, and every page that draws a
// list (in the enlarged view too where the page has one), on the VGA 480 and
// 350 line screens and on CGA.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/page_display.h"
#include "app/nav_screen.h"
#include "app/run_lector.h"
#include "app/startup.h"
#include "content/catalogue.h"
#include "content/content_io.h"
#include "content/messages.h"
#include "core/program_state.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "draw/text.h"
#include "ui/button_bar.h"
#include "ui/fixed_texts.h"
#include "draw/items.h"
#include "ui/settings.h"
#include "ui/widgets.h"
#include "search_print/search_print.h"

namespace {

struct ScreenCase {
  const char* Name;
  const char* Adapter;
  int Mode;  // -1: the adapter's own mode
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.Name; }

bool OpenBookOn(const ScreenCase& c) {
  if (!HoldSampleBook()) return false;
  GraphSetHostAdapter(c.Adapter);
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  if (c.Mode >= 0) mode = c.Mode;
  State.GraphDriver = static_cast<int16_t>(driver);
  SetUpGraphicsMode(static_cast<int16_t>(mode));
  State.GraphMode = static_cast<int16_t>(mode);
  State.LineHeight = State.MaxY > 200 ? 16 : 9;
  State.ContentFileName = "13.cpz";
  if (ReadCatalogue() != 0) return false;
  State.PageColour = State.MaxColor == 1 ? 0 : 7;
  State.InkColour = State.MaxColor == 1 ? 1 : 8;
  SetColor(State.InkColour);
  SetupTextMetrics();
  State.CurrentPage = -500;
  if (LoadGlobalMessages() != 0) return false;
  State.TransitionsOff = true;
  return true;
}

// Every item of the list on the screen, clicked at the middle of its text
// and at three heights of its bar (the middle and a quarter of the bar above
// and below it), must be hit and be itself.
std::string WrongClicks(const std::string& list) {
  std::ostringstream wrong;
  const int16_t mode = State.ListKind == 8 ? 1 : 0;
  const int16_t count = std::min<int16_t>(State.ItemCount, MaxItems);
  for (int16_t i = 1; i <= count; i++) {
    const int top = ItemTable.Top[i], bottom = ItemTable.Bottom[i];
    const int x = (ItemTable.Left[i] + ItemTable.Right[i]) / 2;
    const int mid = (top + bottom) / 2, q = (bottom - top) / 4;
    for (int y : {mid - q, mid, mid + q}) {
      // Where the bars of two items of a column overlap (the labels of the
      // explanation diagram), the pointer is on both.
      bool shared = false;
      for (int16_t j = 1; j <= count; j++)
        shared |= j != i && ItemTable.Left[j] - 20 < x && x < ItemTable.Right[j] + 20 && ItemTable.Top[j] <= y &&
                  y <= ItemTable.Bottom[j];
      if (shared) continue;
      State.MouseX = static_cast<int16_t>(x);
      State.MouseY = static_cast<int16_t>(y);
      int16_t item = 0;
      const bool hit = ItemAt(mode, item);
      if (!hit || item != i)
        wrong << list << ": item " << i << " (rows " << top << "-" << bottom << ") clicked at y " << y << " gives "
              << (hit ? "item " : "no hit, ") << item << "\n";
    }
  }
  return wrong.str();
}

class ListClicks : public ::testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override {
    REQUIRE_SAMPLE_BOOK();
    ASSERT_TRUE(OpenBookOn(GetParam()));
  }
  void TearDown() override { CloseGraph(); }
  void Show(int16_t page) {
    PushKey('x', 45);  // a key that leaves no page: the page draws whole
    State.CurrentPage = page;
    ShowPage(page);
    FlushKeys();
  }
};

TEST_P(ListClicks, BookIndexMenuChoosesTheRowUnderThePointer) {
  Show(1);
  ShowMessageMenu(IndexFirstMessage, IndexLastMessage);
  ASSERT_EQ(State.ListKind, 4);
  ASSERT_GT(State.ItemCount, 3);
  EXPECT_EQ(WrongClicks("index"), "");
}

TEST_P(ListClicks, TextStyleChooserChoosesTheRowUnderThePointer) {
  Show(1);
  ChooseTextStyle();
  ASSERT_EQ(State.ListKind, StyleChooserList);
  ASSERT_EQ(State.ItemCount, 8);
  EXPECT_EQ(WrongClicks("styles"), "");
}

// The dialogs with items, drawn over a page without a list and closed by a
// waiting Esc: their items stay in the table.
TEST_P(ListClicks, DialogRowsChooseTheRowUnderThePointer) {
  Show(1);
  State.ListKind = 0;
  if (State.MaxColor > 1 && State.GraphDriver == VGA) {
    PushKey(27, 1);
    ColourDialog();
    FlushKeys();
    ASSERT_GT(State.ItemCount, 2);
    EXPECT_EQ(WrongClicks("colour dialog"), "");
  }
  Show(1);
  State.ListKind = 0;
  PushKey(27, 1);
  PrintDialog();
  FlushKeys();
  ASSERT_GT(State.ItemCount, 2);
  EXPECT_EQ(WrongClicks("print dialog"), "");
}

TEST_P(ListClicks, PageListsChooseTheRowUnderThePointer) {
  int lists = 0;
  std::string wrong;
  for (int p = 0; p <= static_cast<int>(LastPage); p++) {
    for (bool zoom : {false, true}) {
      State.ZoomMode = false;
      Show(static_cast<int16_t>(p));
      if (zoom) {
        if (!State.PageZoomable) continue;
        State.ZoomMode = true;
        State.ZoomColumn = 1;
        State.ZoomLine = 1;
        Show(static_cast<int16_t>(p));
      }
      if (State.ListKind == 0 || State.ItemCount < 1) continue;
      lists++;
      wrong += WrongClicks("page " + std::to_string(p) + (zoom ? " enlarged" : "") + " kind " +
                           std::to_string(State.ListKind));
    }
  }
  State.ZoomMode = false;
  EXPECT_GT(lists, 3);
  EXPECT_EQ(wrong, "");
}

INSTANTIATE_TEST_SUITE_P(Screens, ListClicks,
                         ::testing::Values(ScreenCase{"vga480", "vga", VGAHi}, ScreenCase{"vga350", "vga", VGAMed},
                                           ScreenCase{"cga", "cga", -1}));

}  // namespace
