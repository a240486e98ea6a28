// Pictures on pages: a small book built with cpz from fixtures/pages, whose
// pages place a picture and show box pictures, drawn the way the main loop
// draws a page. Also written to PNG to be looked at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/page_display.h"
#include "picture_fixture.h"
#include "sound/music.h"
#include "draw/text.h"
#include "ui/widgets.h"

namespace fs = std::filesystem;

namespace {

int Grid(int x, int y) { return x % 10 == 0 || y % 10 == 0; }
int Stripes(int x, int y) { return (x / 10 + y / 12) % 16; }
int Dot(int x, int y) { return (x - 8) * (x - 8) + (y - 8) * (y - 8) < 40; }

void WriteFile(const fs::path& p, const Bytes& b) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

Bytes ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The book, built once for the whole program.
const Bytes& PicturePagesBook() {
  static Bytes book = [] {
    char pattern[] = "/tmp/lector-pict-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) return Bytes();
    const fs::path dir = made;
    const fs::path fixtures = fs::path(LECTOR_SOURCE_DIR) / "tests/render_pictures/fixtures/pages";
    fs::copy_file(fixtures / "book.txt", dir / "book.txt");
    fs::copy_file(fixtures / "s1.txt", dir / "s1.txt");
    fs::copy_file(fs::path(LECTOR_SOURCE_DIR) / "book/messages.txt", dir / "messages.txt");
    WriteFile(dir / "uno.pic", OneBit(16, 16, Dot));
    WriteFile(dir / "dos.pic", Colour(100, 60, Stripes, "Dos colores"));
    WriteFile(dir / "tres.pic", OneBit(81, 61, Grid, "Una red"));
    const std::string command = std::string(LECTOR_BINARY_DIR) + "/cpz build " + dir.string() + " " +
                                dir.string() + " > " + (dir / "cpz.log").string() + " 2>&1";
    Bytes b;
    if (std::system(command.c_str()) == 0) b = ReadFile(dir / "13.cpz");
    std::error_code ec;
    fs::remove_all(dir, ec);
    return b;
  }();
  return book;
}

class PicturePages : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    SetUpPictureScreen(GetParam());
    ASSERT_FALSE(PicturePagesBook().empty()) << "cpz could not build the fixture book";
    SetContentMemoryFile("13.cpz", PicturePagesBook());
    ASSERT_EQ(ReadCatalogue(), 0);
    ASSERT_EQ(LoadGlobalMessages(), 0);
    State.TransitionsOff = true;
    State.GraphicsReady = true;
    State.MousePresent = false;
    State.HistoryCount = 1;
    State.ChosenDevice = NoSoundDevice;
  }
  void Show(int16_t page) {
    State.CurrentPage = page;
    ShowPage(page);
    GraphWritePng(std::string(LECTOR_BINARY_DIR) + "/render_pictures-page" + std::to_string(page) + "-" +
                  GetParam() + ".png");
  }
};

TEST_P(PicturePages, PlacedPictureWithFrame) {
  Show(1);
  const int x = State.HalfX - 200, y = State.HalfY + ScaleY(-100);
  const bool two = State.MaxColor == 1;
  for (int yy = 0; yy < 16; ++yy)
    for (int xx = 0; xx < 16; ++xx) {
      const int want = two ? 1 : (Dot(xx, yy) ? 14 : 1);  // Clear: paper 1
      ASSERT_EQ(GetPixel(x + xx, y + yy), want) << xx << "," << yy;
    }
  EXPECT_EQ(GetPixel(x - 8, y + 8), two ? 1 : 15);  // frame bit 7: white, 8 pixels out
}

TEST_P(PicturePages, BoxPicturesWithCaptions) {
  Show(2);
  // The one-bit picture on the right, negative: its grid black on white.
  const int w = 80, h = 60;
  const int x = State.MaxX / 4 + State.HalfX - w / 2;
  int y = State.HalfY - h / 2;
  int rows = 61;
  if (State.MaxY < 200) {  // halved: rows 1, 3, 5, ... and (60 div 2) - 1 as height word
    y = State.HalfY - 29 / 2;
    rows = 30;
  }
  for (int yy = 0; yy < rows - 1; ++yy)  // the label covers the last row
    for (int xx = 0; xx < 81; ++xx) {
      const int src = State.MaxY < 200 ? 2 * yy + 1 : yy;
      const int white = State.MaxColor == 1 ? 1 : 15;
      ASSERT_EQ(GetPixel(x + xx, y + yy), Grid(xx, src) ? 0 : white) << xx << "," << yy;
    }
  // Its caption label: a white bar with a black edge under the picture.
  const int labelY = y + rows - 1;
  SelectTextStyle(4, 0, 0);
  EXPECT_EQ(GetPixel(x + 40, labelY + TextHeight("T") + 4), 0);

  // The colour picture on the left: put whole on 16 colours; on two colours
  // its green plane (ForceImage does not put a colour picture as one-bit
  // rows), green black on the white paper, measured halved on CGA.
  const int cw = 99, ch = 59;
  const int cx = State.MaxX / 4 - cw / 2;
  const int cy = State.HalfY - (State.MaxY < 200 ? (ch / 2 - 1) : ch) / 2;
  for (int yy = 0; yy < ch - 1; ++yy)
    for (int xx = 0; xx <= cw; ++xx) {
      const int want = State.MaxColor == 1 ? ((Stripes(xx, yy) & 2) ? 0 : 1) : Stripes(xx, yy);
      ASSERT_EQ(GetPixel(cx + xx, cy + yy), want) << xx << "," << yy;
    }
}

TEST_P(PicturePages, PlaceholderForAPictureOnAnotherDisc) {
  Show(3);
  int bright = 0;
  const int x = State.HalfX - 60;
  for (int yy = State.HalfY - 25; yy < State.HalfY + 15; ++yy)
    for (int xx = x; xx <= x + 120; ++xx) bright += GetPixel(xx, yy) == (State.MaxColor == 1 ? 0 : 11);
  EXPECT_GT(bright, 40);
}

INSTANTIATE_TEST_SUITE_P(Screens, PicturePages, ::testing::Values("vga", "ega", "cga", "herc"));

}  // namespace
