// ShowBoxPicture: placement by letter, the frame, the caption label, the
// placeholder, the enlarged-view rules and the waiting key.
#include <gtest/gtest.h>

#include <ostream>

#include "picture_fixture.h"
#include "platform/graph.h"
#include "render/pictures.h"
#include "draw/text.h"

namespace {

int Rings(int x, int y) { return ((x / 4 + y / 4) % 2) == 0; }

constexpr int W = 80, H = 60;

class BoxPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpPictureScreen("vga");
    InstallPicture("caja.cpz", OneBit(W, H, Rings, "Una caja"));
    SetFillStyle(SolidFill, 7);
    Bar(0, 0, State.MaxX, State.MaxY);
  }
  void Box(char place, const std::string& caption = "n", int16_t number = 0,
           const std::string& file = "caja.cpz") {
    ShowBoxPicture(file, 2, 1, 14, place, false, true, false, caption, number);
  }
  // The picture's top-left corner: the first ink pixel of its first row.
  bool PictureAt(int x, int y) {
    for (int yy = 0; yy < H; ++yy)
      for (int xx = 0; xx < W; ++xx)
        if (GetPixel(x + xx, y + yy) != (Rings(xx, yy) ? 14 : 1)) return false;
    return true;
  }
};

struct PlaceCase {
  char Place;
  int X;
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << "place " << c.Place; }

class BoxPlaces : public BoxPicture, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(BoxPlaces, CentredInItsPlaceAndFramed) {
  const PlaceCase& k = GetParam();
  Box(k.Place, "-");
  const int x = k.X, y = 239 - (H - 1) / 2 - (k.Place == 'f' ? 8 : 0);  // ScaleY(6) = 8 on 480 lines
  EXPECT_TRUE(PictureAt(x, y));
  // The box pattern 29 from outside in: black, black, black, white, white, white, black, white.
  const char* rings = "bbbwwwbw";
  for (int out = 8; out >= 1; --out)
    EXPECT_EQ(GetPixel(x - out, y + H / 2), rings[8 - out] == 'w' ? 15 : 0) << out;
  EXPECT_EQ(GetPixel(x - 9, y + H / 2), 7);
  EXPECT_EQ(State.BarDrawnSet, 0);
}

// W and H are the words: 79 and 59.
INSTANTIATE_TEST_SUITE_P(Places, BoxPlaces,
                         ::testing::Values(PlaceCase{'i', 639 / 4 - 79 / 2},
                                           PlaceCase{'d', 639 / 4 + 319 - 79 / 2}, PlaceCase{'c', 319 - 79 / 2},
                                           PlaceCase{'f', 319 - 79 / 2}));

TEST_F(BoxPicture, CaptionLabelUnderThePicture) {
  Box('c');
  EXPECT_EQ(State.WorkString, "Una caja");
  const int x = 319 - 79 / 2, y = 239 - 59 / 2;
  const int labelX = x + 79 / 2, labelY = y + 59;
  SelectTextStyle(4, 0, 0);
  const int half = MeasureText(" Una caja ") / 2;
  const int bottom = labelY + TextHeight("T") + 4;
  // A black rectangle around a white bar, with black text in it.
  EXPECT_EQ(GetPixel(labelX - half - 2, labelY + 3), 0);
  EXPECT_EQ(GetPixel(labelX + half + 2, labelY + 3), 0);
  EXPECT_EQ(GetPixel(labelX, bottom), 0);
  EXPECT_EQ(GetPixel(labelX - half - 1, labelY + 1), 15);
  int text = 0;
  for (int yy = labelY + 1; yy < bottom; ++yy)
    for (int xx = labelX - half; xx <= labelX + half; ++xx) text += GetPixel(xx, yy) == 0;
  EXPECT_GT(text, 20);
}

TEST_F(BoxPicture, CaptionDroppedForNumberSixteenOrDash) {
  const int x = 319 - 79 / 2, y = 239 - 59 / 2;
  for (auto c : {std::pair<std::string, int16_t>{"n", 16}, {"-", 0}, {" ", 0}}) {
    SetUp();
    if (c.second == 16) {  // an entry of a container
      std::vector<Bytes> records(15, OneBit(8, 8, Rings));
      records.push_back(OneBit(W, H, Rings, "Una caja"));
      InstallContainer("caja.cpz", records);
    }
    Box('c', c.first, c.second);
    EXPECT_TRUE(PictureAt(x, y));
    EXPECT_EQ(CountNot(x - 10, y + H + 9, x + W + 10, y + H + 30, 7), 0) << c.first << " " << c.second;
  }
}

TEST_F(BoxPicture, GivenCaptionIsUsedAsItStands) {
  Box('c', "Otra");
  const int labelX = 319, labelY = 239 - 59 / 2 + 59;
  SelectTextStyle(4, 0, 0);
  const int half = MeasureText(" Otra ") / 2;
  EXPECT_EQ(GetPixel(labelX - half - 2, labelY + 3), 0);
  EXPECT_EQ(GetPixel(labelX - half - 1, labelY + 1), 15);
}

