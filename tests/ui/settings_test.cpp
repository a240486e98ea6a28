// The settings file (its bytes, the last copy of scheme 3, short and damaged
// files) and the colour dialog (its keys, clicks, the short colour file and
// its failures, on colour and two-colour screens).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>

#include "platform/clock.h"
#include "platform/speaker.h"
#include "draw/palettes.h"
#include "ui/keys.h"
#include "ui/pointer.h"
#include "ui/settings.h"
#include "ui/ui_support.h"

using namespace uitest;

namespace {

const std::string Item(1, static_cast<char>(14)), End(1, static_cast<char>(17));

void DialogMessages(const std::string& configName = "prueba.cfg") {
  SetMessages({{13, " al guardar los colores"},
               {14, " al leer los colores"},
               {32, "Juegos"},
               {33, "Archivo"},
               {34, Item + "S: guardar" + End},
               {35, Item + "L: leer" + End},
               {36, Item + "Intro: al azar" + End},
               {39, Item + "C: tinta o papel" + End},
               {40, Item + "Esc: fin" + End},
               {47, "Tinta"},
               {48, "Papel"},
               {49, Item + "I: trocar" + End},
               {50, "Menos"},
               {51, "M\xA0s"},
               {54, "Muestra del texto"},
               {55, "de las p\xA0ginas."},
               {79, configName}});
}

// A directory of its own for each test.
std::string TestDirectory() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  for (char& ch : name)
    if (ch == '/') ch = '-';
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("lector-settings-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteWords(const std::string& path, const std::vector<int16_t>& words) {
  std::ofstream out(path, std::ios::binary);
  for (int16_t w : words) {
    const uint16_t u = static_cast<uint16_t>(w);
    out.put(static_cast<char>(u & 0xFF));
    out.put(static_cast<char>(u >> 8));
  }
}

// The 8-bit colour shown for a level of 0 to 63.
int Shown8(int level) { return (level << 2) | (level >> 4); }

void ExpectShown(int colourNumber, int r, int g, int b) {
  uint8_t rgb[16][3];
  GraphShownColours(rgb);
  EXPECT_EQ(rgb[colourNumber][0], Shown8(r)) << "colour " << colourNumber;
  EXPECT_EQ(rgb[colourNumber][1], Shown8(g)) << "colour " << colourNumber;
  EXPECT_EQ(rgb[colourNumber][2], Shown8(b)) << "colour " << colourNumber;
}

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshRun();
    DialogMessages();
    LastPage = 300;
    Dir = TestDirectory();
    State.ProgramDirectory = Dir + "/";
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::string Dir;
};

// Distinct levels: scheme s, colour c, level k (red, green, blue).
int16_t Level(int s, int c, int k) { return static_cast<int16_t>(10 * s + 3 * c + k + 1); }

TEST_F(SettingsFile, HoldsTheHundredAndFortySevenIntegersInTheirOrder) {
  State.Bookmark = -100;
  for (int s = 0; s < 4; ++s)
    for (int c = 0; c < 2; ++c)
      for (int k = 0; k < 3; ++k) State.SchemeColours[s][c][k] = Level(s, c, k);
  State.PageColour = 3;
  State.InkColour = 14;
  State.CursorShape = 9;
  State.TextStyle = 11;
  SaveSettings();
  const std::vector<uint8_t> bytes = ReadBytes(Dir + "/prueba.cfg");
  ASSERT_EQ(bytes.size(), 294u);
  // Integer n (1 to 147) of the file, as its table gives it.
  auto expected = [](int n) -> int16_t {
    if (n == 1) return -100;  // the bookmark
    if (n <= 19) {            // schemes 0, 1, 2
      const int i = n - 2;
      return Level(i / 6, i % 6 / 3, i % 3);
    }
    if (n <= 139) {  // scheme 3, twenty times
      const int i = (n - 20) % 6;
      return Level(3, i / 3, i % 3);
    }
    if (n <= 145) return (n - 140) % 2 == 0 ? 3 : 14;  // page, ink, three times
    return n == 146 ? 9 : 11;                          // pointer shape, text style
  };
  for (int n = 1; n <= 147; ++n) {
    const int16_t got = static_cast<int16_t>(bytes[2 * (n - 1)] | (bytes[2 * (n - 1) + 1] << 8));
    EXPECT_EQ(got, expected(n)) << "integer " << n;
  }
  EXPECT_EQ(bytes[0], 0x9C);  // little-endian, two's complement
  EXPECT_EQ(bytes[1], 0xFF);
  // Written whole: no temporary file is left beside it.
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(Dir)) ++files;
  EXPECT_EQ(files, 1);
}

