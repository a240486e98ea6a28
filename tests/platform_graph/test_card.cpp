// The test card: every primitive, every fill pattern, both stroked fonts
// with Spanish text and the DefaultFont, written as a PNG so a person can
// look at the library's output. LECTOR_UPDATE_TEST_CARD=1 also refreshes
// docs/test-card.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graph.h"

namespace {

void DrawTestCard() {
  int driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
  SetFillStyle(SolidFill, 1);
  Bar(0, 0, GetMaxX(), GetMaxY());
  SetColor(15);
  Rectangle(0, 0, GetMaxX(), GetMaxY());

  // Fill patterns 0..11 and the user pattern, in a row of swatches.
  const uint8_t user[8] = {0x18, 0x3C, 0x7E, 0xFF, 0xFF, 0x7E, 0x3C, 0x18};
  for (int p = 0; p <= UserFill; ++p) {
    int x = 8 + p * 48;
    if (p == UserFill) SetFillPattern(user, 14);
    else SetFillStyle(p, 14);
    Bar(x, 8, x + 40, 48);
    SetColor(15);
    Rectangle(x, 8, x + 40, 48);
  }

  // Line styles, both thicknesses, and an exclusive-or line.
  for (int s = SolidLn; s <= UserBitLn; ++s) {
    SetColor(10 + s % 5);
    SetLineStyle(s, 0xE4E4, NormWidth);
    Line(8, 60 + s * 8, 200, 60 + s * 8);
    SetLineStyle(s, 0xE4E4, ThickWidth);
    Line(216, 60 + s * 8, 400, 60 + s * 8);
  }
  SetLineStyle(SolidLn, 0, NormWidth);
  SetWriteMode(XORPut);
  SetColor(15);
  Line(8, 100, 400, 60);
  SetWriteMode(CopyPut);

  // Shapes.
  SetColor(14);
  Circle(460, 90, 40);
  Arc(560, 90, 30, 240, 40);
  Ellipse(460, 90, 0, 360, 20, 35);
  SetFillStyle(HatchFill, 12);
  SetColor(15);
  FillEllipse(600, 160, 30, 20);
  const PointType star[] = {{440, 200}, {470, 140}, {500, 200}, {430, 160}, {510, 160}};
  SetFillStyle(SolidFill, 4);
  SetColor(14);
  FillPoly(5, star);
  const PointType zig[] = {{520, 140}, {540, 200}, {560, 140}, {580, 200}};
  SetColor(11);
  DrawPoly(4, zig);
  for (int i = 0; i < 16; ++i) PutPixel(8 + i * 2, 120, i);
  SetColor(13);
  MoveTo(8, 130);
  LineRel(40, 0);
  LineTo(48, 150);
  MoveRel(10, 0);
  LineRel(20, -20);

  // A viewport with clipping: the circle is cut at its edges.
  SetViewPort(100, 120, 180, 160, true);
  SetColor(15);
  Rectangle(0, 0, 80, 40);
  SetColor(12);
  Circle(40, 20, 30);
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);

  // A copied image, put in copy and exclusive-or modes.
  std::vector<uint8_t> img(ImageSize(8, 8, 100, 48));
  GetImage(8, 8, 100, 48, img.data());
  PutImage(200, 120, img.data(), CopyPut);
  PutImage(300, 120, img.data(), NotPut);
  PutImage(300, 140, img.data(), XORPut);

  // Stroked fonts.
  const std::string spanish = "\xA8Qu\x82 a\xA4o? \xADSe\xA4or! ping\x81ino \xA0\xA1\xA2\xA3 \xA5\x90\x9A\x8E";
  SetColor(15);
  SetTextStyle(TriplexFont, HorizDir, 4);
  OutTextXY(8, 210, spanish);
  SetTextStyle(TriplexFont, HorizDir, 2);
  OutTextXY(8, 250, "Triplex 2: \xA8Qu\x82 a\xA4o? \xA5\x90\x9A\x8E");
  SetTextStyle(SmallFont, HorizDir, 4);
  OutTextXY(8, 275, "Small 4: " + spanish);
  SetUserCharSize(14, 10, 18, 10);
  SetTextStyle(SmallFont, HorizDir, UserCharSize);
  OutTextXY(8, 290, "Small 14/10 x 18/10: " + spanish);
  SetTextStyle(SmallFont, HorizDir, 8);
  OutTextXY(8, 310, spanish);
  // Baselines: a guide line at the cell top.
  SetColor(8);
  Line(8, 210, 630, 210);
  // Centred and vertical stroked text.
  SetColor(11);
  SetTextJustify(CenterText, CenterText);
  SetTextStyle(TriplexFont, VertDir, 2);
  OutTextXY(618, 340, "Vertical");
  SetTextJustify(LeftText, TopText);

  // DefaultFont sizes and direction.
  SetColor(15);
  for (int s = 1; s <= 3; ++s) {
    SetTextStyle(DefaultFont, HorizDir, s);
    OutTextXY(8, 350 + (s - 1) * 14 + (s == 3 ? 10 : 0),
              s == 1 ? "Size 1: " + spanish : "Size " + std::to_string(s) + ": \xA8Qu\x82?");
  }
  SetTextStyle(DefaultFont, VertDir, 2);
  SetColor(10);
  OutTextXY(572, 246, "8x8 vertical");
  SetTextStyle(DefaultFont, HorizDir, 1);
  for (int i = 0; i < 16; ++i) {
    SetFillStyle(SolidFill, i);
    Bar(8 + i * 24, 440, 28 + i * 24, 470);
  }
  // The palette: colour 3 shown through another DAC entry.
  SetRGBPalette(3, 63, 40, 0);
}

TEST(TestCard, DrawsAndWritesPng) {
  DrawTestCard();
  std::string out = std::string(LECTOR_BINARY_DIR) + "/test-card.png";
  ASSERT_TRUE(GraphWritePng(out));
  EXPECT_GT(std::filesystem::file_size(out), 1000u);
  const char* update = std::getenv("LECTOR_UPDATE_TEST_CARD");
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(GraphWritePng(std::string(LECTOR_SOURCE_DIR) + "/docs/test-card.png"));
  }
}

}  // namespace
