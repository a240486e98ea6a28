// Widgets: panel and caption-box geometry on colour and two-colour screens,
// the prompt, the item highlight, the wait symbol, ScaleY.
#include <gtest/gtest.h>

#include <ostream>

#include "draw/palettes.h"
#include "ui/keys.h"
#include "ui/pointer.h"
#include "ui/ui_support.h"
#include "ui/widgets.h"

using namespace uitest;

namespace {

constexpr int Bg = 14;  // the colour the screen is painted before a widget
constexpr int Fill = 1;

void Prepare(const std::string& adapter, int mode = -1, const std::string& keys = "") {
  FreshRun(keys);
  StartScreen(adapter, mode);
  Paint(State.MaxColor == 1 ? 0 : Bg);
  SetFillStyle(SolidFill, State.MaxColor == 1 ? 1 : Fill);
}

}  // namespace

TEST(Panel, KindZeroOnAColourScreenIsFillAndTwoPixelBevels) {
  Prepare("vga");
  DrawPanel(100, 100, 200, 150, 9, 6, 0);
  EXPECT_EQ(Pixel(100, 120), 9);
  EXPECT_EQ(Pixel(101, 120), 9);
  EXPECT_EQ(Pixel(102, 120), Fill);
  EXPECT_EQ(Pixel(150, 100), 9);
  EXPECT_EQ(Pixel(150, 101), 9);
  EXPECT_EQ(Pixel(150, 102), Fill);
  EXPECT_EQ(Pixel(200, 120), 6);
  EXPECT_EQ(Pixel(199, 120), 6);
  EXPECT_EQ(Pixel(198, 120), Fill);
  EXPECT_EQ(Pixel(150, 150), 6);
  EXPECT_EQ(Pixel(150, 149), 6);
  EXPECT_EQ(Pixel(200, 100), 6);  // the dark bevel is drawn last
  EXPECT_EQ(Pixel(100, 150), 6);
  EXPECT_EQ(Pixel(99, 120), Bg);  // no outline
  EXPECT_EQ(Pixel(201, 120), Bg);
  EXPECT_EQ(Pixel(110, 110), Fill);  // no engraved line
  EXPECT_EQ(GetColor(), 0);
  Picture("panel-vga-kind0");
}

TEST(Panel, DeepBevelEngravingAndOutline) {
  Prepare("vga");
  DrawPanel(100, 100, 300, 200, 9, 6, 7);
  for (int x = 100; x <= 103; x++) EXPECT_EQ(Pixel(x, 150), 9) << x;
  EXPECT_EQ(Pixel(104, 150), Fill);
  for (int x = 297; x <= 300; x++) EXPECT_EQ(Pixel(x, 150), 6) << x;
  EXPECT_EQ(Pixel(110, 150), 9);  // light rectangle 10 inside
  EXPECT_EQ(Pixel(109, 150), 6);  // dark one 9 inside, drawn after it
  EXPECT_EQ(Pixel(289, 150), 6);  // x2 - 11
  EXPECT_EQ(Pixel(290, 150), 9);  // x2 - 10
  EXPECT_EQ(Pixel(99, 150), 0);   // outline just outside
  EXPECT_EQ(Pixel(301, 150), 0);
  EXPECT_EQ(Pixel(200, 99), 0);
  EXPECT_EQ(Pixel(200, 201), 0);
  Picture("panel-vga-kind7");
}

TEST(Panel, EngravingOnAShortColourScreenHasOnlyTheDarkLine) {
  Prepare("vga");
  State.MaxY = 199;  // a 640x200 colour screen as far as the panel knows
  DrawPanel(100, 100, 300, 180, 9, 6, 1);
  EXPECT_EQ(Pixel(109, 140), 6);
  EXPECT_EQ(Pixel(110, 140), Fill);
}