// A full file of its own: every value distinct from what the state holds.
std::vector<int16_t> FullFile() {
  std::vector<int16_t> w;
  w.push_back(77);  // the bookmark
  for (int s = 0; s < 3; ++s)
    for (int c = 0; c < 2; ++c)
      for (int k = 0; k < 3; ++k) w.push_back(Level(s, c, k));
  for (int copy = 0; copy < 20; ++copy)
    for (int c = 0; c < 2; ++c)
      for (int k = 0; k < 3; ++k) w.push_back(static_cast<int16_t>(copy + c * 3 + k));
  w.insert(w.end(), {1, 2, 3, 4, 5, 6});
  w.push_back(17);
  w.push_back(3);
  return w;
}

TEST_F(SettingsFile, LoadingTakesTheLastCopyAndLeavesTheBookmark) {
  std::vector<int16_t> w = FullFile();
  w[137 - 1 + 0] = 40;  // the last copy of scheme 3: background red is integer 137
  WriteWords(Dir + "/13.cfg", w);
  State.Bookmark = 12;
  EXPECT_EQ(LoadSettings("13"), 0);
  EXPECT_EQ(State.SchemeColours[3][1][0], 40);
  EXPECT_EQ(State.SchemeColours[3][0][0], 19);  // copy 19, text red
  EXPECT_EQ(State.SchemeColours[3][1][2], 19 + 3 + 2);
  EXPECT_EQ(State.SchemeColours[1][1][2], Level(1, 1, 2));
  EXPECT_EQ(State.PageColour, 5);  // the last pair
  EXPECT_EQ(State.InkColour, 6);
  EXPECT_EQ(State.CursorShape, 17);
  EXPECT_EQ(State.TextStyle, 3);
  EXPECT_EQ(State.Bookmark, 12);
}

// A file whose scheme shows its text in the colour of its background (or
// whose ink is its page colour) would give blank pages: that scheme or pair
// is not taken and the one before stays; the rest of the file is.
struct BlankCase {
  const char* Name;
  void (*Damage)(std::vector<int16_t>& w);  // on FullFile's integers (0-based)
  int Scheme;                               // the scheme refused, -1 for the page colours
};
void PrintTo(const BlankCase& c, std::ostream* os) { *os << c.Name; }
class BlankScheme : public SettingsFile, public ::testing::WithParamInterface<BlankCase> {};

TEST_P(BlankScheme, IsNotTaken) {
  std::vector<int16_t> w = FullFile();
  GetParam().Damage(w);
  WriteWords(Dir + "/13.cfg", w);
  ResetSchemeLevels();
  const ProgramState before = State;
  EXPECT_EQ(LoadSettings("13"), 0);
  for (int s = 0; s < 4; ++s) {
    const int16_t(&want)[2][3] = s == GetParam().Scheme ? before.SchemeColours[s] : State.SchemeColours[s];
    for (int c = 0; c < 2; ++c)
      for (int k = 0; k < 3; ++k) EXPECT_EQ(State.SchemeColours[s][c][k], want[c][k]) << s << c << k;
  }
  EXPECT_EQ(State.SchemeColours[0][1][0], GetParam().Scheme == 0 ? 45 : Level(0, 1, 0));
  EXPECT_EQ(State.SchemeColours[3][1][0], GetParam().Scheme == 3 ? 34 : 19 + 3);
  EXPECT_EQ(State.PageColour, GetParam().Scheme == -1 ? before.PageColour : 5);
  EXPECT_EQ(State.InkColour, GetParam().Scheme == -1 ? before.InkColour : 6);
  EXPECT_EQ(State.CursorShape, 17);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlankScheme,
    ::testing::Values(
        BlankCase{"scheme 0", [](std::vector<int16_t>& w) { w[4] = w[1], w[5] = w[2], w[6] = w[3]; }, 0},
        BlankCase{"scheme 3's last copy, the earlier ones fine",
                  [](std::vector<int16_t>& w) { w[136] = w[133], w[137] = w[134], w[138] = w[135]; }, 3},
        BlankCase{"the last page colour pair", [](std::vector<int16_t>& w) { w[144] = w[143]; }, -1}),
    [](const ::testing::TestParamInfo<BlankCase>& i) { return "case" + std::to_string(i.index); });

