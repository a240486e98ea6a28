// ShowPicture: modes, placement, frames, screen conditions, the visible
// quarter, every reveal effect, the colour paths on each kind of screen,
// plane extraction and halving, and captions.
#include <gtest/gtest.h>

#include <ostream>

#include "content/pictures.h"
#include "picture_fixture.h"
#include "platform/clock.h"
#include "render/pictures.h"

namespace {

void Show(PictureCall& c) {
  ShowPicture(c.File, c.X, c.Y, c.Centre, c.Halve, c.ForceImage, c.Negative, c.Clear, c.FrameBits, c.Ink, c.Paper,
              c.Effect, c.Mode, c.WriteOp, c.ScreenCondition, c.ZoomQuarter, c.Number, c.ReadCaption);
}

// A pattern with no symmetry an effect could hide a fault behind.
int Pattern(int x, int y) { return ((x * 7 + y * 3) % 5 == 0) || (x == y) || (y == 0 && x < 5); }

// A colour picture whose colour is (x + 2y) mod 16.
int Colours(int x, int y) { return (x + 2 * y) % 16; }

constexpr int W = 37, H = 23;  // odd sizes: partial bytes, an uneven middle

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override { Vga(); }
  void Vga() {
    SetUpPictureScreen("vga");
    InstallPicture("pic.cpz", OneBit(W, H, Pattern, "Un pez"));
  }
  void TwoColour(const std::string& adapter) {
    SetUpPictureScreen(adapter);
    InstallPicture("pic.cpz", OneBit(W, H, Pattern, "Un pez"));
    InstallPicture("col.cpz", Colour(W, H, Colours, "Colores"));
  }
  // Fills the screen with colour 5 so that painted and untouched pixels differ.
  void Ground(int colour = 5) {
    SetFillStyle(SolidFill, colour);
    Bar(0, 0, State.MaxX, State.MaxY);
  }
  // Every pixel of the picture at (x, y) and around it.
  void ExpectImage(int x, int y, int w, int h, const PixelRule& expected, int around = 5) {
    for (int yy = y - 3; yy < y + h + 3; ++yy)
      for (int xx = x - 3; xx < x + w + 3; ++xx) {
        bool inside = xx >= x && xx < x + w && yy >= y && yy < y + h;
        int want = inside ? expected(xx - x, yy - y) : around;
        ASSERT_EQ(GetPixel(xx, yy), want) << "at " << xx - x << "," << yy - y;
      }
  }
};

// ---- The reveal effects ------------------------------------------------------

struct RevealCase {
  int16_t Effect;
  bool Negative, Clear;
};
void PrintTo(const RevealCase& c, std::ostream* os) {
  *os << "effect " << c.Effect << (c.Negative ? " negative" : "") << (c.Clear ? " clear" : "");
}

class RevealEffects : public Pictures, public ::testing::WithParamInterface<RevealCase> {};

// Whatever the order of plotting, the final image is the plain one: set
// bits in ink (clear bits in paper with Negative), the rest in the fill.
TEST_P(RevealEffects, FinalImageIsThePlainDraw) {
  const RevealCase& k = GetParam();
  Ground();
  PictureCall c;
  c.Effect = k.Effect;
  c.Negative = k.Negative;
  c.Clear = k.Clear;
  Show(c);
  EXPECT_EQ(c.X, W - 1);
  EXPECT_EQ(c.Y, H - 1);
  const int ink = 14, paper = 1;
  ExpectImage(100, 50, W, H, [&](int x, int y) {
    bool set = Pattern(x, y);
    if (k.Effect == 1) return set ? 15 : 0;  // a whole row image, colours 15 and 0
    if (k.Negative) return set ? (k.Clear ? ink : 5) : paper;
    return set ? ink : (k.Clear ? paper : 5);
  });
}

INSTANTIATE_TEST_SUITE_P(
    AllEffects, RevealEffects,
    ::testing::Values(RevealCase{1, false, false}, RevealCase{1, true, true}, RevealCase{2, false, false},
                      RevealCase{2, false, true}, RevealCase{2, true, false}, RevealCase{2, true, true},
                      RevealCase{3, false, true}, RevealCase{4, false, false}, RevealCase{4, true, true},
                      RevealCase{9, false, true}, RevealCase{9, true, false}, RevealCase{13, false, false},
                      RevealCase{13, true, true}, RevealCase{15, false, true}, RevealCase{16, false, false},
                      RevealCase{16, true, true}, RevealCase{17, false, true}, RevealCase{17, true, false}));

