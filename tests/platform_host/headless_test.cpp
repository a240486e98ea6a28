// The headless backend: the script language, the typing rule (a key only
// when the program waits for one and the buffer is empty), clicks across
// mouse polls, waits on the virtual clock, snapshots, and the quit at the
// end of the script.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "test_util.h"

namespace {

struct KeyCase {
  const char* Step;
  uint8_t Character;
  uint8_t ScanCode;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.Step; }

class ScriptKey : public ::testing::TestWithParam<KeyCase> {
 protected:
  void TearDown() override { HostStop(); }
};

TEST_P(ScriptKey, TypesTheDosCodes) {
  const KeyCase& k = GetParam();
  ASSERT_EQ(StartHost({"--headless", std::string("--keys=") + k.Step}), 0);
  ASSERT_TRUE(KeyPressed());
  uint8_t c = 0xEE, s = 0xEE;
  ASSERT_TRUE(PeekKey(c, s));
  EXPECT_EQ(c, k.Character);
  if (k.Character == 0) {
    EXPECT_EQ(s, k.ScanCode);
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(ReadKey(), k.ScanCode);
  } else {
    EXPECT_EQ(ReadKey(), k.Character);
  }
  EXPECT_EQ(KeysBuffered(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ScriptKey,
    ::testing::Values(KeyCase{"PgDn", 0, 81}, KeyCase{"pgup", 0, 73}, KeyCase{"Home", 0, 71},
                      KeyCase{"End", 0, 79}, KeyCase{"Up", 0, 72}, KeyCase{"Down", 0, 80}, KeyCase{"Left", 0, 75},
                      KeyCase{"Right", 0, 77}, KeyCase{"Ins", 0, 82}, KeyCase{"Del", 0, 83}, KeyCase{"F1", 0, 59},
                      KeyCase{"F2", 0, 60}, KeyCase{"F5", 0, 63}, KeyCase{"F10", 0, 68},
                      KeyCase{"Shift+F1", 0, 84}, KeyCase{"Shift+F2", 0, 85}, KeyCase{"Shift+F5", 0, 88},
                      KeyCase{"Shift+F10", 0, 93}, KeyCase{"Shift+Tab", 0, 15}, KeyCase{"Ctrl+Left", 0, 115},
                      KeyCase{"Ctrl+Right", 0, 116}, KeyCase{"Ctrl+End", 0, 117}, KeyCase{"Ctrl+Home", 0, 119},
                      KeyCase{"Ctrl+PgDn", 0, 118}, KeyCase{"Ctrl+PgUp", 0, 132}, KeyCase{"Esc", 27, 1},
                      KeyCase{"Enter", 13, 28}, KeyCase{"Space", 32, 57}, KeyCase{"Tab", 9, 15},
                      KeyCase{"Backspace", 8, 14}, KeyCase{"Ctrl+Y", 25, 21}, KeyCase{"Ctrl+A", 1, 30},
                      KeyCase{"S", 'S', 31}, KeyCase{"s", 's', 31}, KeyCase{"7", '7', 8}, KeyCase{"ñ", 0xA4, 0},
                      KeyCase{"\"?\"", '?', 53}, KeyCase{"\",\"", ',', 51}),
    [](const auto& info) { return "key" + std::to_string(info.index); });

class HeadlessTest : public ::testing::Test {
 protected:
  void TearDown() override { HostStop(); }
};

TEST_F(HeadlessTest, BadScriptsAreRefused) {
  EXPECT_EQ(StartHost({"--headless", "--keys=PgDn Blah"}), 2);
  EXPECT_EQ(StartHost({"--headless", "--keys=\"open"}), 2);
  EXPECT_EQ(StartHost({"--headless", "--keys=click 10"}), 2);
  EXPECT_EQ(StartHost({"--headless", "--keys=wait soon"}), 2);
  EXPECT_EQ(StartHost({"--headless", "--keys=snap"}), 2);
  EXPECT_EQ(StartHost({"--headless", "--keys=Ctrl+Shift+F1"}), 2);
  EXPECT_EQ(StartHost({"--headless", "--script=/no/such/script"}), 2);
}

TEST_F(HeadlessTest, KeysAreTypedOnlyWhenTheBufferIsEmptyAndTheProgramAsks) {
  ASSERT_EQ(StartHost({"--headless", "--keys=A,B C"}), 0);
  EXPECT_EQ(KeysBuffered(), 0) << "nothing typed ahead";
  uint8_t c = 0, s = 0;
  EXPECT_FALSE(PeekKey(c, s)) << "peeking does not ask for a key";
  ASSERT_TRUE(KeyPressed());
  ASSERT_TRUE(KeyPressed());
  EXPECT_EQ(KeysBuffered(), 1) << "B waits until A is taken";
  FlushKeys();
  EXPECT_EQ(ReadKey(), 'B') << "a flushing read sees the key meant for it";
  EXPECT_EQ(ReadKey(), 'C');
  EXPECT_EQ(ReadKey(), 27) << "the script is used up";
  EXPECT_TRUE(HostQuitRequested());
  EXPECT_EQ(ReadKey(), 27);
}

TEST_F(HeadlessTest, QuotedTextIsTypedCharacterByCharacterInCodePage437) {
  ASSERT_EQ(StartHost({"--headless", "--keys=\"¿Sí, año?\" Enter"}), 0);
  std::string got;
  for (;;) {
    const uint8_t k = ReadKey();
    if (k == 13) break;
    got += static_cast<char>(k);
  }
  EXPECT_EQ(got, "\xA8S\xA1, a\xA4o?");
}

TEST_F(HeadlessTest, ScriptFileWithCommentsAndSeveralStepsALine) {
  TempDir dir;
  dir.Write("s.txt", "# a comment\nF1  # help\nwait 20ms, \"x\"\n\nShift+F2\n");
  ASSERT_EQ(StartHost({"--headless", "--script=" + (dir / "s.txt")}), 0);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 59);
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_GE(ClockMillis(), 20u);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 85);
  EXPECT_EQ(ReadKey(), 27);
}

TEST_F(HeadlessTest, ClickIsAPressSeenByOnePollAndAReleaseByTheNext) {
  ASSERT_EQ(StartHost({"--headless", "--keys=click 100 50 right, move 30 40, X, click 7 8"}), 0);
  int x = 0, y = 0, b = 0;
  MouseGetState(x, y, b);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  EXPECT_EQ(b, 2);
  EXPECT_FALSE(KeyPressed()) << "the script waits for the release to be seen";
  MouseGetState(x, y, b);
  EXPECT_EQ(b, 0) << "released at the next mouse poll";
  EXPECT_EQ(x, 100);
  ASSERT_TRUE(KeyPressed());
  MouseGetState(x, y, b);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40) << "moved";
  EXPECT_EQ(b, 0);
  EXPECT_EQ(ReadKey(), 'X');
  MouseGetState(x, y, b);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(b, 1);
  MouseGetState(x, y, b);
  EXPECT_EQ(b, 0);
}

