// Tests of the software graphics library: adapters, palette, drawing,
// images, text metrics and registration. No host is started.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/graph.h"

namespace {

// The driver starts as Detect, so the test runs in the highest mode of the named adapter.
// ASSERT_EQ returns from this helper alone, not from the calling test, so a failed start is
// reported but the test goes on. Tests leave write mode, viewport and text style behind and count
// on InitGraph to give them defaults and a blank screen.
void Start(const std::string& adapter) {
  GraphSetHostAdapter(adapter);
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
}

// Returns a copy, because GraphFramebuffer points at live pixels and a before/after comparison
// needs the old ones. One byte holds one pixel, in rows of GraphScreenWidth.
std::vector<uint8_t> Screen() {
  const uint8_t* p = GraphFramebuffer();
  return std::vector<uint8_t>(p, p + static_cast<size_t>(GraphScreenWidth()) * GraphScreenHeight());
}

// Takes absolute screen coordinates and ignores the viewport, unlike GetPixel. It reads the page
// being shown, not the one being drawn on, and has no range check, so x and y must lie on the
// screen.
uint8_t At(int x, int y) { return GraphFramebuffer()[static_cast<size_t>(y) * GraphScreenWidth() + x]; }

// Fills the screen with a reproducible colour noise.
void Noise(unsigned seed) {
  // The standard fixes the output of mt19937, so a seed gives the same picture on any platform;
  // the standard distributions do not promise that, hence the plain remainder below.
  std::mt19937 rng(seed);
  int colours = GetMaxColor() + 1;
  // Rows 0 to 39 are filled completely, and further down one pixel in five is. Tests that need
  // dense content, such as the image copy of rows 7 to 37, stay within the filled band.
  for (int y = 0; y <= GetMaxY(); y += 1)
    for (int x = 0; x <= GetMaxX(); x += 1)
      if ((x * 7 + y * 13) % 5 == 0 || y < 40) PutPixel(x, y, static_cast<int>(rng() % colours));
}

// The lit pixels' bounding box, for text extent checks.
struct Box {
  // Both corners are inclusive, so a width is X2 - X1 + 1.
  int X1, Y1, X2, Y2;
  bool Empty;
};
Box LitBox() {
  // The minimums start beyond any screen and the maximums below zero, so the first lit pixel sets
  // all four. On a blank screen these start values come back with Empty still true; check Empty
  // before using the corners where nothing may have been drawn.
  Box b{1 << 20, 1 << 20, -1, -1, true};
  for (int y = 0; y < GraphScreenHeight(); ++y)
    for (int x = 0; x < GraphScreenWidth(); ++x)
      if (At(x, y)) {
        b = {std::min(b.X1, x), std::min(b.Y1, y), std::max(b.X2, x), std::max(b.Y2, y), false};
      }
  return b;
}

// ---- adapters -------------------------------------------------------------

struct AdapterCase {
  // Name is both the adapter given to GraphSetHostAdapter and the basis of the test name. Driver
  // and Mode are what detection must report, and MaxX and MaxY are the last valid coordinates, one
  // less than the screen size.
  const char* Name;
  int Driver, Mode, MaxX, MaxY, MaxColor;
};
// Googletest finds this by argument-dependent lookup and prints the name in failure messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const AdapterCase& c, std::ostream* os) { *os << c.Name; }

class Adapters : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(Adapters, DetectGivesHostAdapterAndHighestMode) {
  const AdapterCase& c = GetParam();
  GraphSetHostAdapter(c.Name);
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grOk);
  // InitGraph takes both variables by reference and replaces Detect with the driver it chose.
  EXPECT_EQ(driver, c.Driver);
  EXPECT_EQ(mode, c.Mode);
  EXPECT_EQ(GetGraphMode(), c.Mode);
  EXPECT_EQ(GetMaxX(), c.MaxX);
  EXPECT_EQ(GetMaxY(), c.MaxY);
  EXPECT_EQ(GetMaxColor(), c.MaxColor);
  EXPECT_EQ(GraphScreenWidth(), c.MaxX + 1);
  EXPECT_EQ(GraphScreenHeight(), c.MaxY + 1);
  EXPECT_TRUE(GraphActive());
  // Colours beyond the screen's range come out as its highest colour.
  PutPixel(c.MaxX, c.MaxY, 15);
  EXPECT_EQ(GetPixel(c.MaxX, c.MaxY), c.MaxColor);
}

INSTANTIATE_TEST_SUITE_P(All, Adapters,
                         ::testing::Values(AdapterCase{"vga", VGA, VGAHi, 639, 479, 15},
                                           AdapterCase{"ega", EGA, EGAHi, 639, 349, 15},
                                           AdapterCase{"cga", CGA, CGAHi, 639, 199, 1},
                                           AdapterCase{"herc", HercMono, HercMonoHi, 719, 347, 1},
                                           AdapterCase{"8514", IBM8514, IBM8514Hi, 1023, 767, 15}),
                         [](const ::testing::TestParamInfo<AdapterCase>& i) {
                           // Just one adapter name begins with a digit, so testing the first
                           // character is enough to pick it out. A second such adapter would get
                           // the same test name, and googletest requires unique ones.
                           return std::string(i.param.Name[0] == '8' ? "ibm8514" : i.param.Name);
                         });

TEST(Modes, VgaMode1HasTwoPagesAndMode2One) {
  Start("vga");
  // Detection picked the highest mode, which has a single page, so page 1 is refused. Reading the
  // result also clears it, and the check after SetGraphMode therefore sees a fresh value.
  SetActivePage(1);
  EXPECT_EQ(GraphResult(), grError);
  SetGraphMode(VGAMed);
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(GetGraphMode(), VGAMed);
  EXPECT_EQ(GetMaxY(), 349);
  // Drawing on page 1 is not seen until page 1 is shown.
  SetActivePage(1);
  EXPECT_EQ(GraphResult(), grOk);
  PutPixel(5, 5, 9);
  EXPECT_EQ(At(5, 5), 0);
  SetVisualPage(1);
  EXPECT_EQ(At(5, 5), 9);
  SetGraphMode(7);
  EXPECT_EQ(GraphResult(), grInvalidMode);
}

TEST(Modes, BadDriverOrModeFailsAndReadingResultResetsIt) {
  int driver = VGA, mode = 5;
  InitGraph(driver, mode, "");
  // On failure the error code is written over the driver number, so the variable needs a new value
  // before InitGraph is called again.
  EXPECT_EQ(driver, grInvalidMode);
  EXPECT_EQ(GraphResult(), grInvalidMode);
  EXPECT_EQ(GraphResult(), grOk);
  driver = 77;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grInvalidDriver);
  EXPECT_FALSE(GraphErrorMsg(grInvalidDriver).empty());
  EXPECT_NE(GraphErrorMsg(grInvalidDriver), GraphErrorMsg(grInvalidFont));
}

