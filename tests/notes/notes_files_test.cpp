// The notes files: the bit order of the NotesIndex, the NotesText bytes,
// the reading rules (with the Enter mark kept), damaged and foreign files,
// the file errors, and files that are written whole.
#include <gtest/gtest.h>

#include <random>

#include "notes_support.h"
#include "platform/keyboard.h"
#include "platform/user_files.h"

using namespace notestest;

namespace {

// ---------------------------------------------------------------------------
// Page bits.

struct BitCase {
  uint16_t Page;
  int Byte;  // -1: the page has no bit
  uint8_t Mask;
};
void PrintTo(const BitCase& c, std::ostream* os) { *os << "page " << c.Page; }
class PageBits : public ::testing::TestWithParam<BitCase> {};

TEST_P(PageBits, BitOrderOfTheIndex) {
  const BitCase& c = GetParam();
  uint8_t bits[NotesIndexSize + 8] = {};
  SetPageBit(bits, c.Page, 1);
  for (int i = 0; i < NotesIndexSize + 8; ++i) EXPECT_EQ(bits[i], i == c.Byte ? c.Mask : 0) << "byte " << i;
  EXPECT_EQ(TestPageBit(bits, c.Page), c.Byte >= 0);
  SetPageBit(bits, c.Page, 2);  // any value but 1 clears
  EXPECT_FALSE(TestPageBit(bits, c.Page));
  for (int i = 0; i < NotesIndexSize + 8; ++i) EXPECT_EQ(bits[i], 0);
}

INSTANTIATE_TEST_SUITE_P(Table, PageBits,
                         ::testing::Values(BitCase{9, 1, 64}, BitCase{0, 0, 128}, BitCase{1, 0, 64},
                                           BitCase{7, 0, 1}, BitCase{12, 1, 8}, BitCase{1023, 127, 1},
                                           BitCase{1024, -1, 0}, BitCase{65535, -1, 0}));

// ---------------------------------------------------------------------------
// Buffer operations and the written bytes.

TEST(NoteBufferOps, LinesColumnsAndLength) {
  ResetProgramState();
  ClearNoteBuffer();
  EXPECT_EQ(NoteLineStart(1), 1);
  EXPECT_EQ(NoteLineStart(16), 961);
  SetNoteLine(3, std::string(70, 'x'));
  EXPECT_EQ(NoteLineLength(3), 64) << "characters beyond column 64 are not stored";
  EXPECT_EQ(NoteLineLength(4), 0);
  State.NoteBuffer[NoteLineStart(5) - 1 + 9] = HardBlank;
  EXPECT_EQ(NoteLineLength(5), 10) << "a HardBlank counts as text";
  EXPECT_EQ(GetNoteLine(5), std::string(64, ' ')) << "and is shown as a blank";
  State.NoteBuffer[NoteLineStart(6) - 1] = IndentFill;
  State.NoteBuffer[NoteLineStart(7) - 1] = EnterMark;
  EXPECT_EQ(NoteLineLength(6), 1);
  EXPECT_EQ(NoteLineLength(7), 1);
  ClearNoteLine(3);
  EXPECT_EQ(NoteLineLength(3), 0);
  EXPECT_EQ(NoteLineLength(0), 0);
  EXPECT_EQ(NoteLineLength(17), 0);
}

TEST(NoteBufferOps, AFourLetterWordOnLineThreeIsFiftyTwoBytes) {
  ResetProgramState();
  ClearNoteBuffer();
  SetNoteLine(3, "nota");
  const std::string want = NoteText({"", "", "nota"});
  EXPECT_EQ(NoteFileBytes(), want);
  EXPECT_EQ(want.size(), 52u);
}

TEST(NoteBufferOps, SpecialCellsAsWritten) {
  ResetProgramState();
  ClearNoteBuffer();
  SetNoteLine(1, "fin ");
  State.NoteBuffer[3] = HardBlank;  // "fin" + typed blank
  SetNoteLine(2, "\xFF\xFF\xFF"
                 "sangr\xA1"
                 "a");
  SetNoteLine(3, "\r"
                 "tras Intro");
  SetNoteLine(4, std::string(64, 'z'));
  EXPECT_EQ(NoteFileBytes(), NoteText({"fin ",
                                       "\xFF\xFF\xFF"
                                       "sangr\xA1"
                                       "a",
                                       "\r"
                                       "tras Intro",
                                       std::string(64, 'z')}));
}

// ---------------------------------------------------------------------------
// Files.

class NotesFiles : public NotesTest {
 protected:
  void SetUp() override {
    NotesTest::SetUp();
    Open();
    SetPageBit(State.PageNoteBits, 12, 1);
  }
  // Writes the bytes as page 12's note and reads it into the buffer.
  int16_t ReadBytes(const std::string& bytes) {
    WriteHost(Host("n13-12.txt"), bytes);
    int16_t err = -1;
    ReadNoteFile(NotesTextName(12), err);
    return err;
  }
  std::string Line(int16_t l) {
    std::string s = GetNoteLine(l);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
};

TEST_F(NotesFiles, Names) {
  EXPECT_EQ(NotesIndexName(), State.NotesDirectory + "n13.idx");
  EXPECT_EQ(NotesTextName(120), State.NotesDirectory + "n13-120.txt");
  State.NotesDirectory = "C:\\NOTAS\\";
  EXPECT_EQ(NotesTextName(120), "C:\\NOTAS\\n13-120.txt");
  EXPECT_EQ(NotesIndexName(), "C:\\NOTAS\\n13.idx");
}

struct ReadCase {
  const char* Name;
  std::string Bytes;
  std::vector<std::string> Lines;  // lines 1.. as read (trailing blanks dropped); the rest empty
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.Name; }
class NoteReading : public NotesFiles, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(NoteReading, ReadsWhatCanBeRead) {
  const ReadCase& c = GetParam();
  EXPECT_EQ(ReadBytes(c.Bytes), 0);
  for (int16_t l = 1; l <= 16; ++l)
    EXPECT_EQ(Line(l), static_cast<size_t>(l) <= c.Lines.size() ? c.Lines[l - 1] : "") << "line " << l;
}

const std::string Seventy = "1234567890123456789012345678901234567890123456789012345678901234abcdef";

INSTANTIATE_TEST_SUITE_P(
    Table, NoteReading,
    ::testing::Values(ReadCase{"AsWritten", NoteText({"uno", "", "tres \xA4"}), {"uno", "", "tres \xA4"}},
                      ReadCase{
                          "SeventyCharactersRunOn", Seventy + "\r\nxy\r\n\x1A", {Seventy.substr(0, 64), "xycdef"}},
                      ReadCase{"Empty", "", {}}, ReadCase{"OnlyTheEndMark", "\x1A", {}},
                      ReadCase{"StopsAtTheEndMark",
                               "uno\r\n\x1A"
                               "dos\r\n",
                               {"uno"}},
                      ReadCase{"NoEndMark", "uno\r\ndos", {"uno", "dos"}},
                      ReadCase{"MoreThanSixteenLines",
                               [] {
                                 std::string s;
                                 for (int i = 1; i <= 20; ++i) s += "l" + std::to_string(i) + "\r\n";
                                 return s;
                               }(),
                               {"l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l9", "l10", "l11", "l12", "l13",
                                "l14", "l15", "l16"}},
                      ReadCase{"LongWithoutLineEnds", std::string(5000, 'a'),
                               std::vector<std::string>(16, std::string(64, 'a'))},
                      ReadCase{"ControlAndHighBytesReadAsBlanks",
                               "a\x01"
                               "b\x1B"
                               "c\xC7"
                               "d\xDA"
                               "e\xFF\r\n",
                               {"a b c d e\xFF"}},
                      ReadCase{"EnterMarkKept", "\rdos\r\n\r\r\ncuatro\r\n", {"\rdos", "\r", "cuatro"}}));

TEST_F(NotesFiles, RandomBytesNeverLeaveTheBuffer) {
  std::mt19937 rng(7);
  for (int round = 0; round < 50; ++round) {
    std::string bytes(static_cast<size_t>(rng() % 3000), '\0');
    for (char& b : bytes) b = static_cast<char>(rng() % 256);
    ReadBytes(bytes);
    for (uint8_t b : State.NoteBuffer)
      EXPECT_TRUE((b >= 32 && b <= 175) || b == HardBlank || b == IndentFill || b == EnterMark) << int(b);
  }
}

TEST_F(NotesFiles, ANoteWithEnterMarksSurvivesTenSavesUnchanged) {
  ClearNoteBuffer();
  SetNoteLine(1, "Primera l\xA1nea");
  SetNoteLine(2, "\rtras un Intro");
  SetNoteLine(3, "\r");
  SetNoteLine(4, "x\ry");
  SetNoteLine(16, "\r\xFF\xFF\xFF"
                  "\xA8"
                  "\xA3ltima?");
  uint8_t want[NoteBufferSize];
  std::copy(std::begin(State.NoteBuffer), std::end(State.NoteBuffer), want);
  const std::string firstBytes = NoteFileBytes();
  for (int cycle = 0; cycle < 10; ++cycle) {
    int16_t err = -1;
    WriteNoteFile(NotesTextName(12), err);
    ASSERT_EQ(err, 0);
    ReadNoteFile(NotesTextName(12), err);
    ASSERT_EQ(err, 0);
    ASSERT_TRUE(std::equal(std::begin(want), std::end(want), std::begin(State.NoteBuffer))) << "cycle " << cycle;
    EXPECT_EQ(ReadHost(Host("n13-12.txt")), firstBytes);
  }
}

TEST_F(NotesFiles, ATypedTrailingBlankComesBackAsAnOrdinaryBlank) {
  ClearNoteBuffer();
  SetNoteLine(1, "fin");
  State.NoteBuffer[3] = HardBlank;
  int16_t err = -1;
  WriteNoteFile(NotesTextName(12), err);
  EXPECT_EQ(ReadHost(Host("n13-12.txt")).substr(0, 6), "fin \r\n");
  ReadNoteFile(NotesTextName(12), err);
  EXPECT_EQ(State.NoteBuffer[3], ' ');
  EXPECT_EQ(NoteLineLength(1), 3);
  // So the second save drops it.
  WriteNoteFile(NotesTextName(12), err);
  EXPECT_EQ(ReadHost(Host("n13-12.txt")).substr(0, 5), "fin\r\n");
}

TEST_F(NotesFiles, AMissingNoteIsShownAndMadeEmpty) {
  PushKey('x', 0);  // the key the error prompt takes
  int16_t err = -1;
  ReadNoteFile(NotesTextName(12), err);
  EXPECT_EQ(err, 0) << "the second open finds the new file";
  EXPECT_EQ(KeysBuffered(), 0) << "the error was shown";
  EXPECT_EQ(ReadHost(Host("n13-12.txt")), NoteText({}));
}

TEST_F(NotesFiles, APageWithoutItsBitIsNotRead) {
  WriteHost(Host("n13-12.txt"), NoteText({"oculta"}));
  SetPageBit(State.PageNoteBits, 12, 0);
  int16_t err = 77;
  ReadNoteFile(NotesTextName(12), err);
  EXPECT_EQ(err, 77) << "err is left as it was";
  EXPECT_EQ(NoteLineLength(1), 0);
}

struct IndexCase {
  const char* Name;
  bool Exists;
  std::string Bytes;
  std::string Want;  // the 128 bits after reading
};
void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.Name; }
class IndexReading : public NotesFiles, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(IndexReading, LoadsAsMuchAsThereIs) {
  const IndexCase& c = GetParam();
  // Bits in memory as last read (no change of this reader's): the file
  // read replaces them.
  for (uint8_t& b : State.PageNoteBits) b = 0xAA;
  for (uint8_t& b : State.NotesIndexBase) b = 0xAA;
  if (c.Exists) WriteHost(Host("n13.idx"), c.Bytes);
  State.QuitFlag = true;
  int16_t err = -1;
  ReadNotesIndex(NotesIndexName(), err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(State.PageNoteBits), 128), c.Want);
  EXPECT_EQ(ReadHost(Host("n13.idx")), c.Exists ? c.Bytes : std::string(128, '\0'))
      << "the file itself is not changed";
}

