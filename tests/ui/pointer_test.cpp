// The program-drawn pointer, the ButtonBar and the two hit tests.
#include <gtest/gtest.h>

#include <ostream>

#include "ui/button_bar.h"
#include "ui/keys.h"
#include "ui/pointer.h"
#include "ui/ui_support.h"

using namespace uitest;

namespace {

constexpr int Bg = 14;

void Prepare(const std::string& adapter, int mode = -1, const std::string& keys = "") {
  FreshRun(keys);
  StartScreen(adapter, mode);
  Paint(State.MaxColor == 1 ? 0 : Bg);
  MouseSetAvailable(true);
  InitMouse();
}

// A screen of many colours, so that a wrong put-back shows.
void Stripes() {
  for (int y = 0; y <= GetMaxY(); y++)
    for (int x = 0; x <= GetMaxX(); x++) PutPixel(x, y, (x / 3 + y / 2) % (GetMaxColor() + 1));
}

// The pixels a shape sets, from its tables, relative to the hot spot.
int ExpectedPixel(int shape, int dx, int dy, int background) {
  const int r = dy + 9, colour = GetMaxColor();
  if (r < 0 || r > 9 || dx < -4 || dx > 4) return background;
  int result = background;
  for (int k = 0; k < 8; k++) {
    const bool o = (PointerOutline[shape][r] << k) & 0x80;
    const bool f = (PointerFill[shape][r] << k) & 0x80;
    if (o && (dx == -4 + k || dx == 4 - k)) result = 0;
    if (f && (dx == -4 + k || dx == 4 - k)) result = colour;
  }
  return result;
}

}  // namespace

TEST(Pointer, InitMouseFindsTheDriverAndReservesTheBackground) {
  Prepare("vga");
  EXPECT_TRUE(State.MousePresent);
  EXPECT_GE(State.PointerBackground.size(), ImageSize(0, 0, 15, 15));
  MouseSetAvailable(false);
  InitMouse();
  EXPECT_FALSE(State.MousePresent);
  EXPECT_TRUE(State.PointerBackground.empty());
}

TEST(Pointer, EveryShapeIsDrawnFromItsTables) {
  Prepare("vga");
  for (int s = 0; s < PointerShapeCount; s++) {
    Paint(Bg);
    State.CursorShape = static_cast<int16_t>(s);
    DrawPointer(100, 100);
    for (int dy = -10; dy <= 1; dy++)
      for (int dx = -5; dx <= 5; dx++)
        ASSERT_EQ(Pixel(100 + dx, 100 + dy), ExpectedPixel(s, dx, dy, Bg))
            << "shape " << s << " at " << dx << "," << dy;
  }
}

TEST(Pointer, ClampedAtTheTopLeftItStaysWhollyOnTheScreen) {
  Prepare("vga");
  PlacePointer();
  MouseFeed(0, 0, 0);
  HidePointer();
  ShowPointer();
  EXPECT_EQ(State.MouseX, 8);
  EXPECT_EQ(State.MouseY, 10);
  EXPECT_EQ(Pixel(4, 6), 0);  // shape 0's left column (row 5) at x = 4
  EXPECT_EQ(Pixel(6, 1), 0);  // its top row at y = 1
  EXPECT_EQ(Pixel(8, 1), 0);
  EXPECT_EQ(Pixel(3, 6), Bg);
  EXPECT_EQ(Pixel(8, 0), Bg);
  Picture("pointer-top-left");
}

TEST(Pointer, ClampedAtTheBottomRight) {
  Prepare("vga");
  PlacePointer();
  MouseFeed(State.MaxX, State.MaxY + 50, 0);
  HidePointer();
  ShowPointer();
  EXPECT_EQ(State.MouseX, State.MaxX - 8);
  EXPECT_EQ(State.MouseY, State.MaxY);
  EXPECT_EQ(Pixel(State.MaxX - 8, State.MaxY), 0);  // shape 0's tip at the hot spot
}

TEST(Pointer, HideAndShowPutTheBackgroundBack) {
  for (const char* adapter : {"vga", "cga", "herc"}) {
    SCOPED_TRACE(adapter);
    Prepare(adapter);
    Stripes();
    const auto before = Screen();
    PlacePointer();
    MouseFeed(200, 150, 0);
    HidePointer();
    ShowPointer();
    EXPECT_NE(Screen(), before);
    HidePointer();
    EXPECT_EQ(Screen(), before);
    EXPECT_EQ(State.CursorVisible, 0);
    HidePointer();  // a second hide draws nothing
    EXPECT_EQ(Screen(), before);
  }
}

