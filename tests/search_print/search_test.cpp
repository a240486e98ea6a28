// The search's scan over the stored bytes, section after section.
#include <gtest/gtest.h>

#include "book_fixture.h"
#include "platform/keyboard.h"
#include "search_print/search_print.h"

namespace {

class Search : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::StartHeadless();
    sptest::InstallBook();
    Show(1);
    ClearSpeakerLog();
  }
  // The reader on page p: its section loaded, as after the page was shown.
  void Show(PageNumber p) {
    State.CurrentPage = p;
    uint16_t s, e;
    ASSERT_EQ(LoadPage(p, s, e), 0);
  }
  // The decoded text from the hit, as long as the search string.
  std::string HitText() {
    std::string t;
    for (int i = 0; i < State.SearchLength; i++)
      t += static_cast<char>(SectionByte(State.SearchPos + i, LoadedSectionKey()));
    return t;
  }
};

struct Case {
  const char* Text;
  PageNumber Page;  // 0: not found
};

class SearchFinds : public Search, public ::testing::WithParamInterface<Case> {};

TEST_P(SearchFinds, FromTheFirstSection) {
  const Case c = GetParam();
  SearchSections(c.Text, false);
  if (c.Page == 0) {
    EXPECT_EQ(State.CurrentPage, 1);
    EXPECT_EQ(State.SearchPos, 0);
    EXPECT_EQ(State.SearchLength, 0);
    EXPECT_EQ(sptest::Tones(), (std::vector<std::pair<int, int>>{{135, 400}}));
    EXPECT_EQ(LoadedSection, 1);
  } else {
    EXPECT_EQ(State.CurrentPage, c.Page);
    EXPECT_EQ(State.SearchLength, static_cast<int16_t>(std::string(c.Text).size()));
    EXPECT_TRUE(sptest::Tones().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, SearchFinds,
                         ::testing::Values(Case{"mundo", 1},         // small letters find capitals
                                           Case{"palabra", 6},       // the break mark inside the word is skipped
                                           Case{"dos palabras", 6},  // a blank matches a hard blank
                                           Case{" palabras", 6},     // also as the first character
                                           Case{"\x90tica", 7},      // the capital accented letter as stored
                                           Case{"\x82tica", 0},      // a small accented letter is not its capital
                                           Case{"etica", 0},         // nor the letter without accent
                                           Case{"secreto", 0},       // the first page of section 1 is not searched
                                           Case{"tercera", 8},       // in a later section
                                           Case{"no esta", 0}));

TEST_F(Search, TheHitIsWhereSearchPosPoints) {
  SearchSections("mundo", false);
  EXPECT_EQ(HitText(), "MUNDO");
  Show(State.CurrentPage);  // the page is shown again: the same section, the mark stays
  EXPECT_EQ(State.SearchLength, 5);
}

TEST_F(Search, ContinuingWalksOnAndWrapsToSectionOne) {
  SearchSections("mundo", false);
  ASSERT_EQ(State.CurrentPage, 1);
  SearchSections("mundo", true);
  EXPECT_EQ(State.CurrentPage, 9);
  EXPECT_EQ(LoadedSection, 3);
  EXPECT_EQ(HitText(), "mundo");
  SearchSections("mundo", true);  // past the end of the book, on in section 1
  EXPECT_EQ(State.CurrentPage, 1);
  EXPECT_EQ(HitText(), "MUNDO");
  EXPECT_TRUE(sptest::Tones().empty());
}

TEST_F(Search, ContinuingAfterTheLastHitBeepsAndStays) {
  SearchSections("tercera", false);
  ASSERT_EQ(State.CurrentPage, 8);
  SearchSections("tercera", true);
  EXPECT_EQ(State.CurrentPage, 8);
  EXPECT_EQ(State.SearchPos, 0);
  EXPECT_EQ(State.SearchLength, 0);
  EXPECT_EQ(LoadedSection, 3);
  EXPECT_EQ(sptest::Tones(), (std::vector<std::pair<int, int>>{{135, 400}}));
  // SearchPos 0: the next continue starts again at the start of section 3.
  ClearSpeakerLog();
  SearchSections("tercera", true);
  EXPECT_EQ(State.CurrentPage, 8);
  EXPECT_TRUE(sptest::Tones().empty());
}

// Shift+F2 after the reader has moved to another section: the last hit's
// offset belongs to its own section, so the search starts at the start of
// the section shown, and finds its first hit there.
TEST_F(Search, ContinuingInAnotherSectionStartsAtItsStart) {
  sptest::InstallBook("Hola MUNDO\r\n", std::string(70, 'x') + " final\r\n");
  Show(1);
  SearchSections("final", false);
  ASSERT_EQ(State.CurrentPage, 5);
  ASSERT_GT(State.SearchPos, 70);
  Show(8);  // section 3, whose "final" lies well before that offset
  SearchSections("final", true);
  EXPECT_EQ(State.CurrentPage, 9);
  EXPECT_EQ(HitText(), "final");
  EXPECT_TRUE(sptest::Tones().empty());
  // Back in the hit's own section, continuing goes on after the hit.
  Show(9);
  SearchSections("final", true);
  EXPECT_EQ(State.CurrentPage, 5);
}

TEST_F(Search, ANewSearchStartsAtItsSectionsStart) {
  Show(7);
  SearchSections("palabra", false);  // page 6 lies before page 7 in the same section
  EXPECT_EQ(State.CurrentPage, 6);
}

TEST_F(Search, AWaitingKeyInterruptsBetweenSectionsAndStaysForTheMainLoop) {
  PushKey('x', 45);
  SearchSections("tercera", false);
  EXPECT_EQ(State.CurrentPage, 1);
  EXPECT_EQ(State.SearchLength, 0);
  EXPECT_EQ(LoadedSection, 1);
  EXPECT_EQ(sptest::Tones(), (std::vector<std::pair<int, int>>{{135, 400}}));
  EXPECT_EQ(KeysBuffered(), 1);
  FlushKeys();
}

TEST_F(Search, AStartOutsideSectionOneIsReloadedOnFailure) {
  Show(8);
  SearchSections("nada de nada", false);
  EXPECT_EQ(State.CurrentPage, 8);
  EXPECT_EQ(LoadedSection, 3);
}

// The input line: typed keys, Esc, and the cut of the kept text.
class SearchInput : public Search {
 protected:
  void Start(const std::string& keys) {
    uitest::StartHeadless(keys);
    uitest::StartScreen("vga", 1);
    sptest::InstallBook();
    Show(1);
    ClearSpeakerLog();
  }
};

TEST_F(SearchInput, EnterSearchesAndKeepsTheText) {
  Start("\"munda\" Backspace \"o\" Enter");
  TextSearch(false);
  EXPECT_EQ(State.SearchText, "mundo");
  EXPECT_EQ(State.CurrentPage, 1);
  EXPECT_EQ(State.SearchLength, 5);
}

TEST_F(SearchInput, EscKeepsTheEarlierText) {
  Start("\"otra\" Esc");
  State.SearchText = "mundo";
  TextSearch(false);
  EXPECT_EQ(State.SearchText, "mundo");
  EXPECT_EQ(State.SearchLength, 0);
  TextSearch(true);  // and Shift+F2 still continues it
  EXPECT_EQ(State.CurrentPage, 1);
  EXPECT_EQ(State.SearchLength, 5);
}

TEST_F(SearchInput, ALongTextIsUsedWholeAndKeptCut) {
  const std::string typed(90, 'z');
  Start("\"" + typed + "\" Enter");
  TextSearch(false);
  EXPECT_EQ(State.SearchText, std::string(80, 'z'));
  EXPECT_EQ(sptest::Tones(), (std::vector<std::pair<int, int>>{{135, 400}}));
}

TEST_F(SearchInput, ContinuingWithNothingSearchedDoesNothing) {
  Start("");
  TextSearch(true);
  EXPECT_EQ(State.CurrentPage, 1);
  EXPECT_TRUE(sptest::Tones().empty());
}

// The typed text stands out from the input field on every screen, also on
// a two-colour one, where colour 14 would be the field's own fill.
TEST_F(SearchInput, TheTypedTextShowsInTheFieldOnEveryScreen) {
  for (const char* adapter : {"vga", "cga", "herc"}) {
    uitest::StartHeadless("\"luz\" Enter");
    sptest::InstallBook();  // the content store's reset leaves no screen
    uitest::StartScreen(adapter);
    Show(1);
    TextSearch(false);
    // The field's fill, just right of the typed letters, and the cells
    // of the three letters (x = 108 to 131, from y = 12).
    const int fill = uitest::Pixel(200, 15);
    int ink = 0;
    for (int y = 12; y < 20; ++y)
      for (int x = 108; x < 132; ++x) ink += uitest::Pixel(x, y) != fill ? 1 : 0;
    EXPECT_GT(ink, 10) << adapter;
  }
}

}  // namespace
