// The reader's dialogs: page-number entry, bookmark marking, the text-style
// chooser and the explanation box.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "app/dialogs.h"
#include "content/sections.h"
#include "ui/keys.h"
#include "ui/pointer.h"
#include "ui/ui_support.h"
#include "ui/widgets.h"

using namespace uitest;

namespace {

constexpr int Bg = 7;

void DialogMessages() {
  const std::string item(1, static_cast<char>(14)), end(1, static_cast<char>(17));
  SetMessages({{16, "P\xA0gina marcada"},
               {17, "Marca borrada"},
               {21, "Escriba el n\xA3mero de la p\xA0gina"},
               {25, "P\xA0g."},
               {42, "[   ]"},
               {66, "Elija el estilo del texto"},
               {84, item + "El r\xA0pido zorro salta sobre el perro." + end}});
}

void Prepare(const std::string& adapter, const std::string& keys = "", int mode = -1) {
  FreshRun(keys);
  StartScreen(adapter, mode);
  Paint(State.MaxColor == 1 ? 0 : Bg);
  DialogMessages();
  LastPage = 300;
  State.CurrentPage = 12;
  State.PageColour = State.MaxColor == 1 ? 0 : Bg;
  State.InkColour = State.MaxColor == 1 ? 1 : 0;
}

}  // namespace

struct EntryCase {
  const char* Name;
  uint8_t Start;
  const char* Keys;
  int16_t Page;  // CurrentPage afterwards (12 unchanged)
};
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.Name; }
class PageEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(PageEntryTest, TypedDigitsChooseThePage) {
  const EntryCase& c = GetParam();
  Prepare("vga", c.Keys);
  State.ZoomColumn = 2;
  State.ZoomLine = 7;
  EnterPageNumber(c.Start);
  EXPECT_EQ(State.CurrentPage, c.Page);
  EXPECT_EQ(State.ZoomColumn, 1);
  EXPECT_EQ(State.ZoomLine, 1);
  EXPECT_EQ(State.TextStyle, 2);
  EXPECT_EQ(GetColor(), State.InkColour);
}

INSTANTIATE_TEST_SUITE_P(Keys, PageEntryTest,
                         ::testing::Values(EntryCase{"FourthDigitIgnored", 'P', "1 2 3 4 Enter", 123},
                                           EntryCase{"StartedWithADigit", '4', "5 Enter", 45},
                                           EntryCase{"BackspaceThenEnterIsZero", '7', "Backspace Enter", 12},
                                           EntryCase{"LettersIgnored", 'P', "a 5 x F1 Enter", 5},
                                           EntryCase{"EscLeavesThePage", 'P', "2 Esc", 12},
                                           EntryCase{"BeyondLastPage", 'P', "3 0 1 Enter", 12},
                                           EntryCase{"LastPage", 'P', "3 0 0 Enter", 300},
                                           EntryCase{"ZeroIsNoPage", 'P', "0 Enter", 12},
                                           EntryCase{"BackspaceOnEmptyField", 'P', "Backspace 8 Enter", 8},
                                           EntryCase{"CorrectedDigit", '9', "Backspace 2 Enter", 2}));

TEST(PageEntry, TheFieldShowsTheFirstDigitAndBackspaceErasesIt) {
  // The field area, just right of the centre.
  auto ink = [&] {
    const int x1 = State.HalfX - 12, x2 = State.HalfX + 10;
    const int y1 = State.HalfY, y2 = State.HalfY + 16;  // the bracket serifs lie just outside
    int n = 0;
    for (int y = y1; y <= y2; y++)
      for (int x = x1; x <= x2; x++) n += Pixel(x, y) == 11;
    return n;
  };
  // With only Enter the 7 stays drawn.
  Prepare("vga", "Enter");
  EnterPageNumber('7');
  EXPECT_EQ(State.CurrentPage, 7);
  const int withSeven = ink();
  EXPECT_GT(withSeven, 0);
  Picture("page-entry-vga");

  Prepare("vga", "Backspace Enter");
  EnterPageNumber('7');
  EXPECT_EQ(ink(), 0);  // erased whole
}