TEST(Pointer, PollingDragsThePointerAndRestoresWhereItWas) {
  Prepare("ega");
  Stripes();
  const auto before = Screen();
  PlacePointer();
  MouseFeed(300, 200, 0);
  HidePointer();
  ShowPointer();
  MouseFeed(340, 100, 0);
  PollMouse();
  EXPECT_EQ(State.LastPointerX, 340);
  EXPECT_EQ(State.LastPointerY, 100);
  // The old place is as it was; the new one shows the arrow's tip.
  for (int dy = -9; dy <= 0; dy++)
    for (int dx = -4; dx <= 4; dx++)
      ASSERT_EQ(Pixel(300 + dx, 200 + dy), before[(200 + dy) * GraphScreenWidth() + 300 + dx]);
  EXPECT_EQ(Pixel(340, 100), 0);
  HidePointer();
  EXPECT_EQ(Screen(), before);
}

TEST(Pointer, AfterSetUpMouseShowPointerDrawsNothingUntilHidden) {
  Prepare("vga");
  const auto before = Screen();
  PlacePointer();
  EXPECT_EQ(State.CursorVisible, 65535);
  EXPECT_EQ(State.MouseX, State.HalfX);
  EXPECT_EQ(State.MouseY, State.MaxY);
  ShowPointer();
  EXPECT_EQ(Screen(), before);
  HidePointer();
  EXPECT_EQ(Screen(), before);  // recorded as hidden, nothing put back
  ShowPointer();
  EXPECT_NE(Screen(), before);
}

TEST(Pointer, TheFirstMoveAfterPlacingPutsBackNothingStale) {
  Prepare("vga");
  Stripes();
  PlacePointer();
  MouseFeed(State.HalfX, State.MaxY, 0);
  HidePointer();
  ShowPointer();  // keeps the stripes under the pointer
  HidePointer();
  Paint(Bg);  // a new screen, as after the intro
  const auto fresh = Screen();
  PlacePointer();
  MouseFeed(300, 200, 0);
  PollMouse();  // the pointer shows up where the mouse went
  EXPECT_EQ(Pixel(300, 200), 0);
  for (int dy = -9; dy <= 0; dy++)
    for (int dx = -4; dx <= 4; dx++) ASSERT_EQ(Pixel(State.HalfX + dx, State.MaxY + dy), Bg) << dx << "," << dy;
  HidePointer();  // and goes again with a hide, whatever CursorVisible said
  EXPECT_EQ(Screen(), fresh);
}

TEST(Pointer, WithoutAMouseNothingIsDrawn) {
  Prepare("vga");
  MouseSetAvailable(false);
  InitMouse();
  const auto before = Screen();
  PlacePointer();
  ShowPointer();
  PollMouse();
  MovePointer(100, 100, true);
  HidePointer();
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(State.MouseButtons, 0);
}

TEST(Pointer, TwoColourPointerFillsInColourOne) {
  Prepare("cga");
  Paint(1);
  State.CursorShape = 0;
  DrawPointer(100, 100);
  EXPECT_EQ(Pixel(100, 95), 1);  // fill of row 5
  EXPECT_EQ(Pixel(96, 96), 0);   // outline of row 5
  Picture("pointer-cga");
}

TEST(Pointer, PointerIgnoresAPageViewport) {
  Prepare("vga");
  Stripes();
  const auto before = Screen();
  SetViewPort(100, 100, 400, 300, true);
  PlacePointer();
  MouseFeed(50, 50, 0);
  HidePointer();
  ShowPointer();
  ViewPortType vp;
  GetViewSettings(vp);
  EXPECT_EQ(vp.X1, 100);  // the page's viewport stays
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  EXPECT_EQ(Pixel(50, 50), 0);  // the tip, outside the viewport
  SetViewPort(100, 100, 400, 300, true);
  HidePointer();
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  EXPECT_EQ(Screen(), before);
}

// ---------------------------------------------------------------------------
// The button bar.

namespace {

void BarMessages() {
  std::map<int, std::string> m;
  const char* first[] = {"P",        "Indice", "Lista", "Marca", "Zoom",  "Buscar", "Sig",
                         "Imprimir", "Nota",   "Ayuda", "Hist",  "Atras", "Salir"};
  for (int i = 0; i < 13; i++) m[91 + i] = first[i];
  const char* second[] = {"Colores", "Sonido", "Estilo", "Puntero", "Inicio", "Fin", "Gira", "Dos"};
  for (int i = 0; i < 8; i++) m[104 + i] = second[i];
  SetMessages(m);
}

}  // namespace

