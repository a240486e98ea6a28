// Headless runs of the built reader on the sample book: a note typed on a
// page is written as its NotesText and index, and a book directory the
// reader cannot write sends the notes to the per-user place (the reader is
// run as "nobody" when the tests run as root).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "notes_support.h"
#include "support/other_user.h"
#include "support/reader_child.h"

using namespace notestest;
namespace fs = std::filesystem;

namespace {

// Runs lector (the built one, or `program`) with args in cwd, as `uid` when
// not 0; the exit code.
int RunReader(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& xdg, uid_t uid,
              const std::string& program = LECTOR_BINARY_DIR "/lector") {
  ReaderChild run;
  run.Program = program;
  run.Cwd = cwd;
  run.Data = xdg;
  run.As = uid;
  return RunReaderChild(run, args);
}

const std::string ToPage12 = "wait 10s Enter wait 10s P \"12\" Enter wait 10s ";

class NotesRun : public NotesTest {
 protected:
  fs::path Book, Xdg;
  uid_t As = 0;  // who runs the reader
  std::string Program = LECTOR_BINARY_DIR "/lector";
  void SetUp() override {
    NotesTest::SetUp();
    ASSERT_TRUE(fs::exists(LECTOR_BINARY_DIR "/13.cpz"));
    fs::permissions(Dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    Book = Dir / "libro";
    Xdg = Dir / "datos";
    fs::create_directories(Book);
    fs::create_directories(Xdg);
    fs::copy_file(LECTOR_BINARY_DIR "/13.cpz", Book / "13.cpz");
  }
  int Run(const std::string& keys) {
    return RunReader({"--headless", "--book=" + Book.string(), "/NOSON", "--keys=" + keys}, Book, Xdg, As,
                     Program);
  }
  // Who runs the reader so that it cannot write the book's directory: as
  // root, "nobody" (the per-user place is made theirs), with a copy of the
  // reader it can run; otherwise this user, with the directory made
  // read-only. Skips, saying why, when "nobody" cannot reach the book.
  void BookReadOnly() {
    if (geteuid() == 0) {
      EXPECT_EQ(chown(Xdg.c_str(), NobodyUid, NobodyUid), 0);
      As = NobodyUid;
      Program = ReaderCopyIn(Dir);
      ASSERT_FALSE(Program.empty()) << "the reader cannot be copied into " << Dir;
      if (!UserCanReach(NobodyUid, Program, X_OK) || !UserCanReach(NobodyUid, Book / "13.cpz", R_OK))
        GTEST_SKIP() << "\"nobody\" cannot reach " << Dir << " (a temporary directory under a directory only root "
                     << "enters): set TEST_TMPDIR to a directory every user can enter";
      return;
    }
    fs::permissions(Book, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  }
  std::vector<std::string> NotesIn(const fs::path& d) {
    std::vector<std::string> out;
    if (!fs::is_directory(d)) return out;
    for (const auto& e : fs::directory_iterator(d)) {
      const std::string n = e.path().filename().string();
      if (n.rfind("n13", 0) == 0) out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(NotesRun, ANoteTypedOnAPage) {
  ASSERT_EQ(Run(ToPage12 + "F5 \"Año nuevo\" Enter \"¿sí?\" F5 wait 2s"), 0);
  EXPECT_EQ(ReadHost(Book / "n13-12.txt"), NoteText({"A\xA4o nuevo", "\xA8s\xA1?"}));
  EXPECT_EQ(ReadHost(Book / "n13.idx"), std::string(1, '\0') + '\x08' + std::string(126, '\0'));
}

TEST_F(NotesRun, AReadOnlyBookDirectorySendsTheNotesToThePerUserPlace) {
  BookReadOnly();
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_EQ(Run(ToPage12 + "F5 \"nota\" F5 wait 2s"), 0);
  // The one directory under lector/ is this book's.
  fs::path place;
  for (const auto& e : fs::directory_iterator(Xdg / "lector")) place = e.path();
  ASSERT_FALSE(place.empty());
  EXPECT_EQ(place.filename().string().rfind("libro-", 0), 0u) << place;
  EXPECT_EQ(NotesIn(Book), std::vector<std::string>{});
  EXPECT_EQ(NotesIn(place), (std::vector<std::string>{"n13-12.txt", "n13.idx"}));
  EXPECT_EQ(ReadHost(place / "n13-12.txt"), NoteText({"nota"}));
  // The next run reads the note there and writes it back there.
  ASSERT_EQ(Run(ToPage12 + "F5 \" y más\" F5 wait 2s"), 0);
  EXPECT_EQ(ReadHost(place / "n13-12.txt"), NoteText({"nota y m\xA0s"}));
  EXPECT_EQ(NotesIn(Book), std::vector<std::string>{});
  fs::permissions(Book, fs::perms::owner_all, fs::perm_options::add);
}

TEST_F(NotesRun, AReadOnlyBookDirectorySendsTheSettingsToThePerUserPlace) {
  BookReadOnly();
  if (IsSkipped() || HasFatalFailure()) return;
  // The bookmark on page 12, then out: the settings file is written at the end.
  ASSERT_EQ(Run(ToPage12 + "S wait 2s Esc wait 2s Esc"), 0);
  fs::path place;
  for (const auto& e : fs::directory_iterator(Xdg / "lector")) place = e.path();
  ASSERT_FALSE(place.empty());
  EXPECT_FALSE(fs::exists(Book / "13.cfg"));
  const std::string cfg = ReadHost(place / "13.cfg");
  ASSERT_EQ(cfg.size(), 147u * 2);
  EXPECT_EQ(static_cast<uint8_t>(cfg[0]) | static_cast<uint8_t>(cfg[1]) << 8, 12);  // the bookmark first
  fs::permissions(Book, fs::perms::owner_all, fs::perm_options::add);
}

// A note shipped with a book in a directory the reader cannot write: Shift+F5
// deletes it for this reader (the per-user index, read first, has its bit
// clear); the next F5 opens an empty note, and the book's files stay.
TEST_F(NotesRun, ShiftF5OnANoteShippedInAReadOnlyBookDirectory) {
  std::string index(128, '\0');
  index[1] = '\x08';  // page 12
  WriteHost(Book / "n13.idx", index);
  WriteHost(Book / "n13-12.txt", NoteText({"de serie"}));
  BookReadOnly();
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_EQ(Run(ToPage12 + "F5 Shift+F5 wait 2s F5 \"!\" F5 wait 2s"), 0);
  fs::path place;
  for (const auto& e : fs::directory_iterator(Xdg / "lector")) place = e.path();
  ASSERT_FALSE(place.empty());
  EXPECT_EQ(ReadHost(place / "n13-12.txt"), NoteText({"!"})) << "the shipped note did not come back";
  EXPECT_EQ(ReadHost(Book / "n13.idx"), index);
  EXPECT_EQ(ReadHost(Book / "n13-12.txt"), NoteText({"de serie"}));
  // Deleted once more, it stays deleted in the next run.
  ASSERT_EQ(Run(ToPage12 + "F5 Shift+F5 wait 2s"), 0);
  EXPECT_EQ(ReadHost(place / "n13.idx"), std::string(128, '\0'));
  EXPECT_FALSE(fs::exists(place / "n13-12.txt"));
  EXPECT_EQ(ReadHost(Book / "n13-12.txt"), NoteText({"de serie"}));
  fs::permissions(Book, fs::perms::owner_all, fs::perm_options::add);
}

// Leaving through the console with a key other than the blank writes the
// index without showing its errors: nothing waits for a key once the text
// screen is back, so the snapshot after the key is never taken.
TEST_F(NotesRun, LeavingThroughTheConsoleShowsNoNotesError) {
  const fs::path snap = Dir / "despues.png";
  const int code = RunReader(
      {"--headless", "--book=" + Book.string(), "/NOSON", "/NOTAS=" + (Dir / "falta").string(),
       "--keys=wait 2s Enter wait 2s Space wait 1s x snap " + snap.string()},
      Book, Xdg, 0);
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(fs::exists(snap)) << "a prompt waited for a key after the console";
}

}  // namespace