TEST(PageEntry, TwoColourPanel) {
  Prepare("cga", "4 2 Enter");
  EnterPageNumber('P');
  EXPECT_EQ(State.CurrentPage, 42);
  EXPECT_EQ(Pixel(State.HalfX, State.HalfY + State.TextLineSpacing + 11), 1);  // frame below the panel
  Picture("page-entry-cga");
}

TEST(PageEntry, ReadPageNumberAloneCutsTheInitialText) {
  Prepare("vga", "Enter");
  MoveTo(100, 100);
  EXPECT_EQ(ReadPageNumber("1234"), 123);
}

TEST(Bookmark, MarkingSetsTheBookmarkAndShowsTheMarkBox) {
  Prepare("vga");
  const auto before = Screen();
  MarkBookmark(5);
  EXPECT_EQ(State.Bookmark, 5);
  // The centre box is gone again; the label sits at the upper left.
  const int w = GraphScreenWidth();
  for (int y = State.HalfY - 30; y <= State.HalfY + 30; y++)
    for (int x = State.HalfX - 120; x <= State.HalfX + 120; x++)
      ASSERT_EQ(Pixel(x, y), before[y * w + x]) << x << "," << y;
  EXPECT_EQ(Pixel(0, 5), 9);   // label box, light side
  EXPECT_EQ(Pixel(79, 5), 6);  // its right edge at 80 - 1 (style 5)
  const int markLeft = 80;     // FollowX - 1 = 80 + 1 - 1
  EXPECT_EQ(Pixel(markLeft, 5), 9);
  EXPECT_EQ(State.TextStyle, 2);
  Picture("bookmark-marked");

  // The mark box shows "*" when marking and a blank when clearing.
  auto markInk = [&] {
    int n = 0;
    for (int y = 3; y <= 12; y++)
      for (int x = markLeft + 3; x <= markLeft + 14; x++) n += Pixel(x, y) == 11;
    return n;
  };
  EXPECT_GT(markInk(), 0);
  MarkBookmark(NoBookmark);
  EXPECT_EQ(State.Bookmark, NoBookmark);
  EXPECT_EQ(markInk(), 0);
  Picture("bookmark-cleared");
}

TEST(Bookmark, AnyOtherPageChangesNothing) {
  Prepare("vga");
  State.Bookmark = 9;
  const auto before = Screen();
  for (int16_t p : {0, -1, -2, 301, 1000}) {
    MarkBookmark(p);
    EXPECT_EQ(State.Bookmark, 9) << p;
    EXPECT_EQ(Screen(), before) << p;
  }
}

TEST(Bookmark, TwoColourShortScreenUsesTabs) {
  Prepare("cga");
  MarkBookmark(3);
  EXPECT_EQ(State.Bookmark, 3);
  Picture("bookmark-cga");
}

TEST(StyleChooser, EachSampleLineIsAnItemLeadingBeyondTheLastPage) {
  Prepare("vga");
  SelectTextStyle(7, 0, 0);
  ChooseTextStyle();
  EXPECT_EQ(State.ListKind, StyleChooserList);
  EXPECT_EQ(State.ItemCount, 8);
  EXPECT_EQ(State.CurrentItem, 3);  // style 7 is the third offered
  for (int k = 1; k <= 8; k++) EXPECT_EQ(ItemTable.Target[k], 300 + k) << k;
  EXPECT_EQ(State.BarDrawnSet, 0);
  EXPECT_EQ(State.TextStyle, 7);
  EXPECT_EQ(Pixel(State.HalfX - 310, State.HalfY), 9);
  EXPECT_EQ(Pixel(State.HalfX + 310, State.HalfY), 6);
  Picture("style-chooser-vga");
}

TEST(StyleChooser, ASampleWithoutItemCodesStillGivesEightItems) {
  Prepare("vga");
  SetMessages({{66, "Elija"}, {84, "Muestra sin marcas"}});
  ChooseTextStyle();
  EXPECT_EQ(State.ItemCount, 8);
  EXPECT_EQ(State.CurrentItem, 1);
}

