// Headless runs of the built reader: exit codes, console output, the order
// of the pages shown for key sequences, the idle time-out.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "app/run_lector.h"

namespace fs = std::filesystem;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Run, DosTwoIsRefusedWithCode100) {
  LectorRun r = RunLector({"--headless", "--dos-version=2"});
  EXPECT_EQ(r.ExitCode, 100);
  EXPECT_TRUE(Contains(r.Out, "Este programa no funciona con una versi\xC3\xB3n del DOS menor o igual a 2"))
      << r.Out;
}

TEST(Run, MissingContentFileDeclinedEndsWithCode10) {
  std::string dir = MakeTempDir("nobook");
  LectorRun r = RunLector({"--headless", "--book=" + dir, "--keys=N"});
  EXPECT_EQ(r.ExitCode, 10) << r.Out << r.Err;
}

TEST(Run, ContentFileShorterThanItsCatalogueIsARunTimeError) {
  std::string dir = MakeTempDir("short");
  std::ofstream(dir + "/13.cpz", std::ios::binary) << std::string(100, 'x');
  LectorRun r = RunLector({"--headless", "--book=" + dir});
  EXPECT_EQ(r.ExitCode, 100) << r.Out << r.Err;
  // The report names the place (the content store, fault 3) and the fault.
  EXPECT_TRUE(Contains(r.Out, "Error 100 en 0002:0003")) << r.Out;
  EXPECT_TRUE(Contains(r.Out, "13.cpz: solo 100 bytes, menos que su cat\xC3\xA1logo de 2000")) << r.Out;
  // The same report goes to the host, which shows it in a box over the
  // window (headless: on standard error), for a reader with no terminal.
  EXPECT_TRUE(Contains(r.Err, "lector: Error 100 en 0002:0003\n")) << r.Err;
  EXPECT_TRUE(Contains(r.Err, "El libro est\xC3\xA1 da\xC3\xB1"
                              "ado o incompleto:\n13.cpz: solo 100 bytes"))
      << r.Err;
}

// The scripted keys, each one typed only after the reader has had time to
// finish what the key before it started (a poll takes a virtual millisecond).
std::string Spaced(const std::string& keys) {
  std::string out, word;
  for (size_t i = 0; i <= keys.size(); i++) {
    if (i == keys.size() || keys[i] == ' ') {
      if (!word.empty()) out += (out.empty() ? "" : " wait 3s ") + word;
      word.clear();
    } else {
      word += keys[i];
    }
  }
  return out;
}

// The small test book (tests/app/fixtures/tiny): pages -2 to 13, two
// columns from page 5, the tour 3 7 2, Messages of its own.
class BookRun : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = MakeTempDir("tiny");
    int code = -1;
    RunCpz({"build", std::string(LECTOR_SOURCE_DIR) + "/tests/app/fixtures/tiny", Dir,
            "--pictures=" + std::string(LECTOR_BINARY_DIR) + "/gen/book-art"},
           &code);
    ASSERT_EQ(code, 0) << "cpz build of the test book";
  }
  LectorRun Run(const std::string& keys, std::vector<std::string> more = {}, bool spaced = true) {
    std::vector<std::string> args = {"--headless", "--trace", "--book=" + Dir,
                                     "--keys=" + (spaced ? Spaced(keys) : keys)};
    args.insert(args.end(), more.begin(), more.end());
    return RunLector(args, Dir);
  }
  std::string Dir;
};

TEST_F(BookRun, EscAtTheIntroEndsWithTheFarewell) {
  LectorRun r = Run("Esc");
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_TRUE(TracedPages(r.Err).empty());
  EXPECT_TRUE(Contains(r.Out, "Gracias por leer este lector de prueba!")) << r.Out;
  // Shutdown wrote the settings file (Message 79) with no bookmark.
  std::ifstream cfg(Dir + "/prueba.cfg", std::ios::binary);
  ASSERT_TRUE(cfg.good());
  std::string bytes((std::istreambuf_iterator<char>(cfg)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 294u);
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8, 0xFF9C);  // -100
}