TEST(Modes, AspectRatioMakesCirclesRoundOnWidePixels) {
  for (const char* adapter : {"vga", "ega", "cga"}) {
    Start(adapter);
    SetColor(15);
    // A radius of 80 around row 100 stays on the screen even when rows and columns count alike, as
    // on 640x480, and also fits the 200 rows of the CGA.
    Circle(320, 100, 80);
    Box b = LitBox();
    int w = b.X2 - b.X1 + 1, h = b.Y2 - b.Y1 + 1;
    // Shown at 4:3, the circle is as high as it is wide.
    double shownH = h * (3.0 * GraphScreenWidth()) / (4.0 * GraphScreenHeight());
    EXPECT_NEAR(shownH / w, 1.0, 0.03) << adapter;
  }
}

// ---- palette --------------------------------------------------------------

uint32_t ShownAt(int x, int y) {
  std::vector<uint32_t> rgba(static_cast<size_t>(GraphScreenWidth()) * GraphScreenHeight());
  GraphConvertToRGBA(rgba.data());
  return rgba[static_cast<size_t>(y) * GraphScreenWidth() + x];
}

TEST(Palette, BootsWithStandardColours) {
  for (const char* adapter : {"vga", "ega"}) {
    Start(adapter);
    uint8_t rgb[16][3];
    GraphShownColours(rgb);
    EXPECT_EQ(rgb[0][0] + rgb[0][1] + rgb[0][2], 0) << adapter;
    EXPECT_EQ(rgb[6][0], 0xAA) << adapter;  // brown
    EXPECT_EQ(rgb[6][1], 0x55) << adapter;
    EXPECT_EQ(rgb[6][2], 0x00) << adapter;
    EXPECT_EQ(rgb[9][0], 0x55) << adapter;  // light blue
    EXPECT_EQ(rgb[9][2], 0xFF) << adapter;
    EXPECT_EQ(rgb[15][1], 0xFF) << adapter;
    PaletteType p;
    GetDefaultPalette(p);
    EXPECT_EQ(p.Size, 16);
    // Registers do not simply hold their own number. In the EGA's six-bit coding 20 is 16 + 4,
    // secondary green plus red, which gives the brown AA5500; 56 is 32 + 16 + 8, the three
    // secondary bits, which gives dark grey 555555.
    EXPECT_EQ(p.Colors[6], 20);
    EXPECT_EQ(p.Colors[8], 56);
  }
}

TEST(Palette, SetRGBPaletteRecoloursPixelsAlreadyDrawn) {
  Start("vga");
  PutPixel(10, 10, 8);  // colour 8 is shown through DAC entry 56
  PutPixel(11, 10, 6);  // colour 6 through entry 20
  uint32_t before = GraphChangeCount();
  // Levels run from 0 to 63. 63 is shown as 0xFF, and the 32 used further down as 0x82, which
  // equals 32 * 4 plus its own top two bits, 128 + 2.
  SetRGBPalette(56, 63, 0, 0);
  EXPECT_GT(GraphChangeCount(), before);
  EXPECT_EQ(ShownAt(10, 10), 0xFFFF0000u);
  SetRGBPalette(6, 0, 63, 0);  // entry 6 is behind no colour number now
  EXPECT_EQ(ShownAt(11, 10), 0xFFAA5500u);
  SetRGBPalette(20, 0, 0, 32);
  EXPECT_EQ(ShownAt(11, 10), 0xFF000082u);
  // A palette register moved to another DAC entry follows that entry.
  SetPalette(8, 20);
  EXPECT_EQ(ShownAt(10, 10), 0xFF000082u);
  EXPECT_EQ(At(10, 10), 8);  // the pixels themselves did not change
}

// A snapshot file read back: 0xRRGGBB pixels, empty when it cannot be read.
std::vector<uint32_t> ReadPng(const std::string& path, int& w, int& h) {
  // The simplified libpng interface needs the structure zeroed and its version set before the
  // first call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint32_t> out;
  // On failure w and h keep the caller's values, and libpng has already released what it held, so
  // no cleanup is needed here.
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  // The format has to be chosen before PNG_IMAGE_SIZE, which works out the buffer size from it
  // together with the width and height read from the file.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, which the loop below relies on. This call frees
  // the libpng state whether it succeeds or not.
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return out;
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    out.push_back(uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]);
  return out;
}

// What the snapshots show: the pixels through the palette of the moment, so
// a SetRGBPalette after the drawing recolours them in the next snapshot, on
// the page shown (not the one drawn on).
TEST(Palette, SnapshotsFollowThePaletteOfTheMoment) {
  GraphSetHostAdapter("vga");
  // Start would detect the highest mode, which has one page, so this test names the driver and
  // mode itself.
  int driver = VGA, mode = VGAMed;  // two pages
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
  PutPixel(5, 7, 8);
  PutPixel(639, 349, 15);
  SetActivePage(1);
  // Uses the same position as the visible pixel of colour 8, so a snapshot taken from the drawing
  // page would show yellow there instead of dark grey.
  PutPixel(5, 7, 14);  // on the hidden page: not in the snapshot
  // The process id keeps test runs going on at the same time from overwriting each other's files.
  const std::string base = "/tmp/lector-snap-" + std::to_string(::getpid());
  ASSERT_TRUE(GraphWritePng(base + "-a.png"));
  SetRGBPalette(56, 63, 0, 0);  // colour 8 shows DAC entry 56
  ASSERT_TRUE(GraphWritePng(base + "-b.png"));
  int w = 0, h = 0;
  const std::vector<uint32_t> a = ReadPng(base + "-a.png", w, h);
  const std::vector<uint32_t> b = ReadPng(base + "-b.png", w, h);
  // The files are already in memory, and deleting them here means that a failed assertion further
  // down does not leave them behind.
  std::remove((base + "-a.png").c_str());
  std::remove((base + "-b.png").c_str());
  // These size checks must be assertions: ReadPng returns an empty vector on failure, and the
  // indexing below would run past its end.
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 350);
  ASSERT_EQ(a.size(), 640u * 350u);
  ASSERT_EQ(b.size(), a.size());
  EXPECT_EQ(a[7 * 640 + 5], 0x555555u) << "dark grey";
  EXPECT_EQ(b[7 * 640 + 5], 0xFF0000u) << "recoloured";
  EXPECT_EQ(a[349 * 640 + 639], 0xFFFFFFu);
  EXPECT_EQ(b[349 * 640 + 639], 0xFFFFFFu);
  EXPECT_EQ(b[0], 0x000000u);
  SetActivePage(0);
  CloseGraph();
}