TEST_F(HeadlessTest, AClickOnlyKeyPollsSeeIsGivenUpAfterASecond) {
  ASSERT_EQ(StartHost({"--headless", "--keys=click 5 5, K"}), 0);
  int polls = 0;
  while (!KeyPressed()) ASSERT_LT(++polls, 5000);
  EXPECT_GE(ClockMillis(), 1000u);
  EXPECT_EQ(ReadKey(), 'K');
}

TEST_F(HeadlessTest, AClickNobodyPollsForIsLostAndTheScriptGoesOn) {
  ASSERT_EQ(StartHost({"--headless", "--keys=click 1 1, Q"}), 0);
  EXPECT_EQ(ReadKey(), 'Q');
}

TEST_F(HeadlessTest, WaitHoldsTheNextStepsWhilePollsMoveTheClock) {
  ASSERT_EQ(StartHost({"--headless", "--keys=wait 500ms, A"}), 0);
  int polls = 0;
  while (!KeyPressed()) ++polls;
  EXPECT_GE(ClockMillis(), 500u);
  EXPECT_LE(ClockMillis(), 502u);
  EXPECT_GE(polls, 498);
  EXPECT_EQ(ReadKey(), 'A');
}

TEST_F(HeadlessTest, BlockedReadLetsTheWaitPassAtOnce) {
  ASSERT_EQ(StartHost({"--headless", "--keys=wait 10s B wait 2.5s C"}), 0);
  EXPECT_EQ(ReadKey(), 'B');
  EXPECT_GE(ClockMillis(), 10000u);
  EXPECT_LT(ClockMillis(), 10010u);
  EXPECT_EQ(ReadKey(), 'C');
  EXPECT_GE(ClockMillis(), 12500u);
  EXPECT_LT(ClockMillis(), 12520u);
}