// The trace tells, before each page shown, the page whose text was drawn and
// the section then held: the same page, its own section (what the monkey
// of tests/fuzz checks on every run).
TEST_F(BookRun, TheTraceNamesThePageDrawnAndItsSection) {
  LectorRun r = Run("Enter PgDn PgDn End Home PgUp Esc Esc");
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  std::istringstream lines(r.Err);
  std::string line;
  int drawn = -1000, shown = 0;
  while (std::getline(lines, line)) {
    int page = 0, held = 0, own = 0;
    if (std::sscanf(line.c_str(), "drawn %d section %d of %d", &page, &held, &own) == 3) {
      EXPECT_EQ(held, own) << line;
      EXPECT_GE(held, 1) << line;
      drawn = page;
    } else if (std::sscanf(line.c_str(), "page %d", &page) == 1) {
      EXPECT_EQ(page, drawn) << r.Err;
      ++shown;
    }
  }
  EXPECT_GE(shown, 5) << r.Err;
}

TEST_F(BookRun, TheBookmarkIsOfferedAtTheNextStart) {
  // Page 2, mark it (S), leave; the next run asks and resumes there with S.
  LectorRun first = Run("Enter PgDn PgDn PgDn S Esc Esc");
  EXPECT_EQ(first.ExitCode, 0) << first.Err;
  EXPECT_EQ(TracedPages(first.Err), (std::vector<int>{-1, 0, 1, 2})) << first.Err;
  LectorRun second = Run("Enter S Esc Esc");
  EXPECT_EQ(TracedPages(second.Err), (std::vector<int>{2})) << second.Err;
  // Declined: the reading starts at page -1; the bookmark is kept.
  LectorRun third = Run("Enter N V Esc Esc");
  EXPECT_EQ(TracedPages(third.Err), (std::vector<int>{-1, 2})) << third.Err;
  // Esc at the first intro writes the settings again with the bookmark.
  LectorRun fourth = Run("Esc");
  LectorRun fifth = Run("Enter S Esc Esc");
  EXPECT_EQ(TracedPages(fifth.Err), (std::vector<int>{2})) << fifth.Err;
}

// Writes the settings file of the test book (Message 79: prueba.cfg) with
// only its first integer, the bookmark.
void WriteBookmark(const std::string& dir, int16_t page) {
  std::ofstream out(dir + "/prueba.cfg", std::ios::binary);
  char bytes[2] = {static_cast<char>(page & 255), static_cast<char>((page >> 8) & 255)};
  out.write(bytes, 2);
}

TEST_F(BookRun, DosThreeAndLaterAreAccepted) {
  for (const char* version : {"3", "3.3", "6.22"}) {
    LectorRun r = RunLector({"--headless", "--trace", "--dos-version=" + std::string(version), "--book=" + Dir,
                             "--keys=Enter wait 3s Esc wait 3s Esc"},
                            Dir);
    EXPECT_EQ(r.ExitCode, 0) << version;
    EXPECT_EQ(TracedPages(r.Err), (std::vector<int>{-1})) << version;
  }
}

TEST_F(BookRun, OnlyABookmarkWithinTheBookIsOffered) {
  const struct {
    int16_t Bookmark;
    bool Offered;
  } cases[] = {{1, true},   {13, true},    {7, true},   {0, false},
               {-1, false}, {-100, false}, {14, false}, {1000, false}};
  for (const auto& c : cases) {
    WriteBookmark(Dir, c.Bookmark);
    // S answers the question; without one, S on page -1 marks nothing.
    LectorRun r = Run("Enter S Esc Esc");
    std::vector<int> want = c.Offered ? std::vector<int>{c.Bookmark} : std::vector<int>{-1};
    EXPECT_EQ(TracedPages(r.Err), want) << "bookmark " << c.Bookmark << r.Err;
  }
  // A settings file too short to hold the bookmark: none.
  std::ofstream(Dir + "/prueba.cfg", std::ios::binary) << 'x';
  EXPECT_EQ(TracedPages(Run("Enter S Esc Esc").Err), (std::vector<int>{-1}));
}

struct KeysCase {
  const char* Name;
  const char* Keys;
  std::vector<int> Pages;
};

void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.Name; }

class PagesShown : public BookRun, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(PagesShown, InOrder) {
  const KeysCase& c = GetParam();
  LectorRun r = Run(c.Keys);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(TracedPages(r.Err), c.Pages) << r.Err;
}