TEST(Palette, EgaDecodesColourValuesAndHasNoDac) {
  Start("ega");
  PutPixel(0, 0, 5);
  SetPalette(5, 0x3F);  // all six bits: white
  EXPECT_EQ(ShownAt(0, 0), 0xFFFFFFFFu);
  // 0x24 is 32 + 4. The primary bit adds 0xAA and the secondary bit 0x55, together 0xFF. The value
  // 1 set later has the primary blue bit alone, hence 0xAA.
  SetPalette(5, 0x24);  // red + secondary red: bright red
  EXPECT_EQ(ShownAt(0, 0), 0xFFFF0000u);
  // Aimed at the very value register 5 holds, so the pixel would turn green if this adapter had a
  // DAC to change.
  SetRGBPalette(0x24, 0, 63, 0);
  EXPECT_EQ(ShownAt(0, 0), 0xFFFF0000u);
  PaletteType p{};
  p.Size = 16;
  for (int i = 0; i < 16; ++i) p.Colors[i] = -1;
  p.Colors[5] = 1;
  SetAllPalette(p);
  EXPECT_EQ(ShownAt(0, 0), 0xFF0000AAu);
  PaletteType none{};
  SetAllPalette(none);  // size 0 changes nothing
  EXPECT_EQ(ShownAt(0, 0), 0xFF0000AAu);
}

