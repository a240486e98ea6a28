// The command dispatch on a book of 20 pages, called directly: page order,
// the enlarged view, lists, history, tour, bookmark and colours.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "app/dialogs.h"
#include "app/main_loop.h"
#include "app/nav_screen.h"
#include "platform/keyboard.h"
#include "core/program_state.h"
#include "app/startup.h"
#include "content/catalogue.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "draw/text.h"
#include "draw/items.h"
#include "ui/widgets.h"

namespace {

constexpr uint8_t Second = 0;  // marks a second code in the table

struct NavCase {
  const char* Name;
  int16_t Page;
  int16_t ListKind;
  uint8_t Lead;  // Second for a key without a character, else the command code
  uint8_t Code;  // the second code (Lead = Second)
  bool Keyboard;
  int16_t WantPage;
  bool WantRedraw;
};

void PrintTo(const NavCase& c, std::ostream* os) { *os << c.Name; }

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenNavScreen();
    TourCount = 3;
    TourPages[1] = 4;
    TourPages[2] = 9;
    TourPages[3] = 2;
    State.MousePresent = false;
    State.PageColour = 7;
    State.InkColour = 8;
  }
  void TearDown() override { CloseGraph(); }

  bool Run(uint8_t lead, uint8_t code = 0, bool keyboard = true) {
    bool second = false;
    if (lead == Second) return CarryOutSecondCode(code, second);
    return CarryOutCommand(lead, keyboard, second);
  }
};

class PageOrder : public Dispatch, public ::testing::WithParamInterface<NavCase> {};

TEST_P(PageOrder, KeyGoesToPage) {
  const NavCase& c = GetParam();
  State.CurrentPage = c.Page;
  State.ListKind = c.ListKind;
  // F5 opens the notes editor: Esc is waiting for it, and its files go to
  // a directory of the test's own.
  std::filesystem::path notes;
  if (c.Lead == Second && c.Code == 63) {
    notes = std::filesystem::temp_directory_path() / ("lector-dispatch-notes-" + std::to_string(getpid()));
    std::filesystem::create_directories(notes);
    State.NotesDirectory = "Z:" + notes.string() + "/";
    PushKey(27, 0);
  }
  if (c.Lead == CommandPrint) PushKey(27, 1);  // the print dialog is closed with Esc
  bool redraw = Run(c.Lead, c.Code, c.Keyboard);
  if (!notes.empty()) std::filesystem::remove_all(notes);
  EXPECT_EQ(State.CurrentPage, c.WantPage);
  EXPECT_EQ(redraw, c.WantRedraw);
}

const NavCase PageOrderCases[] = {
    {"PgUp on page 1 stays", 1, 0, Second, 73, true, 1, false},
    {"Backspace on page 1 stays", 1, 0, 8, 0, true, 1, false},
    {"Up on page 1 stays", 1, 0, Second, 72, true, 1, false},
    {"Home on page 1 stays", 1, 0, Second, 71, true, 1, false},
    {"first-page button on page 1 stays", 1, 0, 252, 0, false, 1, false},
    {"Down on page 1 goes to 2", 1, 0, Second, 80, true, 2, true},
    {"PgDn on page 1 goes to 2", 1, 0, Second, 81, true, 2, true},
    {"PgUp on page 0 goes to -1", 0, 2, Second, 73, true, -1, true},
    {"Backspace on page 0 goes to -1", 0, 2, 8, 0, true, -1, true},
    {"PgDn on page 0 goes to 1", 0, 2, Second, 81, true, 1, true},
    {"PgDn on page -1 goes to 0", -1, 0, Second, 81, true, 0, true},
    {"Enter on page -1 goes to 0", -1, 0, 13, 0, true, 0, true},
    {"PgUp on page -1 stays", -1, 0, Second, 73, true, -1, false},
    {"PgDn on the last page stays", 20, 0, Second, 81, true, 20, false},
    {"End on the last page stays", 20, 0, Second, 79, true, 20, false},
    {"forward button on the last page stays", 20, 0, 254, 0, false, 20, false},
    {"Enter on the last page stays", 20, 0, 13, 0, true, 20, false},
    {"Down on the last page stays", 20, 0, Second, 80, true, 20, false},
    {"last-page button on the last page stays", 20, 0, 253, 0, false, 20, false},
    {"Home goes to page 1", 5, 0, Second, 71, true, 1, true},
    {"End goes to the last page", 5, 0, Second, 79, true, 20, true},
    {"first-page button", 5, 0, 252, 0, false, 1, true},
    {"last-page button", 5, 0, 253, 0, false, 20, true},
    {"forward button", 5, 0, 254, 0, false, 6, true},
    {"back button", 5, 0, 8, 0, false, 4, true},
    {"Backspace", 5, 0, 8, 0, true, 4, true},
    {"PgUp", 5, 0, Second, 73, true, 4, true},
    {"Up outside a list goes back", 5, 0, Second, 72, true, 4, true},
    {"Enter outside a list goes on", 5, 0, 13, 0, true, 6, true},
    {"U goes to the contents", 5, 0, 'U', 0, true, 0, true},
    {"u in lower case too", 5, 0, 'u', 0, true, 0, true},
    {"U on the contents redraws it", 0, 2, 'U', 0, true, 0, true},
    {"F5 on page 0 stays", 0, 2, Second, 63, true, 0, false},
    {"F5 on page 3 opens the note", 3, 0, Second, 63, true, 3, true},
    {"an unknown second code redraws", 7, 0, Second, 99, true, 7, true},
    {"an unknown key stays", 7, 0, 'X', 0, true, 7, false},
    {"Tab outside a list stays", 7, 0, 9, 0, true, 7, false},
    {"Left outside the enlarged view stays", 7, 0, Second, 75, true, 7, false},
    {"Right outside the enlarged view stays", 7, 0, Second, 77, true, 7, false},
    {"a key with the code 251 acts as the print button", 7, 0, 251, 0, true, 7, true},
    {"Down with the index open on the last page", 20, 4, Second, 80, true, 20, false},
    {"Down in a list of kind 1 moves the highlight", 5, 1, Second, 80, true, 5, false},
};

