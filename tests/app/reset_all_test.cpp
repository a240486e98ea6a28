// One reset of everything: the ProgramState and the modules' own tables and
// buffers come back to their values at start, whatever a case left there.
#include <gtest/gtest.h>

#include "app/startup.h"
#include "content/catalogue.h"
#include "content/messages.h"
#include "content/sections.h"
#include "core/program_state.h"
#include "draw/line.h"
#include "draw/palettes.h"
#include "sound/player.h"
#include "draw/items.h"

namespace {

TEST(ResetAllState, PutsEveryModuleBackAsAtStart) {
  ResetAllState();
  const int16_t levels = State.SchemeColours[1][1][0];
  const SoundDeviceRow firstRow = SoundDeviceTable[0];

  State.CurrentPage = 77;
  State.BarDrawnSet = 91;
  LastPage = 120;
  BookCode = "zz";
  SectionKeys[3] = 9;
  PageRecordCount = 5;
  LoadedSection = 4;
  SectionLength = 1000;
  SectionBuffer[10] = 1;
  GlobalMessageCount = 12;
  MessageTable[3] = 40;
  ItemTable.Target[2] = 33;
  NextItemSlot = 7;
  ItemRowHeight = 31;
  State.SchemeColours[1][1][0] = static_cast<int16_t>(levels + 5);
  SoundDeviceTable[0].FirstPort = static_cast<uint16_t>(firstRow.FirstPort + 1);
  TextScreenSaved = true;

  ResetAllState();
  EXPECT_EQ(State.CurrentPage, ProgramState{}.CurrentPage);
  EXPECT_EQ(State.BarDrawnSet, 0);
  EXPECT_EQ(LastPage, 0);
  EXPECT_TRUE(BookCode.empty());
  EXPECT_EQ(SectionKeys[3], 0);
  EXPECT_EQ(PageRecordCount, 0);
  EXPECT_EQ(LoadedSection, -1);
  EXPECT_EQ(SectionLength, 0u);
  EXPECT_EQ(SectionBuffer[10], 0);
  EXPECT_EQ(GlobalMessageCount, 0);
  EXPECT_EQ(MessageTable[3], 0);
  EXPECT_EQ(ItemTable.Target[2], 0);
  EXPECT_EQ(NextItemSlot, 1);
  EXPECT_EQ(ItemRowHeight, 0);
  EXPECT_EQ(State.SchemeColours[1][1][0], levels);
  EXPECT_EQ(SoundDeviceTable[0].FirstPort, firstRow.FirstPort);
  EXPECT_FALSE(TextScreenSaved);
}

}  // namespace