// The intro takes the first key; Esc leaves the book through the intro,
// whose Esc ends the program. LastPage is 13.
const KeysCase KeysCases[] = {
    {"opening page first", "Enter Esc Esc", {-1}},
    {"PgDn from the opening page", "Enter PgDn PgDn PgDn Esc Esc", {-1, 0, 1, 2}},
    {"PgUp back to the opening page", "Enter PgDn PgUp PgUp Esc Esc", {-1, 0, -1}},
    {"PgUp on page 1 stays", "Enter PgDn PgDn PgUp PgDn Esc Esc", {-1, 0, 1, 2}},
    {"Home and the contents", "Enter PgDn PgDn PgDn Home U Esc Esc", {-1, 0, 1, 2, 1, 0}},
    {"Backspace on page 1 stays", "Enter PgDn PgDn Backspace Up PgUp Esc Esc", {-1, 0, 1}},
    {"End and the end", "Enter End PgDn Down Enter Backspace Esc Esc", {-1, 13, 12}},
    {"typed page number", "Enter P 1 2 Enter Esc Esc", {-1, 12}},
    {"a digit starts the entry", "Enter 7 Enter Esc Esc", {-1, 7}},
    {"a page beyond the book is refused", "Enter 9 9 Enter Esc Esc", {-1, -1}},
    {"the tour", "Enter D D D D Esc Esc", {-1, 3, 7, 2, 3}},
    {"the help page and back", "Enter PgDn PgDn A Esc Esc Esc", {-1, 0, 1, 1}},
    {"a key at the intro resumes on the same page", "Enter PgDn Esc Enter Esc Esc", {-1, 0, 0}},
    {"the forward and back of the enlarged view",
     "Enter 5 Enter Z Down Down Down Down Up Esc Esc",
     {-1, 5, 5, 5, 5, 5, 6, 5}},
    {"Enter on the contents chooses the first entry", "Enter PgDn Enter Esc Esc", {-1, 0, 3}},
    {"Down moves the highlight of the contents", "Enter PgDn Down Enter Esc Esc", {-1, 0, 7}},
    {"Up moves it back round", "Enter PgDn Up Enter Esc Esc", {-1, 0, 12}},
    {"the contents remember the entry chosen", "Enter PgDn Down Down Enter U Enter Esc Esc", {-1, 0, 12, 0, 12}},
    {"a list of kind 9", "Enter 4 Enter Down Enter Esc Esc", {-1, 4, 11}},
    {"I with the index open closes it on page -1", "Enter PgDn PgDn I I Esc Esc", {-1, 0, 1, -1}},
};

INSTANTIATE_TEST_SUITE_P(Book, PagesShown, ::testing::ValuesIn(KeysCases));

// The same keys typed one after the other without waits: each key is typed
// when the reader waits for the next command, so none is lost to a flush and
// none is typed early into a page being drawn.
class PagesShownWithoutWaits : public PagesShown {};

TEST_P(PagesShownWithoutWaits, InOrder) {
  const KeysCase& c = GetParam();
  LectorRun r = Run(c.Keys, {}, false);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(TracedPages(r.Err), c.Pages) << r.Err;
}

INSTANTIATE_TEST_SUITE_P(Book, PagesShownWithoutWaits, ::testing::ValuesIn(KeysCases));

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(BookRun, ASnapAfterKeysWithoutWaitsShowsTheWholePage) {
  // A snap step runs when the reader next waits for input: after the page
  // of the last key has been drawn in full, pointer and all, exactly as
  // with a pause between the keys.
  for (const char* keys :
       {"Enter PgDn PgDn PgDn", "Enter 5 Enter Z Down", "Enter PgDn Down", "Space", "Enter S"}) {
    const std::string spaced = Dir + "/spaced.png", typed = Dir + "/typed.png";
    Run(Spaced(keys) + " wait 3s snap " + spaced + " Esc Esc", {}, false);
    Run(std::string(keys) + " snap " + typed + " Esc Esc", {}, false);
    const std::string a = FileBytes(spaced), b = FileBytes(typed);
    ASSERT_FALSE(a.empty()) << keys;
    EXPECT_TRUE(a == b) << keys;
  }
}

TEST_F(BookRun, IdleTimeOutShowsTheIntroAndAKeyResumes) {
  // /DELAY=10: 12 s without input goes to the intro; Enter there resumes on
  // the same page.
  LectorRun r = RunLector({"--headless", "--trace", "--book=" + Dir,
                           "--keys=Enter wait 3s PgDn wait 12s Enter wait 3s PgDn wait 3s Esc Esc", "/DELAY=10"},
                          Dir);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(TracedPages(r.Err), (std::vector<int>{-1, 0, 0, 1})) << r.Err;
  // 9 s is not enough.
  LectorRun s = RunLector({"--headless", "--trace", "--book=" + Dir,
                           "--keys=Enter wait 3s PgDn wait 9s PgDn wait 3s Esc Esc", "/DELAY=10"},
                          Dir);
  EXPECT_EQ(TracedPages(s.Err), (std::vector<int>{-1, 0, 1})) << s.Err;
  // Without /DELAY the time-out is 300 s.
  LectorRun t = RunLector(
      {"--headless", "--trace", "--book=" + Dir, "--keys=Enter wait 3s PgDn wait 290s PgDn wait 3s Esc Esc"}, Dir);
  EXPECT_EQ(TracedPages(t.Err), (std::vector<int>{-1, 0, 1})) << t.Err;
}