INSTANTIATE_TEST_SUITE_P(Table, PageOrder, ::testing::ValuesIn(PageOrderCases));

TEST_F(Dispatch, EnlargedViewReadsFourQuarters) {
  struct Step {
    uint8_t Code;
    int16_t Page, Column, Line;
  };
  // Page 5: Down three times shows quarters 2, 3, 4; a fourth Down quarter 1 of 6.
  const Step steps[] = {{80, 5, 1, 11},
                        {80, 5, 2, 1},
                        {80, 5, 2, 11},
                        {80, 6, 1, 1},
                        // Up from quarter 1 of page 6 shows quarter 4 of page 5.
                        {72, 5, 2, 11},
                        // Right from quarter 4 of page 5 shows quarter 1 of page 6.
                        {77, 6, 1, 1},
                        // Left from quarter 1 of page 6 shows quarter 4 of page 5.
                        {75, 5, 2, 11},
                        // Left from column 2 keeps the line.
                        {75, 5, 1, 11},
                        // Up steps back through the quarters.
                        {72, 5, 1, 1},
                        {72, 4, 2, 11},
                        {72, 4, 2, 1},
                        {72, 4, 1, 11}};
  State.CurrentPage = 5;
  State.ZoomMode = true;
  State.PageZoomable = true;
  ResetZoomPosition();
  for (const Step& s : steps) {
    EXPECT_TRUE(Run(Second, s.Code)) << "code " << int(s.Code);
    EXPECT_EQ(State.CurrentPage, s.Page) << "code " << int(s.Code);
    EXPECT_EQ(State.ZoomColumn, s.Column) << "code " << int(s.Code);
    EXPECT_EQ(State.ZoomLine, s.Line) << "code " << int(s.Code);
  }
  // Backspace in the enlarged view steps back a quarter too.
  State.CurrentPage = 5;
  State.ZoomColumn = 2;
  State.ZoomLine = 1;
  EXPECT_TRUE(Run(8));
  EXPECT_EQ(State.ZoomColumn, 1);
  EXPECT_EQ(State.ZoomLine, 11);
}

TEST_F(Dispatch, EnlargedViewStopsAtTheEnds) {
  State.ZoomMode = true;
  State.PageZoomable = true;
  // The last quarter of the last page: Down and Right stay.
  State.CurrentPage = 20;
  State.ZoomColumn = 2;
  State.ZoomLine = 11;
  EXPECT_FALSE(Run(Second, 80));
  EXPECT_FALSE(Run(Second, 77));
  EXPECT_EQ(State.CurrentPage, 20);
  // Right in column 1 line 11 goes to column 2 and keeps the line.
  State.CurrentPage = 7;
  State.ZoomColumn = 1;
  State.ZoomLine = 11;
  EXPECT_TRUE(Run(Second, 77));
  EXPECT_EQ(State.ZoomColumn, 2);
  EXPECT_EQ(State.ZoomLine, 11);
  // Left in column 1 line 11 stays.
  State.ZoomColumn = 1;
  EXPECT_FALSE(Run(Second, 75));
  // A page that cannot be enlarged reads on as usual and keeps the position.
  State.PageZoomable = false;
  State.ZoomColumn = 2;
  State.ZoomLine = 11;
  EXPECT_TRUE(Run(Second, 80));
  EXPECT_EQ(State.CurrentPage, 8);
  EXPECT_EQ(State.ZoomColumn, 2);
  // PgDn resets the position.
  EXPECT_TRUE(Run(Second, 81));
  EXPECT_EQ(State.ZoomColumn, 1);
  EXPECT_EQ(State.ZoomLine, 1);
}

