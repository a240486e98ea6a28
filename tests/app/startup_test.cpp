// Start-up pieces called directly: the options table, the fixed texts, the
// run-time error report and the farewell on the text screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "core/program_state.h"
#include "app/run_lector.h"
#include "notes/notes.h"
#include "search_print/search_print.h"
#include "ui/settings.h"
#include "app/startup.h"
#include "draw/palettes.h"
#include "content/catalogue.h"
#include "content/content_io.h"
#include "content/messages.h"
#include "platform/console.h"
#include "platform/graph.h"

namespace {

struct OptionCase {
  const char* Name;
  std::vector<std::string> Args;
  uint16_t IdleSeconds;
  std::string NotesDirectory;
  bool KeepMusic;
  bool SoundEnabled;
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.Name; }

class Options : public ::testing::TestWithParam<OptionCase> {};

TEST_P(Options, Apply) {
  const OptionCase& c = GetParam();
  ResetAllState();
  for (const std::string& a : c.Args) ApplyOption(a);
  EXPECT_EQ(State.IdleSeconds, c.IdleSeconds);
  EXPECT_EQ(State.NotesDirectory, c.NotesDirectory);
  EXPECT_EQ(State.KeepMusic, c.KeepMusic);
  EXPECT_EQ(State.SoundEnabled, c.SoundEnabled);
}

const OptionCase OptionCases[] = {
    {"no options", {}, 300, "", false, true},
    {"/DELAY=10", {"/DELAY=10"}, 10, "", false, true},
    {"/delay=10 in lower case", {"/delay=10"}, 10, "", false, true},
    {"/DELAY=5 is too short", {"/DELAY=5"}, 300, "", false, true},
    {"/DELAY=9 is too short", {"/DELAY=9"}, 300, "", false, true},
    {"/DELAY= without a number", {"/DELAY="}, 300, "", false, true},
    {"/DELAY=abc", {"/DELAY=abc"}, 300, "", false, true},
    {"/DELAY=-1 is 65535", {"/DELAY=-1"}, 65535, "", false, true},
    {"/DELAY= $20 in hexadecimal", {"/DELAY= $20"}, 32, "", false, true},
    {"/DELAY=65546 keeps the low 16 bits", {"/DELAY=65546"}, 10, "", false, true},
    {"/DELAY=65536 is 0 and too short", {"/DELAY=65536"}, 300, "", false, true},
    {"/NOTAS=C:\\NOTAS gets a backslash", {"/NOTAS=C:\\NOTAS"}, 300, "C:\\NOTAS\\", false, true},
    {"/NOTAS= ending in a backslash", {"/NOTAS=D:\\N\\"}, 300, "D:\\N\\", false, true},
    {"/NOTAS= empty", {"/NOTAS="}, 300, "\\", false, true},
    {"a long /NOTAS= stays whole, with its backslash",
     {"/NOTAS=C:"
      "\\CARPETA01\\CARPETA02\\CARPETA03\\CARPETA04\\CARPETA05\\CARPETA06\\CARPETA07\\CARPETA08\\CARPETA09"},
     300,
     "C:\\CARPETA01\\CARPETA02\\CARPETA03\\CARPETA04\\CARPETA05\\CARPETA06\\CARPETA07\\CARPETA08\\CARPETA09\\",
     false,
     true},
    {"/notas=c:\\x is upper-cased", {"/notas=c:\\x"}, 300, "C:\\X\\", false, true},
    {"/F", {"/F"}, 300, "", true, true},
    {"/FOO acts as /F", {"/FOO"}, 300, "", true, true},
    {"/NOSON", {"/NOSON"}, 300, "", false, false},
    {"/NOSONIDO acts as /NOSON", {"/nosonido"}, 300, "", false, false},
    {"/NOSO is nothing", {"/NOSO"}, 300, "", false, true},
    {"unknown arguments are ignored", {"hola", "/X", "-V"}, 300, "", false, true},
    {"several", {"/F", "/DELAY=20", "/NOSON"}, 20, "", true, false},
};

INSTANTIATE_TEST_SUITE_P(Table, Options, ::testing::ValuesIn(OptionCases));

TEST(OptionV, SelectsTheDetectedModeOnVgaOnly) {
  ResetAllState();
  State.GraphDriver = VGA;
  State.DetectedMode = VGAHi;
  State.GraphMode = VGAMed;
  ApplyOption("/V");
  EXPECT_EQ(State.GraphMode, VGAHi);
  State.GraphMode = VGAMed;
  ApplyOption("/v");
  EXPECT_EQ(State.GraphMode, VGAHi);
  State.GraphMode = VGAMed;
  ApplyOption("/VGA");  // the whole argument must match
  EXPECT_EQ(State.GraphMode, VGAMed);
  State.GraphDriver = EGA;
  ApplyOption("/V");
  EXPECT_EQ(State.GraphMode, VGAMed);
}

TEST(FixedTexts, AreRestoredWithinTheirLengths) {
  RestoreFixedTexts();
  for (int i = 0; i < FixedTextCount; i++) {
    EXPECT_FALSE(FixedText(i).empty()) << i;
    EXPECT_LE(static_cast<int>(FixedText(i).size()), FixedTextLengths[i]) << i;
  }
  EXPECT_EQ(FixedText(FixedError), "Error ");
  EXPECT_EQ(FixedTextLengths[FixedError], 6);
  EXPECT_LE(ContentRetryText().size(), 6u + 5 + 12 + 8 + 18);
  std::string s = "\x82l a\xA4o";
  ComplementText(s);
  EXPECT_EQ(static_cast<uint8_t>(s[0]), 255 - 0x82);
  ComplementText(s);
  EXPECT_EQ(s, "\x82l a\xA4o");
}

// The text screen row r (1-based) without trailing blanks.
std::string ScreenRow(int r) {
  const uint8_t* screen = ConsoleScreen();
  int columns = ConsoleColumns();
  std::string row;
  for (int x = 0; x < columns; x++) row += static_cast<char>(screen[((r - 1) * columns + x) * 2]);
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

TEST(ExitHandler, ReportsARunTimeErrorOnAClearedScreen) {
  RestoreFixedTexts();
  bool messages = LoadSampleMessages();
  State.SavedTextAttribute = 7;
  ConsoleWriteLn("lo que estaba antes");
  ExitHandler(203, 203, 0x1234ABCDu);
  EXPECT_EQ(ScreenRow(1), "");
  EXPECT_EQ(ScreenRow(6), "Error 203 en 1234:ABCD");
  if (messages) {
    EXPECT_EQ(ScreenRow(8), GetMessage(78));
  }
  EXPECT_EQ(ScreenRow(10), FixedText(FixedReportEnd));
  ContentMemoryFiles.clear();
}

TEST(ExitHandler, AnIoErrorHasNoMemoryLine) {
  RestoreFixedTexts();
  ResetAllState();
  ExitHandler(100, 100, 0x00010018u);
  EXPECT_EQ(ScreenRow(6), "Error 100 en 0001:0018");
  EXPECT_EQ(ScreenRow(7), "");
  EXPECT_EQ(ScreenRow(8), FixedText(FixedReportEnd));
  EXPECT_EQ(ScreenRow(10), FixedText(FixedReportAdvice));
  EXPECT_EQ(ScreenRow(11), FixedText(FixedReportContact));
}

TEST(ExitHandler, AnEndWithACodeOfItsOwnPutsTheConsoleBack) {
  RestoreFixedTexts();
  ResetAllState();
  SetTextMode(CO80);
  ClrScr();
  ConsoleWriteLn("C:\\>lector");
  ConsoleWriteLn("lo que estaba antes");
  State.StartRow = 3;
  SaveTextScreen();
  ClrScr();
  ConsoleWriteLn("otra cosa");
  ExitHandler(10, 0, 0);
  EXPECT_EQ(ScreenRow(1), "C:\\>lector");
  EXPECT_EQ(ScreenRow(2), "lo que estaba antes");
  EXPECT_EQ(WhereY(), 2);  // the row of the command line
  EXPECT_EQ(WhereX(), 1);
}

TEST(Farewell, CentredOnEightyColumns) {
  ASSERT_TRUE(LoadTestBookMessages());
  SetTextMode(CO80);
  ClrScr();
  State.SavedTextMode = CO80;
  WriteFarewell();
  std::string m28 = GetMessage(28), rest = GetMessage(29) + GetMessage(1) + GetMessage(77);
  std::string line = m28 + " " + rest + "!";
  int column = 40 - static_cast<int>((m28 + rest + " ").size()) / 2;
  ASSERT_GE(column, 1);
  EXPECT_EQ(ScreenRow(1), std::string(column - 1, ' ') + line);
  ContentMemoryFiles.clear();
}

TEST(Farewell, CentredOnFortyColumnsOverTwoRows) {
  ASSERT_TRUE(LoadTestBookMessages());
  SetTextMode(CO40);
  ClrScr();
  State.SavedTextMode = CO40;
  WriteFarewell();
  std::string m28 = GetMessage(28), rest = GetMessage(29) + GetMessage(1) + GetMessage(77);
  int c1 = 20 - static_cast<int>(m28.size()) / 2;
  int c2 = 20 - static_cast<int>((rest + " ").size()) / 2;
  ASSERT_GE(c1, 1);
  ASSERT_GE(c2, 1);
  EXPECT_EQ(ScreenRow(1), std::string(c1 - 1, ' ') + m28);
  EXPECT_EQ(ScreenRow(2), std::string(c2 - 1, ' ') + rest + "!");
  SetTextMode(CO80);
  ContentMemoryFiles.clear();
}

TEST(Farewell, TooLongForFortyColumnsStartsWhereTheCursorIs) {
  if (!LoadSampleMessages()) GTEST_SKIP() << "no sample book";
  std::string rest = GetMessage(29) + GetMessage(1) + GetMessage(77) + "!";
  if (rest.size() <= 40) GTEST_SKIP() << "the sample farewell fits 40 columns";
  SetTextMode(CO40);
  ClrScr();
  State.SavedTextMode = CO40;
  WriteFarewell();
  EXPECT_EQ(ScreenRow(2), rest.substr(0, 40));
  SetTextMode(CO80);
  ContentMemoryFiles.clear();
}

}  // namespace

namespace {

// The start-up in this process on an empty book directory; the
// registrations come before the book is looked for.
int RunMainHeadless() {
  std::string book = "--book=" + MakeTempDir("registration");
  char arg0[] = "lector", arg1[] = "--headless";
  char* argv[] = {arg0, arg1, book.data(), nullptr};
  return LectorMain(3, argv);
}

TEST(Registration, ADriverThatCannotBeRegisteredEndsWithCode1) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int drivers[] = {CGA, EGA, HercMono, PC3270};
  for (int d : drivers) {
    EXPECT_EXIT(
        {
          GraphFailRegistration(d);
          RunMainHeadless();
          std::exit(99);
        },
        ::testing::ExitedWithCode(1), "")
        << "driver " << d;
  }
}

TEST(Registration, AFontThatCannotBeRegisteredEndsSilentlyWithCode0) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int font : {-1, -2}) {
    EXPECT_EXIT(
        {
          GraphFailRegistration(font);
          RunMainHeadless();
          std::exit(99);
        },
        ::testing::ExitedWithCode(0), "")
        << "font " << -font;
  }
}

}  // namespace