TEST_F(BookRun, TheSpaceBarShowsTheDosPromptAndABlankComesBack) {
  LectorRun r = Run("Enter PgDn Space Space PgDn Esc Esc");
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(TracedPages(r.Err), (std::vector<int>{-1, 0, 0, 1})) << r.Err;
  EXPECT_TRUE(Contains(r.Out, ">")) << r.Out;
  // Another key at the prompt ends the program there, without a farewell.
  LectorRun s = Run("Enter Space X");
  EXPECT_EQ(s.ExitCode, 0) << s.Err;
  EXPECT_FALSE(Contains(s.Out, "Gracias")) << s.Out;
}

TEST_F(BookRun, TheButtonBarByMouse) {
  // VGA 640x350: the bar's buttons lie along y 334..349. The last button of
  // set 1 goes forward with the right button and back with the left; "+"
  // opens set 2, whose fourth button goes to the first page.
  LectorRun r = RunLector({"--headless", "--trace", "--book=" + Dir,
                           "--keys=Enter wait 3s PgDn wait 3s PgDn wait 3s click 600 345 right wait 3s "
                           "click 600 345 right wait 3s click 600 345 wait 3s click 10 345 wait 3s "
                           "click 120 345 wait 3s Esc wait 3s Esc"},
                          Dir);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(TracedPages(r.Err), (std::vector<int>{-1, 0, 1, 2, 3, 2, 1})) << r.Err;
  // CGA 640x200: the bar lies along y 191..199; back on page 1 stays.
  LectorRun c = RunLector({"--headless", "--adapter=cga", "--trace", "--book=" + Dir,
                           "--keys=Enter wait 3s click 600 195 right wait 3s click 600 195 right wait 3s "
                           "click 600 195 wait 3s Esc wait 3s Esc"},
                          Dir);
  EXPECT_EQ(TracedPages(c.Err), (std::vector<int>{-1, 0, 1})) << c.Err;
}

TEST_F(BookRun, AClickOnAnEntryOfTheContentsShowsItsPage) {
  // The entries of page 0 lie at y 61, 76 and 91 (VGA 640x350).
  LectorRun r = RunLector({"--headless", "--trace", "--book=" + Dir,
                           "--keys=Enter wait 3s PgDn wait 3s click 300 91 wait 3s Esc wait 3s Esc"},
                          Dir);
  EXPECT_EQ(TracedPages(r.Err), (std::vector<int>{-1, 0, 12})) << r.Err;
  // A click that misses every entry draws the page again.
  LectorRun s = RunLector({"--headless", "--trace", "--book=" + Dir,
                           "--keys=Enter wait 3s PgDn wait 3s click 300 250 wait 3s Esc wait 3s Esc"},
                          Dir);
  EXPECT_EQ(TracedPages(s.Err), (std::vector<int>{-1, 0, 0})) << s.Err;
}

// The commands carried out, in order, from the --trace lines.
std::vector<int> TracedCommands(const std::string& err) {
  std::vector<int> commands;
  std::istringstream in(err);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("command ", 0) == 0) commands.push_back(std::atoi(line.c_str() + 8));
  return commands;
}

struct ClickCase {
  const char* Name;
  const char* Keys;
  std::vector<int> Commands;
  std::vector<int> Pages;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.Name; }

class ButtonsClicked : public BookRun, public ::testing::WithParamInterface<ClickCase> {};

// Clicks and keys one after the other without waits: every button gives
// its command once, and a click is never taken by the wait for the release
// of the one before it. The print dialog and the search's input line are
// closed with Esc.
TEST_P(ButtonsClicked, GiveTheirCommands) {
  const ClickCase& c = GetParam();
  LectorRun r = Run(c.Keys, {}, false);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(TracedCommands(r.Err), c.Commands) << r.Err;
  EXPECT_EQ(TracedPages(r.Err), c.Pages) << r.Err;
}