TEST(Palette, TwoColourScreensShowBlackAndWhite) {
  Start("herc");
  PutPixel(1, 1, 1);
  EXPECT_EQ(ShownAt(1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(ShownAt(0, 0), 0xFF000000u);
  SetRGBPalette(1, 63, 0, 0);
  SetPalette(1, 4);
  EXPECT_EQ(ShownAt(1, 1), 0xFFFFFFFFu);
}

// ---- exclusive-or drawing -------------------------------------------------

struct XorCase {
  // The name goes into the test name, so it may hold letters, digits and underscores but no spaces
  // or dashes.
  const char* Name;
  const char* Adapter;
  int Style, Thickness;
};
void PrintTo(const XorCase& c, std::ostream* os) { *os << c.Name; }

class XorTwice : public ::testing::TestWithParam<XorCase> {};

TEST_P(XorTwice, RestoresTheScreen) {
  const XorCase& c = GetParam();
  Start(c.Adapter);
  Noise(7);
  std::vector<uint8_t> before = Screen();
  // The bit pattern matters for UserBitLn alone; the built-in styles bring their own, as the
  // dotted line drawn with pattern 0 further down shows.
  SetLineStyle(c.Style, 0xA5F0, c.Thickness);
  SetWriteMode(XORPut);
  // The highest colour has all the bits of a pixel set, 15 or 1, so every exclusive-or changes the
  // pixel whatever noise lies under it.
  SetColor(GetMaxColor());
  // The point (30,30) comes up twice, so one vertex is shared by three edges, and the last point
  // leaves the shape open. The drawing stays within 200 rows so that it also fits the CGA.
  const PointType poly[] = {{30, 30}, {200, 45}, {120, 180}, {30, 30}, {300, 100}};
  auto draw = [&] {
    Line(5, 5, 600, 190);
    Line(100, 3, 100, 190);
    Rectangle(10, 10, 300, 150);
    DrawPoly(5, poly);
    // LineTo and LineRel start from the current position, which the first pass leaves at
    // (450,180). Without this MoveTo the second pass would draw other lines and the screen would
    // not be restored.
    MoveTo(400, 20);
    LineTo(500, 180);
    LineRel(-50, 0);
  };
  draw();
  // Guards against a draw that does nothing, which would pass the comparison below.
  EXPECT_NE(Screen(), before);
  draw();
  EXPECT_EQ(Screen(), before);
}

INSTANTIATE_TEST_SUITE_P(Lines, XorTwice,
                         ::testing::Values(XorCase{"vga_solid_thin", "vga", SolidLn, NormWidth},
                                           XorCase{"vga_dashed_thick", "vga", DashedLn, ThickWidth},
                                           XorCase{"vga_user_thin", "vga", UserBitLn, NormWidth},
                                           XorCase{"cga_solid_thick", "cga", SolidLn, ThickWidth},
                                           XorCase{"herc_dotted_thin", "herc", DottedLn, NormWidth}),
                         [](const ::testing::TestParamInfo<XorCase>& i) { return std::string(i.param.Name); });

TEST(XorLines, RectangleCornersAndSharedVerticesAreFlippedOnce) {
  Start("vga");
  SetWriteMode(XORPut);
  SetColor(15);
  // The restore test cannot see a corner that is flipped twice in one pass, since that also
  // cancels out. Here it shows: 0 ^ 15 ^ 15 leaves 0 where 15 is expected.
  Rectangle(10, 10, 20, 20);
  EXPECT_EQ(At(10, 10), 15);
  EXPECT_EQ(At(20, 20), 15);
  EXPECT_EQ(At(15, 10), 15);
  EXPECT_EQ(At(15, 15), 0);
  const PointType tri[] = {{50, 50}, {90, 50}, {70, 80}, {50, 50}};
  DrawPoly(4, tri);
  EXPECT_EQ(At(50, 50), 15);
  EXPECT_EQ(At(90, 50), 15);
}

TEST(XorLines, CopyModeOverwrites) {
  Start("vga");
  SetColor(3);
  Line(0, 0, 50, 0);
  SetColor(12);
  Line(0, 0, 50, 0);
  // Combining the colours would give 3 ^ 12 = 15, so 12 proves that the second line replaced the
  // first. Drawn once more with exclusive-or, 12 ^ 12 gives 0.
  EXPECT_EQ(At(25, 0), 12);
  SetWriteMode(XORPut);
  Line(0, 0, 50, 0);
  EXPECT_EQ(At(25, 0), 0);
}

// ---- line styles ------------------------------------------------------------

TEST(LineStyles, PatternsRepeatEverySixteenPixelsFromTheStart) {
  Start("vga");
  SetColor(15);
  SetLineStyle(UserBitLn, 0x8001, NormWidth);
  Line(0, 0, 47, 0);
  // 0x8001 has its first and last bits set, so a pixel is lit at each end of every group of 16.
  // The line covers three whole groups.
  for (int x = 0; x < 48; ++x) EXPECT_EQ(At(x, 0) != 0, x % 16 == 0 || x % 16 == 15) << x;
  SetLineStyle(DottedLn, 0, NormWidth);
  Line(0, 2, 31, 2);
  int lit = 0;
  for (int x = 0; x < 32; ++x) lit += At(x, 2) != 0;
  // The exact pattern is left open; the limits merely rule out a solid line and a nearly empty
  // one.
  EXPECT_GT(lit, 8);
  EXPECT_LT(lit, 24);
  LineSettingsType ls;
  GetLineSettings(ls);
  EXPECT_EQ(ls.LineStyle, DottedLn);
  // Every built-in style has gaps except the solid one, and they differ.
  std::vector<std::vector<uint8_t>> rows;
  // Relies on the built-in styles being consecutive numbers from SolidLn to DashedLn. 64 pixels
  // hold four repeats of a pattern, so gaps and differences between styles must show up.
  for (int s = SolidLn; s <= DashedLn; ++s) {
    ClearDevice();
    SetLineStyle(s, 0, NormWidth);
    Line(0, 0, 63, 0);
    std::vector<uint8_t> row(GraphFramebuffer(), GraphFramebuffer() + 64);
    bool gaps = std::count(row.begin(), row.end(), 0) > 0;
    EXPECT_EQ(gaps, s != SolidLn) << s;
    for (auto& r : rows) EXPECT_NE(r, row) << s;
    rows.push_back(row);
  }
}

TEST(LineStyles, ThickLinesAreThreePixelsWide) {
  Start("vga");
  SetColor(15);
  SetLineStyle(SolidLn, 0, ThickWidth);
  Line(10, 10, 100, 10);
  Line(200, 10, 200, 100);
  EXPECT_EQ(At(50, 9), 15);
  EXPECT_EQ(At(50, 11), 15);
  EXPECT_EQ(At(50, 12), 0);
  EXPECT_EQ(At(199, 50), 15);
  EXPECT_EQ(At(201, 50), 15);
  EXPECT_EQ(At(202, 50), 0);
  // The refused call leaves an error pending, and the check on the next line also clears it.
  SetLineStyle(SolidLn, 0, 2);  // not a thickness
  EXPECT_EQ(GraphResult(), grError);
}

// Lines that reach far off the screen draw exactly their on-screen pixels,
// with the pattern counted from the line's own start (a damaged picture's
// frame runs tens of thousands of pixels past the edges).
struct FarLine {
  // The expected picture is worked out for horizontal and vertical lines only. For a slanted line
  // the test expects a blank screen, so a slanted case added to the list must miss the screen
  // entirely.
  int X1, Y1, X2, Y2;
  uint16_t Pattern;
  int Thickness;
};

class FarLines : public ::testing::TestWithParam<FarLine> {};

TEST_P(FarLines, DrawTheirOnScreenPixelsOnly) {
  const FarLine& l = GetParam();
  Start("vga");
  SetColor(15);
  SetLineStyle(UserBitLn, l.Pattern, l.Thickness);
  Line(l.X1, l.Y1, l.X2, l.Y2);
  const int spread = l.Thickness == ThickWidth ? 1 : 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      // Works out each pixel independently of the library: k is its distance from the line's
      // start, or -1 when it is not on the line. Taking the absolute value makes lines drawn right
      // to left or upward count from their own first point too.
      bool expect = false;
      for (int t = -spread; t <= spread && !expect; ++t) {
        int k = -1;
        if (l.Y1 == l.Y2 && y == l.Y1 + t && x >= std::min(l.X1, l.X2) && x <= std::max(l.X1, l.X2))
          k = std::abs(x - l.X1);
        if (l.X1 == l.X2 && x == l.X1 + t && y >= std::min(l.Y1, l.Y2) && y <= std::max(l.Y1, l.Y2))
          k = std::abs(y - l.Y1);
        // The top bit of the pattern belongs to the start of the line. For the line from x =
        // -70001, the pixel at x = 0 has k = 70001, and k & 15 is 1, so bit 14 of 0xF0C3 decides,
        // and it is set.
        expect = k >= 0 && ((l.Pattern >> (15 - (k & 15))) & 1);
      }
      // An assertion stops at the first wrong pixel; an expectation could print a message for each
      // of 307200 pixels.
      ASSERT_EQ(At(x, y) != 0, expect) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FarLines,
    ::testing::Values(FarLine{-70001, 100, 90003, 100, 0xF0C3, NormWidth},          // across, both ends far
                      FarLine{90003, 0, -70001, 0, 0xF0C3, ThickWidth},             // right to left, top row
                      FarLine{320, -65535, 320, 65535, 0xAAAA, NormWidth},          // down through the screen
                      FarLine{639, 99999, 639, -3, 0x8001, ThickWidth},             // up, right edge, half clipped
                      FarLine{-99999, -5, 99999, -5, 0xFFFF, NormWidth},            // wholly above: nothing
                      FarLine{700, -99999, 700, 99999, 0xFFFF, ThickWidth},         // wholly right: nothing
                      FarLine{-99999, -99999, -50000, 99999, 0xFFFF, NormWidth}));  // slanted, left of it

// ---- viewport and clipping --------------------------------------------------

TEST(ViewPort, CoordinatesAreRelativeAndDrawingIsClipped) {
  Start("vga");
  SetViewPort(100, 100, 199, 149, true);
  ViewPortType vp;
  GetViewSettings(vp);
  EXPECT_EQ(vp.X1, 100);
  EXPECT_EQ(vp.Y2, 149);
  EXPECT_EQ(GetX(), 0);
  PutPixel(0, 0, 4);
  EXPECT_EQ(At(100, 100), 4);
  EXPECT_EQ(GetPixel(0, 0), 4);
  SetColor(2);
  // Covers screen columns 50 to 600 of row 110, so it has to be cut at both sides of the viewport.
  // The shapes that follow cross the other edges: the bar goes past the right and bottom, and the
  // circle is centred on the top left corner.
  Line(-50, 10, 500, 10);
  SetFillStyle(SolidFill, 3);
  Bar(90, 40, 300, 300);
  Circle(0, 0, 30);
  SetTextStyle(TriplexFont, HorizDir, 4);
  OutTextXY(50, 20, "Recorte");
  // Nothing outside the viewport changed.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (x < 100 || x > 199 || y < 100 || y > 149) {
        ASSERT_EQ(At(x, y), 0) << x << "," << y;
      }
  // Shows that clipping did not throw away the inside parts as well, right up to the edge columns
  // and the last corner.
  EXPECT_EQ(At(100, 110), 2);
  EXPECT_EQ(At(199, 110), 2);
  EXPECT_EQ(At(199, 149), 3);
  // ClearViewPort clears only the viewport.
  PutPixel(-1, -1, 5);  // clipped
  EXPECT_EQ(At(99, 99), 0);
  // The marker at (50,50) lies outside the small viewport, so the viewport must be widened to draw
  // it and narrowed again before the clear.
  SetViewPort(0, 0, 639, 479, true);
  PutPixel(50, 50, 7);
  SetViewPort(100, 100, 199, 149, true);
  ClearViewPort();
  EXPECT_EQ(At(150, 110), 0);
  EXPECT_EQ(At(50, 50), 7);
}

TEST(ViewPort, WithoutClippingDrawsOutsideButStaysOnTheScreen) {
  Start("vga");
  SetViewPort(600, 400, 639, 479, false);
  SetColor(9);
  // Starts at screen column 590, left of the viewport, and would end at 700; it must stop at the
  // last column, 639.
  Line(-10, 0, 100, 0);
  EXPECT_EQ(At(590, 400), 9);
  EXPECT_EQ(At(639, 400), 9);
  SetFillStyle(SolidFill, 9);
  Bar(-1000, -1000, 1000, 1000);  // the whole screen, nothing beyond
  EXPECT_EQ(At(0, 0), 9);
  SetViewPort(10, 10, 700, 20, true);  // off the screen: refused
  EXPECT_EQ(GraphResult(), grError);
  ViewPortType vp;
  GetViewSettings(vp);
  // A refused viewport leaves the earlier one in force.
  EXPECT_EQ(vp.X1, 600);
}

// ---- fills ------------------------------------------------------------------

TEST(Fills, PatternsAreAlignedToTheScreen) {
  Start("vga");
  std::vector<std::vector<uint8_t>> seen;
  for (int p = EmptyFill; p < UserFill; ++p) {
    ClearDevice();
    SetFillStyle(p, 14);
    // The bars start at columns 3 and 37, which differ modulo 8. Patterns counted from the bar's
    // own corner would put offset 5 at column 8 and offset 3 at column 48, and the two samples
    // would not match.
    Bar(3, 5, 40, 40);
    Bar(37, 5, 70, 40);  // overlaps: the same absolute pattern
    std::vector<uint8_t> a, b;
    // Both samples are 8x8 blocks starting at multiples of 8, so each holds one full period of the
    // pattern, the first from one bar and the second from the other.
    for (int y = 8; y < 16; ++y)
      for (int x = 0; x < 8; ++x) {
        a.push_back(At(8 + x, y));
        b.push_back(At(48 + x, y));
      }
    EXPECT_EQ(a, b) << p;
    int lit = static_cast<int>(std::count(a.begin(), a.end(), 14));
    int dark = static_cast<int>(std::count(a.begin(), a.end(), 0));
    // No colours other than the fill colour and 0 may appear: the gaps of a pattern are painted as
    // background.
    EXPECT_EQ(lit + dark, 64) << p;
    if (p == EmptyFill) EXPECT_EQ(lit, 0);
    else if (p == SolidFill) EXPECT_EQ(lit, 64);
    else EXPECT_TRUE(lit > 0 && dark > 0) << p;
    for (auto& s : seen) EXPECT_NE(s, a) << p;
    seen.push_back(a);
  }
}

TEST(Fills, UserPatternBitsMsbLeftRowsByScreenLine) {
  Start("vga");
  const uint8_t pat[8] = {0x80, 0x01, 0xF0, 0x0F, 0x00, 0xFF, 0xAA, 0x55};
  SetFillPattern(pat, 5);
  FillSettingsType fs;
  GetFillSettings(fs);
  EXPECT_EQ(fs.Pattern, UserFill);
  EXPECT_EQ(fs.Color, 5);
  SetViewPort(3, 2, 639, 479, true);  // viewport offsets do not shift it
  Bar(0, 0, 30, 30);
  for (int y = 8; y < 16; ++y)
    for (int x = 8; x < 16; ++x) EXPECT_EQ(At(x, y), ((pat[y & 7] >> (7 - (x & 7))) & 1) ? 5 : 0) << x << "," << y;
}

// Spans of every alignment and length: inside, each pixel takes its bit of
// the pattern at its screen column; outside, nothing changes.
TEST(Fills, PatternSpansOfEveryAlignmentAndLength) {
  Start("vga");
  const uint8_t pat[8] = {0xB1, 0x6C, 0xF0, 0x0F, 0x81, 0x7E, 0xAA, 0x55};
  for (int y = 0; y < 8; ++y)
    for (int xa = 0; xa < 9; ++xa)
      for (int len : {1, 2, 7, 8, 9, 15, 16, 17, 23, 40}) {
        const int x0 = 16 + xa, x1 = x0 + len - 1, row = 10 + y;
        // The row is repainted in colour 3 for each span, so an untouched pixel (3) can be told
        // from a gap in the pattern (0). The longest span ends at column 63, well inside the
        // painted 101 columns.
        SetFillStyle(SolidFill, 3);
        Bar(0, row, 100, row);
        SetFillPattern(pat, 12);
        Bar(x0, row, x1, row);
        for (int x = 0; x <= 100; ++x) {
          const int want = (x < x0 || x > x1) ? 3 : ((pat[row & 7] >> (7 - (x & 7))) & 1) ? 12 : 0;
          ASSERT_EQ(At(x, row), want) << "span " << x0 << ".." << x1 << " row " << row << " x " << x;
        }
      }
}

TEST(Fills, FillPolyFillsInsideAndOutlinesInCurrentColour) {
  Start("vga");
  SetFillStyle(SolidFill, 4);
  SetColor(14);
  const PointType tri[] = {{100, 100}, {200, 100}, {150, 180}};
  FillPoly(3, tri);
  EXPECT_EQ(At(150, 130), 4);
  EXPECT_EQ(At(150, 100), 14);  // top edge, closing edge drawn too
  // The edge from (100,100) to (150,180) has its midpoint here, so the outline must pass through
  // it exactly.
  EXPECT_EQ(At(125, 140), 14);  // on the left edge (100,100)-(150,180)
  EXPECT_EQ(At(99, 100), 0);
  EXPECT_EQ(At(150, 181), 0);
  // Bar has no outline; FillEllipse has one.
  SetFillStyle(SolidFill, 2);
  Bar(300, 300, 310, 310);
  EXPECT_EQ(At(300, 300), 2);
  FillEllipse(400, 300, 30, 20);
  EXPECT_EQ(At(400, 300), 2);
  // The radii are used as given, in pixels: 400 + 30 and 300 - 20 are the outermost outline
  // points, and one column further is blank.
  EXPECT_EQ(At(430, 300), 14);
  EXPECT_EQ(At(400, 280), 14);
  EXPECT_EQ(At(431, 300), 0);
}

// ---- images -----------------------------------------------------------------

class Images : public ::testing::TestWithParam<const char*> {};

TEST_P(Images, PutImageOfGetImageRestoresPixelForPixel) {
  Start(GetParam());
  Noise(3);
  std::vector<uint8_t> before = Screen();
  const int x1 = 13, y1 = 7, x2 = 13 + 76, y2 = 7 + 30;  // 77 wide: not a byte multiple
  uint32_t size = ImageSize(x1, y1, x2, y2);
  // The 16 extra bytes act as a guard zone. Filling everything with 0xAB shows both that the last
  // byte of the image is written and that the first one behind it is not.
  std::vector<uint8_t> img(size + 16, 0xAB);
  GetImage(x1, y1, x2, y2, img.data());
  EXPECT_NE(img[size - 1], 0xAB);  // the reserved word is written ...
  EXPECT_EQ(img[size], 0xAB);      // ... and nothing after it
  int planes = GetMaxColor() == 15 ? 4 : 1;
  // A header of 4 bytes, then 31 rows with 10 bytes per plane, since 77 pixels round up to 10
  // bytes, then a 2-byte word. That is 1246 bytes with four planes and 316 with one.
  EXPECT_EQ(size, 4u + 31u * planes * 10u + 2u);
  // Put elsewhere: the copy matches the source.
  PutImage(300, 100, img.data(), CopyPut);
  for (int y = 0; y <= y2 - y1; ++y)
    for (int x = 0; x <= x2 - x1; ++x)
      ASSERT_EQ(At(300 + x, 100 + y), before[(y1 + y) * GraphScreenWidth() + x1 + x]);
  // Exclusive-or twice restores; copy back restores.
  std::vector<uint8_t> mid = Screen();
  PutImage(301, 101, img.data(), XORPut);
  EXPECT_NE(Screen(), mid);
  PutImage(301, 101, img.data(), XORPut);
  EXPECT_EQ(Screen(), mid);
  // Overwrites the source area first, so the final comparison depends on PutImage really writing
  // it. Only this area is compared, as the copy at (300,100) is still on the screen.
  Bar(x1, y1, x2, y2);
  PutImage(x1, y1, img.data(), CopyPut);
  std::vector<uint8_t> after = Screen();
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      ASSERT_EQ(after[y * GraphScreenWidth() + x], before[y * GraphScreenWidth() + x]);
}

INSTANTIATE_TEST_SUITE_P(Screens, Images, ::testing::Values("vga", "ega", "cga", "herc"));

TEST(ImageLayout, PlanesAreIntensityRedGreenBlueMsbFirst) {
  Start("vga");
  PutPixel(0, 0, 10);  // intensity + green
  PutPixel(1, 0, 4);   // red
  PutPixel(8, 0, 1);   // blue, second byte
  PutPixel(0, 1, 15);
  std::vector<uint8_t> img(ImageSize(0, 0, 8, 1));
  ASSERT_EQ(img.size(), 4u + 2 * 4 * 2 + 2);
  GetImage(0, 0, 8, 1, img.data());
  // The header holds width and height less one as little-endian words, here 8 and 1. Each row
  // stores the two bytes of one plane before the next plane begins. The array ends before the
  // trailing word, which is not compared.
  const uint8_t expect[] = {8,    0,    1,    0,    0x80, 0x00, 0x40, 0x00,
                            0x80, 0x00, 0x00, 0x80,                           // row 0: I R G B
                            0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00};  // row 1
  EXPECT_EQ(0, std::memcmp(img.data(), expect, sizeof expect));
  // And back: PutImage reads the same layout.
  ClearDevice();
  PutImage(0, 0, expect, CopyPut);
  EXPECT_EQ(At(0, 0), 10);
  EXPECT_EQ(At(1, 0), 4);
  EXPECT_EQ(At(8, 0), 1);
  EXPECT_EQ(At(0, 1), 15);
}

TEST(ImageLayout, TwoColourScreensHaveOnePlane) {
  Start("cga");
  PutPixel(0, 0, 1);
  PutPixel(9, 0, 1);
  std::vector<uint8_t> img(ImageSize(0, 0, 9, 0));
  ASSERT_EQ(img.size(), 4u + 2 + 2);
  GetImage(0, 0, 9, 0, img.data());
  EXPECT_EQ(img[4], 0x80);
  // Pixel 9 is the second one in the second byte, counted from the top bit, hence 0x40.
  EXPECT_EQ(img[5], 0x40);
}

TEST(ImageLayout, PutImageModesAndClippingAtTheViewport) {
  Start("vga");
  const uint8_t img[] = {1, 0, 0, 0, 0x80, 0x40, 0x00, 0x40, 0, 0};  // planes I, R, G, B
  // pixel 0: I=1 R=0 G=0 B=0 -> 8; pixel 1: I=0 R=1 G=0 B=1 -> 5
  PutPixel(10, 10, 3);
  PutPixel(11, 10, 3);
  // Each mode works on the result of the one before. Or gives 3 | 8 = 11 and 3 | 5 = 7, And gives
  // 11 & 8 = 8 and 7 & 5 = 5, and Not writes the inverted image, 15 - 8 = 7 and 15 - 5 = 10.
  // Changing the order changes all the expected values.
  PutImage(10, 10, img, OrPut);
  EXPECT_EQ(At(10, 10), 11);
  EXPECT_EQ(At(11, 10), 7);
  PutImage(10, 10, img, AndPut);
  EXPECT_EQ(At(10, 10), 8);
  EXPECT_EQ(At(11, 10), 5);
  PutImage(10, 10, img, NotPut);
  EXPECT_EQ(At(10, 10), 7);
  EXPECT_EQ(At(11, 10), 10);
  // Half outside the viewport: the inside half is drawn.
  SetViewPort(100, 100, 110, 110, true);
  // The first pixel falls on column 110, the last one inside, and the second is cut off. The call
  // at x = -1 tests the reverse: the first pixel is lost and the second must still take its own
  // bit, not the first one's.
  PutImage(10, 0, img, CopyPut);
  EXPECT_EQ(At(110, 100), 8);
  EXPECT_EQ(At(111, 100), 0);
  PutImage(-1, 5, img, CopyPut);
  EXPECT_EQ(At(99, 105), 0);
  EXPECT_EQ(At(100, 105), 5);
  PutImage(635, 470, img, CopyPut);  // entirely off: nothing, no fault
}

// ---- text -------------------------------------------------------------------

TEST(Text, StrokedFontsNaturalHeights) {
  Start("vga");
  SetTextStyle(TriplexFont, HorizDir, 4);
  EXPECT_EQ(TextHeight("T"), 31);
  SetTextStyle(SmallFont, HorizDir, 4);
  EXPECT_EQ(TextHeight("T"), 9);
  SetTextStyle(SmallFont, HorizDir, 8);  // 5/2
  // The height of 9 at size 4 times 5/2 is 22.5, so the expected 23 also fixes the rounding.
  EXPECT_EQ(TextHeight("T"), 23);
  SetTextStyle(DefaultFont, HorizDir, 3);
  EXPECT_EQ(TextHeight("T"), 24);
  EXPECT_EQ(TextWidth("abc"), 72);
  TextSettingsType ts;
  GetTextSettings(ts);
  EXPECT_EQ(ts.Font, DefaultFont);
  EXPECT_EQ(ts.CharSize, 3);
  SetTextStyle(5, HorizDir, 1);
  EXPECT_EQ(GraphResult(), grInvalidFontNum);
}

class StrokedScale : public ::testing::TestWithParam<int> {};

TEST_P(StrokedScale, WidthAndHeightFollowUserCharSize) {
  Start("vga");
  const int font = GetParam();
  // The text is in code page 437, one byte per character, so size() is the number of characters. A
  // hex escape swallows any hex digits behind it, so a letter from a to f must not directly follow
  // one.
  const std::string text = "\xA8Qu\x82 a\xA4o? pingo";
  SetUserCharSize(1, 1, 1, 1);
  SetTextStyle(font, HorizDir, UserCharSize);
  TextSettingsType ts;
  GetTextSettings(ts);
  EXPECT_EQ(ts.CharSize, UserCharSize);
  int w1 = TextWidth(text), h1 = TextHeight(text);
  ASSERT_GT(w1, 0);
  // The new ratio applies at once while UserCharSize is selected; SetTextStyle is not called
  // again. Widths may be off by one pixel per character, 15 here, but the height is rounded just
  // once.
  SetUserCharSize(2, 1, 3, 1);
  int w2 = TextWidth(text), h2 = TextHeight(text);
  EXPECT_NEAR(w2, 2 * w1, static_cast<int>(text.size()));  // rounding per character
  EXPECT_NEAR(h2, 3 * h1, 1);
  SetUserCharSize(14, 10, 18, 10);
  EXPECT_NEAR(TextWidth(text), 1.4 * w1, static_cast<int>(text.size()));
  EXPECT_NEAR(TextHeight(text), 1.8 * h1, 1);
  // Taller without being wider, and the reverse.
  SetUserCharSize(1, 1, 2, 1);
  EXPECT_EQ(TextWidth(text), w1);
  EXPECT_NEAR(TextHeight(text), 2 * h1, 1);
  SetUserCharSize(1, 0, 1, 1);  // no divisor: refused, size kept
  EXPECT_EQ(GraphResult(), grError);
  EXPECT_NEAR(TextHeight(text), 2 * h1, 1);
}

INSTANTIATE_TEST_SUITE_P(Fonts, StrokedScale, ::testing::Values(TriplexFont, SmallFont),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return std::string(i.param == TriplexFont ? "triplex" : "small");
                         });