std::string Bytes128(const std::string& head) { return head + std::string(128 - head.size(), '\0'); }

INSTANTIATE_TEST_SUITE_P(
    Table, IndexReading,
    ::testing::Values(IndexCase{"Missing", false, "", std::string(128, '\0')},
                      IndexCase{"Whole", true, Bytes128("\x00\x08\xFF"), Bytes128("\x00\x08\xFF")},
                      IndexCase{"Empty", true, "", std::string(128, '\0')},
                      IndexCase{"Short", true, "\x01\x02\x03", Bytes128("\x01\x02\x03")},
                      IndexCase{"Long", true, std::string(300, '\x11'), std::string(128, '\x11')}));

TEST_F(NotesFiles, WritingTheIndexWritesTheBits) {
  SetPageBit(State.PageNoteBits, 9, 1);
  int16_t err = -1;
  WriteNotesIndex(NotesIndexName(), err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(ReadHost(Host("n13.idx")), Bytes128(std::string("\x00\x48", 2)));
}

// Errors are shown unless QuitFlag is set: a shown error takes a key.
struct ErrorCase {
  const char* Name;
  bool Quit;
  bool Shown;
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.Name; }
class NoteErrors : public NotesFiles, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(NoteErrors, ADirectoryThatDoesNotExist) {
  State.NotesDirectory = State.ProgramDirectory + "NOHAY\\";
  State.QuitFlag = GetParam().Quit;
  PushKey('x', 0);
  int16_t err = 0;
  WriteNotesIndex(NotesIndexName(), err);
  EXPECT_EQ(err, 3);
  WriteNoteFile(NotesTextName(12), err);
  EXPECT_EQ(err, 3);
  EXPECT_EQ(KeysBuffered(), GetParam().Shown ? 0 : 1);
  EXPECT_FALSE(std::filesystem::exists(Host("NOHAY")));
}

INSTANTIATE_TEST_SUITE_P(Table, NoteErrors,
                         ::testing::Values(ErrorCase{"Shown", false, true}, ErrorCase{"Silent", true, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(NotesFiles, ReportTakesThePendingError) {
  PushKey('x', 0);
  State.NoteIoResult = 150;
  EXPECT_EQ(ReportNoteError(), 150);
  EXPECT_EQ(KeysBuffered(), 0);
  EXPECT_EQ(ReportNoteError(), 0) << "taken once";
}

TEST_F(NotesFiles, AFailedWriteLeavesTheOlderFilesWhole) {
  const std::string old = NoteText({"la nota de antes"});
  WriteHost(Host("n13-12.txt"), old);
  WriteHost(Host("n13.idx"), Bytes128("\x00\x08"));
  ClearNoteBuffer();
  SetNoteLine(1, "otra");
  State.QuitFlag = true;
  for (WriteWholeFault fault : {WriteWholeFault::DiskFull, WriteWholeFault::Killed}) {
    int16_t err = 0;
    SetWriteWholeFaultForTests(fault, 20);
    WriteNoteFile(NotesTextName(12), err);
    EXPECT_EQ(err, 101);
    EXPECT_EQ(ReadHost(Host("n13-12.txt")), old);
    SetWriteWholeFaultForTests(fault, 64);
    WriteNotesIndex(NotesIndexName(), err);
    EXPECT_EQ(err, 101);
    EXPECT_EQ(ReadHost(Host("n13.idx")), Bytes128("\x00\x08"));
  }
}

TEST_F(NotesFiles, NotesOptionNamesAnotherDirectory) {
  std::filesystem::create_directories(Host("NOTAS"));
  State.NotesDirectory = State.ProgramDirectory + "NOTAS\\";
  ClearNoteBuffer();
  SetNoteLine(1, "aparte");
  int16_t err = -1;
  WriteNoteFile(NotesTextName(12), err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(ReadHost(Host("NOTAS/n13-12.txt")), NoteText({"aparte"}));
}

TEST(FreeSpaceFigure, PointsBetweenGroupsOfThree) {
  const std::pair<int32_t, const char*> cases[] = {
      {1234567, "1.234.567"},        {999, "999"},       {-1, "-1"}, {1000, "1.000"}, {0, "0"},
      {2147483647, "2.147.483.647"}, {100000, "100.000"}};
  for (const auto& [value, want] : cases) EXPECT_EQ(FigureWithPoints(value), want) << value;
}

}  // namespace