TEST_F(Dispatch, ZToggleSwitchesTheEnlargedViewAndResetsThePosition) {
  State.CurrentPage = 5;
  State.ZoomColumn = 2;
  State.ZoomLine = 11;
  EXPECT_TRUE(Run('Z'));
  EXPECT_TRUE(State.ZoomMode);
  EXPECT_EQ(State.ZoomColumn, 1);
  EXPECT_EQ(State.ZoomLine, 1);
  EXPECT_TRUE(Run('z'));
  EXPECT_FALSE(State.ZoomMode);
}

TEST_F(Dispatch, HistoryHoldsSixtyThreeReturnPages) {
  for (int p = 1; p <= 70; p++) {
    State.CurrentPage = static_cast<int16_t>(p);
    PushHistory();
  }
  EXPECT_EQ(State.HistoryCount, 64);
  EXPECT_EQ(State.PageHistory[64], 70);  // the newest overwrote slot 64
  for (int p = 63; p >= 1; p--) {
    PopHistory();
    EXPECT_EQ(State.CurrentPage, p);
  }
  EXPECT_EQ(State.HistoryCount, 1);
  State.CurrentPage = 9;
  PopHistory();
  EXPECT_EQ(State.CurrentPage, 9);
}

TEST_F(Dispatch, BackspaceOnPage1000ReturnsAlongTheHistory) {
  State.CurrentPage = 7;
  PushHistory();
  State.CurrentPage = 1000;
  EXPECT_TRUE(Run(8, 0, true));
  EXPECT_EQ(State.CurrentPage, 7);
  // Nothing to return to: the page is drawn again.
  State.CurrentPage = 1000;
  EXPECT_TRUE(Run(8, 0, true));
  EXPECT_EQ(State.CurrentPage, 1000);
  // The back button of the bar never leads to page 999 of a shorter book.
  State.CurrentPage = 3;
  PushHistory();
  State.CurrentPage = 1000;
  EXPECT_TRUE(Run(8, 0, false));
  EXPECT_EQ(State.CurrentPage, 3);
}

TEST_F(Dispatch, ChoosingAnItemFollowsItsTarget) {
  ItemTable.Target[2] = 12;
  // Kinds 7 and 9 to 19 push the page on the history, the others do not.
  const struct {
    int16_t Kind;
    bool Pushes;
  } kinds[] = {{1, false}, {2, false}, {4, false}, {6, false}, {7, true}, {9, true}, {19, true}};
  for (const auto& k : kinds) {
    State.HistoryCount = 1;
    State.CurrentPage = 3;
    State.ListKind = k.Kind;
    ActivateItem(2);
    EXPECT_EQ(State.CurrentPage, 12) << "kind " << k.Kind;
    EXPECT_EQ(State.HistoryCount, k.Pushes ? 2 : 1) << "kind " << k.Kind;
    if (k.Pushes) {
      EXPECT_EQ(State.PageHistory[1], 3);
    }
  }
  // Items out of the table do nothing.
  State.CurrentPage = 3;
  ActivateItem(0);
  ActivateItem(46);
  EXPECT_EQ(State.CurrentPage, 3);
}

TEST_F(Dispatch, EnterOnTheContentsChoosesTheHighlightedEntry) {
  State.CurrentPage = 0;
  State.ListKind = 2;
  State.ItemCount = 4;
  State.CurrentItem = 3;
  ItemTable.Target[3] = 7;
  EXPECT_TRUE(Run(13));
  EXPECT_EQ(State.CurrentPage, 7);
  EXPECT_EQ(State.LastChosenItem[2], 3);
}

TEST_F(Dispatch, ChoosingAStyleOfTheChooserSelectsIt) {
  State.CurrentPage = 5;
  State.ListKind = 20;
  ItemTable.Target[2] = static_cast<int16_t>(LastPage + 2);
  ActivateItem(2);
  EXPECT_EQ(State.CurrentPage, 5);
  EXPECT_EQ(State.TextStyle, ChooserStyleOf(2));
  EXPECT_EQ(State.TextStyle, 12);
}