struct ExtentCase {
  int Font, Size;
  const char* Text;
};
void PrintTo(const ExtentCase& c, std::ostream* os) { *os << "font " << c.Font << " size " << c.Size; }

class TextExtent : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(TextExtent, DrawnTextLiesInItsBox) {
  const ExtentCase& c = GetParam();
  Start("vga");
  SetColor(15);
  SetTextStyle(c.Font, HorizDir, c.Size);
  // Measured before drawing, in the same style, because the checks below compare the pixels with
  // what the library promised for them.
  int w = TextWidth(c.Text), h = TextHeight(c.Text);
  OutTextXY(100, 200, c.Text);
  Box b = LitBox();
  ASSERT_FALSE(b.Empty);
  EXPECT_GE(b.X1, 100);
  EXPECT_LE(b.X2, 100 + w);
  EXPECT_GE(b.Y1, 200 - h / 4);  // capital accents may rise a little above
  EXPECT_LE(b.Y2, 200 + h);
  EXPECT_GT(b.X2 - b.X1, w * 3 / 4);
  // Centred both ways, the box moves by half.
  ClearDevice();
  SetTextJustify(CenterText, CenterText);
  OutTextXY(300, 200, c.Text);
  Box m = LitBox();
  // Compares the distance from the text's origin to its first lit pixel, which justification must
  // not change. The halves are cut to whole pixels, so an odd width or height matters here.
  EXPECT_EQ(m.X1 - (300 - w / 2), b.X1 - 100);
  EXPECT_EQ(m.Y1 - (200 - h / 2), b.Y1 - 200);
  // Vertical: turned counter-clockwise, the text runs upward.
  ClearDevice();
  SetTextJustify(LeftText, TopText);
  // Turning the text swaps the limits: its length w now runs down the screen and its height h
  // across. The justification was reset above, because it would otherwise still be centred.
  SetTextStyle(c.Font, VertDir, c.Size);
  OutTextXY(100, 100, c.Text);
  Box v = LitBox();
  EXPECT_GE(v.Y1, 100);
  EXPECT_LE(v.Y2, 100 + w);
  EXPECT_LE(v.X2, 100 + h);
  EXPECT_GT(v.Y2 - v.Y1, w * 3 / 4);
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextExtent,
                         ::testing::Values(ExtentCase{DefaultFont, 1, "Hola \xA4"},
                                           ExtentCase{DefaultFont, 4, "Ag"}, ExtentCase{TriplexFont, 4, "Ag\xA2"},
                                           ExtentCase{TriplexFont, 1, "pingu\x81ino"},
                                           ExtentCase{SmallFont, 4, "Se\xA4or"},
                                           ExtentCase{SmallFont, 7, "\xA8y? \xAD!"}));