namespace {

struct ColourCase {
  const char* Name;
  int16_t MaxColor, Driver;
  bool SettingsOption;
  int16_t LoadedPage, LoadedInk;
  int16_t WantPage, WantInk;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.Name; }

class Colours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(Colours, ByScreen) {
  const ColourCase& c = GetParam();
  ResetAllState();
  State.MaxColor = c.MaxColor;
  State.GraphDriver = c.Driver;
  State.SettingsOption = c.SettingsOption;
  State.PageColour = c.LoadedPage;
  State.InkColour = c.LoadedInk;
  SettleColours();
  EXPECT_EQ(State.PageColour, c.WantPage);
  EXPECT_EQ(State.InkColour, c.WantInk);
}

const ColourCase ColourCases[] = {
    {"two colours", 1, CGA, false, 0, 0, 1, 0},
    {"two colours, settings within 0..1 stay", 1, HercMono, true, 0, 1, 0, 1},
    {"two colours, settings out of range", 1, CGA, true, 7, 0, 1, 0},
    {"EGA", 15, EGA, false, 3, 4, 7, 0},
    {"EGA, settings that do not add up to 1 stay", 15, EGA, true, 8, 11, 8, 11},
    {"EGA, settings that add up to 1", 15, EGA, true, 1, 0, 7, 0},
    {"VGA always grey on grey", 15, VGA, true, 3, 4, 7, 8},
    {"IBM 8514 too", 15, IBM8514, false, 0, 0, 7, 8},
};

INSTANTIATE_TEST_SUITE_P(Table, Colours, ::testing::ValuesIn(ColourCases));

}  // namespace