// Odd and tiny shapes: the rings of 13, the two sides of 9 and the
// diagonals of 15 to 17 still cover every pixel exactly.
TEST_F(Pictures, EffectsCoverThinAndSquarePictures) {
  const int sizes[][2] = {{1, 1}, {1, 9}, {9, 1}, {2, 5}, {8, 8}, {16, 3}};
  for (auto& s : sizes)
    for (int16_t effect : {2, 3, 4, 9, 13, 15, 16, 17}) {
      SetUpPictureScreen("vga");
      InstallPicture("pic.cpz", OneBit(s[0], s[1], [](int, int) { return 1; }));
      Ground();
      PictureCall c;
      c.Effect = effect;
      Show(c);
      SCOPED_TRACE(testing::Message() << "effect " << effect << " " << s[0] << "x" << s[1]);
      ExpectImage(100, 50, s[0], s[1], [](int, int) { return 14; });
    }
}

TEST_F(Pictures, UnnamedEffectOnlyClears) {
  Ground();
  PictureCall c;
  c.Effect = 7;
  c.Clear = true;
  Show(c);
  ExpectImage(100, 50, W, H, [](int, int) { return 1; });
  EXPECT_EQ(c.X, W - 1);
}

TEST_F(Pictures, EffectZeroMeasuresOnly) {
  // A picture large enough that its compressed form is far longer than 8 bytes.
  InstallPicture("big.cpz", OneBit(300, 200, Pattern));
  Ground();
  const auto before = Screen();
  PictureCall c;
  c.File = "big.cpz";
  c.Effect = 0;
  c.Mode = 1;  // keep the buffer to see how much was expanded
  Show(c);
  EXPECT_EQ(c.X, 299);
  EXPECT_EQ(c.Y, 199);
  EXPECT_EQ(Screen(), before);
  EXPECT_LT(State.PictureBufferUsed, 40u);  // the header, not 7500 bytes of pixels
  EXPECT_FALSE(State.PictureBuffer.empty());
}

// ---- Pacing -------------------------------------------------------------------

TEST_F(Pictures, RevealTakesItsPacedTime) {
  InstallPicture("big.cpz", OneBit(320, 200, Pattern));
  State.RevealPacingOff = false;
  PictureCall c;
  c.File = "big.cpz";
  const uint64_t start = ClockMillis();
  Show(c);
  const uint64_t took = ClockMillis() - start;
  const int want = RevealDurationMs(320 * 200);
  EXPECT_GE(took, static_cast<uint64_t>(want));
  EXPECT_LE(took, static_cast<uint64_t>(want + 20));
  EXPECT_GE(want, 400);  // a visible transition
  EXPECT_LE(want, 1000);
}

TEST_F(Pictures, PacingBounds) {
  EXPECT_EQ(RevealDurationMs(1), 0);
  EXPECT_EQ(RevealDurationMs(64 * 64), 80);
  EXPECT_EQ(RevealDurationMs(560 * 200), 687);
  EXPECT_EQ(RevealDurationMs(640 * 480), 1450);
  EXPECT_EQ(RevealDurationMs(100000000), 1500);
}

TEST_F(Pictures, PacingOffOrKeyWaitingDrawsAtOnce) {
  InstallPicture("big.cpz", OneBit(320, 200, Pattern));
  PictureCall c;
  c.File = "big.cpz";
  uint64_t start = ClockMillis();
  Show(c);  // RevealPacingOff is set by the fixture
  EXPECT_EQ(ClockMillis(), start);
  // With pacing on, a waiting key ends the pacing; the picture is complete
  // and the key is still there.
  ClearDevice();
  State.RevealPacingOff = false;
  PushKey('x', 45);
  c.X = 100;
  c.Y = 50;
  start = ClockMillis();
  Show(c);
  EXPECT_LE(ClockMillis() - start, 20u);
  EXPECT_EQ(KeysBuffered(), 1);
  ExpectImage(
      100, 50, 320, 200, [](int x, int y) { return Pattern(x, y) ? 14 : 0; }, 0);
}

// ---- Waiting keys --------------------------------------------------------------

TEST_F(Pictures, EffectThreeSkipsRowsWhileAKeyWaits) {
  Ground();
  PushKey(0, 81);  // PgDn
  PictureCall c;
  c.Effect = 3;
  Show(c);
  EXPECT_EQ(CountNot(100, 50, 100 + W - 1, 50 + H - 1, 5), 0);  // no row drawn
  EXPECT_EQ(KeysBuffered(), 1);
  uint8_t ch = 1, scan = 0;
  ASSERT_TRUE(PeekKey(ch, scan));
  EXPECT_EQ(ch, 0);
  EXPECT_EQ(scan, 81);
  EXPECT_EQ(c.X, W - 1);  // still measured
}

