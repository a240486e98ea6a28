// The content store's retry prompts: S or s tries again, any other key ends
// the program with exit code 10 (content file) or 9 (section file).
#include <gtest/gtest.h>

#include "ui/fixed_texts.h"
#include "content/catalogue.h"
#include "content/sections.h"
#include "ui/retry_prompts.h"
#include "ui/ui_support.h"

using namespace uitest;

namespace {

int Prompts = 0;
int HaltedWith = -1;
bool (*Installed)(int, const std::string&) = nullptr;

bool CountingPrompt(int kind, const std::string& name) {
  Prompts++;
  return Installed(kind, name);
}

void RecordHalt(int code) { HaltedWith = code; }

void Prepare(const std::string& keys) {
  FreshRun(keys);
  StartScreen("vga");
  uitest::Paint(7);
  RestoreFixedTexts();
  InstallContentPrompts();
  Installed = ContentRetryPrompt;
  ContentRetryPrompt = CountingPrompt;
  ContentHalt = RecordHalt;
  Prompts = 0;
  HaltedWith = -1;
}

}  // namespace

TEST(RetryPrompt, SInEitherCaseTriesAgainUntilTheReaderDeclines) {
  Prepare("S s n");
  State.FollowX = 40;
  EXPECT_NE(OpenContentFile("no-such-book.cpz"), 0);
  EXPECT_EQ(Prompts, 3);
  EXPECT_EQ(HaltedWith, 10);
  // The prompt bar across the top.
  EXPECT_EQ(Pixel(0, 8), State.PanelLight);
  EXPECT_EQ(Pixel(State.MaxX, 8), State.PanelDark);
  Picture("retry-prompt");
}

TEST(RetryPrompt, AMissingSectionFileAsksUntilDeclinedWithNine) {
  Prepare("s n");
  ResetSections();
  LoadSection("no-such-section.s01", false, 0, 5);
  EXPECT_EQ(Prompts, 2);
  EXPECT_EQ(HaltedWith, 9);
}

TEST(RetryPrompt, AnsweredForBothKindsOfFile) {
  struct Case {
    int Kind;
    const char* Keys;
    bool Again;
  };
  const Case cases[] = {{10, "S", true}, {10, "s", true},  {10, "N", false},   {10, "Esc", false},
                        {9, "s", true},  {9, "F5", false}, {9, "Enter", false}};
  for (const Case& c : cases) {
    Prepare(c.Keys);
    EXPECT_EQ(Installed(c.Kind, "13.cpz"), c.Again) << c.Kind << " " << c.Keys;
  }
}

TEST(RetryPrompt, WithoutAGraphicsScreenTheQuestionGoesToTheConsole) {
  Prepare("s");
  RestoreCrtMode();
  EXPECT_TRUE(Installed(9, "13.cpz"));
}

TEST(RetryPromptDeathTest, DecliningEndsWithTheFilesExitCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  FreshRun();
  StartScreen("vga");
  InstallContentPrompts();
  EXPECT_EXIT(ContentHalt(10), ::testing::ExitedWithCode(10), "");
  EXPECT_EXIT(ContentHalt(9), ::testing::ExitedWithCode(9), "");
}