struct ShortCase {
  const char* Name;
  int Integers;  // how many of FullFile the file holds
};
void PrintTo(const ShortCase& c, std::ostream* os) { *os << c.Name; }
class ShortSettingsFile : public SettingsFile, public ::testing::WithParamInterface<ShortCase> {};

// A file shorter than the settings: those it holds are set, the others stay
// as they were, and the run goes on.
TEST_P(ShortSettingsFile, SetsWhatItHoldsAndKeepsTheRest) {
  const ShortCase& c = GetParam();
  std::vector<int16_t> w = FullFile();
  const std::vector<int16_t> full = w;
  w.resize(static_cast<size_t>(c.Integers));
  WriteWords(Dir + "/13.cfg", w);
  ResetSchemeLevels();
  const ProgramState before = State;
  EXPECT_EQ(LoadSettings("13"), c.Integers >= 147 ? 0 : 100);
  // Integer n (1-based) reached the state when the file holds it.
  auto holds = [&](int n) { return n <= c.Integers; };
  for (int s = 0; s < 3; ++s)
    for (int col = 0; col < 2; ++col)
      for (int k = 0; k < 3; ++k) {
        const int n = 2 + s * 6 + col * 3 + k;
        EXPECT_EQ(State.SchemeColours[s][col][k], holds(n) ? full[n - 1] : before.SchemeColours[s][col][k])
            << "integer " << n;
      }
  for (int col = 0; col < 2; ++col)
    for (int k = 0; k < 3; ++k) {
      int16_t want = before.SchemeColours[3][col][k];
      for (int copy = 0; copy < 20; ++copy) {
        const int n = 20 + copy * 6 + col * 3 + k;
        if (holds(n)) want = full[n - 1];
      }
      EXPECT_EQ(State.SchemeColours[3][col][k], want) << "scheme 3 colour " << col << " level " << k;
    }
  int16_t page = before.PageColour, ink = before.InkColour;
  for (int pair = 0; pair < 3; ++pair) {
    if (holds(140 + 2 * pair)) page = full[139 + 2 * pair];
    if (holds(141 + 2 * pair)) ink = full[140 + 2 * pair];
  }
  EXPECT_EQ(State.PageColour, page);
  EXPECT_EQ(State.InkColour, ink);
  EXPECT_EQ(State.CursorShape, holds(146) ? 17 : before.CursorShape);
  EXPECT_EQ(State.TextStyle, holds(147) ? 3 : before.TextStyle);
  EXPECT_EQ(State.Bookmark, before.Bookmark);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, ShortSettingsFile,
    ::testing::Values(ShortCase{"empty", 0}, ShortCase{"the bookmark alone", 1}, ShortCase{"within scheme 1", 10},
                      ShortCase{"the first three schemes", 19}, ShortCase{"within the first copy of scheme 3", 23},
                      ShortCase{"within the seventh copy", 60}, ShortCase{"a page colour without its ink", 142},
                      ShortCase{"without the pointer shape", 145}, ShortCase{"without the text style", 146},
                      ShortCase{"whole", 147}),
    [](const ::testing::TestParamInfo<ShortCase>& i) { return "n" + std::to_string(i.param.Integers); });

TEST_F(SettingsFile, AMissingFileChangesNothingAndOutOfRangeValuesAreRefused) {
  const ProgramState before = State;
  EXPECT_EQ(LoadSettings("nada"), 2);
  EXPECT_EQ(State.PageColour, before.PageColour);
  EXPECT_EQ(State.SchemeColours[0][1][0], before.SchemeColours[0][1][0]);
  // A damaged file: levels outside 0..63, colours outside 0..15, a pointer
  // shape and a text style that do not exist.
  std::vector<int16_t> w = FullFile();
  w[1] = 64;
  w[2] = -1;
  w[3] = 63;
  for (int i = 139; i < 145; ++i) w[i] = static_cast<int16_t>(i % 2 ? 16 : -3);
  w[145] = 23;
  w[146] = 14;
  WriteWords(Dir + "/13.cfg", w);
  State.CursorShape = 4;
  State.TextStyle = 5;
  EXPECT_EQ(LoadSettings("13"), 0);
  EXPECT_EQ(State.SchemeColours[0][0][0], before.SchemeColours[0][0][0]);
  EXPECT_EQ(State.SchemeColours[0][0][1], before.SchemeColours[0][0][1]);
  EXPECT_EQ(State.SchemeColours[0][0][2], 63);
  EXPECT_EQ(State.PageColour, before.PageColour);
  EXPECT_EQ(State.InkColour, before.InkColour);
  EXPECT_EQ(State.CursorShape, 4);
  EXPECT_EQ(State.TextStyle, 5);
}

