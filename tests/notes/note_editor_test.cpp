// The notes editor, driven by headless keys: every text and extended key,
// the line edits at the edges, leaving with F5, Shift+F5 and Esc (which
// leaves the page's bit as it was on disk), the free-space warning, the
// panel's place and the note marker.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include "notes_support.h"
#include "platform/speaker.h"
#include "ui/widgets.h"

using namespace notestest;

namespace {

// A line of the buffer as stored (HardBlank and marks kept), trailing blanks dropped.
std::string Stored(int16_t line) {
  std::string s(reinterpret_cast<const char*>(State.NoteBuffer) + (line - 1) * 64, 64);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

struct EditCase {
  const char* Name;
  std::string Keys;                // before the F5 that leaves
  std::vector<std::string> Lines;  // lines 1.. as stored; the rest empty
  int16_t Line = 0, Col = 0;       // the cursor at the end (0: not checked)
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.Name; }

class NoteEdits : public NotesTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(NoteEdits, KeysChangeTheNote) {
  const EditCase& c = GetParam();
  Open(c.Keys + " F5");
  Editor();
  for (int16_t l = 1; l <= 16; ++l)
    EXPECT_EQ(Stored(l), static_cast<size_t>(l) <= c.Lines.size() ? c.Lines[l - 1] : "") << "line " << l;
  if (c.Line != 0) {
    EXPECT_EQ(State.NoteLine, c.Line);
    EXPECT_EQ(State.NoteCol, c.Col);
  }
  EXPECT_EQ(ReadHost(Host("n13-12.txt")), NoteFileBytes());
  EXPECT_TRUE(TestPageBit(State.PageNoteBits, 12));
}

const std::string Full(64, 'a');
std::string Downs(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += " Down";
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoteEdits,
    ::testing::Values(
        EditCase{"Typing", "\"abc\"", {"abc"}, 1, 4},
        EditCase{"SpanishLetters",
                 "\"ñandú ¿sí? ¡ya! Ñ ü á é í ó\"",
                 {"\xA4"
                  "and\xA3\xDB\xA8s\xA1?\xDB\xAD"
                  "ya!\xDB\xA5\xDB\x81\xDB\xA0\xDB\x82\xDB\xA1\xDB\xA2"}},
        EditCase{"InsertAtHome", "\"abc\" Home \"x\"", {"xabc"}, 1, 2},
        EditCase{"TypedBlanksAtTheEndAreHardBlanks", "\"ab\" Space Space", {"ab\xDB\xDB"}, 1, 5},
        EditCase{"AnInsertTurnsHardBlanksToBlanks", "\"ab\" Space Space Left Left \"x\"", {"abx"}, 1, 4},
        EditCase{"Backspace", "\"abc\" Backspace", {"ab"}, 1, 3},
        EditCase{"BackspaceAtColumnOneGoesUp", "\"ab\" Down Backspace \"c\"", {"abc"}, 1, 4},
        EditCase{"Del", "\"abcd\" Home Right Del", {"acd"}, 1, 2},
        EditCase{"AFullLineTakesNoInsertButTheCursorMoves", "\"" + Full + "\" Left \"z\"", {Full}, 1, 65},
        EditCase{"NothingIsTypedAtColumn65", "\"" + Full + "y\"", {Full}, 1, 65},
        EditCase{"TabIndentsAnEmptyLine", "Tab \"x\"", {"\xFF\xFF\xFFx"}, 1, 5},
        EditCase{"TabAfterTextMovesToTheEnd", "\"ab\" Tab \"c\"", {"abc"}, 1, 4},
        EditCase{"EnterAtColumnOneLeavesTheMark", "\"uno\" Enter Enter \"tres\"", {"uno", "\r", "tres"}, 3, 5},
        EditCase{"EnterBeforeTextInsertsTheMark", "\"uno\" Home Enter", {"\runo"}, 2, 1},
        EditCase{"EnterAndDownDoNothingOnLine16",
                 Downs(15) + " Enter \"x\" Down \"y\"",
                 {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "xy"},
                 16,
                 3},
        EditCase{"CtrlYEmptiesTheLine", "\"abc\" Enter \"def\" Up Ctrl+Y \"z\"", {"z", "def"}, 1, 2},
        EditCase{"CtrlLeftStopsOnTheBlankBeforeTheWord", "\"uno dos tres\" Ctrl+Left \"X\"", {"uno dosX tres"}},
        EditCase{
            "CtrlRightStopsOnTheBlankAfterTheWord", "\"uno dos tres\" Home Ctrl+Right \"X\"", {"unoX dos tres"}},
        EditCase{"CtrlEndOnAnEmptyNote", "Ctrl+End \"x\"", {"x"}, 1, 2},
        EditCase{"CtrlEndGoesToTheLastText", "\"ab\" Enter \"cd\" Ctrl+Home Ctrl+End \"x\"", {"ab", "cdx"}, 2, 4},
        EditCase{"CtrlHome", "\"ab\" Enter \"cd\" Ctrl+Home \"x\"", {"xab", "cd"}, 1, 2},
        EditCase{"UpGoesToTheEndOfTheLine", "\"abc\" Enter \"de\" Up \"x\"", {"abcx", "de"}, 1, 5},
        EditCase{"EndAndRightStopAfterTheText", "\"abc\" Home End Right Right \"x\"", {"abcx"}, 1, 5},
        EditCase{"KeysOutsideTheFilterDoNothing", "Ctrl+A F2 Ins PgDn \"b\"", {"b"}, 1, 2}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------
// Leaving.

class NoteLeaving : public NotesTest {
 protected:
  std::string Index12() { return std::string(1, '\0') + '\x08' + std::string(126, '\0'); }
  void WithIndex(bool bit12) { WriteHost(Host("n13.idx"), bit12 ? Index12() : std::string(128, '\0')); }
};

TEST_F(NoteLeaving, TypingAndF5WritesTheNoteAndTheIndex) {
  WithIndex(false);
  Open("\"Hola, qué tal\" Enter \"adiós\" F5");
  Editor();
  EXPECT_EQ(ReadHost(Host("n13-12.txt")), NoteText({"Hola, qu\x82 tal", "adi\xA2s"}));
  EXPECT_EQ(ReadHost(Host("n13.idx")), Index12());
  EXPECT_TRUE(TestPageBit(State.PageNoteBits, 12));
}

TEST_F(NoteLeaving, F5WithoutTypingOnAPageWithoutANoteWritesNothing) {
  WithIndex(false);
  const ino_t before = Inode(Host("n13.idx"));
  Open("F5");
  Editor();
  EXPECT_FALSE(std::filesystem::exists(Host("n13-12.txt")));
  EXPECT_EQ(Inode(Host("n13.idx")), before) << "the index is not rewritten";
  EXPECT_FALSE(TestPageBit(State.PageNoteBits, 12));
}

TEST_F(NoteLeaving, EscAfterTypingOnAPageWithoutANoteLeavesNoBit) {
  WithIndex(false);
  const ino_t before = Inode(Host("n13.idx"));
  Open("\"se pierde\" Esc");
  Editor();
  EXPECT_FALSE(std::filesystem::exists(Host("n13-12.txt")));
  EXPECT_EQ(Inode(Host("n13.idx")), before);
  EXPECT_FALSE(TestPageBit(State.PageNoteBits, 12)) << "no marker, no note in the index written at exit";
}

TEST_F(NoteLeaving, EscAfterEmptyingANoteKeepsIt) {
  WithIndex(true);
  const std::string note = NoteText({"se queda"});
  WriteHost(Host("n13-12.txt"), note);
  Open("Ctrl+Y Esc");
  Editor();
  EXPECT_EQ(ReadHost(Host("n13-12.txt")), note);
  EXPECT_EQ(ReadHost(Host("n13.idx")), Index12());
  EXPECT_TRUE(TestPageBit(State.PageNoteBits, 12));
}

TEST_F(NoteLeaving, EscAfterChangesKeepsTheOldNote) {
  WithIndex(true);
  const std::string note = NoteText({"la de antes"});
  WriteHost(Host("n13-12.txt"), note);
  Open("\" y más\" Esc");
  Editor();
  EXPECT_EQ(ReadHost(Host("n13-12.txt")), note);
  EXPECT_TRUE(TestPageBit(State.PageNoteBits, 12));
}

TEST_F(NoteLeaving, EmptyingANoteAndF5ClearsTheBitAndKeepsTheFile) {
  WithIndex(true);
  const std::string note = NoteText({"borrada"});
  WriteHost(Host("n13-12.txt"), note);
  Open("Ctrl+Y F5");
  Editor();
  EXPECT_EQ(ReadHost(Host("n13.idx")), std::string(128, '\0'));
  EXPECT_EQ(ReadHost(Host("n13-12.txt")), note) << "stays on the disk, unread";
  EXPECT_FALSE(TestPageBit(State.PageNoteBits, 12));
}

TEST_F(NoteLeaving, ShiftF5DeletesTheNote) {
  WithIndex(true);
  WriteHost(Host("n13-12.txt"), NoteText({"fuera"}));
  Open("Shift+F5");
  Editor();
  EXPECT_FALSE(std::filesystem::exists(Host("n13-12.txt")));
  EXPECT_EQ(ReadHost(Host("n13.idx")), std::string(128, '\0'));
  EXPECT_FALSE(TestPageBit(State.PageNoteBits, 12));
}

TEST_F(NoteLeaving, ShiftF5OnAPageWithoutANote) {
  WithIndex(false);
  Open("\"nada\" Shift+F5 Enter");
  Editor();
  EXPECT_FALSE(std::filesystem::exists(Host("n13-12.txt")));
  EXPECT_EQ(ReadHost(Host("n13.idx")), std::string(128, '\0'));
  EXPECT_FALSE(TestPageBit(State.PageNoteBits, 12));
}

// Two readers of one book, interleaved: A read the index at start, B then
// wrote a note on page 2, A writes one on page 12 and quits. Both notes
// keep their bits, and A sees B's note when it shows page 2.
TEST_F(NoteLeaving, TwoReadersOfOneBookKeepBothNotes) {
  WithIndex(false);
  Open("\"de A\" F5");
  int16_t err = 0;
  ReadNotesIndex(NotesIndexName(), err);
  const NotesFields readerA = State;
  // Reader B, with a memory of its own.
  static_cast<NotesFields&>(State) = NotesFields{};
  State.CurrentPage = 2;
  ReadNotesIndex(NotesIndexName(), err);
  ClearNoteBuffer();
  SetNoteLine(1, "de B");
  WriteNoteFile(NotesTextName(2), err);
  SetPageBit(State.PageNoteBits, 2, 1);
  WriteNotesIndex(NotesIndexName(), err);
  ASSERT_EQ(err, 0);
  // Reader A goes on.
  static_cast<NotesFields&>(State) = readerA;
  State.CurrentPage = 12;
  Editor();
  WriteNotesIndex(NotesIndexName(), err);  // at its end
  const std::string index = ReadHost(Host("n13.idx"));
  ASSERT_EQ(index.size(), 128u);
  EXPECT_EQ(static_cast<uint8_t>(index[0]), 0x20) << "page 2, B's";
  EXPECT_EQ(static_cast<uint8_t>(index[1]), 0x08) << "page 12, A's";
  EXPECT_EQ(ReadHost(Host("n13-2.txt")), NoteText({"de B"}));
  EXPECT_EQ(ReadHost(Host("n13-12.txt")), NoteText({"de A"}));
  EXPECT_TRUE(TestPageBit(State.PageNoteBits, 2)) << "the index written is the one in memory now";
}

TEST_F(NoteLeaving, APageShownReadsItsBitAgain) {
  WithIndex(false);
  Open();
  int16_t err = 0;
  ReadNotesIndex(NotesIndexName(), err);
  SetPageBit(State.PageNoteBits, 30, 1);  // changed here, not yet written
  WithIndex(true);                        // another reader's note on page 12
  RefreshNotesIndex();
  EXPECT_TRUE(TestPageBit(State.PageNoteBits, 12));
  EXPECT_TRUE(TestPageBit(State.PageNoteBits, 30)) << "this reader's change stays";
  WithIndex(false);  // and deleted again
  RefreshNotesIndex();
  EXPECT_FALSE(TestPageBit(State.PageNoteBits, 12));
}

TEST_F(NoteLeaving, TheEditorOpensOnTheNoteWithTheCursorAfterItsLastLine) {
  WithIndex(true);
  WriteHost(Host("n13-12.txt"), NoteText({"uno", "", "tres"}));
  Open("\"!\" F5");
  Editor();
  EXPECT_EQ(ReadHost(Host("n13-12.txt")), NoteText({"uno", "", "tres!"}));
}

TEST_F(NoteLeaving, AFailedWriteIsShownAndTheBitCleared) {
  State.NotesDirectory = "D:\\";  // a drive that does not exist
  Open("Enter \"x\" F5 Enter");
  State.NotesDirectory = "D:\\";
  ClearSpeakerLog();
  Editor();
  ASSERT_FALSE(SpeakerLog().empty());
  EXPECT_EQ(SpeakerLog()[0].Hertz, 40) << "the little-space warning";
  EXPECT_EQ(SpeakerLog()[0].LengthMs, 500u);
  EXPECT_FALSE(TestPageBit(State.PageNoteBits, 12));
  EXPECT_EQ(State.NoteError, 3);
}

// The free space is that of the directory the note is written to: here a
// notes directory on a file system without room (/proc), on a drive whose
// root has plenty. The warning is given and the title shows 0.
TEST_F(NotesTest, TheFreeSpaceIsTheNotesDirectorysFileSystem) {
  struct statvfs proc {};
  if (statvfs("/proc", &proc) != 0 || proc.f_bavail != 0) GTEST_SKIP() << "no /proc without room";
  std::filesystem::create_symlink("/proc", Host("proc"));
  Open("Esc Enter");
  State.NotesDirectory = DosDir(Host("proc"));
  ClearSpeakerLog();
  Editor();
  ASSERT_FALSE(SpeakerLog().empty()) << "no little-space warning";
  EXPECT_EQ(SpeakerLog()[0].Hertz, 40);
  EXPECT_EQ(State.NoteFree, 0);
  // The book's own directory, on the same drive, has room: no warning.
  Open("Esc");
  ClearSpeakerLog();
  Editor();
  EXPECT_TRUE(SpeakerLog().empty());
  EXPECT_GT(State.NoteFree, 1024);
}

// ---------------------------------------------------------------------------
// Where it is drawn.

TEST_F(NotesTest, ThePanelOnA480LineScreen) {
  Open("F5");
  uitest::Paint(7);
  Editor();
  EXPECT_EQ(State.NoteLeft0, 63);
  EXPECT_EQ(State.NoteTop0, 35);
  EXPECT_EQ(uitest::Pixel(55, 25), State.PanelLight) << "the panel's upper-left corner";
  EXPECT_EQ(uitest::Pixel(583, 392), State.PanelDark) << "its lower-right corner";
  EXPECT_EQ(uitest::Pixel(54, 100), 0) << "the black line around panel and bars";
  EXPECT_EQ(uitest::Pixel(584, 100), 0);
  EXPECT_EQ(uitest::Pixel(53, 100), 7) << "the page beside it";
  EXPECT_EQ(uitest::Pixel(300, 200), State.PanelFill);
}

struct MarkerCase {
  const char* Adapter;
  int Mode;
  int Outline;
};
void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.Adapter << c.Mode; }
class NoteMarker : public NotesTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(NoteMarker, APencilAndF5InAWhiteBox) {
  Open("", GetParam().Adapter, GetParam().Mode);
  uitest::Paint(State.MaxColor == 1 ? 0 : 7);
  const int16_t x = static_cast<int16_t>(State.HalfX + 200);
  DrawNoteMarker(x, 0);
  const int white = State.MaxColor == 1 ? 1 : 15;
  EXPECT_EQ(uitest::Pixel(x, 0), GetParam().Outline);
  EXPECT_EQ(uitest::Pixel(x + 30, 22), GetParam().Outline);
  EXPECT_EQ(uitest::Pixel(x + 5, 20), white);
  EXPECT_EQ(uitest::Pixel(x + 13, 4), 0) << "the pencil";
  EXPECT_EQ(uitest::Pixel(x + 5, 12), 0);
  EXPECT_EQ(uitest::Pixel(x + 31, 10), State.MaxColor == 1 ? 0 : 7) << "nothing beyond the box";
  EXPECT_EQ(GetColor(), State.InkColour);
}

INSTANTIATE_TEST_SUITE_P(Screens, NoteMarker,
                         ::testing::Values(MarkerCase{"vga", VGAHi, 6}, MarkerCase{"vga", VGAMed, 6},
                                           MarkerCase{"cga", CGAHi, 0}));

}  // namespace

namespace {

struct InkCase {
  const char* Adapter;
  int Mode;
};
void PrintTo(const InkCase& c, std::ostream* os) { *os << c.Adapter << c.Mode; }
class NoteInkOnScreens : public NotesTest, public ::testing::WithParamInterface<InkCase> {};

TEST_P(NoteInkOnScreens, TheTypedTextShowsOnThePanel) {
  Open("\"W\" F5", GetParam().Adapter, GetParam().Mode);
  Editor();
  const int want = State.MaxColor == 1 ? (State.PanelFill + 1) % 2 : 10;
  int ink = 0;
  for (int y = State.NoteTop0; y < State.NoteTop0 + State.TextLineSpacing; ++y)
    for (int x = State.NoteLeft0; x < State.NoteLeft0 + 8; ++x) ink += uitest::Pixel(x, y) == want;
  EXPECT_GT(ink, 4);
}

INSTANTIATE_TEST_SUITE_P(Screens, NoteInkOnScreens,
                         ::testing::Values(InkCase{"vga", VGAHi}, InkCase{"vga", VGAMed}, InkCase{"cga", CGAHi}));

}  // namespace
