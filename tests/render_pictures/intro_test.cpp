// The intro: the title screen, the frame cut-out of the animation sheet,
// the animation loop, the clock calibration, and whole intros run headless
// that end on a key, on Esc and on a mouse button.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/intro.h"
#include "content/pictures.h"
#include "picture_fixture.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/mouse.h"
#include "render/pictures.h"
#include "ui/widgets.h"

namespace {

// The sheet: each frame's pixels tell the frame and where they lie.
int SheetColour(int x, int y) {
  const int frame = (y / 54) * 10 + x / 64;
  return (frame + (x % 64) / 8 + (y % 54) / 6) % 15 + 1;
}
int TitleBits(int x, int y) { return (x / 10 + y / 10) % 2; }
int BookColours(int x, int y) { return (x / 5 + 3 * (y / 5)) % 16; }

constexpr int TitleW = 300, TitleH = 80, BookW = 120, BookH = 40;

int StartHeadless(const std::string& keys) {
  std::vector<std::string> args = {"lector", "--headless"};
  if (!keys.empty()) args.push_back("--keys=" + keys);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return HostStart(static_cast<int>(args.size()), argv.data());
}

class Intro : public ::testing::Test {
 protected:
  void SetUp() override { Prepare("vga"); }
  void TearDown() override {
    HostStop();
    // The end of a script asks the program to end; a fresh start clears that.
    StartHeadless("");
    HostStop();
  }
  void Prepare(const std::string& adapter) {
    SetUpPictureScreen(adapter);
    FrameBuffer.clear();
    BookCode = "13";
    std::string block;
    for (int n = 1; n <= 117; ++n)
      block += (n == 41 ? ".cpz" : n == 117 ? "Pulse una tecla" : "m") + std::string("\r\n");
    block += "\x1a";
    ASSERT_EQ(
        IndexGlobalMessages(reinterpret_cast<const uint8_t*>(block.data()), static_cast<uint32_t>(block.size())),
        0);
    InstallContainer("13.cpz", {OneBit(TitleW, TitleH, TitleBits), Colour(BookW, BookH, BookColours),
                                OneBit(8, 8, TitleBits), Colour(640, 162, SheetColour)});
  }
};

TEST_F(Intro, TitleScreenOnVga) {
  DrawTitleScreen();
  const int x = State.HalfX - (TitleW - 1) / 2 - 1, y = 56;
  // Picture 1 drawn negative: its clear bits in colour 2 on the white ground.
  for (int yy = 0; yy < TitleH; ++yy)
    for (int xx = 0; xx < TitleW; ++xx)
      ASSERT_EQ(GetPixel(x + xx, y + yy), TitleBits(xx, yy) ? 15 : 2) << xx << "," << yy;
  // Picture 2 put whole in its colours.
  const int bx = State.HalfX - 254, by = State.HalfY + ScaleY(59);
  for (int yy = 0; yy < BookH; ++yy)
    for (int xx = 0; xx < BookW; ++xx) ASSERT_EQ(GetPixel(bx + xx, by + yy), BookColours(xx, yy));
  EXPECT_EQ(GetPixel(0, 0), 15);
  EXPECT_EQ(GetPixel(State.MaxX, State.MaxY), 15);
  // The caption in colour 0 in its box.
  int caption = 0;
  for (int yy = State.HalfY + ScaleY(30) - 5; yy < State.HalfY + ScaleY(30) + 40; ++yy)
    for (int xx = State.HalfX + 90; xx <= State.HalfX + 270; ++xx) caption += GetPixel(xx, yy) == 0;
  EXPECT_GT(caption, 100);
  // The animation sheet waits in a kept buffer.
  ASSERT_FALSE(State.PictureBuffer.empty());
  EXPECT_EQ(PictureWidthWord(State.PictureBuffer.data()), 639);
  EXPECT_EQ(PictureHeightWord(State.PictureBuffer.data()), 161);
  EXPECT_EQ(FrameBuffer.size(), FrameBufferSize);
  GraphWritePng(std::string(LECTOR_BINARY_DIR) + "/render_pictures-title-vga.png");
}

TEST_F(Intro, TitleScreenOnCgaHasNoSheet) {
  Prepare("cga");
  DrawTitleScreen();
  EXPECT_TRUE(State.PictureBuffer.empty());
  EXPECT_TRUE(FrameBuffer.empty());
  // Picture 1 is put whole (ForceImage) and halved; picture 2 shows its
  // green plane at half height.
  const int x = State.HalfX - (TitleW - 1) / 2 - 1;
  for (int yy = 0; yy < TitleH / 2 - 1; ++yy)
    for (int xx = 0; xx < TitleW; ++xx) ASSERT_EQ(GetPixel(x + xx, yy), TitleBits(xx, 2 * yy + 1));
  const int bx = State.HalfX - 254, by = State.HalfY + ScaleY(59);
  for (int yy = 0; yy < BookH / 2 && by + yy <= State.MaxY; ++yy)
    for (int xx = 0; xx < BookW; ++xx)
      ASSERT_EQ(GetPixel(bx + xx, by + yy), (BookColours(xx, 2 * yy) & 2) ? 1 : 0) << xx << "," << yy;
  GraphWritePng(std::string(LECTOR_BINARY_DIR) + "/render_pictures-title-cga.png");
}

TEST_F(Intro, FrameCutOutOfTheSheet) {
  DrawTitleScreen();
  ASSERT_FALSE(State.PictureBuffer.empty());
  for (int16_t band = 0; band < 3; ++band)
    for (int16_t f : {0, 3, 7}) {
      CutAnimationFrame(State.PictureBuffer.data(), static_cast<uint32_t>(State.PictureBuffer.size()), band, f);
      EXPECT_EQ(FrameBuffer[0], 63);
      EXPECT_EQ(FrameBuffer[2], 53);
      ClearDevice();
      PutImage(0, 0, FrameBuffer.data(), CopyPut);
      for (int y = 0; y < 54; ++y)
        for (int x = 0; x < 64; ++x)
          ASSERT_EQ(GetPixel(x, y), SheetColour(f * 64 + x, band * 54 + y)) << band << " " << f;
      EXPECT_EQ(GetPixel(64, 0), 0);
      EXPECT_EQ(GetPixel(0, 54), 0);
    }
}

TEST_F(Intro, AnimationWithAKeyWaitingDrawsNoFrame) {
  DrawTitleScreen();
  const auto before = Screen();
  PushKey('q', 16);
  const uint64_t start = ClockMillis();
  PlayIntroAnimation(432, 339, 30);
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(KeysBuffered(), 1);
  EXPECT_LT(ClockMillis() - start, 30u);
}

TEST_F(Intro, CalibrationCountsTheReadsOfOneSecond) {
  State.ClockReadsPerSecond = 0;
  CalibrateClock();
  // The virtual clock moves 1 ms a read.
  EXPECT_EQ(State.ClockReadsPerSecond, 1000);
  EXPECT_EQ(ClockReadUnit, 1u);
}

// A whole intro, with the script typing a key part-way through the
// animation: the rest of the cycle is skipped and the key is the result.
TEST_F(Intro, KeyDuringTheAnimationEndsTheIntro) {
  ASSERT_EQ(StartHeadless("wait 400ms, snap " LECTOR_BINARY_DIR "/render_pictures-intro.png, x"), 0);
  Prepare("vga");
  State.ClockReadsPerSecond = 1000;
  const uint64_t start = ClockMillis();
  EXPECT_EQ(RunIntro(), 'x');
  const uint64_t took = ClockMillis() - start;
  EXPECT_GE(took, 400u);
  EXPECT_LT(took, 700u);  // a whole cycle of 28 frames takes 1.4 s
  EXPECT_EQ(KeysBuffered(), 0);
  EXPECT_TRUE(State.PictureBuffer.empty());
  EXPECT_TRUE(FrameBuffer.empty());
  EXPECT_EQ(State.BarDrawnSet, 0);
  EXPECT_EQ(State.ClockReadsPerSecond, 1000);  // not measured again
  // The screen is left cleared.
  EXPECT_EQ(CountNot(0, 0, State.MaxX, State.MaxY, 0), 0);
  EXPECT_TRUE(std::filesystem::exists(LECTOR_BINARY_DIR "/render_pictures-intro.png"));
}

TEST_F(Intro, FirstIntroMeasuresTheClockAndEscEndsIt) {
  ASSERT_EQ(StartHeadless("Esc"), 0);
  Prepare("vga");
  EXPECT_EQ(RunIntro(), 27);
  EXPECT_EQ(State.ClockReadsPerSecond, 1000);
}

TEST_F(Intro, TwoColourIntroWaitsForAKey) {
  ASSERT_EQ(StartHeadless("wait 3s, snap " LECTOR_BINARY_DIR "/render_pictures-intro-cga.png, Enter"), 0);
  Prepare("herc");
  State.ClockReadsPerSecond = 1000;
  const uint64_t start = ClockMillis();
  EXPECT_EQ(RunIntro(), 13);
  EXPECT_GE(ClockMillis() - start, 3000u);
}

TEST_F(Intro, MouseButtonHeldEndsItWithABlank) {
  ASSERT_EQ(StartHeadless("click 10 10"), 0);
  Prepare("cga");
  State.ClockReadsPerSecond = 1000;
  State.MousePresent = true;
  EXPECT_EQ(RunIntro(), ' ');
}

}  // namespace
