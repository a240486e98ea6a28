// Polygon figures and special page elements: the shape table, the fitting
// and drawing of polygon letters, the rosette, the explanation diagram's
// geometry and the panels, on colour and two-colour screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/page_display.h"
#include "content/catalogue.h"
#include "content/messages.h"
#include "content/sections.h"
#include "render/elements.h"
#include "render/figures.h"
#include "render/polygon_letters.h"
#include "render_page/page_fixture.h"
#include "sound/music.h"
#include "draw/items.h"
#include "ui/widgets.h"

namespace {

class Figures : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpScreen("vga", VGAMed);  // 640 x 350: ScaleFactorY 1
    SetColor(0);
    ClearDevice();
  }
};

int Ink(int x1, int y1, int x2, int y2) { return CountInk(x1, y1, x2, y2); }

TEST_F(Figures, DownArrowOfTheShapeTableFilledAndOutlined) {
  SetColor(3);
  SetFillStyle(HatchFill, 5);
  DrawTableShape(10, 20, 0, 0, 8, 4.0, 2.0, 1, 12, 9, 0, 0, 0);
  // The outline runs through (14,20) (22,20) (22,24) (26,24) (18,28) (10,24) (14,24).
  for (auto p :
       std::vector<std::pair<int, int>>{{14, 20}, {22, 20}, {22, 24}, {26, 24}, {18, 28}, {10, 24}, {14, 24}})
    EXPECT_EQ(GetPixel(p.first, p.second), 9) << p.first << "," << p.second;
  EXPECT_EQ(GetPixel(18, 23), 12);  // inside the shaft
  EXPECT_EQ(GetPixel(18, 26), 12);  // inside the head
  EXPECT_EQ(GetPixel(12, 21), 0);   // beside the shaft
  EXPECT_EQ(Ink(0, 0, 9, 40) + Ink(27, 0, 60, 40) + Ink(0, 29, 60, 40) + Ink(0, 0, 60, 19), 0);
  // Colour and fill come back.
  FillSettingsType fs{};
  GetFillSettings(fs);
  EXPECT_EQ(GetColor(), 3);
  EXPECT_EQ(fs.Pattern, HatchFill);
  EXPECT_EQ(fs.Color, 5);
  // Mode 1: the outline alone.
  ClearDevice();
  DrawTableShape(10, 20, 0, 0, 8, 4.0, 2.0, 1, 12, 9, 0, 0, 1);
  EXPECT_EQ(GetPixel(14, 20), 9);
  EXPECT_EQ(GetPixel(18, 23), 0);
}

TEST_F(Figures, ShapesOutsideTheTableOrEmptyDrawNothing) {
  for (int16_t shape : {-1, 0, 5, 11, 12, 300}) {
    DrawTableShape(100, 100, 0, 0, shape, 10.0, 10.0, 1, 12, 9, 0, 0, 0);
    EXPECT_EQ(Ink(0, 0, State.MaxX, State.MaxY), 0) << shape;
  }
  // A shape far off the screen is clipped, not wrapped.
  DrawTableShape(32000, -32000, 0, 0, 6, 1000.0, 1000.0, 1, 12, 9, 0, 0, 0);
  EXPECT_EQ(Ink(0, 0, State.MaxX, State.MaxY), 0);
}

struct FitCase {
  const char* Text;
  int16_t X2, Y2, Gap;
  int Total, Tallest;
  double Sx, Sy;
};

class PolygonFitting : public ::testing::TestWithParam<FitCase> {};

TEST_P(PolygonFitting, UsesTheFitTables) {
  const FitCase& c = GetParam();
  PolygonFit f = FitPolygonText(c.Text, 0, 0, c.X2, c.Y2, c.Gap);
  EXPECT_EQ(f.Total, c.Total);
  EXPECT_EQ(f.Tallest, c.Tallest);
  EXPECT_DOUBLE_EQ(f.ScaleX, c.Sx);
  EXPECT_DOUBLE_EQ(f.ScaleY, c.Sy);
}