// A key pressed part-way: the lower rows (drawn first) stay, the upper ones
// are never drawn, and the key is still waiting.
TEST_F(Pictures, EffectThreeKeyPartWayLeavesTheLowerRows) {
  Ground();
  RevealRowHook = [](int16_t row) {
    if (row == 10) PushKey(0, 81);
  };
  PictureCall c;
  c.Effect = 3;
  Show(c);
  RevealRowHook = nullptr;
  ExpectImage(100, 50, W, H, [](int x, int y) { return y > 10 && Pattern(x, y) ? 14 : 5; });
  EXPECT_EQ(KeysBuffered(), 1);
}

TEST_F(Pictures, ColourRevealKeyPartWayOnTwoColours) {
  TwoColour("herc");
  RevealRowHook = [](int16_t row) {
    if (row == 7) PushKey('x', 45);
  };
  PictureCall c;
  c.File = "col.cpz";
  c.Effect = 100;
  c.Ink = 1;
  Show(c);
  RevealRowHook = nullptr;
  ExpectImage(
      100, 50, W, H, [](int x, int y) { return y < 7 && (Colours(x, y) & 2) ? 1 : 0; }, 0);
  EXPECT_EQ(KeysBuffered(), 1);
}

TEST_F(Pictures, EffectTwoIgnoresTheWaitingKey) {
  Ground();
  PushKey('a', 30);
  PictureCall c;
  Show(c);
  EXPECT_GT(CountNot(100, 50, 100 + W - 1, 50 + H - 1, 5), 0);
  EXPECT_EQ(KeysBuffered(), 1);
}

// ---- Modes and the kept buffer ------------------------------------------------------

struct ModeCase {
  int16_t Mode;
  bool Drawn, KeptAfter;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << "mode " << c.Mode; }