TEST_F(HeadlessTest, VirtualClockStartsAtTenAndMovesWithPauses) {
  ASSERT_EQ(StartHost({"--headless"}), 0);
  int h = 0, m = 0, s = 0, hs = 0;
  GetTime(h, m, s, hs);
  EXPECT_EQ(h * 1000000 + m * 10000 + s * 100 + hs, 10000000);
  Delay(61234);
  GetTime(h, m, s, hs);
  EXPECT_EQ(h, 10);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(hs, 23);
  EXPECT_EQ(ClockMillis(), 61236u) << "each read of the time takes a millisecond";
}

TEST_F(HeadlessTest, WaitingForTheNextSecondByReadingTheClockEnds) {
  ASSERT_EQ(StartHost({"--headless"}), 0);
  int h = 0, m = 0, s = 0, hs = 0, first = 0;
  GetTime(h, m, first, hs);
  do GetTime(h, m, s, hs);
  while (s == first);  // the start of the next second
  const int start = s;
  int reads = 0;
  do {
    GetTime(h, m, s, hs);
    ++reads;
  } while (s == start);
  EXPECT_EQ(reads, 1000);
}

uint32_t PngWord(const std::string& png, size_t at) {
  return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
         (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
}

TEST_F(HeadlessTest, SnapWritesTheTextScreenAsAPng) {
  TempDir dir;
  ASSERT_EQ(StartHost({"--headless", "--keys=snap " + (dir / "text.png")}), 0);
  ConsoleWriteLn("Hola");
  EXPECT_FALSE(std::filesystem::exists(dir / "text.png")) << "not before the program waits";
  EXPECT_EQ(ReadKey(), 27);
  const std::string png = dir.Read("text.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(PngWord(png, 16), 640u);
  EXPECT_EQ(PngWord(png, 20), 400u);
}

TEST_F(HeadlessTest, FortyColumnTextScreenIsSnappedAtTheSameSize) {
  TempDir dir;
  ASSERT_EQ(StartHost({"--headless", "--keys=snap " + (dir / "t40.png")}), 0);
  SetTextMode(CO40);
  EXPECT_EQ(ReadKey(), 27);
  const std::string png = dir.Read("t40.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(PngWord(png, 16), 640u);
  EXPECT_EQ(PngWord(png, 20), 400u);
}

TEST_F(HeadlessTest, SnapInGraphicsModeShowsTheFramebuffer) {
  TempDir dir;
  ASSERT_EQ(StartHost({"--headless", "--keys=snap " + (dir / "g.png")}), 0);
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  ASSERT_TRUE(GraphActive());
  EXPECT_EQ(ReadKey(), 27);
  const std::string png = dir.Read("g.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(PngWord(png, 16), static_cast<uint32_t>(GraphScreenWidth()));
  EXPECT_EQ(PngWord(png, 20), static_cast<uint32_t>(GraphScreenHeight()));
  CloseGraph();
}

TEST_F(HeadlessTest, SeededRandomRepeats) {
  ASSERT_EQ(StartHost({"--headless", "--seed=42"}), 0);
  Randomize();
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(Random(8));
  Randomize();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Random(8), first[static_cast<size_t>(i)]);
  int seen[8] = {};
  for (int v : first) {
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 8);
    ++seen[v];
  }
  for (int n : seen) EXPECT_GT(n, 0) << "all eight transitions come up";
  for (int i = 0; i < 1000; ++i) {
    const double r = RandomReal();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-3), 0);
}

TEST(HostOptionsTest, ParsedAndTakenOut) {
  TempDir dir;
  ASSERT_EQ(StartHost({"--headless", "/o", "--adapter=herc", "--drive=d:" + dir.Path.string(),
                       "--printer=" + (dir / "p.prn"), "--integer-scale", "--scale=2", "--", "--headless"}),
            0);
  EXPECT_TRUE(Host().Headless);
  EXPECT_EQ(Host().Adapter, "herc");
  ASSERT_EQ(Host().Drives.size(), 1u);
  EXPECT_EQ(Host().Drives[0].first, 'D');
  EXPECT_TRUE(Host().IntegerScale);
  EXPECT_EQ(Host().Scale, 2);
  EXPECT_EQ(ProgramArgs(), (std::vector<std::string>{"/o", "--headless"}));
  HostStop();
}

TEST(HostOptionsTest, BadOptionsEndWithCodeTwo) {
  EXPECT_EQ(StartHost({"--headless", "--nonsense"}), 2);
  EXPECT_EQ(StartHost({"--headless", "--adapter=svga"}), 2);
  EXPECT_EQ(StartHost({"--headless", "--seed=x"}), 2);
  EXPECT_EQ(StartHost({"--headless", "--dos-version=5.x"}), 2);
  EXPECT_EQ(StartHost({"--headless", "--drive=C:/no/such/dir"}), 2);
  EXPECT_EQ(StartHost({"--headless", "--drive=/tmp"}), 2);
  EXPECT_EQ(StartHost({"--headless=yes"}), 2);
  EXPECT_EQ(StartHost({"--headless", "--scale=0"}), 2);
  EXPECT_EQ(StartHost({"--headless", "--replay=fast"}), 2);
  EXPECT_EQ(StartHost({"--headless", "--replay="}), 2);
}

// A plain argument is a book (its directory or its content file) or one of
// the reader's own options; anything else is refused, as --book= is.
TEST(HostOptionsTest, PlainArgumentsAreABookOrTheReadersOptions) {
  TempDir dir;
  dir.Write("libro/13.CPZ", "x");
  dir.Write("mio.cpz", "x");
  std::filesystem::create_directories(dir / "vacio");
  struct Case {
    std::vector<std::string> Args;
    int Code;
    std::string Book;                 // the directory taken, when it starts
    std::vector<std::string> Reader;  // what the reader is given
  };
  const std::string d = dir.Path.string();
  const Case cases[] = {
      {{d + "/libro", "/V", "/delay=20"}, 0, d + "/libro", {"/V", "/delay=20"}},
      {{"/NOTAS=/tmp/notas", d + "/mio.cpz"}, 0, d, {"/NOTAS=/tmp/notas"}},
      {{"/FOO", "/nosonido"}, 0, "", {"/FOO", "/nosonido"}},
      {{"--", d + "/nada.cpz"}, 0, "", {d + "/nada.cpz"}},
      {{d + "/nada.cpz"}, 2, "", {}},
      {{"nada"}, 2, "", {}},
      {{d + "/vacio"}, 2, "", {}},
      {{d + "/vacio/"}, 2, "", {}},
      {{d + "/libro", d + "/mio.cpz"}, 2, "", {}},
      {{"--book=" + d + "/libro", d + "/mio.cpz"}, 2, "", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.Args;
    args.insert(args.begin(), "--headless");
    ASSERT_EQ(StartHost(args), c.Code) << c.Args[0];
    if (c.Code != 0) continue;
    EXPECT_EQ(Host().Book, c.Book) << c.Args[0];
    EXPECT_EQ(ProgramArgs(), c.Reader) << c.Args[0];
    HostStop();
  }
}

TEST(HostOptionsDeathTest, HelpListsTheOptionsAndEndsWithZero) {
  EXPECT_EXIT(StartHost({"--help"}), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(StartHost({"-h"}), ::testing::ExitedWithCode(0), "");
  const std::string help = HostHelpText();
  for (const char* o :
       {"--headless", "--script=", "--keys=", "--adapter=", "--seed=", "--dos-version=", "--drive=", "--printer=",
        "--book=", "--audio-out=", "--fullscreen", "--integer-scale", "--scale=", "--replay=", "--help"})
    EXPECT_NE(help.find(o), std::string::npos) << o;
}

}  // namespace