INSTANTIATE_TEST_SUITE_P(Cases, PolygonFitting,
                         ::testing::Values(FitCase{"IT", 121, 106, 0, 60, 53, 2.0, 2.0},
                                           FitCase{"HI", 61, 53, 0, 60, 53, 1.0, 1.0},  // H fits with 40
                                           FitCase{"M", 51, 112, 0, 50, 56, 1.0, 2.0},
                                           FitCase{"\xA5", 51, 61, 0, 50, 61, 1.0, 1.0},  // the fixed Ñ values
                                           FitCase{"a1", 81, 10, 0, 80, 1, 1.0, 10.0},  // 40 units each, tallest 1
                                           FitCase{"A B", 133, 53, 2, 127, 53, 128.0 / 127, 1.0},
                                           FitCase{"KQVWXYZ", 281, 53, 0, 280, 53, 1.0, 1.0}));

class PolygonText : public Figures {};

TEST_F(PolygonText, ITStandsOnTheBoxWithTwiceTheUnits) {
  SetColor(15);
  SetFillStyle(SolidFill, 9);
  DrawPolygonText("IT", 0, 0, 121, 106, 0, 0, 0);
  EXPECT_GT(Ink(0, 0, 39, 0), 30);      // the top of I, from x = 0
  EXPECT_GT(Ink(40, 0, 120, 0), 70);    // the top of T, from x = 40
  EXPECT_GT(Ink(0, 106, 39, 106), 30);  // I's foot on the bottom edge
  EXPECT_EQ(Ink(0, 107, 200, 120), 0);
  EXPECT_EQ(Ink(121, 0, 200, 106), 0);
  EXPECT_EQ(GetPixel(20, 50), 9);  // I's stem is filled
}

TEST_F(PolygonText, HAdvancesBeyondItsFitWidth) {
  SetColor(15);
  SetFillStyle(SolidFill, 9);
  DrawPolygonText("HI", 0, 0, 61, 53, 0, 0, 0);
  EXPECT_EQ(Ink(49, 0, 49, 53), 0);    // between H and I
  EXPECT_GT(Ink(50, 53, 70, 53), 15);  // I from x = 50 to 70
  EXPECT_GT(Ink(57, 26, 63, 26), 5);
}

TEST_F(PolygonText, LettersWithoutAnOutlineInTheBookNowTakeTheirPlace) {
  // K, Q and V to Z are drawn and advance by their fit width: "KV" fills
  // the box, each letter in its own half, and no letter is lost.
  SetColor(15);
  SetFillStyle(SolidFill, 9);
  DrawPolygonText("KV", 0, 0, 81, 53, 0, 0, 0);
  EXPECT_GT(Ink(0, 0, 39, 53), 200);
  EXPECT_GT(Ink(40, 0, 80, 53), 200);
  EXPECT_GT(Ink(56, 50, 62, 53), 3);  // the foot of V at x = 40 + 18..21
  for (int16_t k = 0; k < PolygonLetterCount; ++k) {
    const int8_t* p = nullptr;
    const int16_t n = LetterOutline(k, p);
    ASSERT_GE(n, 4) << k;
    ASSERT_LE(n, MaxFigurePoints) << k;
    EXPECT_EQ(p[0], p[2 * n - 2]) << "outline " << k << " is not closed";
    EXPECT_EQ(p[1], p[2 * n - 1]) << "outline " << k << " is not closed";
    int bottom = -100;
    for (int j = 0; j < n; ++j) {
      EXPECT_GE(p[2 * j], 0) << k;
      EXPECT_LE(p[2 * j], LetterAdvance[k]) << k;
      EXPECT_LE(p[2 * j + 1], LetterHeight[k]) << k;
      bottom = std::max<int>(bottom, p[2 * j + 1]);
    }
    EXPECT_EQ(bottom, LetterHeight[k]) << k;
    EXPECT_GT(LetterAdvance[k], 0) << k;
  }
}

TEST_F(PolygonText, NonLettersCountInTheFitButAreNotDrawn) {
  SetColor(15);
  SetFillStyle(SolidFill, 9);
  DrawPolygonText("A12", 0, 0, 126, 53, 0, 0, 0);  // 125 units, scale 1
  EXPECT_GT(Ink(0, 0, 45, 53), 100);
  EXPECT_EQ(Ink(46, 0, 200, 60), 0);  // the title ends short
}