TEST_F(SettingsFile, AMessageThatNamesNoPlainFileWritesNothing) {
  for (const char* name : {"", "..\\fuera.cfg", "a/b.cfg", "C:13.cfg", "PRN", "LPT1.cfg", "lpt2", "CON.cfg", "NUL",
                           "AUX", "COM1.cfg"}) {
    DialogMessages(name);
    SaveSettings();
    EXPECT_EQ(ConfigFileToRead(), "") << name;
  }
  EXPECT_TRUE(std::filesystem::is_empty(Dir));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Dir).parent_path() / "fuera.cfg"));
}

// Two readers of one book: A took the settings at start, B then saved new
// colours for scheme 1 and a bookmark; A changed scheme 2 only. A's save
// keeps B's values and writes its own change.
TEST_F(SettingsFile, AReaderWritesOnlyWhatItChanged) {
  std::vector<int16_t> onDisk(SettingsIntegerCount, 0);
  for (size_t i = 0; i < onDisk.size(); ++i) onDisk[i] = static_cast<int16_t>(i % 40);
  onDisk[140] = 7;  // colours within their range
  onDisk[141] = 8;
  onDisk[142] = 7;
  onDisk[143] = 8;
  onDisk[144] = 7;
  onDisk[145] = 8;
  onDisk[146] = 0;
  WriteWords(Dir + "/prueba.cfg", onDisk);
  State.Bookmark = 5;
  TakeSettingsAsFound();
  // Reader B's save, meanwhile.
  std::vector<int16_t> fromB = onDisk;
  fromB[0] = 42;  // its bookmark
  fromB[7] = 63;  // scheme 1, colour 0, red
  WriteWords(Dir + "/prueba.cfg", fromB);
  // Reader A's own change, then its save at the end.
  State.SchemeColours[2][1][2] = 33;  // scheme 2, colour 1, blue: integer 19
  SaveSettings();
  const std::vector<uint8_t> bytes = ReadBytes(Dir + "/prueba.cfg");
  ASSERT_EQ(bytes.size(), 294u);
  auto word = [&](int i) { return static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8); };
  EXPECT_EQ(word(0), 42) << "B's bookmark";
  EXPECT_EQ(word(7), 63) << "B's level";
  EXPECT_EQ(word(18), 33) << "A's level";
  // The others as they stood, not A's memory of them.
  for (int i = 1; i < SettingsIntegerCount; ++i) {
    if (i != 7 && i != 18) {
      EXPECT_EQ(word(i), fromB[static_cast<size_t>(i)]) << "integer " << i;
    }
  }
  // Without the start's values (nothing taken), everything is this reader's.
  State.SettingsBase.clear();
  State.Bookmark = 9;
  SaveSettings();
  EXPECT_EQ(ReadBytes(Dir + "/prueba.cfg")[0], 9);
}

// ---------------------------------------------------------------------------
// The dialog.

class Dialog : public SettingsFile {
 protected:
  void Open(const std::string& keys, const std::string& adapter = "vga", int scheme = 2) {
    FreshRun(keys);
    StartScreen(adapter);
    DialogMessages();
    LastPage = 300;
    State.ProgramDirectory = Dir + "/";
    State.CurrentScheme = static_cast<int16_t>(scheme);
    State.PageColour = State.MaxColor == 1 ? 1 : 7;
    State.InkColour = State.MaxColor == 1 ? 0 : 8;
    Paint(State.PageColour);
    ApplyColourScheme();
    ClearSpeakerLog();
    ColourDialog();
  }
  const int16_t (&Scheme(int s = 2))[2][3] { return State.SchemeColours[s]; }
};

struct KeyCase {
  const char* Name;
  const char* Keys;
  int16_t Text[3], Paper[3];  // scheme 2 afterwards
  size_t Bells;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.Name; }