// VGA 640x350, the bar along y 334..349. Set 1: + 0-17, Salir 18-60,
// Ayuda -102, Estilo -147, Color -190, Zoom -227, Imprimir -287, Tour -323,
// Marcar -370, Ver -400, Pagina -449, Indice -496, DOS -527, back/forward to
// the edge. Set 2: - 0-17, Quitar -68, U -113, Primera -168, Ultima
// -215, Buscar -266, Seguir -313, Puntero -366, a button of no command to the edge.
const ClickCase ClickCases[] = {
    {"the first set",
     "Enter 5 Enter click 80 345 Esc click 125 345 Esc click 170 345 Esc click 210 345 click 210 345 "
     "click 255 345 Esc click 305 345 click 345 345 click 385 345 click 425 345 2 Enter click 470 345 Esc "
     "click 630 345 right click 630 345 click 630 345 both click 40 345 Esc",
     {'5', 'A', 'T', 27, 'F', 'Z', 'Z', 251, 'D', 'S', 'V', 'P', 'I', 27, 254, 8, 27},
     {-1, 5, 5, 5, 5, 5, 5, 5, 3, 2, 2, 3, 2}},
    {"the second set, opened again after each redraw",
     "Enter 5 Enter click 8 345 click 140 345 click 8 345 click 190 345 click 8 345 click 240 345 "
     "Esc click 8 345 click 290 345 click 8 345 click 340 345 click 500 345 click 630 345 right "
     "click 630 345 left click 8 345 click 8 345 click 40 345 Esc",
     {'5', 252, 253, 249, 250, 'C', 254, 8, 27},
     {-1, 5, 1, 13, 13, 13, 12}},
    {"the space bar button and back",
     "Enter PgDn click 510 345 Space click 630 345 right Esc Esc",
     {0, ' ', 254, 27},
     {-1, 0, 0, 1}},
};

INSTANTIATE_TEST_SUITE_P(Bar, ButtonsClicked, ::testing::ValuesIn(ClickCases));

// The size of a PNG file's image, from its header.
bool PngSize(const std::string& path, int& width, int& height) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[24] = {};
  if (!in.read(reinterpret_cast<char*>(h), 24)) return false;
  width = h[16] << 24 | h[17] << 16 | h[18] << 8 | h[19];
  height = h[20] << 24 | h[21] << 16 | h[22] << 8 | h[23];
  return true;
}

struct ScreenCase {
  const char* Name;
  const char* Adapter;
  const char* Option;
  int Width, Height;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.Name; }

class Screens : public BookRun, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(Screens, TheModeFollowsTheAdapterAndV) {
  const ScreenCase& c = GetParam();
  std::string png = Dir + "/screen.png";
  std::vector<std::string> args = {"--headless", "--adapter=" + std::string(c.Adapter), "--book=" + Dir,
                                   "--keys=Enter wait 3s snap " + png + " Esc wait 3s Esc"};
  if (*c.Option) args.push_back(c.Option);
  LectorRun r = RunLector(args, Dir);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  int w = 0, h = 0;
  ASSERT_TRUE(PngSize(png, w, h));
  EXPECT_EQ(w, c.Width);
  EXPECT_EQ(h, c.Height);
}

const ScreenCase ScreenCases[] = {
    {"VGA without options: 640x350", "vga", "", 640, 350},
    {"VGA with /V: 640x480", "vga", "/V", 640, 480},
    {"VGA with /v: 640x480", "vga", "/v", 640, 480},
    {"EGA: 640x350 whatever /V", "ega", "/V", 640, 350},
    {"CGA: 640x200", "cga", "", 640, 200},
    {"Hercules: 720x348", "herc", "", 720, 348},
    {"IBM 8514: its detected mode", "8514", "", 1024, 768},
};

INSTANTIATE_TEST_SUITE_P(Adapters, Screens, ::testing::ValuesIn(ScreenCases));

TEST(SampleBook, OpensAndEndsWithItsFarewell) {
  REQUIRE_SAMPLE_BOOK();
  std::string dir = MakeTempDir("sample");
  ASSERT_TRUE(CopySampleBook(dir));
  LectorRun r = RunLector({"--headless", "--trace", "--book=" + dir, "--keys=Enter wait 3s PgDn wait 3s Esc Esc"},
                          dir);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(TracedPages(r.Err), (std::vector<int>{-1, 0})) << r.Err;
  std::string farewell = SampleMessage(28) + " " + SampleMessage(29) + SampleMessage(1) + SampleMessage(77) + "!";
  EXPECT_TRUE(Contains(r.Out, farewell)) << r.Out;
}

}  // namespace