TEST_F(PolygonText, RaysOnlyWhenTheProductIsNotZero) {
  SetColor(15);
  SetFillStyle(SolidFill, 9);
  DrawPolygonText("AB", 100, 100, 190, 153, 2, 0, 0);
  const std::vector<uint8_t> plain = Screen();
  ClearDevice();
  DrawPolygonText("AB", 100, 100, 190, 153, 2, 3, 0);
  EXPECT_EQ(Screen(), plain);
  ClearDevice();
  DrawPolygonText("AB", 100, 100, 190, 153, 2, 200, 150);
  EXPECT_NE(Screen(), plain);
  EXPECT_GT(Ink(250, 200, 320, 260), 20);  // lines towards (300, 250)
}

TEST_F(PolygonText, EmptyLongAndOffScreenTitlesStaySafe) {
  SetColor(15);
  SetFillStyle(SolidFill, 9);
  DrawPolygonText("", 0, 0, 100, 100, 2, 5, 5);
  EXPECT_EQ(Ink(0, 0, State.MaxX, State.MaxY), 0);
  DrawPolygonText(std::string(255, 'W'), 0, 0, 639, 50, 2, 300, 300);
  DrawPolygonText(std::string(255, '\xA5'), -30000, -30000, 32000, 32000, 300, -32000, 32000);
  DrawPolygonText("ABC", 600, 300, 30000, 340, 0, 0, 0);  // leaves the screen on the right
  SUCCEED();
}

TEST_F(Figures, RosetteWithAKeyWaitingDrawsNothingAndLeavesTheKey) {
  FlushKeys();
  PushKey('x', 45);
  DrawRosette(300, 150, 8, 500, 0.3, 1.0);
  EXPECT_EQ(Ink(0, 0, State.MaxX, State.MaxY), 0);
  EXPECT_EQ(KeysBuffered(), 1);
  FlushKeys();
  State.RevealPacingOff = true;
  DrawRosette(300, 150, 8, 200, 0.3, 1.0);
  EXPECT_GT(Ink(100, 0, 500, 349), 1000);
  DrawRosette(300, 150, 0, 200, 0.3, 1.0);  // no sectors: nothing, no division by 0
  DrawRosette(300, 150, -5, 200, 0.3, 1.0);
}

TEST_F(Figures, RosettePanelInAHiddenQuarterReturnsWithoutWaiting) {
  FlushKeys();
  State.ZoomMode = true;
  State.PageZoomable = true;
  State.ZoomColumn = 1;
  State.ZoomLine = 1;
  DrawRosettePanel(1, 100, State.PageTextTop, 300, 1);  // would wait for a key otherwise
  EXPECT_EQ(Ink(0, 0, State.MaxX, State.MaxY), 0);
}

TEST_F(Figures, RosettePanelTakesItsKeyAndDrawsOverTheScreen) {
  FlushKeys();
  PushKey('x', 45);
  State.RevealPacingOff = true;
  State.ColumnLeft = 110;
  DrawRosettePanel(1, 126, State.PageTextTop, 400, 1);
  EXPECT_EQ(KeysBuffered(), 0);
  EXPECT_EQ(GetPixel(300, State.MaxY / 2), 3);                           // the panel's fill
  EXPECT_EQ(GetPixel(126 - 45 + 30, State.PageTextTop + 237 + 24), 12);  // the arrow
  EXPECT_EQ(State.BarDrawnSet, 0);
}

TEST(RosetteLines, StepAndGrowthOnTallAndShortScreens) {
  const int16_t tall[18] = {54, 72, 90, 108, 126, 150, 168, 192, 210, 228, 252, 270, 294, 312, 330, 348, 370, 394};
  const int16_t ega[18] = {39, 52, 65, 78, 91, 110, 123, 142, 155, 168, 187, 200, 219, 232, 245, 258, 275, 294};
  int16_t tops[18];
  State.MaxY = 479;
  State.TextLineSpacing = 20;
  RosetteLineTops(tops);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(tops[i], tall[i]) << i;
  State.MaxY = 349;
  State.TextLineSpacing = 15;
  RosetteLineTops(tops);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(tops[i], ega[i]) << i;
  State.MaxY = 199;
  State.TextLineSpacing = 9;
  RosetteLineTops(tops);
  EXPECT_EQ(tops[0], 9 + 22 - 4);
  EXPECT_EQ(tops[17], 9 * 18 + 22 - 4);
}