TEST(StyleChooser, AStyleNotOfferedHighlightsTheFirst) {
  Prepare("vga");
  SelectTextStyle(5, 0, 0);
  ChooseTextStyle();
  EXPECT_EQ(State.CurrentItem, 1);
}

TEST(StyleChooser, ShortScreensOfferOnlyTheStylesTheyHave) {
  Prepare("cga");
  EXPECT_EQ(ChooserStyleOf(2), 0);
  EXPECT_EQ(ChooserStyleOf(5), 10);
  ChooseTextStyle();
  Picture("style-chooser-cga");
  Prepare("vga");
  EXPECT_EQ(ChooserStyleOf(2), 12);
  EXPECT_EQ(ChooserStyleOf(8), 6);
}

namespace {

// `text` as the loaded section, with its section strings indexed as a load
// does.
void LoadSectionText(const std::string& text) {
  std::memset(SectionBuffer, 0, SectionBufferSize);
  std::memcpy(SectionBuffer, text.data(), text.size());
  SectionLength = static_cast<uint32_t>(text.size());
  LoadedSection = 1;
  PackedMode = 0;
  const uint16_t start = static_cast<uint16_t>(text.find(char(201)) + 1);
  SectionStringsStart = start;
  int k = GlobalMessageCount + 1;
  MessageTable[k++] = start;
  for (size_t j = start; j < text.size() && text[j] != 11; j++)
    if (text[j] == 10) MessageTable[k++] = static_cast<uint16_t>(j + 1);
  SectionStringCount = static_cast<int16_t>(k - GlobalMessageCount - 2);
}

// An explanation list: entry 1 has two lines, entry 2 three.
void ExplanationSection() {
  LoadSectionText(std::string("page text\r\n") + char(201) + "\r\n" + char(208) +
                  "Primera entrada\r\nsu segunda linea\r\n" + char(208) +
                  "Segunda entrada\r\nlinea dos\r\nlinea tres\r\n" + char(209) + "\r\n" + char(11));
}

}  // namespace

TEST(Explanation, TheBoxCoversThePageUntilAKeyAndIsPutBack) {
  Prepare("vga", "snap " LECTOR_BINARY_DIR "/ui-screens/explanation-vga.png x");
  std::filesystem::create_directories(LECTOR_BINARY_DIR "/ui-screens");
  ExplanationSection();
  ASSERT_EQ(GetMessage(static_cast<int16_t>(GlobalMessageCount + 1)).substr(1), "Primera entrada");
  const auto before = Screen();
  ShowExplanation(2);
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(KeysBuffered(), 0);
}

TEST(Explanation, ThirtyLinesOnAShortScreenUseTheSmallFont) {
  Prepare("cga", "snap " LECTOR_BINARY_DIR "/ui-screens/explanation-cga-30.png x");
  std::filesystem::create_directories(LECTOR_BINARY_DIR "/ui-screens");
  std::string text = std::string("p\r\n") + char(201) + "\r\n" + char(208);
  for (int k = 1; k <= 31; k++) text += "Linea " + std::to_string(k) + " de la entrada\r\n";
  text += std::string(1, char(209)) + "\r\n" + char(11);
  LoadSectionText(text);
  const auto before = Screen();
  ShowExplanation(1);
  EXPECT_EQ(Screen(), before);
  TextSettingsType ts;
  GetTextSettings(ts);
  EXPECT_EQ(State.TextStyle, 2);
}

TEST(Explanation, AnEntryTheSectionDoesNotHoldShowsNothing) {
  Prepare("vga", "x");
  ExplanationSection();
  const auto before = Screen();
  ShowExplanation(5);
  ShowExplanation(0);
  EXPECT_EQ(Screen(), before);
  // No list at all in the section.
  std::memset(SectionBuffer, 0, SectionBufferSize);
  SectionLength = SectionBufferSize;
  ShowExplanation(1);
  EXPECT_EQ(Screen(), before);
}