TEST_F(Dispatch, TourGoesRoundItsPages) {
  State.CurrentPage = 5;
  State.ZoomColumn = 2;
  const int16_t want[] = {4, 9, 2, 4, 9};
  for (int16_t p : want) {
    EXPECT_TRUE(Run('D'));
    EXPECT_EQ(State.CurrentPage, p);
    EXPECT_EQ(State.ZoomColumn, 1);
  }
  EXPECT_EQ(State.TourIndex, 2);
  // A book without a tour stays where it is.
  TourCount = 0;
  EXPECT_FALSE(Run('D'));
  EXPECT_EQ(State.CurrentPage, 9);
}

TEST_F(Dispatch, BookmarkGoAndClear) {
  State.CurrentPage = 5;
  EXPECT_FALSE(Run('V'));  // no bookmark
  EXPECT_FALSE(Run('B'));
  State.Bookmark = 9;
  EXPECT_TRUE(Run('V'));
  EXPECT_EQ(State.CurrentPage, 9);
  EXPECT_FALSE(Run('V'));  // already there
  EXPECT_FALSE(Run('S'));  // already marked
  State.CurrentPage = 11;
  EXPECT_FALSE(Run('S'));  // marks and stays: the page was drawn whole
  EXPECT_EQ(State.Bookmark, 11);
  EXPECT_FALSE(Run('B'));
  EXPECT_EQ(State.Bookmark, NoBookmark);
  // On an interrupted page the mark redraws the page.
  State.PageInterrupted = true;
  EXPECT_TRUE(Run('S'));
  EXPECT_EQ(State.Bookmark, 11);
}

TEST_F(Dispatch, IndexOpensAndClosesAndEscOnlyClosesIt) {
  State.CurrentPage = 5;
  State.ListKind = 4;
  EXPECT_TRUE(Run(27));
  EXPECT_FALSE(State.QuitFlag);
  EXPECT_TRUE(Run('I'));
  EXPECT_EQ(State.CurrentPage, -1);
  EXPECT_EQ(State.LastChosenItem[4], 1);
  State.ListKind = 1;
  EXPECT_FALSE(Run('I'));
  State.ListKind = 20;
  EXPECT_TRUE(Run(27));
  EXPECT_FALSE(State.QuitFlag);
  State.ListKind = 0;
  EXPECT_TRUE(Run(27));
  EXPECT_TRUE(State.QuitFlag);
}

TEST_F(Dispatch, ColoursByScreen) {
  // Two colours: page and ink swap.
  State.MaxColor = 1;
  State.PageColour = 1;
  State.InkColour = 0;
  EXPECT_TRUE(Run('F'));
  EXPECT_EQ(State.PageColour, 0);
  EXPECT_EQ(State.InkColour, 1);
  // EGA: grey on black and back.
  State.MaxColor = 15;
  State.GraphDriver = EGA;
  State.PageColour = 7;
  State.InkColour = 0;
  EXPECT_TRUE(Run('F'));
  EXPECT_EQ(State.PageColour, 8);
  EXPECT_EQ(State.InkColour, 11);
  EXPECT_TRUE(Run('F'));
  EXPECT_EQ(State.PageColour, 7);
  EXPECT_EQ(State.InkColour, 0);
}

TEST_F(Dispatch, OReadsTheSettingsFileThirteen) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "lector-dispatch-o";
  std::filesystem::create_directories(dir);
  State.ProgramDirectory = dir.string() + "/";
  // 147 integers: scheme levels 1 for the text and 2 for the background,
  // the last copy of scheme 3 with a background red of 40, page 3 and ink
  // 14, pointer 2, style 3.
  {
    std::ofstream out(dir / "13.cfg", std::ios::binary);
    for (int n = 1; n <= 147; ++n) {
      int v = n == 137               ? 40
              : n >= 140 && n <= 145 ? (n % 2 == 0 ? 3 : 14)
              : n == 146             ? 2
              : n == 147             ? 3
              : (n - 2) % 6 < 3      ? 1
                                     : 2;
      out.put(static_cast<char>(v));
      out.put(0);
    }
  }
  State.GraphDriver = VGA;
  EXPECT_TRUE(Run('O'));
  EXPECT_EQ(State.SchemeColours[3][1][0], 40);
  EXPECT_EQ(State.SchemeColours[0][0][0], 1);
  EXPECT_EQ(State.CursorShape, 2);
  EXPECT_EQ(State.PageColour, 7);  // on a VGA the palette gives the page its look
  EXPECT_EQ(State.InkColour, 8);
  State.GraphDriver = EGA;
  EXPECT_TRUE(Run('O'));
  EXPECT_EQ(State.PageColour, 3);
  EXPECT_EQ(State.InkColour, 14);
  std::filesystem::remove_all(dir);
}

