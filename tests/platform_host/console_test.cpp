// The text console, the speaker log, the headless audio pull, and the end
// of the program through Halt and RunError.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/mouse.h"
#include "platform/speaker.h"
#include "test_util.h"

namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartHost({"--headless", "--keys=wait 3600s"}), 0); }
  void TearDown() override { HostStop(); }
  static std::string Row(int y) {
    std::string s;
    const uint8_t* screen = ConsoleScreen();
    for (int x = 0; x < ConsoleColumns(); ++x) s += static_cast<char>(screen[(y * ConsoleColumns() + x) * 2]);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  static uint8_t AttrAt(int x, int y) { return ConsoleScreen()[(y * ConsoleColumns() + x) * 2 + 1]; }
};

TEST_F(ConsoleTest, StartsWithThePromptThatStartedTheProgram) {
  EXPECT_EQ(GetTextMode(), CO80);
  EXPECT_EQ(WhereY(), 2);
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(Row(0).substr(1, 2), ":\\") << Row(0);
  EXPECT_EQ(Row(0).substr(0, CurrentDirectory().size() + 1), CurrentDirectory().substr(0, 79) + ">");
  EXPECT_EQ(GetTextAttr(), 0x07);
}

TEST_F(ConsoleTest, WritesWrapAndScroll) {
  ClrScr();
  testing::internal::CaptureStdout();
  for (int i = 1; i <= 25; ++i) ConsoleWriteLn("linea " + std::to_string(i));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Row(0), "linea 2") << "the first line scrolled off";
  EXPECT_EQ(Row(23), "linea 25");
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(WhereY(), 25);
  ClrScr();
  ConsoleWrite(std::string(85, 'x'));
  EXPECT_EQ(Row(0), std::string(80, 'x'));
  EXPECT_EQ(Row(1), "xxxxx");
  EXPECT_EQ(WhereX(), 6);
  EXPECT_EQ(out.substr(0, 16), "linea 1\nlinea 2\n");
}

TEST_F(ConsoleTest, EchoesToStandardOutputAsUtf8) {
  testing::internal::CaptureStdout();
  ConsoleWriteLn("Adi\xA2s, \xA8"
                 "ma\xA4"
                 "ana? \xC9\xCD\xBB");
  ConsoleWrite("C:\\>");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Adiós, ¿mañana? ╔═╗\nC:\\>");
}

TEST_F(ConsoleTest, AMoveToAnotherRowStartsANewLineOnStandardOutput) {
  testing::internal::CaptureStdout();
  GotoXY(30, 1);
  ConsoleWrite("Hasta");
  GotoXY(40, 1);
  ConsoleWrite(" luego");
  GotoXY(30, 2);
  ConsoleWriteLn("lector");
  GotoXY(1, 5);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Hasta luego\nlector\n");
}

TEST_F(ConsoleTest, CursorPlacementAndClearToEndOfLine) {
  ClrScr();
  ConsoleWrite("abcdefgh");
  GotoXY(4, 1);
  TextBackground(1);
  TextColor(14);
  EXPECT_EQ(GetTextAttr(), 0x1E);
  ClrEol();
  EXPECT_EQ(Row(0), "abc");
  EXPECT_EQ(AttrAt(3, 0), 0x1E);
  EXPECT_EQ(AttrAt(79, 0), 0x1E);
  EXPECT_EQ(AttrAt(2, 0), 0x07);
  GotoXY(0, 5);
  GotoXY(81, 5);
  GotoXY(5, 26);
  EXPECT_EQ(WhereX(), 4) << "places off the screen are ignored";
  EXPECT_EQ(WhereY(), 1);
  TextColor(16 + 2);
  EXPECT_EQ(GetTextAttr(), 0x92) << "blink bit from colours 16 and up";
  TextBackground(12);
  EXPECT_EQ(GetTextAttr(), 0xC2) << "background takes three bits";
}

TEST_F(ConsoleTest, TextModes) {
  SetTextMode(CO40);
  EXPECT_EQ(ConsoleColumns(), 40);
  ConsoleWrite(std::string(41, 'y'));
  EXPECT_EQ(WhereY(), 2);
  EXPECT_EQ(WhereX(), 2);
  SetTextMode(Mono);
  EXPECT_EQ(GetTextMode(), Mono);
  EXPECT_EQ(ConsoleColumns(), 80);
  EXPECT_EQ(Row(0), "");
  SetTextMode(42);
  EXPECT_EQ(GetTextMode(), CO80);
}

TEST_F(ConsoleTest, TextScreenCopyRoundTrip) {
  ConsoleWrite("guardado");
  uint8_t copy[4000];
  ReadTextScreen(copy);
  ClrScr();
  ConsoleWrite("otra cosa");
  const uint32_t before = ConsoleChangeCount();
  WriteTextScreen(copy);
  EXPECT_NE(ConsoleChangeCount(), before);
  uint8_t again[4000];
  ReadTextScreen(again);
  EXPECT_EQ(std::memcmp(copy, again, 4000), 0);
  EXPECT_NE(Row(1).find("guardado"), std::string::npos);
}

TEST_F(ConsoleTest, SpeakerRecordsTonesInVirtualTime) {
  ClearSpeakerLog();
  Delay(5);
  Sound(440);
  Delay(100);
  Sound(880);  // a new tone ends the old one
  Delay(50);
  NoSound();
  NoSound();
  Sound(0);  // no tone at all
  ConsoleWrite("\a");
  const auto& log = SpeakerLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].Hertz, 440);
  EXPECT_EQ(log[0].StartMs, 5u);
  EXPECT_EQ(log[0].LengthMs, 100u);
  EXPECT_EQ(log[1].Hertz, 880);
  EXPECT_EQ(log[1].LengthMs, 50u);
  EXPECT_EQ(log[2].Hertz, 800) << "the console bell";
  EXPECT_EQ(log[2].LengthMs, 250u);
}

