// Palettes and the page transitions.
#include <gtest/gtest.h>

#include <ostream>

#include "page_fixture.h"
#include "platform/clock.h"

namespace {

// Checks the colours a palette call leaves on the screen, then how ClearPageArea wipes the page
// area between the bars. Palette tests read the result back through GraphShownColours, or
// GetPalette on EGA. For transitions, fields of State decide whether a random kind may run, while
// ForceNextTransition fixes the kind of the next clear and LastTransitionKind reports it.
// SetUpScreen switches transitions off, so a test of the random choice has to switch them on
// first.
class Palettes : public ::testing::Test {
 protected:
  void SetUp() override { SetUpScreen("vga"); }
  static void Shown(uint8_t out[16][3]) { GraphShownColours(out); }
};

TEST_F(Palettes, StandardPaletteOnVga) {
  SetStandardPalette();
  uint8_t rgb[16][3];
  Shown(rgb);
  // 0, 0, 45 for colour 1; 45, 21, 0 for colour 6 (entry 20); 63, 63, 63 for 15.
  EXPECT_EQ(rgb[1][0], 0);
  // VGA levels run from 0 to 63 and are shown as 0 to 255: 45 becomes about 182. The bound leaves
  // room for rounding.
  EXPECT_GT(rgb[1][2], 150);
  EXPECT_GT(rgb[6][0], rgb[6][1]);
  EXPECT_EQ(rgb[6][2], 0);
  EXPECT_EQ(rgb[15][0], 255);
  EXPECT_EQ(rgb[15][1], 255);
  EXPECT_EQ(rgb[15][2], 255);
}

TEST_F(Palettes, StandardPaletteUndoesTheGreys) {
  SetStandardPalette();
  uint8_t standard[16][3], grey[16][3], back[16][3];
  Shown(standard);
  SetGreyPalette();
  Shown(grey);
  for (int c = 0; c < 16; ++c) EXPECT_TRUE(grey[c][0] == grey[c][1] && grey[c][1] == grey[c][2]) << c;
  EXPECT_LT(grey[0][0], grey[5][0]);
  EXPECT_EQ(grey[14][0], 255);
  SetStandardPalette();
  Shown(back);
  for (int c = 0; c < 16; ++c)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(back[c][k], standard[c][k]) << c;
}

TEST_F(Palettes, PageResetKeepsThePromptShade) {
  SetStandardPalette();
  SetPromptShade();
  uint8_t shaded[16][3], reset[16][3];
  Shown(shaded);
  // Spoils colour 2 so that the reset has something to undo, while colour 6 must keep the shade
  // SetPromptShade gave it.
  SetRGBPalette(PaletteEntryOf[2], 1, 2, 3);
  ResetPagePalette();
  Shown(reset);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(reset[6][k], shaded[6][k]);
  EXPECT_EQ(reset[6][0], 0);
  EXPECT_GT(reset[6][2], 100);           // 0, 0, 36
  EXPECT_EQ(reset[2][1], shaded[2][1]);  // colour 2 back to its standard value
}

TEST_F(Palettes, SchemeColoursOnTheTextAndPaperEntries) {
  ResetSchemeLevels();
  State.CurrentScheme = 3;  // 0, 0, 25 on 34, 51, 52
  ApplyColourScheme();
  uint8_t rgb[16][3];
  Shown(rgb);
  EXPECT_EQ(rgb[8][0], 0);
  // Level 25 of 63 is shown as about 101, just above the bound.
  EXPECT_GT(rgb[8][2], 90);
  EXPECT_GT(rgb[7][2], rgb[7][0]);
  State.CurrentScheme = 9;  // out of range: the first scheme, nothing outside the table
  ApplyColourScheme();
  Shown(rgb);
  EXPECT_EQ(rgb[8][2], 0);
}

TEST(PalettesEga, StandardPaletteSetsEgaValues) {
  SetUpScreen("ega");
  SetStandardPalette();
  PaletteType p;
  GetPalette(p);
  EXPECT_EQ(p.Colors[6], 20);
  EXPECT_EQ(p.Colors[8], 56);
  SetPromptShade();
  GetPalette(p);
  EXPECT_EQ(p.Colors[6], 48);
}

// ---- CloseInFill ------------------------------------------------------------------

TEST_F(Palettes, CloseInFillFirstPass) {
  int16_t l = 0, t = 16, r = 639, b = 463;
  SetFillStyle(SolidFill, 4);
  EXPECT_TRUE(CloseInPass(l, t, r, b, 20, 20, 20));
  EXPECT_EQ(l, 20);   // the distance 20 is not above the divisor: at once
  EXPECT_EQ(r, 609);  // 619 div 20 = 30
  EXPECT_EQ(t, 20);
  EXPECT_EQ(b, 441);  // 443 div 20 = 22
  EXPECT_EQ(GetPixel(0, 463), 4);
  EXPECT_EQ(GetPixel(20, 300), 4);
  // Each strip includes the new edge and stops there: column 20 is filled and 21 is not; on the
  // right 609 is filled and 608 is not.
  EXPECT_EQ(GetPixel(21, 300), 0);
  EXPECT_EQ(GetPixel(609, 300), 4);
  EXPECT_EQ(GetPixel(608, 300), 0);
  EXPECT_EQ(GetPixel(300, 20), 4);
  EXPECT_EQ(GetPixel(300, 21), 0);
  EXPECT_EQ(GetPixel(300, 441), 4);
  EXPECT_EQ(GetPixel(300, 440), 0);
  // The rectangle began at row 16, so the row above it must stay untouched.
  EXPECT_EQ(GetPixel(300, 15), 0);
}

// ---- ClearPageArea ------------------------------------------------------------------

struct TransitionCase {
  const char* Adapter;
  int16_t Kind;
};
// googletest calls this overload to name the case in a failure message.
void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.Adapter << " kind " << c.Kind; }