TEST(ExplanationLeaders, EndOnThePictureOnEveryScreen) {
  SetUpScreen("vga", VGAHi);
  int16_t x = 0, y = 0;
  LabelLeaderEnd(0, x, y);
  EXPECT_EQ(x, 286);
  EXPECT_EQ(y, 162);  // 97 + 65
  LabelLeaderEnd(38, x, y);
  EXPECT_EQ(x, 308);
  EXPECT_EQ(y, 356);
  SetUpScreen("cga");
  LabelLeaderEnd(0, x, y);
  EXPECT_EQ(y, 55);          // 97 x 199 / 349, rounded
  LabelLeaderEnd(99, x, y);  // beyond the table: the last label
  EXPECT_EQ(x, 308);
}

TEST(PicturePanel, AnotherTypeDrawsNothing) {
  SetUpScreen("vga", VGAMed);
  State.BarDrawnSet = 91;
  for (int16_t type : {-1, 4, 99}) DrawPicturePanel(type);
  EXPECT_EQ(CountInk(0, 0, State.MaxX, State.MaxY), 0);
  EXPECT_EQ(State.BarDrawnSet, 91);
}

TEST(Presets, NotDrawnBeyondTheFirstQuarterOfTheEnlargedView) {
  SetUpScreen("vga", VGAMed);
  State.ZoomMode = true;
  State.PageZoomable = true;
  State.ZoomColumn = 2;
  State.ZoomLine = 1;
  State.FollowX = 7;
  PicturePreset(1, 10, 110);
  DrawBookTitle(100, 40);
  EXPECT_EQ(CountInk(0, 0, State.MaxX, State.MaxY), 0);
  EXPECT_EQ(State.FollowX, 7);
}

// The sample book's pages of special elements.
class ElementPages : public ::testing::Test {
 protected:
  void Open(const std::string& adapter, int mode = -1) {
    SetUpScreen(adapter, mode);
    ASSERT_TRUE(SampleBookReady()) << SampleBookFile() << " is missing: the build writes it";
    ASSERT_EQ(ReadCatalogue(), 0);
    ASSERT_EQ(LoadGlobalMessages(), 0);
    State.GraphicsReady = true;
    State.MousePresent = false;
    State.HistoryCount = 1;
    State.ChosenDevice = NoSoundDevice;
    State.RevealPacingOff = true;
  }
  void TearDown() override {
    ResetSections();
    ResetMessages();
    ResetCatalogue();
    ContentMemoryFiles.clear();
  }
  // The first page of the book whose text holds code 145 with `letter`.
  int16_t PageWith(uint8_t letter) {
    for (int16_t p = 1; p <= static_cast<int16_t>(LastPage) && p < 1000; ++p) {
      uint16_t start = 0, end = 0;
      if (LoadPage(p, start, end) != 0) continue;
      const uint8_t key = PackedMode == 1 ? SectionKeys[LoadedSection] : 0;
      for (uint16_t i = start; i + 1 < end; ++i)
        if (SectionByte(i, key) == 145 && SectionByte(i + 1u, key) == letter) return p;
    }
    return -1;
  }
};

TEST_F(ElementPages, ExplanationDiagramMakesTheListOf39Labels) {
  Open("vga", VGAHi);
  const int16_t page = PageWith('m');
  ASSERT_GT(page, 0);
  State.CurrentPage = page;
  ShowPage(page);
  EXPECT_EQ(State.ListKind, 8);
  EXPECT_EQ(State.ItemCount, 39);
  EXPECT_EQ(State.CurrentItem, 1);
  // Items 1 to 20 on the left, 21 to 39 on the right.
  EXPECT_LT(ItemTable.Left[20], State.HalfX);
  EXPECT_GT(ItemTable.Left[21], State.HalfX);
  // Label 1's leader line ends on the picture at (286, 162).
  EXPECT_EQ(GetPixel(286, 162), 12);
}

