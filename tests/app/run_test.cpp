// Headless runs of the built reader: exit codes, console output, the order
// of the pages shown for key sequences, the idle time-out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "app/run_lector.h"

namespace fs = std::filesystem;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Run, DosTwoIsRefusedWithCode100) {
  LectorRun r = RunLector({"--headless", "--dos-version=2"});
  EXPECT_EQ(r.ExitCode, 100);
  EXPECT_TRUE(Contains(r.Out, "Este programa no funciona con una versi\xC3\xB3n del DOS menor o igual a 2")) << r.Out;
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
  EXPECT_TRUE(Contains(r.Out, "13.cpz")) << r.Out;
}

class SampleRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!SampleBookExists()) GTEST_SKIP() << "no sample book";
    Dir = MakeTempDir("book");
    ASSERT_TRUE(CopySampleBook(Dir));
  }
  LectorRun Run(const std::string& keys, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--headless", "--trace", "--book=" + Dir, "--keys=" + keys};
    args.insert(args.end(), more.begin(), more.end());
    return RunLector(args);
  }
  std::string Dir;
};

TEST_F(SampleRun, EscAtTheIntroEndsWithTheFarewell) {
  LectorRun r = Run("Esc");
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_TRUE(TracedPages(r.Err).empty());
  std::string farewell = SampleMessage(28) + " " + SampleMessage(29) + SampleMessage(1) + SampleMessage(77) + "!";
  EXPECT_TRUE(Contains(r.Out, farewell)) << r.Out;
}

TEST_F(SampleRun, TheBookmarkIsOfferedAtTheNextStart) {
  // Page 1, mark it (S), leave; the next run asks and resumes there with S.
  LectorRun first = Run("Enter PgDn PgDn S Esc Esc");
  EXPECT_EQ(first.ExitCode, 0) << first.Err;
  LectorRun second = Run("Enter S Esc Esc");
  ASSERT_FALSE(TracedPages(second.Err).empty());
  EXPECT_EQ(TracedPages(second.Err).front(), 1);
  // Declined: the reading starts at page -1.
  LectorRun third = Run("Enter N Esc Esc");
  ASSERT_FALSE(TracedPages(third.Err).empty());
  EXPECT_EQ(TracedPages(third.Err).front(), -1);
}

struct KeysCase {
  const char* Name;
  const char* Keys;
  std::vector<int> Pages;
};

void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.Name; }

class PagesShown : public SampleRun, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(PagesShown, InOrder) {
  const KeysCase& c = GetParam();
  LectorRun r = Run(c.Keys);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(TracedPages(r.Err), c.Pages) << r.Err;
}

// The intro takes the first key; Esc leaves the book through the intro,
// whose Esc ends the program.
const KeysCase KeysCases[] = {
    {"opening page first", "Enter Esc Esc", {-1}},
    {"PgDn from the opening page", "Enter PgDn PgDn PgDn Esc Esc", {-1, 0, 1, 2}},
    {"PgUp back to the opening page", "Enter PgDn PgDn PgUp PgUp PgUp Esc Esc", {-1, 0, 1, 0, -1}},
    {"Home and the contents", "Enter PgDn PgDn PgDn Home U Esc Esc", {-1, 0, 1, 2, 1, 0}},
    {"Backspace on page 1 stays", "Enter PgDn PgDn Backspace Backspace Esc Esc", {-1, 0, 1}},
    {"typed page number", "Enter P \"3\" Enter Esc Esc", {-1, 3}},
    {"a digit starts the entry", "Enter 2 Enter Esc Esc", {-1, 2}},
    {"a key at the intro resumes on the same page", "Enter PgDn Esc Enter Esc Esc", {-1, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Sample, PagesShown, ::testing::ValuesIn(KeysCases));

TEST_F(SampleRun, IdleTimeOutShowsTheIntroAndAKeyResumes) {
  // /DELAY=10: 12 s without input goes to the intro; Enter there resumes.
  LectorRun r = Run("Enter PgDn wait 12s Enter PgDn Esc Esc", {"/DELAY=10"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(TracedPages(r.Err), (std::vector<int>{-1, 0, 0, 1})) << r.Err;
  // 9 s is not enough.
  LectorRun s = Run("Enter PgDn wait 9s PgDn Esc Esc", {"/DELAY=10"});
  EXPECT_EQ(TracedPages(s.Err), (std::vector<int>{-1, 0, 1})) << s.Err;
}

}  // namespace