TEST(Text, SpanishLettersAreDrawnAndDifferFromTheirBase) {
  Start("vga");
  SetColor(15);
  for (int font : {TriplexFont, SmallFont}) {
    SetTextStyle(font, HorizDir, 6);
    const std::pair<unsigned char, char> pairs[] = {{129, 'u'}, {130, 'e'}, {160, 'a'}, {161, 'i'}, {162, 'o'},
                                                    {163, 'u'}, {164, 'n'}, {165, 'N'}, {168, '?'}, {173, '!'}};
    for (auto [accented, base] : pairs) {
      std::string a(1, static_cast<char>(accented)), b(1, base);
      // Equal widths mean that an accent does not shift the letters after it.
      EXPECT_EQ(TextWidth(a), TextWidth(b)) << font << " " << int(accented);
      ClearDevice();
      OutTextXY(10, 50, a);
      std::vector<uint8_t> sa = Screen();
      ClearDevice();
      OutTextXY(10, 50, b);
      EXPECT_NE(sa, Screen()) << font << " " << int(accented);
      // An accented letter that was missing and drew nothing would also differ from its base, so a
      // minimum number of lit pixels is required.
      EXPECT_GT(std::count(sa.begin(), sa.end(), 15), 10);
    }
  }
}

TEST(Text, OutTextMovesOnlyLeftJustifiedHorizontalText) {
  Start("vga");
  SetTextStyle(SmallFont, HorizDir, 4);
  MoveTo(10, 20);
  OutText("abc");
  EXPECT_EQ(GetX(), 10 + TextWidth("abc"));
  EXPECT_EQ(GetY(), 20);
  SetTextJustify(CenterText, TopText);
  OutText("abc");
  // Still the position after the first call: neither the centred text nor the vertical one below
  // may advance it.
  EXPECT_EQ(GetX(), 10 + TextWidth("abc"));
  SetTextJustify(LeftText, TopText);
  SetTextStyle(SmallFont, VertDir, 4);
  OutText("abc");
  EXPECT_EQ(GetX(), 10 + TextWidth("abc"));
}