TEST_F(ElementPages, ContentsPageListsSeventeenLinesOnTwoHundredLines) {
  for (const char* adapter : {"cga", "ega"}) {
    Open(adapter);
    const int16_t page = PageWith('k');
    ASSERT_GT(page, 0);
    State.CurrentPage = page;
    ShowPage(page);
    const int s = State.MaxY > 200 ? 12 : 8;
    const int x1 = State.HalfX + 70, x2 = State.HalfX + 290;
    // The lowest row of the list inside the right panel: line 17 is the last
    // on a 200-line screen (its glyphs end before line 18 would begin).
    const int fill = GetPixel(State.HalfX + 60, 17 * s + 26);
    const int panelBottom = State.MaxY - State.LineHeight - ScaleY(8) - ScaleY(9);
    int lowest = 0;
    for (int y = 23; y < panelBottom - 2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (GetPixel(x, y) != fill) lowest = y;
    if (State.MaxY < 200) {
      EXPECT_GE(lowest, 17 * s + 22) << adapter;
      EXPECT_LT(lowest, 18 * s + 22 + 4) << adapter;
    } else {
      EXPECT_GE(lowest, 22 * s + 22) << adapter;
    }
    TearDown();
  }
}

// Pixels that differ, where the flags beside the right caption go, between
// a layout whose right caption is 73 (the globes) and one with 74 (none).
int FlagDifference() {
  State.PageTextTop = 40;
  const int16_t width = 250, left = 40;
  const int yb = State.PageTextTop + 6 * State.TextLineSpacing;
  const int cx = State.MaxX - left - width / 2;
  const int h = MeasureText(GetMessage(73)) / 2;
  std::vector<uint8_t> shot[2];
  for (int k = 0; k < 2; ++k) {
    ClearDevice();
    DrawPanelLayout(1, static_cast<int16_t>(73 + k), 99, width, 2, left, 20, 20, 0, 0, 0);
    shot[k] = Screen();
  }
  int n = 0;
  for (int y = yb; y <= yb + 22; ++y)
    for (int x = cx - h - 56; x <= cx - h - 34; ++x)
      n += shot[0][static_cast<size_t>(y) * GraphScreenWidth() + x] !=
           shot[1][static_cast<size_t>(y) * GraphScreenWidth() + x];
  return n;
}

TEST_F(ElementPages, PanelLayoutHasGlobesBesideCaption73OnColourScreensOnly) {
  Open("vga", VGAMed);
  EXPECT_GT(FlagDifference(), 30);
  EXPECT_EQ(State.ShadowColour, 6);
  TearDown();
  Open("cga");
  EXPECT_EQ(FlagDifference(), 0);
}

TEST_F(ElementPages, PicturePanelFramesOnlyTheGreyPictureOfVga) {
  // VGA: the colour picture with its frame; other screens: the one-bit
  // picture beside it, revealed with no frame round it.
  for (const char* adapter : {"vga", "ega", "cga"}) {
    Open(adapter);
    ClearDevice();
    DrawPicturePanel(0);
    const int x = State.HalfX - 178, y = State.LineHeight + ScaleY(30);
    // Three pixels left of the picture, beside its first rows.
    int frame = 0;
    for (int dy = 4; dy <= 8; ++dy) frame += GetPixel(x - 2, y + dy) != 0;
    if (State.GraphDriver == VGA) EXPECT_GT(frame, 0) << adapter;
    else EXPECT_EQ(frame, 0) << adapter;
    EXPECT_EQ(State.BarDrawnSet, 0) << adapter;
    TearDown();
  }
}

TEST_F(ElementPages, PanelLayoutWithOperandsOutOfRangeDrawsWhatCanBeDrawn) {
  Open("cga");
  for (int16_t plane : {-3, 0, 7})
    DrawPanelLayout(-5, 30000, -1, 300, 32767, -2000, 32767, 32767, 5000, -5000, plane);
  TearDown();
  Open("vga", VGAHi);
  DrawPanelLayout(1, 2, 11, 0, 3, 0, 0, 0, 0, 0, 0);
  SUCCEED();
}

}  // namespace
