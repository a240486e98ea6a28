// The reader's own files: whole-file writes that never leave a half-written
// file, and the per-user directory that stands in for a book directory the
// reader cannot write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/statvfs.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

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
  const std::string bytes("\x00\x80\xFF"
                          "nuevo",
                          8);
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
  bool temporaryLeft = false;
  for (const std::string& n : Entries("LIBRO")) temporaryLeft |= n.rfind("N13.IDX.tmp-", 0) == 0;
  EXPECT_EQ(temporaryLeft, c.TemporaryStays);
  // The next write goes through, takes the place of what was left and
  // removes the temporary file the killed write left.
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
    check(dir != "C:\\LIBRO\\" && !dir.empty() && dir.back() == '\\');        // 1
    check(fs::is_directory(host));                                            // 2
    check(DosResolve(dir + "N13.IDX") == host + "/n13.idx");                  // 3
    check(UserFileToRead("C:\\LIBRO\\", "N13.IDX") == "C:\\LIBRO\\N13.IDX");  // 4: not there yet
    check(DosWriteWhole(dir + "N13.IDX", "nuevo", 5) == 0);                   // 5
    check(UserFileToRead("C:\\LIBRO\\", "N13.IDX") == dir + "N13.IDX");       // 6: there first
    check(UserFileToRead("C:\\LIBRO\\", "13.CPZ") == "C:\\LIBRO\\13.CPZ");    // 7
    check(DosWriteWhole("C:\\LIBRO\\N13.IDX", "x", 1) != 0);                  // 8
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

// Names a book gives for its own files: inside the book's directory only.
struct InsideCase {
  const char* Name;
  const char* Given;
  bool Kept;
};
void PrintTo(const InsideCase& c, std::ostream* os) { *os << c.Name; }
class NamesInside : public UserFilesTest, public ::testing::WithParamInterface<InsideCase> {};

TEST_P(NamesInside, StayInTheBooksDirectory) {
  const InsideCase& c = GetParam();
  Dir.Write("LIBRO/FOTOS/A.CPZ", "a");
  Dir.Write("FUERA.MOD", "del usuario");
  fs::create_symlink(Dir.Path / "FUERA.MOD", Dir.Path / "LIBRO/ENLACE.MOD");
  fs::create_symlink(Dir.Path / "LIBRO/13.cpz", Dir.Path / "LIBRO/DENTRO.CPZ");
  fs::create_symlink(Dir.Path, Dir.Path / "LIBRO/ARRIBA");
  const std::string got = DosNameInside("C:\\LIBRO\\", c.Given);
  EXPECT_EQ(got, c.Kept ? std::string("C:\\LIBRO\\") + c.Given : std::string()) << c.Given;
}

INSTANTIATE_TEST_SUITE_P(
    Table, NamesInside,
    ::testing::Values(
        InsideCase{"plain", "13.cpz", true}, InsideCase{"not_there_yet", "NUEVO.MOD", true},
        InsideCase{"a_subdirectory", "FOTOS\\A.CPZ", true}, InsideCase{"a_link_inside", "DENTRO.CPZ", true},
        InsideCase{"dotdot", "..\\FUERA.MOD", false},
        InsideCase{"dotdot_further_in", "FOTOS\\..\\..\\FUERA.MOD", false},
        InsideCase{"dotdot_with_slashes", "FOTOS/../../FUERA.MOD", false},
        InsideCase{"a_root", "\\FUERA.MOD", false}, InsideCase{"a_host_root", "/etc/shadow", false},
        InsideCase{"a_drive", "C:FUERA.MOD", false}, InsideCase{"another_drive", "Z:\\etc\\shadow", false},
        InsideCase{"a_device", "PRN", false}, InsideCase{"a_device_with_extension", "con.mod", false},
        InsideCase{"a_link_out", "ENLACE.MOD", false},
        InsideCase{"a_linked_directory_out", "ARRIBA\\FUERA.MOD", false}, InsideCase{"empty", "", false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DosNames, DevicesAndPlainFileNames) {
  struct Case {
    const char* Name;
    bool Device, Plain;
  };
  const Case cases[] = {
      {"13.cfg", false, true},       {"PRN", true, false},         {"prn", true, false},
      {"LPT1.cfg", true, false},     {"LPT3", true, false},        {"LPT4", false, true},
      {"AUX", true, false},          {"COM1", true, false},        {"COM4.txt", true, false},
      {"CON", true, false},          {"NUL", true, false},         {"LPT1:", true, false},
      {"C:\\X\\PRN", true, false},   {"PRNX", false, true},        {"C:13.cfg", false, false},
      {"..\\13.cfg", false, false},  {"a..b", false, false},       {"\\13.cfg", false, false},
      {"/etc/passwd", false, false}, {"sub/13.cfg", false, false}, {"", false, false},
      {"..", false, false},          {".", false, false},          {"a\tb", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosIsDeviceName(c.Name), c.Device) << c.Name;
    EXPECT_EQ(DosIsPlainFileName(c.Name), c.Plain) << c.Name;
  }
}

// Links a book archive may hold at the names the reader writes: the write
// never follows them, and the file outside stays as it was.
TEST_F(UserFilesTest, WholeWritesNeverFollowALink) {
  Dir.Write("FUERA.TXT", "del usuario");
  for (const char* n : {"LIBRO/13.cfg", "LIBRO/13.cfg.tmp", "LIBRO/13.cfg.tmp-1-AAAAAA"})
    fs::create_symlink(Dir.Path / "FUERA.TXT", Dir.Path / n);
  EXPECT_EQ(DosWriteWhole("C:\\LIBRO\\13.cfg", "ajustes", 7), 0);
  EXPECT_EQ(Dir.Read("FUERA.TXT"), "del usuario");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Dir.Path / "LIBRO/13.cfg"))) << "the link is replaced";
  EXPECT_EQ(Dir.Read("LIBRO/13.cfg"), "ajustes");
  EXPECT_TRUE(fs::is_symlink(Dir.Path / "LIBRO/13.cfg.tmp")) << "a name of the reader's own is never reused";
  // Reading a file of the reader's own through a link out of its directory.
  fs::create_symlink(Dir.Path / "FUERA.TXT", Dir.Path / "LIBRO/N13-5.TXT");
  std::vector<uint8_t> bytes;
  EXPECT_EQ(DosReadWhole("C:\\LIBRO\\N13-5.TXT", bytes), 2);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(DosReadWhole("C:\\LIBRO\\13.cfg", bytes), 0);
  // A device is no file of the reader's own.
  EXPECT_EQ(DosWriteWhole("C:\\LIBRO\\LPT1.CFG", "x", 1), 5);
  EXPECT_EQ(DosWriteWhole("C:\\LIBRO\\PRN", "x", 1), 5);
  EXPECT_FALSE(fs::exists(Dir.Path / "impresora.prn"));
}