TEST(Panel, EngravingOnATallTwoColourScreenHasOnlyTheLightLineInColourZero) {
  Prepare("herc");
  ASSERT_EQ(State.MaxColor, 1);
  ASSERT_GT(State.MaxY, 200);
  DrawPanel(100, 100, 300, 200, 9, 6, 1);
  EXPECT_EQ(Pixel(110, 150), 0);
  EXPECT_EQ(Pixel(109, 150), 1);  // fill, no dark line
  EXPECT_EQ(Pixel(289, 150), 1);
}

TEST(Panel, TwoColourKindZeroDrawsBevelsInZeroThenAColourOneFrame) {
  Prepare("cga");
  ASSERT_EQ(State.MaxColor, 1);
  DrawPanel(100, 50, 200, 100, 9, 6, 6);  // deep bevel and outline are colour-only
  EXPECT_EQ(Pixel(100, 75), 1);           // the frame Rectangle(x1, y1, x2 + 1, y2 + 1)
  EXPECT_EQ(Pixel(101, 75), 0);
  EXPECT_EQ(Pixel(102, 75), 1);  // fill
  EXPECT_EQ(Pixel(199, 75), 0);
  EXPECT_EQ(Pixel(200, 75), 0);
  EXPECT_EQ(Pixel(201, 75), 1);
  EXPECT_EQ(Pixel(150, 101), 1);
  EXPECT_EQ(Pixel(150, 100), 0);
  EXPECT_EQ(Pixel(150, 51), 0);
  EXPECT_EQ(Pixel(150, 50), 1);
  EXPECT_EQ(Pixel(99, 75), 0);  // no outline
  EXPECT_EQ(GetColor(), 1);
  Picture("panel-cga");
}

TEST(CaptionBox, TwoLettersInStyleZeroAreTheTextPlusTwoBlanks) {
  Prepare("vga");
  const int colour = 5;
  SetColor(colour);
  DrawCaptionBox("AB", 50, 60, 0, 9, 6, 15, 0, 0, 0);
  EXPECT_EQ(State.FollowX, 50 + 32 + 2);
  EXPECT_EQ(State.FollowY, 60 + 16 + 2);
  EXPECT_EQ(Pixel(50, 68), 9);
  EXPECT_EQ(Pixel(82, 68), 6);
  EXPECT_EQ(Pixel(83, 68), Bg);
  EXPECT_EQ(Pixel(66, 60), 9);
  EXPECT_EQ(Pixel(66, 76), 6);
  EXPECT_EQ(Pixel(66, 77), Bg);
  int text = 0;
  for (int y = 62; y <= 74; y++)
    for (int x = 52; x <= 80; x++) text += Pixel(x, y) == 15;
  EXPECT_GT(text, 10);
  // Colour and style as found; justification left at (left, top).
  EXPECT_EQ(GetColor(), colour);
  EXPECT_EQ(State.TextStyle, 2);
  TextSettingsType ts;
  GetTextSettings(ts);
  EXPECT_EQ(ts.Horiz, LeftText);
  EXPECT_EQ(ts.Vert, TopText);
  FillSettingsType fs;
  GetFillSettings(fs);
  EXPECT_EQ(fs.Color, Fill);
  Picture("caption-ab");
}

TEST(CaptionBox, EndingAtItsAnchorLeavesTheFollowPointBeforeIt) {
  Prepare("vga");
  DrawCaptionBox("AB", 300, 200, 0, 9, 6, 15, 0, 2, 2);
  EXPECT_EQ(State.FollowX, 300 - 32 - 1);
  EXPECT_EQ(State.FollowY, 200 - 16 - 1);
  EXPECT_EQ(Pixel(300, 190), 6);
  EXPECT_EQ(Pixel(268, 190), 9);
  EXPECT_EQ(Pixel(267, 190), Bg);
  EXPECT_EQ(Pixel(280, 184), 9);
  EXPECT_EQ(Pixel(280, 183), Bg);
}