namespace {

TEST(Settings, SaveAndLoadKeepEveryValue) {
  // The settings file is named by Message 79 of the test book: prueba.cfg.
  ASSERT_TRUE(LoadTestBookMessages());
  std::string dir = MakeTempDir("settings");
  State.ProgramDirectory = dir + "/";
  State.Bookmark = 12;
  State.PageColour = 3;
  State.InkColour = 14;
  State.CursorShape = 9;
  State.TextStyle = 11;
  State.SchemeColours[0][1][2] = 40;
  State.SchemeColours[3][0][0] = 21;
  SaveSettings();
  std::filesystem::path saved = dir + "/prueba.cfg";
  ASSERT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(std::filesystem::file_size(saved), 294u);
  State.ProgramDirectory = dir + "/";
  EXPECT_EQ(ReadBookmark(), 12);
  std::filesystem::rename(saved, dir + "/13.cfg");
  State.PageColour = State.InkColour = State.CursorShape = State.TextStyle = 0;
  State.Bookmark = NoBookmark;
  State.SchemeColours[0][1][2] = 0;
  State.SchemeColours[3][0][0] = 0;
  EXPECT_EQ(LoadSettings("13"), 0);
  EXPECT_EQ(State.PageColour, 3);
  EXPECT_EQ(State.InkColour, 14);
  EXPECT_EQ(State.CursorShape, 9);
  EXPECT_EQ(State.TextStyle, 11);
  EXPECT_EQ(State.SchemeColours[0][1][2], 40);
  EXPECT_EQ(State.SchemeColours[3][0][0], 21);
  EXPECT_EQ(State.Bookmark, NoBookmark);  // the bookmark is not loaded by LoadSettings
  // A missing file changes nothing and returns its error.
  State.PageColour = 5;
  EXPECT_NE(LoadSettings("nada"), 0);
  EXPECT_EQ(State.PageColour, 5);
  EXPECT_EQ(ReadBookmark(), NoBookmark);  // prueba.cfg is gone
  ContentMemoryFiles.clear();
}

}  // namespace