class DialogKeys : public Dialog, public ::testing::WithParamInterface<KeyCase> {};

// Scheme 2 starts as 0, 0, 0 on 44, 52, 44; the level keys change the
// background first.
TEST_P(DialogKeys, ChangeTheSchemeAndShowIt) {
  const KeyCase& c = GetParam();
  Open(c.Keys);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(Scheme()[0][k], c.Text[k]) << "text level " << k;
    EXPECT_EQ(Scheme()[1][k], c.Paper[k]) << "paper level " << k;
  }
  ExpectShown(8, c.Text[0], c.Text[1], c.Text[2]);
  ExpectShown(7, c.Paper[0], c.Paper[1], c.Paper[2]);
  EXPECT_EQ(SpeakerLog().size(), c.Bells);
  // The other schemes are not touched.
  EXPECT_EQ(State.SchemeColours[1][1][0], 60);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DialogKeys,
    ::testing::Values(
        KeyCase{"Esc leaves all as it was", "Esc", {0, 0, 0}, {44, 52, 44}, 0},
        KeyCase{"Preset 9", "9 Esc", {5, 15, 30}, {40, 50, 60}, 0},
        KeyCase{"Preset 0", "0 Esc", {0, 0, 0}, {45, 45, 45}, 0},
        KeyCase{"Level keys change the background", "R R g B b b Esc", {0, 0, 0}, {46, 51, 43}, 0},
        KeyCase{"C selects the text", "C G G c R Esc", {0, 2, 0}, {45, 52, 44}, 0},
        KeyCase{"Lower at 0 rings and stays", "C r b B Esc", {0, 0, 1}, {44, 52, 44}, 2},
        KeyCase{"Raise at 63 rings and stays", "9 B B B B Esc", {5, 15, 30}, {40, 50, 63}, 1},
        KeyCase{"I exchanges", "9 I Esc", {40, 50, 60}, {5, 15, 30}, 0},
        KeyCase{"I twice gives back the start", "7 I I Esc", {14, 58, 58}, {21, 29, 28}, 0},
        KeyCase{"Keys without a character are ignored", "F1 Right 4 Home Esc", {0, 0, 34}, {13, 49, 50}, 0},
        KeyCase{"Space ends the dialog", "3 Space", {0, 17, 0}, {35, 50, 41}, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& i) { return "case" + std::to_string(i.index); });

TEST_F(Dialog, EnterTakesSixLevelsBelowSixtyThree) {
  bool changed = false;
  for (int round = 0; round < 4; ++round) {
    Open("Enter Enter Enter Esc");
    for (int c = 0; c < 2; ++c)
      for (int k = 0; k < 3; ++k) {
        EXPECT_GE(Scheme()[c][k], 0);
        EXPECT_LE(Scheme()[c][k], 62);
      }
    changed = changed || Scheme()[1][0] != 44 || Scheme()[0][0] != 0;
    ExpectShown(7, Scheme()[1][0], Scheme()[1][1], Scheme()[1][2]);
  }
  EXPECT_TRUE(changed);
}

TEST_F(Dialog, LeavingThrowsAwayTheKeysSoSpaceDoesNotReachThePage) {
  Open("Space");
  EXPECT_EQ(KeysBuffered(), 0);
  // The colour, fill and text style are given back.
  FreshRun("Esc");
  StartScreen("vga");
  DialogMessages();
  SetColor(5);
  SetFillStyle(SolidFill, 4);
  SelectTextStyle(4, 0, 0);
  ColourDialog();
  FillSettingsType fill;
  GetFillSettings(fill);
  EXPECT_EQ(GetColor(), 5);
  EXPECT_EQ(fill.Color, 4);
  EXPECT_EQ(State.TextStyle, 4);
  EXPECT_EQ(State.ItemCount, 24);
}