TEST(CaptionBox, RightEdgeGivenAndStyleFiveIsOneShorter) {
  Prepare("vga");
  DrawCaptionBox("X", 10, 100, 200, 9, 6, 15, 5, 0, 0);
  EXPECT_EQ(Pixel(199, 105), 6);  // right edge 200 - 1
  EXPECT_EQ(Pixel(200, 105), Bg);
  EXPECT_EQ(Pixel(100, 115), 6);  // bottom 100 + 8 + 8 - 1
  EXPECT_EQ(Pixel(100, 116), Bg);
  EXPECT_EQ(State.FollowX, 201);
  EXPECT_EQ(State.FollowY, 117);
}

TEST(CaptionBox, TabInTheUpperHalfDrawsALineAcrossTheScreen) {
  Prepare("vga");
  State.PageColour = 4;
  DrawCaptionBox("Tab", 100, 10, 0, 9, 6, 15, 13, 0, 0);
  EXPECT_EQ(Pixel(0, 19), 4);
  EXPECT_EQ(Pixel(State.MaxX, 19), 4);
  EXPECT_EQ(State.FollowY, 10 + 12);
  EXPECT_EQ(Pixel(105, 9), 9);  // the panel starts one above the top

  Paint(Bg);
  DrawCaptionBox("Tab", 100, 400, 0, 9, 6, 15, 13, 0, 0);
  EXPECT_EQ(Pixel(0, 409), Bg);
  EXPECT_EQ(Pixel(State.MaxX, 409), Bg);
  EXPECT_EQ(Pixel(105, 401), 9);  // and one below it in the lower half
  EXPECT_EQ(State.FollowY, 400 + 12);
}

TEST(CaptionBox, OnATwoColourScreenTheTextTakesTheOppositeOfTheFill) {
  Prepare("cga");
  DrawCaptionBox("HOLA", 100, 50, 0, 9, 6, 1, 0, 0, 0);
  int ink = 0;
  for (int y = 52; y <= 64; y++)
    for (int x = 103; x <= 100 + 48 - 3; x++) ink += Pixel(x, y) == 0;
  EXPECT_GT(ink, 10);
  Picture("caption-cga");
}

TEST(Prompt, ABarAcrossTheTopAndTheKeyTypedAfterIt) {
  Prepare("vga", -1, "n");
  PushKey('S', 0x1F);  // typed before the prompt: ignored
  EXPECT_EQ(ShowPrompt("\xA8Seguimos? (S/N)"), 'n');
  EXPECT_EQ(Pixel(0, 8), 9);
  EXPECT_EQ(Pixel(State.MaxX, 8), 6);
  EXPECT_EQ(Pixel(320, 0), 9);
  EXPECT_EQ(Pixel(320, 16), 6);
  EXPECT_EQ(Pixel(320, 17), Bg);
  int ink = 0;
  for (int y = 2; y <= 14; y++)
    for (int x = 2; x < State.MaxX - 2; x++) ink += Pixel(x, y) == 15;
  EXPECT_GT(ink, 30);
  // The dark bevel shows the prompt shade.
  uint8_t rgb[16][3];
  GraphShownColours(rgb);
  EXPECT_EQ(rgb[6][0], 0);
  EXPECT_EQ(rgb[6][1], 0);
  EXPECT_GT(rgb[6][2], 100);
  Picture("prompt-vga");
}

TEST(Prompt, ThePointerStaysWholeOverTheBar) {
  Prepare("vga", -1, "x");
  MouseSetAvailable(true);
  InitMouse();
  PlacePointer();
  MouseFeed(100, 12, 0);
  HidePointer();
  ShowPointer();
  ShowPrompt("Pregunta");
  EXPECT_EQ(State.CursorVisible, 1);
  EXPECT_EQ(Pixel(100, 12), 0);  // the arrow's tip, drawn over the bar
  HidePointer();
  EXPECT_EQ(Pixel(100, 12), 1);  // the bar's fill under it
}