// Temporary files left by a killed run are removed at the next write of the
// same file, unless the process that made them still runs.
TEST_F(UserFilesTest, LeftoverTemporariesOfDeadRunsAreRemoved) {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  const std::string dead = "LIBRO/N13.IDX.tmp-" + std::to_string(child) + "-AbCdEf";
  const std::string alive = "LIBRO/N13.IDX.tmp-1-AbCdEf";  // init always runs
  const std::string other = "LIBRO/OTRO.IDX.tmp-" + std::to_string(child) + "-AbCdEf";
  for (const std::string& n : {dead, alive, other}) Dir.Write(n, "resto");
  EXPECT_EQ(DosWriteWhole("C:\\LIBRO\\N13.IDX", "nuevo", 5), 0);
  EXPECT_FALSE(fs::exists(Dir.Path / dead));
  EXPECT_TRUE(fs::exists(Dir.Path / alive));
  EXPECT_TRUE(fs::exists(Dir.Path / other)) << "another file's";
}

// Two readers updating one file: the second's change is made on what the
// first wrote, read under the lock.
std::string* HookName = nullptr;
void WriteMeanwhile() {
  if (HookName == nullptr) return;
  const std::string name = *HookName;
  HookName = nullptr;
  DosWriteWhole(name, "B", 1);
}

TEST_F(UserFilesTest, AnUpdateReadsWhatIsOnDiskUnderTheLock) {
  std::string name = "C:\\LIBRO\\N13.IDX";
  HookName = &name;
  SetDosUpdateHookForTests(WriteMeanwhile);
  const int err = DosUpdateWhole(
      name, name,
      [](std::vector<uint8_t>& bytes, bool existed, void*) {
        EXPECT_TRUE(existed);
        bytes.push_back('A');
      },
      nullptr);
  SetDosUpdateHookForTests(nullptr);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(Dir.Read("LIBRO/N13.IDX"), "BA") << "the other write is read, not lost";
}

// The free space of the file system that holds a directory, not of its
// drive's root: a notes directory on a file system with no room (/proc
// has none) while the drive's root has plenty.
TEST_F(UserFilesTest, FreeSpaceIsTheDirectorysFileSystem) {
  struct statvfs proc {};
  if (statvfs("/proc", &proc) != 0 || proc.f_bavail != 0) GTEST_SKIP() << "no /proc without room";
  fs::create_symlink("/proc", Dir.Path / "LIBRO/NOTAS");
  EXPECT_GT(DosDiskFree(3), 0) << "the drive's root";
  EXPECT_GT(DosDirectoryFree("C:\\LIBRO\\"), 0);
  EXPECT_EQ(DosDirectoryFree("C:\\LIBRO\\NOTAS\\"), 0);
  EXPECT_EQ(DosDirectoryFree("C:\\NOHAY\\"), -1);
  EXPECT_EQ(DosDirectoryFree("D:\\"), -1) << "a drive that does not exist";
}

}  // namespace