TEST_F(Dialog, ShortSaveWritesNineIntegersAndShortLoadReadsThemBack) {
  // Preset 8 into scheme 1, saved; preset 2 over it; loaded back.
  FreshRun("8 s 2 l Esc");
  StartScreen("vga");
  DialogMessages();
  LastPage = 300;
  State.ProgramDirectory = Dir + "/";
  State.CurrentScheme = 1;
  State.Bookmark = 33;
  State.CursorShape = 5;
  State.TextStyle = 3;
  ColourDialog();
  const std::vector<uint8_t> bytes = ReadBytes(Dir + "/prueba.cfg");
  ASSERT_EQ(bytes.size(), 18u);
  const int16_t want[9] = {33, 31, 16, 12, 56, 53, 48, 5, 3};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(bytes[2 * i] | (bytes[2 * i + 1] << 8), want[i]) << i;
  EXPECT_EQ(State.SchemeColours[1][0][0], 31);
  EXPECT_EQ(State.SchemeColours[1][1][2], 48);
  ExpectShown(7, 56, 53, 48);
  ExpectShown(8, 31, 16, 12);
}

TEST_F(Dialog, ShortLoadRefusesAFileWhoseTextIsItsBackground) {
  WriteWords(Dir + "/prueba.cfg", {77, 20, 30, 40, 20, 30, 40});
  FreshRun("l Esc");
  StartScreen("vga");
  DialogMessages();
  LastPage = 300;
  State.ProgramDirectory = Dir + "/";
  State.CurrentScheme = 2;
  ColourDialog();
  EXPECT_EQ(State.Bookmark, 77);
  const int16_t paper[3] = {44, 52, 44};  // scheme 2 as it was
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(State.SchemeColours[2][0][k], 0);
    EXPECT_EQ(State.SchemeColours[2][1][k], paper[k]);
  }
}

TEST_F(Dialog, ShortLoadTakesTheBookmarkAndSchemeZeroOfAFullFile) {
  std::vector<int16_t> w = FullFile();
  WriteWords(Dir + "/prueba.cfg", w);
  FreshRun("l Esc");
  StartScreen("vga");
  DialogMessages();
  LastPage = 300;
  State.ProgramDirectory = Dir + "/";
  State.CurrentScheme = 3;
  ColourDialog();
  EXPECT_EQ(State.Bookmark, 77);
  for (int c = 0; c < 2; ++c)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(State.SchemeColours[3][c][k], Level(0, c, k));
  EXPECT_EQ(State.SchemeColours[0][1][0], 45);  // scheme 0 itself stays
}

// The top rows of the screen hold colour `colour` somewhere.
bool TopRowsHold(int colour) {
  for (int y = 0; y < 12; ++y)
    for (int x = 100; x < 540; ++x)
      if (Pixel(x, y) == colour) return true;
  return false;
}

TEST_F(Dialog, AFailedShortLoadSaysSoAtTheTopAndKeepsTheLevels) {
  Open("l Esc");  // no file
  EXPECT_TRUE(TopRowsHold(15));
  EXPECT_EQ(Scheme()[1][0], 44);
  Open("Esc");
  EXPECT_FALSE(TopRowsHold(15));
}

TEST_F(Dialog, AFailedShortLoadOnTwoColoursWritesInColourZero) {
  Open("l Esc", "cga");
  ASSERT_EQ(State.MaxColor, 1);
  EXPECT_TRUE(TopRowsHold(0));
  Open("Esc", "cga");
  EXPECT_FALSE(TopRowsHold(0));
}

TEST_F(Dialog, AFailedShortSaveShowsThePromptAndWaitsForAKey) {
  FreshRun("9 s x 0 Esc");
  StartScreen("vga");
  DialogMessages("..\\fuera.cfg");
  State.ProgramDirectory = Dir + "/";
  State.CurrentScheme = 2;
  ColourDialog();
  // The x answered the prompt; the 0 reached the dialog again.
  EXPECT_EQ(Scheme()[1][0], 45);
  EXPECT_TRUE(std::filesystem::is_empty(Dir));
}

TEST_F(Dialog, ClicksActLikeTheirKeys) {
  FreshRun("click 580 126 wait 1s click 190 40 wait 1s click 150 198 wait 1s click 60 108");
  StartScreen("vga");
  DialogMessages();
  MouseSetAvailable(true);
  InitMouse();
  State.CurrentScheme = 2;
  ColourDialog();
  // "9", then the text label selects colour 0, then "R" raises its red;
  // the click on "Esc: fin" ends the dialog.
  EXPECT_EQ(State.SelectedColour, 0);
  EXPECT_EQ(Scheme()[0][0], 6);
  EXPECT_EQ(Scheme()[1][0], 40);
  MouseSetAvailable(false);
}

}  // namespace