TEST(ButtonBar, FirstSetOnVgaEndsAtTheRightEdge) {
  Prepare("vga");
  BarMessages();
  DrawButtonBar(1);
  EXPECT_EQ(State.BarDrawnSet, 91);
  EXPECT_EQ(State.ButtonLeft[1], 0);
  // "+" alone: a blank, the sign and a blank in style 5 (6 pixels each).
  EXPECT_EQ(State.ButtonLeft[2], 18 - 1 + 2);
  for (int k = 2; k < 15; k++) EXPECT_LT(State.ButtonLeft[k], State.ButtonLeft[k + 1]) << k;
  EXPECT_EQ(State.ButtonLeft[15], State.MaxX);
  EXPECT_EQ(State.ButtonLeft[16], State.MaxX);
  // The last box reaches the right edge; the bar sits on the bottom edge.
  EXPECT_EQ(Pixel(State.MaxX, State.MaxY - 8), 6);
  EXPECT_EQ(Pixel(0, State.MaxY - 8), 9);
  EXPECT_EQ(Pixel(5, State.MaxY - 15), 9);
  EXPECT_EQ(Pixel(5, State.MaxY - 16), Bg);
  Picture("button-bar-vga-set1");
}

TEST(ButtonBar, DrawnTwiceTheSecondTimeDrawsNothing) {
  Prepare("vga");
  BarMessages();
  DrawButtonBar(1);
  PutPixel(5, State.MaxY - 5, 3);
  const auto drawn = Screen();
  DrawButtonBar(1);
  EXPECT_EQ(Screen(), drawn);
  State.BarDrawnSet = 0;  // the screen was cleared
  DrawButtonBar(1);
  EXPECT_NE(Pixel(5, State.MaxY - 5), 3);
}

TEST(ButtonBar, SecondSetHasNineButtons) {
  Prepare("vga", 1);
  BarMessages();
  DrawButtonBar(2);
  EXPECT_EQ(State.BarDrawnSet, 104);
  for (int k = 10; k <= 16; k++) EXPECT_EQ(State.ButtonLeft[k], State.MaxX) << k;
  EXPECT_LT(State.ButtonLeft[9], State.MaxX);
  Picture("button-bar-vga350-set2");
}

TEST(ButtonBar, AWideScreenGetsTheWideSign) {
  Prepare("8514");
  ASSERT_GE(State.MaxX, 640);
  BarMessages();
  DrawButtonBar(1);
  EXPECT_EQ(State.ButtonLeft[2], 9 * 6 - 1 + 2);  // "   +   " and two blanks
}

TEST(ButtonBar, ZoomShowsButtonFivePressed) {
  Prepare("vga");
  BarMessages();
  State.ZoomMode = true;
  DrawButtonBar(1);
  const int left = State.ButtonLeft[6] - 1;  // box of caption i = 4 starts at FollowX - 1
  const int right = State.ButtonLeft[7] - 2;
  EXPECT_EQ(Pixel(left + 1, State.MaxY - 8), 6);  // light side in the dark colour
  EXPECT_EQ(Pixel(right, State.MaxY - 8), 11);    // dark side in 11
  State.ZoomMode = false;
  State.BarDrawnSet = 0;
  DrawButtonBar(1);
  EXPECT_EQ(Pixel(left + 1, State.MaxY - 8), 9);
  EXPECT_EQ(Pixel(right, State.MaxY - 8), 6);
}

TEST(ButtonBar, TwoColourShortScreenUsesTabs) {
  Prepare("cga");
  BarMessages();
  DrawButtonBar(1);
  EXPECT_EQ(State.ButtonLeft[15], State.MaxX);
  // Style 13 boxes ending 5 pixels below the screen's edge; in the lower
  // half a tab's panel starts one below its top (199 + 5 - 14 + 1).
  EXPECT_EQ(Pixel(10, 191), 1);
  EXPECT_EQ(Pixel(10, 190), 0);
  EXPECT_EQ(Pixel(0, 194), 1);
  EXPECT_EQ(Pixel(1, 194), 0);
  EXPECT_EQ(Pixel(2, 194), 1);
  Picture("button-bar-cga-set1");
}

TEST(ButtonBar, ThePointerIsPutBackAroundTheBar) {
  Prepare("vga");
  BarMessages();
  PlacePointer();
  MouseFeed(100, State.MaxY - 4, 0);
  HidePointer();
  ShowPointer();
  DrawButtonBar(1);
  EXPECT_EQ(State.CursorVisible, 1);
  EXPECT_EQ(Pixel(100, State.MaxY - 4), 0);  // the arrow's tip on the new bar
  const auto withPointer = Screen();
  HidePointer();
  EXPECT_NE(Screen(), withPointer);
  State.BarDrawnSet = 0;
  DrawButtonBar(1);
  EXPECT_EQ(State.CursorVisible, 0);
}