TEST(Prompt, AKeyWithoutACharacterAnswersZeroAndLeavesNothing) {
  Prepare("vga", -1, "F5 x");
  EXPECT_EQ(ShowPrompt("Pregunta"), 0);
  EXPECT_EQ(KeysBuffered(), 0);
  EXPECT_EQ(ReadKeyCode(), 'x');
}

TEST(Prompt, YesIsSInEitherCase) {
  struct Case {
    const char* Keys;
    bool Yes;
  };
  const Case cases[] = {{"S", true}, {"s", true}, {"n", false}, {"Enter", false}, {"Esc", false}};
  for (const Case& c : cases) {
    Prepare("vga", -1, c.Keys);
    EXPECT_EQ(AskYesNo("Otra vez (S/N)"), c.Yes) << c.Keys;
  }
}

TEST(Prompt, TwoColourBarIsFillOneWithTextZero) {
  Prepare("cga", -1, "x");
  ShowPrompt("Pregunta en dos colores");
  EXPECT_EQ(Pixel(0, 8), 1);  // the frame
  EXPECT_EQ(Pixel(1, 8), 0);  // the bevel in colour 0
  EXPECT_EQ(Pixel(5, 8), 1);  // fill
  int ink = 0;
  for (int y = 3; y <= 13; y++)
    for (int x = 200; x < 440; x++) ink += Pixel(x, y) == 0;
  EXPECT_GT(ink, 20);
  Picture("prompt-cga");
}

namespace {

void TwoItems() {
  ItemTable.Left[1] = 100;
  ItemTable.Right[1] = 200;
  ItemTable.Top[1] = 50;
  ItemTable.Bottom[1] = 60;
  ItemTable.Left[2] = 100;
  ItemTable.Right[2] = 200;
  ItemTable.Top[2] = 70;
  ItemTable.Bottom[2] = 80;
  NextItemSlot = 3;
}

}  // namespace

TEST(Items, SelectItemCountsTheItemsAndHighlightsTheChosenOne) {
  Prepare("vga");
  Paint(0);
  TwoItems();
  SelectItem(2, 7);
  EXPECT_EQ(State.ListKind, 7);
  EXPECT_EQ(State.ItemCount, 2);
  EXPECT_EQ(State.CurrentItem, 2);
  EXPECT_EQ(Pixel(97, 70), 8);
  EXPECT_EQ(Pixel(202, 80), 8);
  EXPECT_EQ(Pixel(96, 75), 0);
  EXPECT_EQ(Pixel(203, 75), 0);
  EXPECT_EQ(Pixel(150, 69), 0);
  EXPECT_EQ(Pixel(150, 81), 0);
  EXPECT_EQ(Pixel(150, 55), 0);  // item 1 untouched
  EXPECT_EQ(GetColor(), 15);
}

TEST(Items, AnItemBeyondTheCountHighlightsItemOne) {
  Prepare("vga");
  Paint(0);
  TwoItems();
  SelectItem(9, 3);
  EXPECT_EQ(State.CurrentItem, 1);
  EXPECT_EQ(Pixel(150, 55), 8);
}

TEST(Items, ToggleTwiceRestoresTheScreen) {
  Prepare("vga");
  TwoItems();
  State.ItemCount = 2;
  State.CurrentItem = 1;
  const auto before = Screen();
  SetWriteMode(XORPut);
  ToggleItemHighlight();
  EXPECT_EQ(Pixel(150, 55), Bg ^ 8);
  ToggleItemHighlight();
  SetWriteMode(CopyPut);
  EXPECT_EQ(Screen(), before);
}

TEST(Items, TwoColourHighlightInverts) {
  Prepare("cga");
  Paint(0);
  TwoItems();
  SelectItem(1, 3);
  EXPECT_EQ(Pixel(150, 55), 1);
}

TEST(Items, NoListMeansNoHighlight) {
  Prepare("vga");
  // Rectangles left from an earlier list, but nothing recorded since.
  TwoItems();
  NextItemSlot = 1;
  const auto before = Screen();
  SelectItem(1, 4);
  EXPECT_EQ(State.ItemCount, 0);
  EXPECT_EQ(Screen(), before);
}