TEST(Text, DefaultFontBitmapIsCodePage437) {
  // Each character takes 8 bytes, one per row, so character c starts at byte c * 8.
  const uint8_t* f = DefaultFontBitmap();
  ASSERT_NE(f, nullptr);
  int blank = 0;
  for (int i = 0; i < 8; ++i) blank += f[32 * 8 + i];
  EXPECT_EQ(blank, 0);                                     // space
  EXPECT_NE(std::memcmp(f + 'n' * 8, f + 164 * 8, 8), 0);  // n and ñ differ
  int full = 0;
  for (int i = 0; i < 8; ++i) full += f[219 * 8 + i] == 0xFF;
  EXPECT_EQ(full, 8);  // full block
}

// ---- registration -----------------------------------------------------------

TEST(Registration, BuiltInsSucceedAndTheHookMakesThemFail) {
  GraphFailRegistration(0);
  for (int d : {CGA, EGA, VGA, HercMono, PC3270}) EXPECT_GE(RegisterBGIdriver(d), 0) << d;
  EXPECT_GE(RegisterBGIfont(TriplexFont), 0);
  EXPECT_GE(RegisterBGIfont(SmallFont), 0);
  // The hook takes a driver number, and naming VGA also makes EGA fail while CGA still registers.
  // A negative value selects a font instead, 0 turns the failure off, and each call replaces the
  // earlier choice.
  GraphFailRegistration(VGA);
  EXPECT_GE(RegisterBGIdriver(CGA), 0);
  int r = RegisterBGIdriver(EGA);
  EXPECT_LT(r, 0);
  EXPECT_EQ(GraphResult(), r);
  EXPECT_GE(RegisterBGIfont(SmallFont), 0);
  GraphFailRegistration(-SmallFont);
  EXPECT_GE(RegisterBGIdriver(VGA), 0);
  EXPECT_GE(RegisterBGIfont(TriplexFont), 0);
  EXPECT_LT(RegisterBGIfont(SmallFont), 0);
  // The hook's setting outlives the test, so it is switched off again, and the closing GraphResult
  // call discards the error left by the failed font registration.
  GraphFailRegistration(0);
  EXPECT_GE(RegisterBGIfont(SmallFont), 0);
  GraphResult();
}