struct PullCount {
  int Calls = 0;
  long Frames = 0;
};

void CountFrames(void* user, uint8_t* out, int frames) {
  auto* c = static_cast<PullCount*>(user);
  ++c->Calls;
  c->Frames += frames;
  for (int i = 0; i < frames * 2; ++i) out[i] = static_cast<uint8_t>(i & 0xFF);
}

TEST_F(ConsoleTest, HeadlessAudioIsPulledByTheVirtualClock) {
  EXPECT_TRUE(AudioDeviceAvailable());
  PullCount count;
  ASSERT_TRUE(AudioOpen(11025, 2, CountFrames, &count));
  Delay(1000);
  EXPECT_EQ(count.Frames, 11025);
  Delay(3);
  EXPECT_EQ(count.Frames, 11025 + 33);
  AudioClose();
  EXPECT_FALSE(AudioIsOpen());
  Delay(100);
  EXPECT_EQ(count.Frames, 11025 + 33);
}

TEST(AudioOut, WavFileIsWrittenAndClosed) {
  TempDir dir;
  ASSERT_EQ(StartHost({"--headless", "--audio-out=" + (dir / "out.wav")}), 0);
  PullCount count;
  ASSERT_TRUE(AudioOpen(8000, 2, CountFrames, &count));
  Delay(500);
  HostStop();
  const std::string wav = dir.Read("out.wav");
  ASSERT_EQ(wav.size(), 44u + 8000u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  const auto le32 = [&](size_t at) {
    return uint32_t(uint8_t(wav[at])) | uint32_t(uint8_t(wav[at + 1])) << 8 |
           uint32_t(uint8_t(wav[at + 2])) << 16 | uint32_t(uint8_t(wav[at + 3])) << 24;
  };
  EXPECT_EQ(le32(4), 36u + 8000u);
  EXPECT_EQ(le32(24), 8000u);
  EXPECT_EQ(le32(40), 8000u);
  EXPECT_EQ(uint8_t(wav[44 + 3]), 3);
}

TEST(MouseDriver, ResetRangesAndClamping) {
  ASSERT_EQ(StartHost({"--headless"}), 0);
  int buttons = 0;
  ASSERT_TRUE(MouseReset(buttons));
  EXPECT_EQ(buttons, 2);
  MouseSetXRange(8, 100);
  MouseSetYRange(150, 10);
  MouseFeed(500, -20, 1);
  int x = 0, y = 0, b = 0;
  MouseGetState(x, y, b);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 10);
  EXPECT_EQ(b, 1);
  MouseSetPosition(0, 400);
  MouseGetState(x, y, b);
  EXPECT_EQ(x, 8);
  EXPECT_EQ(y, 150);
  MouseSetAvailable(false);
  EXPECT_FALSE(MouseReset(buttons));
  EXPECT_EQ(buttons, 0);
  HostStop();
}

// A quick click (press and release between two polls, as a window may
// deliver them) is seen pressed by one poll, then released.
TEST(MouseDriver, AClickBetweenTwoPollsIsSeenOnce) {
  ASSERT_EQ(StartHost({"--headless"}), 0);
  int buttons = 0;
  ASSERT_TRUE(MouseReset(buttons));
  MouseFeed(40, 40, 1);
  MouseFeed(40, 40, 0);
  int x = 0, y = 0, b = 0;
  MousePeekState(x, y, b);
  EXPECT_EQ(b, 0) << "a look at the buttons shows them as they are";
  MouseGetState(x, y, b);
  EXPECT_EQ(b, 1);
  MouseGetState(x, y, b);
  EXPECT_EQ(b, 0);
  HostStop();
}

int SeenCode = -1, SeenError = -1;
uint32_t SeenAddr = 0;
int HandlerRuns = 0;
void RecordingHandler(int code, int error, uint32_t addr) {
  ++HandlerRuns;
  std::printf("handler %d %d %04X\n", code, error, static_cast<unsigned>(addr));
  std::fflush(stdout);
  SeenCode = code;
  SeenError = error;
  SeenAddr = addr;
  if (HandlerRuns == 1 && code == 9) Halt(11);  // ending again from the handler
}

TEST(ProgramEndDeathTest, HaltRunsTheHandlerOnceAndExitsWithTheCode) {
  EXPECT_EXIT(
      {
        StartHost({"--headless"});
        SetExitHandler(RecordingHandler);
        Halt(10);
      },
      ::testing::ExitedWithCode(10), "");
  EXPECT_EXIT(
      {
        StartHost({"--headless"});
        SetExitHandler(RecordingHandler);
        Halt(9);
      },
      ::testing::ExitedWithCode(11), "");
}

TEST(ProgramEndDeathTest, RunErrorGivesTheNumberAndPlace) {
  EXPECT_EXIT(
      {
        StartHost({"--headless"});
        SetExitHandler([](int code, int error, uint32_t addr) {
          if (code == 103 && error == 103 && addr == 0x12345678) std::_Exit(42);
        });
        RunError(103, 0x12345678);
      },
      ::testing::ExitedWithCode(42), "");
  EXPECT_EXIT(RunError(100, 0), ::testing::ExitedWithCode(100), "");
}

}  // namespace