TEST(WaitIcon, DrawnTwiceAtOnePlaceLeavesNothing) {
  Prepare("vga");
  const auto before = Screen();
  DrawWaitIcon(300, 200);
  EXPECT_EQ(Pixel(300, 205), Bg ^ 15);
  EXPECT_EQ(Pixel(316, 210), Bg ^ 15);
  EXPECT_EQ(Pixel(305, 208), Bg ^ 15);  // hour hand
  EXPECT_EQ(Pixel(308, 204), Bg ^ 15);  // minute hand
  EXPECT_EQ(Pixel(310, 210), Bg);
  Picture("wait-icon");
  DrawWaitIcon(300, 200);
  EXPECT_EQ(Screen(), before);
  LineSettingsType ls;
  GetLineSettings(ls);
  EXPECT_EQ(ls.LineStyle, SolidLn);
}

struct ScaleCase {
  const char* Adapter;
  int Mode;
  int16_t In, Out;
};
void PrintTo(const ScaleCase& c, std::ostream* os) {
  *os << c.Adapter << " mode " << c.Mode << " ScaleY(" << c.In << ")";
}
class ScaleYTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleYTest, RoundsTheDesignCoordinate) {
  const ScaleCase& c = GetParam();
  FreshRun();
  StartScreen(c.Adapter, c.Mode);
  EXPECT_EQ(ScaleY(c.In), c.Out);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScaleYTest,
                         ::testing::Values(ScaleCase{"vga", 2, 349, 479}, ScaleCase{"vga", 2, 100, 137},
                                           ScaleCase{"vga", 2, 0, 0}, ScaleCase{"vga", 1, 349, 349},
                                           ScaleCase{"vga", 1, 123, 123}, ScaleCase{"cga", -1, 349, 199},
                                           ScaleCase{"cga", -1, 175, 100}, ScaleCase{"cga", -1, -10, -6}));

TEST(MessageMenu, NoMessagesDrawsAnEmptyPanelOneLineHigh) {
  Prepare("vga");
  State.PageTextTop = 40;
  ShowMessageMenu(5, 4);
  EXPECT_EQ(State.ListKind, 4);
  EXPECT_EQ(State.ItemCount, 0);
  // widest 0: the box is 16 wide at MaxX - 26, 10 high.
  const int left = State.MaxX - 16 - 10;
  EXPECT_EQ(Pixel(left, 45), 9);
  EXPECT_EQ(Pixel(left + 16, 45), 6);
  EXPECT_EQ(Pixel(left + 8, 50), 6);
  EXPECT_EQ(Pixel(left + 8, 51), Bg);
}

TEST(MessageMenu, EachMessageBecomesAnItem) {
  Prepare("vga");
  State.PageTextTop = 40;
  const std::string start(1, static_cast<char>(14));
  SetMessages({{30, start + "Primero"}, {31, start + "Segundo largo"}, {32, start + "Tercero"}});
  State.LastChosenItem[4] = 2;
  ShowMessageMenu(30, 32);
  EXPECT_EQ(State.ListKind, 4);
  EXPECT_EQ(State.ItemCount, 3);
  EXPECT_EQ(State.CurrentItem, 2);
  const int bw = 13 * 8 + 16;
  const int left = State.MaxX - bw - 10;
  EXPECT_EQ(Pixel(left, 50), 9);
  EXPECT_EQ(Pixel(left + bw, 50), 6);
  EXPECT_EQ(Pixel(left + 30, 40 + 4 * 10), 6);
  for (int i = 1; i <= 3; i++) {
    EXPECT_GE(ItemTable.Left[i], left) << i;
    EXPECT_LE(ItemTable.Right[i], left + bw) << i;
  }
  EXPECT_LT(ItemTable.Top[1], ItemTable.Top[2]);
  Picture("message-menu");
}
