// Text styles, metrics and measuring.
#include <gtest/gtest.h>

#include <ostream>

#include "draw/line.h"
#include "screen.h"

namespace {

std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

TEST(SelectTextStyle, HundredAndAboveAndNegativeChangeNothing) {
  OpenScreen(Vga480);
  SelectTextStyle(7, 0, 0);
  for (int16_t bad : {100, 150, -1, -200}) {
    SelectTextStyle(bad, 0, 0);
    EXPECT_EQ(State.TextStyle, 7) << bad;
  }
}

TEST(SelectTextStyle, NineBecomesSevenOnTallScreensAndZeroOnShortOnes) {
  OpenScreen(Vga480);
  SelectTextStyle(9, 0, 0);
  EXPECT_EQ(State.TextStyle, 7);
  OpenScreen(Cga);
  SelectTextStyle(9, 0, 0);
  EXPECT_EQ(State.TextStyle, 0);
}

TEST(SelectTextStyle, TallStylesBecomeZeroOnTwoHundredLines) {
  OpenScreen(Cga);
  for (int16_t s : {7, 11, 12}) {
    SelectTextStyle(s, 0, 0);
    EXPECT_EQ(State.TextStyle, 0) << s;
  }
  SelectTextStyle(10, 0, 0);
  EXPECT_EQ(State.TextStyle, 10);
}

TEST(SelectTextStyle, SelectsTheFontOfTheStyle) {
  OpenScreen(Vga480);
  TextSettingsType ts;
  SelectTextStyle(1, 0, 0);
  GetTextSettings(ts);
  EXPECT_EQ(ts.Font, TriplexFont);
  SelectTextStyle(2, 0, 0);
  GetTextSettings(ts);
  EXPECT_EQ(ts.Font, SmallFont);
  SelectTextStyle(4, 1, 7);
  GetTextSettings(ts);
  EXPECT_EQ(ts.Font, SmallFont);
  EXPECT_EQ(ts.CharSize, 4);
  EXPECT_EQ(ts.Direction, HorizDir);
  SelectTextStyle(12, 0, 0);
  GetTextSettings(ts);
  EXPECT_EQ(ts.Font, DefaultFont);
}

struct SpacingCase {
  ScreenSpec Screen;
  int MultY;
  int Spacing;  // -1: TextHeight("T") of the Small font at user size
};
void PrintTo(const SpacingCase& c, std::ostream* os) { *os << c.Screen.Adapter << " mode " << c.Screen.Mode; }

class SetupTextMetricsTest : public testing::TestWithParam<SpacingCase> {};

TEST_P(SetupTextMetricsTest, SpacingAndUserSizeFollowTheScreen) {
  const SpacingCase& c = GetParam();
  OpenScreen(c.Screen);
  State.TextStyle = 0;
  SetupTextMetrics();
  EXPECT_EQ(State.UserCharMultX, 14);
  EXPECT_EQ(State.UserCharMultY, c.MultY);
  TextSettingsType ts;
  GetTextSettings(ts);
  EXPECT_EQ(ts.Font, DefaultFont);  // style 0 is a bitmap style
  int expected = c.Spacing;
  if (expected < 0) {
    SetUserCharSize(14, 10, 10, 10);
    SetTextStyle(SmallFont, HorizDir, UserCharSize);
    expected = TextHeight("T");
    EXPECT_GT(expected, 0);
  }
  EXPECT_EQ(State.TextLineSpacing, expected);
}

TEST_P(SetupTextMetricsTest, StyleFourLeavesTheSmallFontAtUserSize) {
  // Selecting style 4 sets the Small font at size 4; setting the metrics up
  // puts the current style's font at the user size, as for style 2.
  OpenScreen(GetParam().Screen);
  SelectTextStyle(4, 0, 0);
  SetupTextMetrics();
  TextSettingsType ts;
  GetTextSettings(ts);
  EXPECT_EQ(ts.Font, SmallFont);
  EXPECT_EQ(ts.CharSize, UserCharSize);
  const int styleFour = TextHeight("T");
  State.TextStyle = 2;
  SetupTextMetrics();
  EXPECT_EQ(styleFour, TextHeight("T"));
}

INSTANTIATE_TEST_SUITE_P(Screens, SetupTextMetricsTest,
                         testing::Values(SpacingCase{Vga480, 18, 20}, SpacingCase{Vga350, 16, 15},
                                         SpacingCase{Herc, 16, 15}, SpacingCase{Cga, 10, -1}));

struct MetricsCase {
  int16_t Style;
  int16_t CharWidth;   // -1: MeasureText("a")
  int16_t Offsets[4];  // tall centred, tall other, short centred, short other
  int16_t LineHeight;  // -1: TextHeight("T")
};
void PrintTo(const MetricsCase& c, std::ostream* os) { *os << "style " << c.Style; }

class StyleMetricsTest : public testing::TestWithParam<MetricsCase> {};

TEST_P(StyleMetricsTest, MatchTheStyleTable) {
  const MetricsCase& c = GetParam();
  for (int screen = 0; screen < 2; ++screen) {
    OpenScreen(screen == 0 ? Vga480 : Cga);
    for (int centred = 0; centred < 2; ++centred) {
      SelectTextStyle(c.Style, 0, 0);
      SetTextJustify(LeftText, centred ? CenterText : TopText);
      int16_t w, o, h;
      GetStyleMetrics(c.Style, w, o, h);
      int16_t expectW = c.CharWidth < 0 ? static_cast<int16_t>(MeasureText("a")) : c.CharWidth;
      int16_t expectH = c.LineHeight < 0 ? static_cast<int16_t>(TextHeight("T")) : c.LineHeight;
      EXPECT_EQ(w, expectW) << "screen " << screen;
      EXPECT_EQ(o, c.Offsets[screen * 2 + (centred ? 0 : 1)]) << "screen " << screen << " centred " << centred;
      EXPECT_EQ(h, expectH) << "screen " << screen;
      SetTextJustify(LeftText, TopText);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Styles, StyleMetricsTest,
    testing::Values(MetricsCase{0, 8, {-1, 9, -1, 2}, 8}, MetricsCase{1, -1, {0, -2, 0, -1}, 8},
                    MetricsCase{2, 8, {0, 1, 0, -1}, -1}, MetricsCase{3, 8, {-1, 9, -1, 2}, 8},
                    MetricsCase{4, -1, {-1, 6, -1, 2}, 8}, MetricsCase{5, 6, {-1, 9, -1, 2}, 8},
                    MetricsCase{6, 8, {-1, 9, -1, 2}, 8}, MetricsCase{7, 8, {-3, 5, -3, -2}, 14},
                    MetricsCase{8, 16, {-4, 5, -4, 2}, 14}, MetricsCase{10, 8, {-2, 8, -2, 1}, 10},
                    MetricsCase{11, 8, {-3, 5, -3, -2}, 13}, MetricsCase{12, 8, {-6, 1, -6, -6}, 18},
                    MetricsCase{13, 6, {0, 0, 0, 0}, 6}));

TEST(StyleMetrics, StyleNineHasItsOwnOffsets) {
  OpenScreen(Vga480);
  SetTextJustify(LeftText, TopText);
  int16_t w, o, h;
  GetStyleMetrics(9, w, o, h);
  EXPECT_EQ(o, 4);
  EXPECT_EQ(h, 14);
}

struct MeasureCase {
  const char* Name;
  int16_t Style;
  std::string Text;
  uint16_t Width;
};
void PrintTo(const MeasureCase& c, std::ostream* os) { *os << c.Name; }

class MeasureTextTest : public testing::TestWithParam<MeasureCase> {};

TEST_P(MeasureTextTest, SkipsInlineCodes) {
  const MeasureCase& c = GetParam();
  OpenScreen(Vga480);
  SelectTextStyle(c.Style, 0, 0);
  EXPECT_EQ(MeasureText(c.Text), c.Width);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MeasureTextTest,
    testing::Values(
        MeasureCase{"message reference", 0, Bytes({2, '1', '2', '.', 'a', 'b'}), 16},
        MeasureCase{"style escape", 0, Bytes({27, '3', 'a', 'b'}), 16},
        MeasureCase{"five letters double width", 8, "Hola!", 80}, MeasureCase{"six-pixel style", 5, "abcd", 24},
        MeasureCase{"squeezed style", 13, "abc", 18},
        MeasureCase{"reference without full stop runs to the end", 0, Bytes({'a', 29, '1', '2', 'b'}), 8},
        MeasureCase{"codes with one operand", 0, Bytes({28, 'a', 158, '4', 218, 'L', 224, '3', 'x'}), 8},
        MeasureCase{"single codes", 0, Bytes({5,   6,   14,  15,  16,  17,  18,  25,  26,  30,  31,
                                              202, 203, 204, 206, 207, 221, 225, 242, 243, 244, 'z'}),
                    8},
        MeasureCase{"other bytes count", 0, Bytes({1, 3, 195, 249}), 32},
        MeasureCase{"Spanish letters are characters", 11, Bytes({164, 160, 168, 173}), 32}));

TEST(MeasureText, SmallFontAtUserSizeIsNinetyFivePercent) {
  OpenScreen(Vga480);
  SelectTextStyle(2, 0, 0);
  for (size_t n : {size_t{1}, size_t{10}, size_t{60}}) {
    std::string text(n, 'W');
    EXPECT_EQ(MeasureText(text), TextWidth(text) * 95 / 100) << n;
  }
  // A text wide enough for 95 times its width to pass 65535 is not wrapped
  // round to a small width.
  std::string wide(255, 'W');
  ASSERT_GT(TextWidth(wide) * 95, 65535);
  EXPECT_EQ(MeasureText(wide), TextWidth(wide) * 95 / 100);
}

TEST(MeasureText, StrokedStylesUseTextWidth) {
  OpenScreen(Vga480);
  SelectTextStyle(1, 0, 0);
  EXPECT_EQ(MeasureText(Bytes({'a', 17, 'b'})), TextWidth("ab"));
  SelectTextStyle(4, 0, 0);
  EXPECT_EQ(MeasureText("Hola"), TextWidth("Hola"));
}

TEST(HexDigitValue, DigitsAndSmallLetters) {
  EXPECT_EQ(HexDigitValue('0'), 0);
  EXPECT_EQ(HexDigitValue('9'), 9);
  EXPECT_EQ(HexDigitValue('a'), 10);
  EXPECT_EQ(HexDigitValue('f'), 15);
  EXPECT_EQ(HexDigitValue('F'), 'F' - 87);  // capitals are not expected
}

TEST(DrawCentredLine, CentresOnTheGivenLineAndRestoresTheStyle) {
  OpenScreen(Vga480);
  SelectTextStyle(0, 0, 0);
  ClearDevice();
  DrawCentredLine("HHHH", 2, 100, 320);  // 32 pixels wide: 304..335
  int top = 100 + State.TextLineSpacing * 2 + 9;
  EXPECT_EQ(LeftmostInk(200, top, 440, top + 7), 304 + InkColumn('H'));
  EXPECT_LE(RightmostInk(200, top, 440, top + 7), 335);
  EXPECT_EQ(CountInk(200, 0, 440, top - 1), 0);
  EXPECT_EQ(State.TextStyle, 0);
}

TEST(DrawCentredLine, LeadingEscapeSelectsTheStyleForMeasuring) {
  OpenScreen(Vga480);
  SelectTextStyle(0, 0, 0);
  ClearDevice();
  // Style 8 is 16 pixels a character: two letters are 32 wide.
  DrawCentredLine(Bytes({27, '8', 'H', 'H'}), 0, 50, 320);
  int left = LeftmostInk(200, 40, 440, 80);
  int right = RightmostInk(200, 40, 440, 80);
  EXPECT_GE(left, 304);
  EXPECT_LE(right, 336);
  EXPECT_GT(right - left, 20);
  EXPECT_EQ(State.TextStyle, 0);
}

TEST(DrawFittedText, FillsTheBoxWidthAndRestoresTheUserSize) {
  OpenScreen(Vga480);
  SelectTextStyle(0, 0, 0);
  ClearDevice();
  DrawFittedText("HOLA", 0, 1, 100, 300, 100, 160);
  int left = LeftmostInk(0, 0, 639, 479), right = RightmostInk(0, 0, 639, 479);
  EXPECT_GE(left, 98);
  EXPECT_GE(right - left, 180);  // the text fills the 200-pixel box
  EXPECT_LE(right, 320);
  EXPECT_EQ(State.TextStyle, 0);
  // The standing user size is back: the Small font at user size measures as before.
  SelectTextStyle(2, 0, 0);
  uint16_t after = MeasureText("Hola");
  SetUserCharSize(State.UserCharMultX, 10, State.UserCharMultY, 10);
  SelectTextStyle(2, 0, 0);
  EXPECT_EQ(after, MeasureText("Hola"));
}

TEST(DrawFittedText, NegativeBoxUsesTheSmallestMultipliers) {
  OpenScreen(Vga480);
  ClearDevice();
  DrawFittedText("HOLA", 0, 1, 300, 100, 100, 300);
  int width = RightmostInk(0, 0, 639, 479) - LeftmostInk(0, 0, 639, 479);
  SelectTextStyle(1, 0, 0);
  SetUserCharSize(50, 100, 50, 100);
  int half = TextWidth("HOLA");
  SetUserCharSize(State.UserCharMultX, 10, State.UserCharMultY, 10);
  EXPECT_LE(width, half + 2);
  EXPECT_GT(width, 0);
  int height = 0;
  for (int y = 0; y <= 479; ++y)
    if (CountInk(0, y, 639, y)) ++height;
  EXPECT_LE(height, 24);  // half height, not the 200 pixels of the box
}

TEST(DrawFittedText, ModesDrawOneToNineTimes) {
  OpenScreen(Vga480);
  int counts[6];
  for (int mode = 0; mode <= 5; ++mode) {
    ClearDevice();
    DrawFittedText("I", static_cast<int16_t>(mode), 1, 100, 140, 100, 160);
    counts[mode] = CountInk(0, 0, 639, 479);
  }
  EXPECT_GT(counts[0], 0);
  EXPECT_GT(counts[1], counts[0]);
  EXPECT_GT(counts[2], counts[1]);
  EXPECT_GT(counts[3], counts[2]);
  EXPECT_GT(counts[4], counts[2]);
  EXPECT_EQ(counts[5], 0);
}

}  // namespace