class Transitions : public ::testing::TestWithParam<TransitionCase> {};

TEST_P(Transitions, EndWithThePageAreaClearedAndTheBarsKept) {
  SetUpScreen(GetParam().Adapter);
  // The clearing colour differs from the background on both kinds of screen, so a pixel missed
  // inside the area or painted outside it is counted.
  const int16_t colour = State.MaxColor == 1 ? 1 : 3;
  SetFillStyle(SolidFill, State.MaxColor == 1 ? 0 : 5);
  Bar(0, 0, State.MaxX, State.MaxY);
  const int outside = State.MaxColor == 1 ? 0 : 5;
  State.CurrentPage = 5;
  // TransitionsOff is still set here; a forced kind has to run regardless.
  ForceNextTransition(GetParam().Kind);
  ClearPageArea(colour);
  EXPECT_EQ(LastTransitionKind(), GetParam().Kind);
  const int top = State.LineHeight;
  // The last row of the page area: 479 - 16 = 463 on VGA, but 199 - 9 + 1 = 191 on CGA, where the
  // area reaches one row further down.
  const int bottom = State.MaxY - State.LineHeight + (State.MaxY < 200 ? 1 : 0);
  int wrongInside = 0, wrongOutside = 0;
  for (int y = 0; y <= State.MaxY; ++y)
    for (int x = 0; x <= State.MaxX; ++x) {
      int p = GetPixel(x, y);
      if (y >= top && y <= bottom) wrongInside += p != colour;
      else wrongOutside += p != outside;
    }
  EXPECT_EQ(wrongInside, 0);
  EXPECT_EQ(wrongOutside, 0);
  FillSettingsType fs;
  GetFillSettings(fs);
  // Whatever the transition drew with, the page that follows must find the panel fill and the ink
  // colour set.
  EXPECT_EQ(fs.Color, State.PanelFill);
  EXPECT_EQ(GetColor(), State.InkColour);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, Transitions,
                         ::testing::Values(TransitionCase{"vga", 0}, TransitionCase{"vga", 1},
                                           TransitionCase{"vga", 2}, TransitionCase{"vga", 3},
                                           TransitionCase{"vga", 4}, TransitionCase{"vga", 5},
                                           TransitionCase{"vga", 6}, TransitionCase{"vga", 7},
                                           TransitionCase{"cga", 3}, TransitionCase{"cga", 7},
                                           TransitionCase{"herc", 4}));

TEST_F(Palettes, NoTransitionOnSpecialPagesOrSlowMachines) {
  State.TransitionsOff = false;
  // Fast enough for transitions, as the last loop shows, so here only the page number can hold
  // them back.
  State.ClockReadsPerSecond = 5000;
  for (int16_t page : {0, -1, -2}) {
    State.CurrentPage = page;
    // The kind is drawn at random, so a single clear giving 0 would prove little.
    for (int i = 0; i < 16; ++i) {
      ClearPageArea(7);
      EXPECT_EQ(LastTransitionKind(), 0) << page;
    }
  }
  State.CurrentPage = 5;
  State.ClockReadsPerSecond = 999;
  for (int i = 0; i < 16; ++i) {
    ClearPageArea(7);
    EXPECT_EQ(LastTransitionKind(), 0);
  }
  State.ClockReadsPerSecond = 5000;
  State.SkipNextTransition = true;
  ClearPageArea(7);
  EXPECT_EQ(LastTransitionKind(), 0);
  // The flag serves for one clear only; left set, it would also suppress the transitions the next
  // loop waits for.
  EXPECT_FALSE(State.SkipNextTransition);
  // On an ordinary page the kind is drawn at random: some kind other than 0
  // comes within a few clears.
  bool other = false;
  for (int i = 0; i < 12 && !other; ++i) {
    ClearPageArea(7);
    other = LastTransitionKind() != 0;
  }
  EXPECT_TRUE(other);
}

TEST_F(Palettes, BandTransitionTakesAVisibleFractionOfASecond) {
  State.TransitionsOff = false;
  State.CurrentPage = 5;
  // The two clock rates differ sixtyfold, yet both runs must fit the same limits: the band's delay
  // has to scale with the rate instead of counting a fixed number of reads.
  for (uint16_t count : {1000, 60000}) {
    State.ClockReadsPerSecond = count;
    ForceNextTransition(3);
    uint64_t before = ClockMillis();
    ClearPageArea(7);
    uint64_t took = ClockMillis() - before;
    EXPECT_GE(took, 300u) << count;
    EXPECT_LE(took, 1500u) << count;
  }
}

}  // namespace