TEST(Framebuffer, ChangeCountGrowsAndRgbaFollowsTheColours) {
  Start("ega");
  uint32_t c0 = GraphChangeCount();
  PutPixel(3, 4, 14);
  EXPECT_GT(GraphChangeCount(), c0);
  EXPECT_EQ(ShownAt(3, 4), 0xFFFFFF55u);  // yellow
  std::string png = std::string(LECTOR_BINARY_DIR) + "/graph_test_snapshot.png";
  EXPECT_TRUE(GraphWritePng(png));
  EXPECT_FALSE(GraphWritePng("/nonexistent-dir/x.png"));
  // Leaving graphics this way can be undone by SetGraphMode without another InitGraph. After
  // CloseGraph, drawing merely records grNoInitGraph.
  RestoreCrtMode();
  EXPECT_FALSE(GraphActive());
  SetGraphMode(EGAHi);
  EXPECT_TRUE(GraphActive());
  CloseGraph();
  EXPECT_FALSE(GraphActive());
  PutPixel(0, 0, 1);
  EXPECT_EQ(GraphResult(), grNoInitGraph);
}

}  // namespace

namespace {

TEST(ImageLayout, PutImageSizedRefusesABlockShorterThanItsHeader) {
  Start("vga");
  // 16x4 pixels take 4 + 4 * 4 * 2 + 2 = 38 bytes.
  std::vector<uint8_t> img(ImageSize(0, 0, 15, 3));
  SetColor(12);
  Line(0, 0, 15, 3);
  GetImage(0, 0, 15, 3, img.data());
  ClearDevice();
  EXPECT_TRUE(PutImageSized(20, 20, img.data(), static_cast<uint32_t>(img.size()), CopyPut));
  EXPECT_EQ(At(20, 20), 12);
  // Two bytes less is still accepted, because only the trailing word is cut off and the rows are
  // complete.
  EXPECT_TRUE(PutImageSized(40, 20, img.data(), static_cast<uint32_t>(img.size() - 2), CopyPut));
  ClearDevice();
  // Byte 2 is the low byte of the height less one. 201 rows of 8 bytes would need 1608 bytes after
  // the header, far more than the 38 given. The later call with 3 bytes cannot even hold the
  // header, and neither may draw anything.
  img[2] = 200;  // claims 201 rows
  EXPECT_FALSE(PutImageSized(20, 20, img.data(), static_cast<uint32_t>(img.size()), CopyPut));
  EXPECT_EQ(GraphResult(), grError);
  EXPECT_FALSE(PutImageSized(20, 20, img.data(), 3, CopyPut));
  EXPECT_EQ(At(20, 20), 0);
}

}  // namespace
