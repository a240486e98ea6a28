// The keyboard buffer: DOS reading rules for keys with and without a
// character, peeking, flushing, and the host's quit request.
#include <gtest/gtest.h>

#include "platform/host.h"
#include "platform/keyboard.h"
#include "test_util.h"

namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartHost({"--headless", "--keys=wait 3600s"}), 0); }
  void TearDown() override { HostStop(); }
};

TEST_F(KeyboardTest, CharacterKeyGivesItsCharacterOnly) {
  PushKey('a', 30);
  ASSERT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(KeysBuffered(), 0);
}

TEST_F(KeyboardTest, KeyWithoutCharacterGivesZeroThenScanCode) {
  PushKey(0, 81);  // PgDn
  PushKey('x', 45);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_TRUE(KeyPressed()) << "the second code is still waiting";
  EXPECT_EQ(ReadKey(), 81);
  EXPECT_EQ(ReadKey(), 'x');
}

TEST_F(KeyboardTest, PeekTakesNothing) {
  PushKey(0, 73);
  uint8_t c = 1, s = 0;
  ASSERT_TRUE(PeekKey(c, s));
  EXPECT_EQ(c, 0);
  EXPECT_EQ(s, 73);
  ASSERT_TRUE(PeekKey(c, s));
  EXPECT_EQ(s, 73);
  EXPECT_EQ(KeysBuffered(), 1);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 73);
}

TEST_F(KeyboardTest, FlushEmptiesBufferAndPendingSecondCode) {
  PushKey(0, 59);
  PushKey('q', 16);
  EXPECT_EQ(ReadKey(), 0);  // F1's second code now pending
  FlushKeys();
  EXPECT_EQ(KeysBuffered(), 0);
  PushKey('z', 44);
  EXPECT_EQ(ReadKey(), 'z') << "no stale scan code of F1 after the flush";
}

TEST_F(KeyboardTest, FullBufferDropsFurtherKeys) {
  for (int i = 0; i < 20; ++i) PushKey(static_cast<uint8_t>('a' + i), 0);
  EXPECT_EQ(KeysBuffered(), 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(ReadKey(), 'a' + i);
  EXPECT_EQ(KeysBuffered(), 0);
}

TEST_F(KeyboardTest, QuitRequestGivesEscForever) {
  HostRequestQuit();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadKey(), 27) << "a blocking read";
  PushKey('a', 30);
  EXPECT_EQ(ReadKey(), 'a') << "buffered keys still come first";
  EXPECT_EQ(ReadKey(), 27);
  ASSERT_TRUE(KeyPressed());
  uint8_t c = 0, s = 0;
  ASSERT_TRUE(PeekKey(c, s));
  EXPECT_EQ(c, 27);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(ReadKey(), 27);
}

TEST_F(KeyboardTest, AfterAQuitRequestBothKindsOfPollingLoopEnd) {
  HostRequestQuit();
  int taken = 0;
  while (KeyPressed()) {
    ReadKey();
    ASSERT_LT(++taken, 10) << "a loop that takes every waiting key";
  }
  EXPECT_EQ(taken, 1);
  int polls = 0;
  while (!KeyPressed()) ASSERT_LT(++polls, 200) << "a loop that waits for a key";
  EXPECT_EQ(ReadKey(), 27);
}

}  // namespace