struct HitCase {
  int16_t X;
  int16_t Expected;
};
void PrintTo(const HitCase& c, std::ostream* os) { *os << "x=" << c.X << " -> " << c.Expected; }
class ButtonAtTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(ButtonAtTest, BoundariesBelongToNoButton) {
  ResetAllState();
  State.MaxX = 639;
  const int16_t lefts[17] = {0, 0, 20, 60, 100, 639, 639, 639, 639, 639, 639, 639, 639, 639, 639, 639, 639};
  for (int k = 0; k <= 16; k++) State.ButtonLeft[k] = lefts[k];
  State.MouseX = GetParam().X;
  EXPECT_EQ(ButtonAt(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Edges, ButtonAtTest,
                         ::testing::Values(HitCase{0, NoButton}, HitCase{1, 0}, HitCase{19, 0},
                                           HitCase{20, NoButton}, HitCase{21, 1}, HitCase{99, 2},
                                           HitCase{100, NoButton}, HitCase{101, 3}, HitCase{638, 3},
                                           HitCase{639, NoButton}));

// ---------------------------------------------------------------------------
// The item hit test.

namespace {

// Rows: items 1 and 2 on the left, 3 beside 2 on the right.
void RowItems() {
  ClearItemTable();
  const int16_t t[][3] = {{50, 150, 100}, {50, 150, 120}, {200, 300, 120}};
  for (int i = 0; i < 3; i++) {
    ItemTable.Left[i + 1] = t[i][0];
    ItemTable.Right[i + 1] = t[i][1];
    ItemTable.Top[i + 1] = t[i][2];
    ItemTable.Bottom[i + 1] = static_cast<int16_t>(t[i][2] + 12);
  }
  State.ItemCount = 3;
  State.TextLineSpacing = 20;
}

struct ItemCase {
  int16_t Mode, X, Y;
  bool Hit;
  int16_t Item;
};
void PrintTo(const ItemCase& c, std::ostream* os) {
  *os << "mode " << c.Mode << " at (" << c.X << "," << c.Y << ") -> " << (c.Hit ? "hit " : "miss ") << c.Item;
}
class ItemAtTest : public ::testing::TestWithParam<ItemCase> {};

}  // namespace

TEST_P(ItemAtTest, FindsTheItemUnderThePointer) {
  ResetAllState();
  RowItems();
  const ItemCase& c = GetParam();
  State.MouseX = c.X;
  State.MouseY = c.Y;
  int16_t item = 0;
  EXPECT_EQ(ItemAt(c.Mode, item), c.Hit);
  EXPECT_EQ(item, c.Item);
}

INSTANTIATE_TEST_SUITE_P(Edges, ItemAtTest,
                         ::testing::Values(ItemCase{0, 100, 100, true, 1},
                                           ItemCase{0, 100, 120, true, 1},  // line spacing below item 1's top
                                           ItemCase{0, 100, 121, true, 2},
                                           ItemCase{0, 30, 105, false, 1},  // 20 left: outside
                                           ItemCase{0, 31, 105, true, 1}, ItemCase{0, 169, 105, false, 3},
                                           ItemCase{0, 250, 130, true, 3}, ItemCase{0, 250, 140, true, 3},
                                           ItemCase{0, 250, 141, false, 3}, ItemCase{0, 250, 99, false, 3},
                                           ItemCase{1, 100, 125, true, 2}, ItemCase{1, 250, 110, false, 3}));

TEST(ItemAt, NoItemsNoHit) {
  ResetAllState();
  ClearItemTable();
  State.MouseX = 0;
  State.MouseY = 0;
  int16_t item = 7;
  EXPECT_FALSE(ItemAt(0, item));
  EXPECT_EQ(item, 1);
}

TEST(Pointer, ShowingThePointerAndWaitingForARaisedButtonAskNoInput) {
  // A scripted key is typed by a poll for input only: the pointer shown
  // again while a page is drawn, and a wait for the release of a button
  // that is already up, must leave it untyped for the main loop.
  Prepare("vga", 1, "x click 100 100");
  HidePointer();
  ShowPointer();
  EXPECT_FALSE(MouseButtonHeld());
  WaitMouseRelease();
  EXPECT_EQ(KeysBuffered(), 0);
  EXPECT_EQ(State.MouseButtons, 0);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(ReadKeyCode(), 'x');
  // The click: its press is seen by the poll, held until its release.
  PollMouse();
  EXPECT_EQ(State.MouseButtons, 1);
  EXPECT_TRUE(MouseButtonHeld());
  WaitMouseRelease();
  EXPECT_EQ(State.MouseButtons, 0);
  EXPECT_FALSE(MouseButtonHeld());
}
