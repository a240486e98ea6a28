// The print dialog run with typed keys: the range rules, the file name, the
// printer, and what ends up written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "book_fixture.h"
#include "search_print/page_text.h"
#include "search_print/search_print.h"
#include "ui/fixed_texts.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class Dialog : public ::testing::Test {
 protected:
  fs::path Dir, Old;
  void SetUp() override {
    Old = fs::current_path();
    Dir = fs::temp_directory_path() / ("lector-dialog-" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    fs::current_path(Dir);
  }
  void TearDown() override {
    fs::current_path(Old);
    fs::remove_all(Dir);
  }
  void Run(const std::string& keys, const std::string& printer = "") {
    std::vector<std::string> args = {"lector", "--headless", "--keys=" + keys};
    if (!printer.empty()) args.push_back("--printer=" + printer);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    ASSERT_EQ(HostStart(static_cast<int>(argv.size()), argv.data()), 0);
    uitest::StartScreen("vga", 1);
    sptest::InstallBook();
    RestoreFixedTexts();
    State.CurrentPage = 1;
    ClearSpeakerLog();
    PrintDialog();
  }
  static std::string SavedPages(int first, int last) {
    std::string all, one;
    for (int p = first; p <= last; ++p) {
      SavePageBytes(static_cast<PageNumber>(p), one);
      all += one;
    }
    return all;
  }
  static std::string PrintedPages(int first, int last) {
    std::string all, one;
    for (int p = first; p <= last; ++p) {
      PrintPageBytes(static_cast<PageNumber>(p), one);
      all += one;
    }
    return all;
  }
};

struct RangeCase {
  const char* Keys;  // after D, up to the file name
  int First, Last;
  std::vector<std::pair<int, int>> Tones;
};

class SavedRange : public Dialog, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(SavedRange, WritesThePagesOfTheRange) {
  const RangeCase& c = GetParam();
  Run(std::string("D ") + c.Keys + " \"salida.txt\" Enter");
  ASSERT_TRUE(fs::exists(Dir / "salida.txt"));
  EXPECT_EQ(ReadFile(Dir / "salida.txt"), SavedPages(c.First, c.Last));
  EXPECT_EQ(sptest::Tones(), c.Tones);
  EXPECT_EQ(State.CurrentPage, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SavedRange,
    ::testing::Values(RangeCase{"Enter Enter", 1, 9, {}},  // the whole book
                      RangeCase{"I I", -1, 0, {}},         // the introductory pages
                      RangeCase{"i Enter", -1, 9, {}}, RangeCase{"\"3\" Enter \"5\" Enter", 3, 5, {}},
                      RangeCase{"\"3\" Enter \"2\" Enter", 3, 3, {{44, 500}}},              // last before first
                      RangeCase{"\"12\" Enter \"7\" Enter", 9, 9, {{44, 300}, {44, 500}}},  // above LastPage
                      RangeCase{"\"4\" Backspace \"2\" Enter Enter", 2, 9, {}}));

TEST_F(Dialog, AnEmptyNameSavesToImpr) {
  Run("D \"6\" Enter \"6\" Enter Enter");
  EXPECT_EQ(ReadFile(Dir / "impr"), SavedPages(6, 6));
}

TEST_F(Dialog, EscLeavesWithoutWriting) {
  for (const char* keys : {"Esc", "D Esc", "D Enter Esc", "D Enter Enter \"x\" Esc", "I Enter Enter Esc"}) {
    Run(keys, (Dir / "impresora.prn").string());
    EXPECT_TRUE(fs::is_empty(Dir)) << keys;
  }
}

TEST_F(Dialog, AFileThatCannotBeCreatedShowsThePromptAndKeepsNothing) {
  Run("D Enter Enter \"falta\\\\x.txt\" Enter Space");
  EXPECT_TRUE(fs::is_empty(Dir));
}

TEST_F(Dialog, AnOlderFileIsReplacedWholeAndNoTemporaryFileStays) {
  { std::ofstream(Dir / "salida.txt") << "antiguo"; }
  Run("D \"6\" Enter \"7\" Enter \"SALIDA.TXT\" Enter");
  EXPECT_EQ(ReadFile(Dir / "salida.txt"), SavedPages(6, 7));
  int files = 0;
  for (const auto& e : fs::directory_iterator(Dir)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);
}

TEST_F(Dialog, ThePrinterGetsThePrintedPagesAfterTheConfirmation) {
  const fs::path prn = Dir / "impresora.prn";
  Run("I \"6\" Enter \"8\" Enter I", prn.string());
  EXPECT_EQ(ReadFile(prn), PrintedPages(6, 8));
}

TEST_F(Dialog, APrinterThatCannotBeOpenedShowsThePrompt) {
  Run("I Enter Enter I Space", Dir.string());  // a directory
  EXPECT_TRUE(fs::is_empty(Dir));
}

}  // namespace