class PictureModes : public Pictures, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(PictureModes, LoadDrawKeep) {
  const ModeCase& k = GetParam();
  // Modes 3 and 4 draw the kept buffer: keep a picture first (Mode 2), then
  // take the file away so that only the kept buffer can supply it.
  if (k.Mode >= 3) {
    PictureCall keep;
    keep.Mode = 2;
    Show(keep);
    ASSERT_FALSE(State.PictureBuffer.empty());
    ContentMemoryFiles.erase("pic.cpz");
    ContentMemoryFiles["other.cpz"] = {};
  }
  Ground();
  PictureCall c;
  c.Mode = k.Mode;
  Show(c);
  EXPECT_EQ(CountNot(100, 50, 100 + W - 1, 50 + H - 1, 5) > 0, k.Drawn);
  EXPECT_EQ(!State.PictureBuffer.empty(), k.KeptAfter);
  if (k.Drawn || k.KeptAfter) {
    EXPECT_EQ(c.X, W - 1);
    EXPECT_EQ(c.Y, H - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, PictureModes,
                         ::testing::Values(ModeCase{0, true, false}, ModeCase{1, true, true},
                                           ModeCase{2, false, true}, ModeCase{3, true, false},
                                           ModeCase{4, true, true}, ModeCase{5, false, true}));

TEST_F(Pictures, KeptModesWithoutAKeptBufferDoNothing) {
  Ground();
  const auto before = Screen();
  for (int16_t mode : {3, 4, 5}) {
    PictureCall c;
    c.Mode = mode;
    c.FrameBits = 0xFF;
    Show(c);
    EXPECT_EQ(c.X, 100);
    EXPECT_EQ(c.Y, 50);
  }
  EXPECT_EQ(Screen(), before);
}

TEST_F(Pictures, AKeepingLoadReplacesTheKeptPicture) {
  InstallPicture("two.cpz", OneBit(10, 4, Pattern));
  PictureCall c;
  c.Mode = 2;
  Show(c);
  c.File = "two.cpz";
  Show(c);
  EXPECT_EQ(PictureWidthWord(State.PictureBuffer.data()), 9);
  c.Mode = 3;
  Show(c);
  EXPECT_TRUE(State.PictureBuffer.empty());
}

// ---- Placement, frames, screen conditions, quarters --------------------------------

TEST_F(Pictures, CentredOnTheScreen) {
  Ground();
  PictureCall c;
  c.Centre = true;
  c.X = -5000;
  c.Y = 9;
  Show(c);
  const int x = (639 - (W - 1)) / 2, y = (479 - (H - 1)) / 2;
  ExpectImage(x, y, W, H, [](int px, int py) { return Pattern(px, py) ? 14 : 5; });
}

TEST_F(Pictures, PictureInAContainerEntry) {
  InstallContainer("box.cpz", {OneBit(5, 5, [](int, int) { return 0; }), OneBit(W, H, Pattern),
                               OneBit(9, 2, [](int, int) { return 1; })});
  Ground();
  PictureCall c;
  c.File = "box.cpz";
  c.Number = 2;
  Show(c);
  ExpectImage(100, 50, W, H, [](int x, int y) { return Pattern(x, y) ? 14 : 5; });
  c.Number = 3;
  Show(c);
  EXPECT_EQ(c.X, 8);
  EXPECT_EQ(c.Y, 1);
}

// The frame's rectangles lie 8 (bit 7) to 1 (bit 0) pixels outside the picture.
TEST_F(Pictures, FramePatterns) {
  const struct {
    uint8_t Bits;
    const char* Rings;  // from 8 pixels out to 1: w white, b black, . untouched
  } cases[] = {{0x80, "w......."}, {0, "........"},    {BoxFrameBits, "bbbwwwbw"},
               {0x01, "bbbbbbbw"}, {0xFF, "wwwwwwww"}, {0x40, "bw......"}};
  for (const auto& k : cases) {
    Ground();
    PictureCall c;
    c.FrameBits = k.Bits;
    Show(c);
    SCOPED_TRACE(testing::Message() << "bits " << int(k.Bits));
    for (int out = 8; out >= 1; --out) {
      const char want = k.Rings[8 - out];
      const int colour = want == 'w' ? 15 : want == 'b' ? 0 : 5;
      // Left, right, top and bottom edges at their middles, and a corner.
      EXPECT_EQ(GetPixel(100 - out, 50 + H / 2), colour) << out;
      EXPECT_EQ(GetPixel(100 + W - 1 + out, 50 + H / 2), colour) << out;
      EXPECT_EQ(GetPixel(100 + W / 2, 50 - out), colour) << out;
      EXPECT_EQ(GetPixel(100 + W / 2, 50 + H - 1 + out), colour) << out;
      EXPECT_EQ(GetPixel(100 - out, 50 - out), colour) << out;
    }
    EXPECT_EQ(GetPixel(100 - 9, 50 + H / 2), 5);
  }
}

// A damaged picture whose width word runs far past the screen (here 32000
// pixels, one byte row each): it is drawn and framed as far as the screen
// goes, the frame's far edges off it, and the call comes back with its size.
TEST_F(Pictures, PictureWiderThanTheScreenIsDrawnToTheEdge) {
  Ground();
  InstallPicture("ancho.cpz", OneBit(32000, 3, [](int x, int) { return x % 2; }));
  PictureCall c;
  c.File = "ancho.cpz";
  c.FrameBits = 0x81;  // white rings 8 and 1 pixels out
  c.Effect = 1;
  Show(c);
  EXPECT_EQ(c.X, 31999);
  EXPECT_EQ(c.Y, 2);
  EXPECT_EQ(GetPixel(100 - 8, 51), 15);  // the left edges of both rings
  EXPECT_EQ(GetPixel(100 - 1, 51), 15);
  for (int x : {100 - 8, 300, 639}) {  // the top of the outer ring to the screen's edge
    EXPECT_EQ(GetPixel(x, 50 - 8), 15) << x;
    EXPECT_EQ(GetPixel(x, 50 + 2 + 8), 15) << x;
  }
  // The picture itself reaches the edge, its columns in the same phase.
  EXPECT_NE(GetPixel(101, 51), 5);
  EXPECT_EQ(GetPixel(639, 51), GetPixel(101, 51));
  EXPECT_EQ(GetPixel(638, 51), GetPixel(100, 51));
  EXPECT_NE(GetPixel(638, 51), GetPixel(639, 51));
}

TEST_F(Pictures, FrameKeepsTheColourAndFill) {
  SetColor(3);
  SetFillStyle(HatchFill, 6);
  PictureCall c;
  c.FrameBits = 0xFF;
  c.Clear = true;
  Show(c);
  EXPECT_EQ(GetColor(), 3);
  FillSettingsType fs;
  GetFillSettings(fs);
  EXPECT_EQ(fs.Pattern, HatchFill);
  EXPECT_EQ(fs.Color, 6);
  ViewPortType vp;
  GetViewSettings(vp);
  EXPECT_EQ(vp.X2, 639);
  EXPECT_EQ(vp.Y2, 479);
  EXPECT_TRUE(vp.Clip);
}

TEST_F(Pictures, ScreenConditionsSkipByScreen) {
  Ground();
  const auto before = Screen();
  PictureCall c;
  c.ScreenCondition = 2;  // not on 16-colour screens
  c.FrameBits = 0xFF;
  Show(c);
  EXPECT_EQ(c.X, 100);
  EXPECT_EQ(c.Y, 50);
  EXPECT_EQ(Screen(), before);
  c.ScreenCondition = 1;  // only two-colour screens skip
  Show(c);
  EXPECT_EQ(c.X, W - 1);

  TwoColour("cga");
  PictureCall d;
  d.ScreenCondition = 1;
  Show(d);
  EXPECT_EQ(d.X, 100);
  EXPECT_EQ(CountNot(0, 0, 639, 199, 0), 0);
}

struct RecolourCase {
  int16_t Condition;
  int Ink, Paper;
};
void PrintTo(const RecolourCase& c, std::ostream* os) { *os << "condition " << c.Condition; }

class Recolour : public Pictures, public ::testing::WithParamInterface<RecolourCase> {};

TEST_P(Recolour, TwoColourScreensTakeTheConditionsColours) {
  const RecolourCase& k = GetParam();
  TwoColour("herc");
  State.InkColour = 1;  // conditions 5 and 6 read the page colours
  State.PageColour = 0;
  PictureCall c;
  c.ScreenCondition = k.Condition;
  c.Ink = 1;
  c.Paper = 1;
  c.Clear = true;
  Show(c);
  ExpectImage(
      100, 50, W, H, [&](int x, int y) { return Pattern(x, y) ? k.Ink : k.Paper; }, 0);
}

INSTANTIATE_TEST_SUITE_P(Conditions, Recolour,
                         ::testing::Values(RecolourCase{0, 1, 1}, RecolourCase{3, 1, 0}, RecolourCase{4, 0, 1},
                                           RecolourCase{5, 1, 0}, RecolourCase{6, 0, 1}));

TEST_F(Pictures, RecolouringLeavesSixteenColourScreensAlone) {
  Ground();
  PictureCall c;
  c.ScreenCondition = 4;
  c.Clear = true;
  Show(c);
  ExpectImage(100, 50, W, H, [](int x, int y) { return Pattern(x, y) ? 14 : 1; });
}

struct QuarterCase {
  int16_t Quarter, Column, Line;
  bool Drawn;
};
void PrintTo(const QuarterCase& c, std::ostream* os) {
  *os << "quarter " << c.Quarter << " at " << c.Column << "," << c.Line;
}

class ZoomQuarters : public Pictures, public ::testing::WithParamInterface<QuarterCase> {};

TEST_P(ZoomQuarters, DrawnOnlyInItsQuarterButAlwaysFramedAndMeasured) {
  const QuarterCase& k = GetParam();
  State.ZoomMode = true;
  State.PageZoomable = true;
  State.ZoomColumn = k.Column;
  State.ZoomLine = k.Line;
  Ground();
  PictureCall c;
  c.ZoomQuarter = k.Quarter;
  c.FrameBits = 0x80;
  Show(c);
  EXPECT_EQ(CountNot(100, 50, 100 + W - 1, 50 + H - 1, 5) > 0, k.Drawn);
  EXPECT_EQ(GetPixel(100 - 8, 50), 15);  // the frame
  EXPECT_EQ(c.X, W - 1);
  EXPECT_EQ(c.Y, H - 1);
}

INSTANTIATE_TEST_SUITE_P(Quarters, ZoomQuarters,
                         ::testing::Values(QuarterCase{1, 1, 1, true}, QuarterCase{1, 1, 11, false},
                                           QuarterCase{2, 1, 11, true}, QuarterCase{2, 2, 11, false},
                                           QuarterCase{3, 2, 1, true}, QuarterCase{3, 1, 1, false},
                                           QuarterCase{4, 2, 11, true}, QuarterCase{4, 2, 1, false},
                                           QuarterCase{0, 2, 11, true}, QuarterCase{7, 1, 11, true}));

TEST_F(Pictures, QuarterMattersOnlyOnAZoomablePage) {
  State.ZoomMode = true;
  State.PageZoomable = false;
  State.ZoomColumn = 2;
  State.ZoomLine = 11;
  Ground();
  PictureCall c;
  c.ZoomQuarter = 1;
  Show(c);
  EXPECT_GT(CountNot(100, 50, 100 + W - 1, 50 + H - 1, 5), 0);
}

// ---- Colour pictures -----------------------------------------------------------------

TEST_F(Pictures, ColourPicturePutWholeOnVga) {
  InstallPicture("col.cpz", Colour(W, H, Colours));
  for (int16_t effect : {100, 150}) {
    Ground();
    PictureCall c;
    c.File = "col.cpz";
    c.Effect = effect;
    Show(c);
    SCOPED_TRACE(effect);
    ExpectImage(100, 50, W, H, Colours);
    EXPECT_EQ(c.Y, H - 1);
  }
}

TEST_F(Pictures, ColourPictureWriteOperations) {
  InstallPicture("col.cpz", Colour(W, H, Colours));
  const struct {
    int16_t Op;
    int (*Result)(int screen, int image);
  } ops[] = {{XORPut, [](int s, int i) { return s ^ i; }},
             {OrPut, [](int s, int i) { return s | i; }},
             {AndPut, [](int s, int i) { return s & i; }},
             {NotPut, [](int, int i) { return ~i & 15; }}};
  for (const auto& op : ops) {
    Ground(5);
    PictureCall c;
    c.File = "col.cpz";
    c.Effect = 100;
    c.WriteOp = op.Op;
    Show(c);
    SCOPED_TRACE(op.Op);
    ExpectImage(100, 50, W, H, [&](int x, int y) { return op.Result(5, Colours(x, y)); });
  }
}

// On CGA (MaxY 199) and Hercules (MaxY 347) a colour picture shows one plane.
TEST_F(Pictures, ColourEffectHundredPlotsTheGreenPlaneOnTwoColours) {
  TwoColour("cga");
  PictureCall c;
  c.File = "col.cpz";
  c.Effect = 100;
  c.Ink = 1;
  Show(c);
  // Every row, the last one included.
  ExpectImage(
      100, 50, W, H, [](int x, int y) { return (Colours(x, y) & 2) ? 1 : 0; }, 0);
  EXPECT_EQ(c.Y, H - 1);
}

TEST_F(Pictures, ColourEffectHundredOneHalvesOnTwoColours) {
  TwoColour("herc");
  PictureCall c;
  c.File = "col.cpz";
  c.Effect = 101;
  c.Ink = 1;
  Show(c);
  // Plane 0 (intensity) of rows 0, 2, 4, ... at half height.
  ExpectImage(
      100, 50, W, H, [](int x, int y) { return 2 * y < H && (Colours(x, 2 * y) & 8) ? 1 : 0; }, 0);
  EXPECT_EQ(c.Y, (H - 1) / 2);
}

TEST_F(Pictures, OtherColourEffectsDrawNothingOnCga) {
  TwoColour("cga");
  PictureCall c;
  c.File = "col.cpz";
  c.Effect = 150;
  c.FrameBits = 0x80;
  Show(c);
  EXPECT_EQ(CountNot(100, 50, 100 + W - 1, 50 + (H - 1) / 2 + 7, 0), 0);
  // The frame is drawn at half the height on a 200-line screen.
  EXPECT_EQ(GetPixel(100 - 8, 50 + (H - 1) / 2 + 8), 1);
  EXPECT_EQ(GetPixel(100 - 8, 50 + (H - 1) + 8), 0);
}

struct PlaneCase {
  const char* Adapter;
  int16_t Effect;
  bool Halve = false;  // thins one-bit pictures only: changes nothing here
};
void PrintTo(const PlaneCase& c, std::ostream* os) {
  *os << c.Adapter << " effect " << c.Effect << (c.Halve ? " halve" : "");
}

class PlanePictures : public Pictures, public ::testing::WithParamInterface<PlaneCase> {};

TEST_P(PlanePictures, EffectsHundredTenToThirteenPutOnePlane) {
  const PlaneCase& k = GetParam();
  TwoColour(k.Adapter);
  PictureCall c;
  c.File = "col.cpz";
  c.Effect = k.Effect;
  c.Halve = k.Halve;
  Show(c);
  const int plane = k.Effect - 110, bit = 8 >> plane;
  const bool halved = State.MaxY <= 200;
  const int shownH = halved ? (H - 1) / 2 + 1 : H;
  ExpectImage(
      100, 50, W, shownH, [&](int x, int y) { return (Colours(x, halved ? 2 * y : y) & bit) ? 1 : 0; }, 0);
  EXPECT_EQ(CountNot(100, 50 + shownH, 100 + W, 50 + H + 4, 0), 0);
  EXPECT_EQ(c.Y, halved ? (H - 1) / 2 : H - 1);
}

INSTANTIATE_TEST_SUITE_P(Planes, PlanePictures,
                         ::testing::Values(PlaneCase{"herc", 112}, PlaneCase{"cga", 112}, PlaneCase{"herc", 110},
                                           PlaneCase{"cga", 113}, PlaneCase{"herc", 111},
                                           PlaneCase{"cga", 112, true}));

TEST_F(Pictures, ForcedImageOnTwoColourScreens) {
  TwoColour("herc");
  PictureCall c;
  c.ForceImage = true;
  c.Effect = 3;  // not a reveal: put whole, set bits white
  Show(c);
  ExpectImage(
      100, 50, W, H, [](int x, int y) { return Pattern(x, y) ? 1 : 0; }, 0);
  // On a 16-colour screen ForceImage changes nothing: the reveal in ink.
  Vga();
  Ground();
  c.X = 100;
  c.Y = 50;
  Show(c);
  ExpectImage(100, 50, W, H, [](int x, int y) { return Pattern(x, y) ? 14 : 5; });
}

// ForceImage puts a one-bit picture whole; a colour picture is no two-colour
// image as it stands, so it is shown as its effect shows it (the box picture
// passes ForceImage for every colour picture).
TEST_F(Pictures, ForcedColourPictureShowsItsPlaneOnTwoColours) {
  const struct {
    const char* Adapter;
    int16_t Effect;
  } cases[] = {{"herc", 100}, {"cga", 100}, {"herc", 101}, {"cga", 105}};
  for (const auto& k : cases) {
    TwoColour(k.Adapter);
    SCOPED_TRACE(std::string(k.Adapter) + " " + std::to_string(k.Effect));
    PictureCall c;
    c.File = "col.cpz";
    c.Effect = k.Effect;
    c.ForceImage = c.Negative = c.Clear = true;
    c.Ink = 0;
    c.Paper = 1;
    Show(c);
    // Cleared to the ink; the clear bits of the plane painted in the paper.
    if (k.Effect == 100)
      ExpectImage(
          100, 50, W, H, [](int x, int y) { return !(Colours(x, y) & 2) ? 1 : 0; }, 0);
    else if (k.Effect == 101)
      ExpectImage(
          100, 50, W, H, [](int x, int y) { return 2 * y < H && !(Colours(x, 2 * y) & 8) ? 1 : 0; }, 0);
    else EXPECT_EQ(CountNot(100, 50, 100 + W - 1, 50 + H - 1, 0), 0);
  }
}

// A header that claims more pixels than the PictureBuffer holds: nothing is
// put or revealed (and nothing read past the buffer), the size still returns.
TEST_F(Pictures, HeaderClaimingTooMuchDrawsNothing) {
  Bytes lying = {0xFF, 0x07, 0xFF, 0x01};  // 2048 x 512: 128 KB in one plane
  lying.insert(lying.end(), 300, 0xA5);
  const struct {
    const char* Adapter;
    int16_t Effect;
  } cases[] = {{"vga", 100}, {"vga", 2}, {"vga", 1}, {"herc", 100}, {"herc", 111}};
  for (const auto& k : cases) {
    SetUpPictureScreen(k.Adapter);
    InstallPicture("big.cpz", lying);
    SCOPED_TRACE(std::string(k.Adapter) + " " + std::to_string(k.Effect));
    Ground(3);
    const auto before = Screen();
    PictureCall c;
    c.File = "big.cpz";
    c.X = c.Y = 0;
    c.Effect = k.Effect;
    Show(c);
    EXPECT_EQ(Screen(), before);
    EXPECT_EQ(c.X, 2047);
    EXPECT_TRUE(State.PictureBuffer.empty());
  }
}

TEST_F(Pictures, HalvedOnCga) {
  TwoColour("cga");
  PictureCall c;
  c.Halve = true;
  c.Ink = 1;
  Show(c);
  // Rows 1, 3, 5, ... of the picture; the height word (22 div 2) - 1 = 10.
  EXPECT_EQ(c.Y, 10);
  ExpectImage(
      100, 50, W, 11, [](int x, int y) { return Pattern(x, 2 * y + 1) ? 1 : 0; }, 0);
  // No halving where the screen has 200 lines or more.
  Vga();
  PictureCall d;
  d.Halve = true;
  Show(d);
  EXPECT_EQ(d.Y, H - 1);
}

// ---- Direct operations on records ---------------------------------------------------------

TEST(PictureRecords, HalvePictureKeepsTheOddRows) {
  const struct { int Rows, HeightAfter; } cases[] = {{5, 2}, {4, 1}, {8, 3}, {2, 1}, {1, 1}};
  for (const auto& k : cases) {
    Bytes r = OneBit(16, k.Rows, [](int x, int y) { return x < y + 1; });
    const Bytes original = r;
    HalvePicture(r.data(), static_cast<uint32_t>(r.size()));
    SCOPED_TRACE(k.Rows);
    EXPECT_EQ(PictureHeightWord(r.data()) + 1, k.HeightAfter);
    EXPECT_EQ(PictureWidthWord(r.data()), 15);
    for (int row = 0; 2 * row + 1 < k.Rows; ++row)
      for (int b = 0; b < 2; ++b) EXPECT_EQ(r[4 + row * 2 + b], original[4 + (2 * row + 1) * 2 + b]);
  }
}

TEST(PictureRecords, ExtractPlaneEveryRowOrEveryOtherRow) {
  State.MaxY = 479;
  Bytes r = Colour(8, 6, [](int x, int y) { return (x + y) % 16; });
  const Bytes original = r;
  ExtractPlane(r.data(), static_cast<uint32_t>(r.size()), 1);
  EXPECT_EQ(PictureHeightWord(r.data()), 5);
  for (int row = 0; row < 6; ++row) EXPECT_EQ(r[4 + row], original[4 + row * 4 + 1]) << row;

  State.MaxY = 199;
  r = original;
  ExtractPlane(r.data(), static_cast<uint32_t>(r.size()), 3);
  EXPECT_EQ(PictureHeightWord(r.data()), 2);  // 5 shifted right
  for (int row = 0; row < 3; ++row) EXPECT_EQ(r[4 + row], original[4 + (2 * row) * 4 + 3]) << row;
}

TEST(PictureRecords, OperationsStayInsideTheBuffer) {
  // A header claiming far more rows than the bytes that follow.
  Bytes r = {0xFF, 0x00, 0xFF, 0xFF, 1, 2, 3};
  HalvePicture(r.data(), static_cast<uint32_t>(r.size()));
  ExtractPlane(r.data(), static_cast<uint32_t>(r.size()), 2);
  EXPECT_EQ(r.size(), 7u);  // nothing written past the end (ASan watches)
}

// ---- Captions ------------------------------------------------------------------------------

TEST_F(Pictures, CaptionReadIntoTheWorkString) {
  State.WorkString = "antes";
  PictureCall c;
  c.ReadCaption = true;
  Show(c);
  EXPECT_EQ(State.WorkString, "Un pez");
  // A colour picture's trailer lies after four planes.
  InstallPicture("col.cpz", Colour(W, H, Colours, "Colores \xa4"));
  c.File = "col.cpz";
  c.Effect = 100;
  Show(c);
  EXPECT_EQ(State.WorkString, "Colores \xa4");
  // Without ReadCaption the WorkString stays.
  c.ReadCaption = false;
  c.File = "pic.cpz";
  c.Effect = 2;
  Show(c);
  EXPECT_EQ(State.WorkString, "Colores \xa4");
}

TEST_F(Pictures, CaptionWithoutEndAndOverlongCaption) {
  Bytes r = OneBit(8, 2, Pattern);
  r.resize(r.size() - 2);
  AddTrailer(r, "sin fin", false);
  InstallPicture("a.cpz", r);
  PictureCall c;
  c.File = "a.cpz";
  c.ReadCaption = true;
  Show(c);
  EXPECT_EQ(State.WorkString, "sin fin");
  InstallPicture("b.cpz", OneBit(8, 2, Pattern, std::string(120, 'x')));
  c.File = "b.cpz";
  Show(c);
  EXPECT_EQ(State.WorkString, std::string(80, 'x'));
}

TEST_F(Pictures, MissingFileDrawsNothing) {
  Ground();
  const auto before = Screen();
  PictureCall c;
  c.File = "nada.cpz";
  c.FrameBits = 0xFF;
  Show(c);
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(c.X, 100);
  EXPECT_TRUE(State.PictureBuffer.empty());
}

}  // namespace