TEST_F(Dispatch, PointerShapesGoRoundTwentyThree) {
  State.CursorShape = 21;
  EXPECT_FALSE(Run('C'));
  EXPECT_EQ(State.CursorShape, 22);
  EXPECT_FALSE(Run('c'));
  EXPECT_EQ(State.CursorShape, 0);
}

TEST_F(Dispatch, HighlightMovesWrapRound) {
  State.ListKind = 1;
  State.ItemCount = 3;
  State.CurrentItem = 3;
  for (int i = 1; i <= 3; i++) {
    ItemTable.Left[i] = 100;
    ItemTable.Right[i] = 300;
    ItemTable.Top[i] = static_cast<int16_t>(40 + 20 * i);
    ItemTable.Bottom[i] = static_cast<int16_t>(55 + 20 * i);
  }
  EXPECT_FALSE(Run(9));  // Tab
  EXPECT_EQ(State.CurrentItem, 1);
  EXPECT_FALSE(Run(Second, 75));  // Left
  EXPECT_EQ(State.CurrentItem, 3);
  EXPECT_FALSE(Run(Second, 77));  // Right
  EXPECT_EQ(State.CurrentItem, 1);
  MoveItemTo(3);
  EXPECT_EQ(State.CurrentItem, 3);
}

TEST_F(Dispatch, ExplanationListMovesAcross) {
  State.ListKind = 8;
  State.ItemCount = 39;
  const struct {
    int16_t From;
    uint8_t Key;
    int16_t To;
  } moves[] = {{5, 77, 25},  {25, 77, 5},      {20, 77, 39}, {39, 75, 20},
               {39, 77, 19}, {20, 9, 40 - 20}, {3, 9, 23},   {23, 15, 3}};
  for (const auto& m : moves) {
    State.CurrentItem = m.From;
    MoveItemAcross(m.Key);
    EXPECT_EQ(State.CurrentItem, m.To) << m.From << " key " << int(m.Key);
  }
  // A right column of 5 items: the highlight does not move past the list.
  State.ItemCount = 25;
  State.CurrentItem = 10;
  MoveItemAcross(77);
  EXPECT_EQ(State.CurrentItem, 10);
  State.CurrentItem = 4;
  MoveItemAcross(77);
  EXPECT_EQ(State.CurrentItem, 24);
}

// Item 10 has no partner on the right: the move is refused and its bar stays
// on the screen, so the reader still sees which item Enter opens (a move to
// the missing item 30 would leave no bar at all).
TEST_F(Dispatch, ExplanationListKeepsTheBarOnAShortRightColumn) {
  State.ListKind = 8;
  State.ItemCount = 25;
  for (int i = 1; i <= 25; i++) {
    ItemTable.Left[i] = static_cast<int16_t>(i <= 20 ? 100 : 400);
    ItemTable.Right[i] = static_cast<int16_t>(i <= 20 ? 200 : 500);
    ItemTable.Top[i] = static_cast<int16_t>(20 + 12 * ((i - 1) % 20));
    ItemTable.Bottom[i] = static_cast<int16_t>(ItemTable.Top[i] + 11);
  }
  ClearDevice();
  State.CurrentItem = 10;
  SetWriteMode(XORPut);
  ToggleItemHighlight();
  SetWriteMode(CopyPut);
  const int barX = 150, barY = ItemTable.Top[10] + 5;
  ASSERT_NE(GetPixel(barX, barY), 0);
  MoveItemAcross(77);
  EXPECT_EQ(State.CurrentItem, 10);
  EXPECT_NE(GetPixel(barX, barY), 0);
  MoveItemAcross(75);
  EXPECT_EQ(State.CurrentItem, 10);
  EXPECT_NE(GetPixel(barX, barY), 0);
  // Item 4 has one: the bar moves across.
  SetWriteMode(XORPut);
  ToggleItemHighlight();  // the bar of 10 off
  State.CurrentItem = 4;
  ToggleItemHighlight();  // ... and on at 4
  SetWriteMode(CopyPut);
  MoveItemAcross(77);
  EXPECT_EQ(State.CurrentItem, 24);
  EXPECT_EQ(GetPixel(150, ItemTable.Top[4] + 5), 0);
  EXPECT_NE(GetPixel(450, ItemTable.Top[24] + 5), 0);
}

}  // namespace
