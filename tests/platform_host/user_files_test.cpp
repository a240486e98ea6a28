// The reader's own files: whole-file writes that never leave a half-written
// file, and the per-user directory that stands in for a book directory the
// reader cannot write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/dosfiles.h"
#include "platform/host.h"
#include "platform/user_files.h"
#include "support/other_user.h"
#include "test_util.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t Nobody = NobodyUid;

class UserFilesTest : public ::testing::Test {
 protected:
  TempDir Dir;
  std::string SavedXdg;
  bool HadXdg = false;
  void SetUp() override {
    if (const char* x = std::getenv("XDG_DATA_HOME")) {
      HadXdg = true;
      SavedXdg = x;
    }
    setenv("XDG_DATA_HOME", (Dir / "datos").c_str(), 1);
    Dir.Write("LIBRO/N13.IDX", "viejo indice");
    Dir.Write("LIBRO/13.cpz", "libro");
    ASSERT_EQ(StartHost({"--headless", "--drive=C:" + Dir.Path.string()}), 0);
  }
  void TearDown() override {
    HostStop();
    SetWriteWholeFaultForTests(WriteWholeFault::None, 0);
    if (HadXdg) setenv("XDG_DATA_HOME", SavedXdg.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
  }
  std::vector<std::string> Entries(const std::string& sub) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(Dir.Path / sub)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(UserFilesTest, WholeWriteReplacesTheFileUnderItsOwnNameAndLeavesNothingElse) {
  const std::string bytes("\x00\x80\xFF" "nuevo", 8);
  EXPECT_EQ(DosWriteWhole("C:\\LIBRO\\n13.idx", bytes.data(), 8), 0);
  EXPECT_EQ(Dir.Read("LIBRO/N13.IDX"), bytes);
  EXPECT_EQ(Entries("LIBRO"), (std::vector<std::string>{"13.cpz", "N13.IDX"}));
  EXPECT_EQ(DosWriteWhole("C:\\LIBRO\\NUEVO.TXT", "", 0), 0) << "an empty file";
  EXPECT_TRUE(fs::exists(Dir.Path / "LIBRO/nuevo.txt"));
  EXPECT_EQ(fs::file_size(Dir.Path / "LIBRO/nuevo.txt"), 0u);
}

struct FaultCase {
  const char* Name;
  WriteWholeFault Fault;
  uint32_t After;
  bool TemporaryStays;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.Name; }
class WholeWriteFaults : public UserFilesTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(WholeWriteFaults, TheOlderFileStaysWhole) {
  const FaultCase& c = GetParam();
  SetWriteWholeFaultForTests(c.Fault, c.After);
  const std::string bytes(128, 'x');
  EXPECT_EQ(DosWriteWhole("C:\\LIBRO\\N13.IDX", bytes.data(), 128), 101);
  EXPECT_EQ(Dir.Read("LIBRO/N13.IDX"), "viejo indice");
  EXPECT_EQ(fs::exists(Dir.Path / "LIBRO/N13.IDX.tmp"), c.TemporaryStays);
  // The next write goes through and takes the place of what was left.
  EXPECT_EQ(DosWriteWhole("C:\\LIBRO\\N13.IDX", bytes.data(), 128), 0);
  EXPECT_EQ(Dir.Read("LIBRO/N13.IDX"), bytes);
  EXPECT_EQ(Entries("LIBRO"), (std::vector<std::string>{"13.cpz", "N13.IDX"}));
}

INSTANTIATE_TEST_SUITE_P(Faults, WholeWriteFaults,
                         ::testing::Values(FaultCase{"DiskFullAtOnce", WriteWholeFault::DiskFull, 0, false},
                                           FaultCase{"DiskFullMidway", WriteWholeFault::DiskFull, 60, false},
                                           FaultCase{"KilledMidway", WriteWholeFault::Killed, 60, true},
                                           FaultCase{"KilledBeforeRename", WriteWholeFault::Killed, 128, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(UserFilesTest, WholeWriteErrors) {
  EXPECT_EQ(DosWriteWhole("C:\\NOHAY\\X.TXT", "x", 1), 3);
  EXPECT_FALSE(fs::exists(Dir.Path / "NOHAY"));
  EXPECT_EQ(DosWriteWhole("C:\\LIBRO", "x", 1), 5) << "a directory";
  EXPECT_EQ(DosWriteWhole("C:\\LIBRO\\A*B.TXT", "x", 1), 3);
}

TEST_F(UserFilesTest, AWritableDirectoryKeepsItsFiles) {
  EXPECT_EQ(UserFileDirectory("C:\\LIBRO\\"), "C:\\LIBRO\\");
  EXPECT_EQ(UserFileToRead("C:\\LIBRO\\", "N13.IDX"), "C:\\LIBRO\\N13.IDX");
  EXPECT_FALSE(fs::exists(Dir.Path / "datos")) << "nothing is made in the per-user place";
}

TEST_F(UserFilesTest, TwoBooksOfTheSameNameGetTwoPlaces) {
  Dir.Write("otro/LIBRO/13.cpz", "otro libro");
  const std::string a = UserFileHostDirectory("C:\\LIBRO\\");
  const std::string b = UserFileHostDirectory("C:\\OTRO\\LIBRO\\");
  EXPECT_EQ(a.rfind((Dir / "datos/lector/libro-"), 0), 0u) << a;
  EXPECT_EQ(b.rfind((Dir / "datos/lector/libro-"), 0), 0u) << b;
  EXPECT_NE(a, b);
  EXPECT_EQ(a, UserFileHostDirectory("c:\\libro")) << "the same directory however it is named";
}

// As a user who cannot write the book's directory (run in a child process,
// as "nobody" when the tests run as root).
TEST_F(UserFilesTest, AReadOnlyBookDirectorySendsFilesToThePerUserPlace) {
  fs::create_directories(Dir.Path / "datos");
  if (geteuid() == 0) {
    ASSERT_EQ(chown((Dir / "datos").c_str(), Nobody, Nobody), 0);
    chmod(Dir.Path.c_str(), 0755);
    if (!UserCanReach(Nobody, Dir / "LIBRO", R_OK | X_OK))
      GTEST_SKIP() << "\"nobody\" cannot reach " << Dir.Path << " (a temporary directory under a directory only "
                   << "root enters): set TEST_TMPDIR to a directory every user can enter";
  } else {
    ASSERT_EQ(chmod((Dir / "LIBRO").c_str(), 0555), 0);
  }
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(Nobody) != 0 || setuid(Nobody) != 0)) _exit(90);
    int step = 1;
    auto check = [&](bool ok) {
      if (!ok) _exit(step);
      ++step;
    };
    const std::string dir = UserFileDirectory("C:\\LIBRO\\");
    const std::string host = UserFileHostDirectory("C:\\LIBRO\\");
    check(dir != "C:\\LIBRO\\" && !dir.empty() && dir.back() == '\\');                           // 1
    check(fs::is_directory(host));                                                                 // 2
    check(DosResolve(dir + "N13.IDX") == host + "/n13.idx");                                        // 3
    check(UserFileToRead("C:\\LIBRO\\", "N13.IDX") == "C:\\LIBRO\\N13.IDX");                     // 4: not there yet
    check(DosWriteWhole(dir + "N13.IDX", "nuevo", 5) == 0);                                        // 5
    check(UserFileToRead("C:\\LIBRO\\", "N13.IDX") == dir + "N13.IDX");                          // 6: there first
    check(UserFileToRead("C:\\LIBRO\\", "13.CPZ") == "C:\\LIBRO\\13.CPZ");                       // 7
    check(DosWriteWhole("C:\\LIBRO\\N13.IDX", "x", 1) != 0);                                       // 8
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  chmod((Dir / "LIBRO").c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the check that failed";
  EXPECT_EQ(Dir.Read("LIBRO/N13.IDX"), "viejo indice");
  // Once the per-user place exists, it is used even where the book could be written.
  EXPECT_NE(UserFileDirectory("C:\\LIBRO\\"), "C:\\LIBRO\\");
}

}  // namespace