TEST_F(BoxPicture, PlaceholderWhenThePictureIsOnAnotherDisc) {
  Box('i', "n", 0, "");
  const int x = 639 / 4 - 60, y = 239 - 60;
  // The 121 x 121 outlined bar in the current colours, the two lines in colour 11.
  EXPECT_NE(GetPixel(x, y), 7);
  EXPECT_NE(GetPixel(x + 120, y + 120), 7);
  EXPECT_EQ(GetPixel(x - 1, y), 7);
  EXPECT_EQ(GetPixel(x + 121, y + 120), 7);
  int letters = 0;
  for (int yy = 239 - 20; yy < 239 + 20; ++yy)
    for (int xx = x; xx <= x + 120; ++xx) letters += GetPixel(xx, yy) == 11;
  EXPECT_GT(letters, 40);
  // No label under it.
  EXPECT_EQ(CountNot(x - 10, y + 122, x + 130, y + 150, 7), 0);
  const auto disc = Screen();
  SetUp();
  Box('i', "n", 0, " ");
  EXPECT_NE(Screen(), disc);  // "COLORES" instead of "DISCO 2"
}

TEST_F(BoxPicture, NothingWhileAKeyWaits) {
  const auto before = Screen();
  PushKey(0, 81);
  Box('c');
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(KeysBuffered(), 1);
}

// A picture that cannot be loaded leaves only the waiting symbol: no frame
// and no label placed from sizes that never came.
TEST_F(BoxPicture, PictureThatCannotBeLoadedShowsTheMissingFrameWithoutLabel) {
  SetColor(3);
  Box('c', "Un rotulo", 0, "nada.cpz");
  // The frame of a missing picture stands where the picture would, centred;
  // nothing is drawn outside it (no label under it).
  const int left = State.HalfX - MissingPictureSize / 2, top = State.HalfY - MissingPictureSize / 2;
  int inside = 0, outside = 0;
  for (int y = 0; y <= State.MaxY; ++y)
    for (int x = 0; x <= State.MaxX; ++x) {
      const bool frame = x >= left && x <= left + MissingPictureSize && y >= top && y <= top + MissingPictureSize;
      (frame ? inside : outside) += GetPixel(x, y) != 7;
    }
  EXPECT_GE(inside, 4 * MissingPictureSize);  // at least its outline
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(GetColor(), 3);
  EXPECT_EQ(State.TextStyle, 0);
}

struct ZoomCase {
  char Place;
  int16_t Column, Line;
  bool Shown;
};
void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.Place << " at " << c.Column << "," << c.Line; }

class BoxZoom : public BoxPicture, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(BoxZoom, EnlargedViewShowsOnlyThePicturesOfItsQuarter) {
  const ZoomCase& k = GetParam();
  State.ZoomMode = true;
  State.ZoomColumn = k.Column;
  State.ZoomLine = k.Line;
  const auto before = Screen();
  Box(k.Place);
  EXPECT_EQ(Screen() != before, k.Shown);
}

INSTANTIATE_TEST_SUITE_P(Rules, BoxZoom,
                         ::testing::Values(ZoomCase{'i', 1, 1, true}, ZoomCase{'i', 1, 11, false},
                                           ZoomCase{'i', 2, 1, false}, ZoomCase{'d', 1, 1, false},
                                           ZoomCase{'d', 2, 1, true}, ZoomCase{'d', 2, 11, false},
                                           ZoomCase{'c', 1, 1, true}, ZoomCase{'c', 1, 11, false},
                                           ZoomCase{'f', 2, 1, false}, ZoomCase{'e', 1, 1, false}));

TEST_F(BoxPicture, ZoomedLeftPictureMovesRight) {
  State.ZoomMode = true;
  State.PageZoomable = true;
  Box('i', "-");
  EXPECT_TRUE(PictureAt(639 / 4 - 79 / 2 + 50, 239 - 59 / 2));
}

TEST_F(BoxPicture, RestoresColourFillAndStyle) {
  SetColor(4);
  SetFillStyle(SolidFill, 9);
  SelectTextStyle(3, 0, 0);
  Box('d');
  EXPECT_EQ(GetColor(), 4);
  FillSettingsType fs;
  GetFillSettings(fs);
  EXPECT_EQ(fs.Color, 9);
  EXPECT_EQ(State.TextStyle, 3);
}

TEST_F(BoxPicture, TwoColourScreenPlaceholder) {
  SetUpPictureScreen("cga");
  Box('c', "n", 0, "");
  // Letters in colour 0 on the bar of the current fill (white).
  int dark = 0;
  for (int yy = 99 - 20; yy < 99 + 10; ++yy)
    for (int xx = 319 - 60; xx <= 319 + 60; ++xx) dark += GetPixel(xx, yy) == 0;
  EXPECT_GT(dark, 20);
}

}  // namespace
