// The five ways of reading the keyboard and what each leaves in the buffer.
#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "ui/keys.h"
#include "ui/ui_support.h"

using uitest::FreshRun;

TEST(Keys, ReadKeyCodeGivesZeroThenTheSecondCode) {
  FreshRun();
  PushKey(0, ScanF5);
  PushKey('a', 0x1E);
  EXPECT_EQ(ReadKeyCode(), 0);
  EXPECT_EQ(ReadKeyCode(), ScanF5);
  EXPECT_EQ(ReadKeyCode(), 'a');
}

TEST(Keys, AKeyTypedBeforeTheWaitDoesNotAnswerIt) {
  FreshRun("n");
  PushKey('S', 0x1F);  // typed ahead
  EXPECT_EQ(WaitKey(), 'n');
  EXPECT_EQ(KeysBuffered(), 0);
}

TEST(Keys, ReadKeyFlushedTakesOnlyTheFirstCodeOfTheNextKey) {
  FreshRun("PgDn");
  PushKey('x', 0x2D);
  EXPECT_EQ(ReadKeyFlushed(), 0);
  EXPECT_EQ(ReadKeyCode(), ScanPgDn);  // the second code is still there
}

TEST(Keys, WaitKeyTakesTheWholeKeyWithoutACharacter) {
  // F5 at a prompt gives 0 and leaves nothing: the next read is the next key.
  FreshRun("F5 x");
  EXPECT_EQ(WaitKey(), 0);
  EXPECT_EQ(KeysBuffered(), 0);
  EXPECT_EQ(ReadKeyCode(), 'x');
}

TEST(Keys, DiscardKeysEmptiesTheBufferAndAHalfReadKey) {
  FreshRun("z");
  PushKey(0, ScanDown);
  PushKey('q', 0x10);
  EXPECT_EQ(ReadKeyCode(), 0);  // the scan code of Down is pending
  DiscardKeys();
  EXPECT_EQ(KeysBuffered(), 0);
  EXPECT_EQ(ReadKeyCode(), 'z');
}

TEST(Keys, DiscardKeysDoesNotSwallowKeysStillToBeTyped) {
  FreshRun("a b");
  DiscardKeys();
  EXPECT_EQ(ReadKeyCode(), 'a');
  DiscardKeys();
  EXPECT_EQ(ReadKeyCode(), 'b');
}

TEST(Keys, PeeksLookAtTheWaitingKeyWithoutTakingIt) {
  FreshRun();
  PushKey(0, ScanPgDn);
  ASSERT_TRUE(KeyWaiting());
  EXPECT_EQ(PeekKeyCharacter(), 0);
  EXPECT_EQ(PeekKeyScanCode(), ScanPgDn);
  EXPECT_EQ(KeysBuffered(), 1);
  EXPECT_EQ(ReadKeyCode(), 0);
  EXPECT_EQ(ReadKeyCode(), ScanPgDn);

  PushKey(164, 0);  // ñ
  EXPECT_EQ(PeekKeyCharacter(), 164);
  EXPECT_EQ(ReadKeyCode(), 164);
}

TEST(Keys, KeyWaitingTakesNothing) {
  FreshRun();
  PushKey('k', 0x25);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(KeysBuffered(), 1);
}
