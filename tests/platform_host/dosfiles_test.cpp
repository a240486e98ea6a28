// DOS files on the host: names looked up without regard to case, both
// separators, drive letters through --drive, the printer devices, and the
// DOS error numbers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/dos.h"
#include "platform/dosfiles.h"
#include "platform/host.h"
#include "test_util.h"

namespace {

class DosFilesTest : public ::testing::Test {
 protected:
  TempDir Dir;
  void SetUp() override {
    Dir.Write("LIBRO/13.CPZ", "content");
    Dir.Write("LIBRO/N13.IDX", std::string("\x01\x00\xFF\xFF", 4));
    Dir.Write("LIBRO/Notas/texto.txt", "uno\r\ndos\nTres\x1A"
                                       "basura");
    Dir.Write("lower.dat", "abc");
    ASSERT_EQ(StartHost({"--headless", "--drive=C:" + Dir.Path.string(), "--printer=" + (Dir / "printer.out")}),
              0);
  }
  void TearDown() override { HostStop(); }
  std::string ReadAll(const std::string& name) {
    DosFile f;
    if (DosOpenRead(f, name) != 0) return "<error>";
    int32_t size = 0;
    EXPECT_EQ(DosFileSize(f, size), 0);
    std::string s(static_cast<size_t>(size), '\0');
    EXPECT_EQ(DosRead(f, s.data(), static_cast<uint32_t>(size), nullptr), 0);
    EXPECT_EQ(DosClose(f), 0);
    return s;
  }
};

struct NameCase {
  const char* Name;
  const char* Content;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.Name; }

class DosNameLookup : public DosFilesTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(DosNameLookup, FindsTheFile) { EXPECT_EQ(ReadAll(GetParam().Name), GetParam().Content); }

INSTANTIATE_TEST_SUITE_P(
    Names, DosNameLookup,
    ::testing::Values(NameCase{"C:\\LIBRO\\13.CPZ", "content"}, NameCase{"c:\\libro\\13.cpz", "content"},
                      NameCase{"C:/Libro/13.Cpz", "content"},
                      NameCase{"C:\\LIBRO\\NOTAS\\TEXTO.TXT", "uno\r\ndos\nTres\x1A"
                                                              "basura"},
                      NameCase{"c:\\LOWER.DAT", "abc"}, NameCase{"C:\\libro\\..\\LOWER.DAT", "abc"},
                      NameCase{"C:\\..\\..\\lower.dat", "abc"}, NameCase{"  C:\\LOWER.DAT  ", "abc"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(DosFilesTest, RelativeNamesFollowTheCurrentDirectory) {
  InDirectory here(Dir.Path / "LIBRO");
  EXPECT_EQ(ReadAll("13.cpz"), "content");
  EXPECT_EQ(ReadAll("notas\\TEXTO.TXT").substr(0, 3), "uno");
  EXPECT_EQ(ReadAll("..\\lower.DAT"), "abc");
  EXPECT_EQ(ReadAll("\\LOWER.DAT"), "abc") << "the root of the current drive C:";
  EXPECT_EQ(ReadAll("C:13.CPZ"), "content") << "drive letter without a path: its current directory";
  EXPECT_EQ(CurrentDirectory(), "C:\\LIBRO");
}

TEST_F(DosFilesTest, ErrorNumbers) {
  DosFile f;
  EXPECT_EQ(DosOpenRead(f, "C:\\LIBRO\\NADA.CPZ"), 2);
  EXPECT_EQ(DosOpenRead(f, "C:\\NOHAY\\13.CPZ"), 3);
  EXPECT_EQ(DosOpenRead(f, "C:\\LOWER.DAT\\X"), 3) << "a file used as a directory";
  EXPECT_EQ(DosOpenRead(f, "D:\\13.CPZ"), 3) << "a drive with no mapping does not exist";
  EXPECT_EQ(DosOpenRead(f, "C:\\LIBRO"), 5) << "a directory";
  EXPECT_EQ(DosCreate(f, "C:\\NOHAY\\X.TXT"), 3);
  EXPECT_EQ(DosErase("C:\\LIBRO\\NADA"), 2);
  EXPECT_EQ(DosErase("C:\\LIBRO"), 5);
  EXPECT_EQ(DosCreate(f, "C:\\A*B.TXT"), 3) << "not a DOS name";
  uint8_t b = 0;
  EXPECT_EQ(DosReadByte(f, b), 103) << "not open";
  EXPECT_EQ(DosClose(f), 103);
  EXPECT_EQ(DosWrite(f, "x", 1), 103);
}

TEST_F(DosFilesTest, ReadsPastTheEndAndSeekBeforeTheStart) {
  DosFile f;
  ASSERT_EQ(DosOpenRead(f, "C:\\LOWER.DAT"), 0);
  char buf[8];
  uint32_t got = 0;
  EXPECT_EQ(DosRead(f, buf, 8, &got), 0);
  EXPECT_EQ(got, 3u) << "a short read counts when the caller asks for the count";
  ASSERT_EQ(DosSeek(f, 0), 0);
  EXPECT_EQ(DosRead(f, buf, 8, nullptr), 100) << "otherwise it is a read error";
  EXPECT_EQ(DosSeek(f, -1997), 156);
  EXPECT_EQ(DosWrite(f, "x", 1), 5) << "opened for reading only";
  EXPECT_EQ(DosClose(f), 0);
}

TEST_F(DosFilesTest, WordsAreLittleEndian) {
  DosFile f;
  ASSERT_EQ(DosOpenRead(f, "C:\\LIBRO\\N13.IDX"), 0);
  int16_t w = 0;
  ASSERT_EQ(DosReadWord(f, w), 0);
  EXPECT_EQ(w, 1);
  ASSERT_EQ(DosReadWord(f, w), 0);
  EXPECT_EQ(w, -1);
  EXPECT_TRUE(DosEof(f));
  EXPECT_EQ(DosReadWord(f, w), 100);
  DosClose(f);

  ASSERT_EQ(DosCreate(f, "C:\\W.BIN"), 0);
  ASSERT_EQ(DosWriteWord(f, -100), 0);
  ASSERT_EQ(DosWriteWord(f, 0x1234), 0);
  ASSERT_EQ(DosClose(f), 0);
  EXPECT_EQ(Dir.Read("w.bin"), std::string("\x9C\xFF\x34\x12", 4));
}

TEST_F(DosFilesTest, NewFilesTakeLowerCaseNamesAndReplaceExistingOnesWhateverTheirCase) {
  DosFile f;
  ASSERT_EQ(DosCreate(f, "C:\\LIBRO\\GUARDADO.TXT"), 0);
  ASSERT_EQ(DosWriteText(f, "hola\r\n"), 0);
  ASSERT_EQ(DosClose(f), 0);
  EXPECT_EQ(Dir.Read("LIBRO/guardado.txt"), "hola\r\n");

  ASSERT_EQ(DosCreate(f, "c:\\libro\\n13.idx"), 0);
  ASSERT_EQ(DosWriteWord(f, 7), 0);
  ASSERT_EQ(DosClose(f), 0);
  EXPECT_EQ(Dir.Read("LIBRO/N13.IDX"), std::string("\x07\x00", 2));
  EXPECT_FALSE(std::filesystem::exists(Dir.Path / "LIBRO/n13.idx"));
  EXPECT_EQ(DosErase("C:\\Libro\\Guardado.Txt"), 0);
  EXPECT_FALSE(std::filesystem::exists(Dir.Path / "LIBRO/guardado.txt"));
}

TEST_F(DosFilesTest, TextLinesEndAtLineFeedAndCtrlZ) {
  DosFile f;
  ASSERT_EQ(DosOpenRead(f, "C:\\LIBRO\\NOTAS\\TEXTO.TXT"), 0);
  std::string line;
  bool atEnd = true;
  ASSERT_EQ(DosReadLine(f, line, atEnd), 0);
  EXPECT_EQ(line, "uno");
  EXPECT_FALSE(atEnd);
  ASSERT_EQ(DosReadLine(f, line, atEnd), 0);
  EXPECT_EQ(line, "dos");
  ASSERT_EQ(DosReadLine(f, line, atEnd), 0);
  EXPECT_EQ(line, "Tres");
  EXPECT_TRUE(atEnd);
  EXPECT_TRUE(DosEof(f));
  DosClose(f);
}

TEST_F(DosFilesTest, AppendAndReadWrite) {
  DosFile f;
  EXPECT_EQ(DosOpenAppend(f, "C:\\NUEVO.TXT"), 2);
  ASSERT_EQ(DosOpenAppend(f, "C:\\LOWER.DAT"), 0);
  ASSERT_EQ(DosWriteText(f, "def"), 0);
  ASSERT_EQ(DosClose(f), 0);
  ASSERT_EQ(DosOpenReadWrite(f, "C:\\LOWER.DAT"), 0);
  ASSERT_EQ(DosSeek(f, 1), 0);
  ASSERT_EQ(DosWriteText(f, "X"), 0);
  int32_t pos = 0;
  ASSERT_EQ(DosFilePos(f, pos), 0);
  EXPECT_EQ(pos, 2);
  ASSERT_EQ(DosClose(f), 0);
  EXPECT_EQ(Dir.Read("lower.dat"), "aXcdef");
}

TEST_F(DosFilesTest, FindFirstWithAndWithoutWildcards) {
  EXPECT_TRUE(DosFileExists("C:\\LIBRO\\13.cpz"));
  EXPECT_FALSE(DosFileExists("C:\\LIBRO\\14.cpz"));
  EXPECT_FALSE(DosFileExists("C:\\LIBRO\\NOTAS")) << "directories are not files";
  EXPECT_TRUE(DosFileExists("C:\\LIBRO\\*.CPZ"));
  EXPECT_TRUE(DosFileExists("c:\\libro\\n??.idx"));
  EXPECT_FALSE(DosFileExists("C:\\LIBRO\\*.MOD"));
  EXPECT_FALSE(DosFileExists("E:\\*.*"));
}

TEST_F(DosFilesTest, TooManyOpenFiles) {
  std::vector<DosFile> files(20);
  int opened = 0, error = 0;
  for (DosFile& f : files) {
    error = DosOpenRead(f, "C:\\LOWER.DAT");
    if (error != 0) break;
    ++opened;
  }
  EXPECT_EQ(error, 4);
  EXPECT_EQ(opened, 15);
  for (DosFile& f : files)
    if (f.Handle != nullptr) DosClose(f);
  DosFile g;
  EXPECT_EQ(DosOpenRead(g, "C:\\LOWER.DAT"), 0) << "closing gives the handles back";
  DosClose(g);
}

TEST_F(DosFilesTest, FreeSpaceOfDrives) {
  EXPECT_GT(DosDiskFree(3), 0) << "C:";
  EXPECT_GT(DosDiskFree(0), 0) << "the current drive";
  EXPECT_EQ(DosDiskFree(4), -1) << "D: has no mapping";
  EXPECT_EQ(DosDiskFree(1), -1);
  EXPECT_EQ(DosDiskFree(27), -1);
}

struct DeviceCase {
  const char* Name;
};
void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.Name; }
class PrinterDevice : public DosFilesTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(PrinterDevice, WritesGoToThePrinterSinkAppended) {
  DosFile f;
  ASSERT_EQ(DosCreate(f, GetParam().Name), 0);
  EXPECT_TRUE(f.IsPrinter);
  ASSERT_EQ(DosWriteText(f, "pagina 1\r\n"), 0);
  ASSERT_EQ(DosClose(f), 0);
  ASSERT_EQ(DosOpenAppend(f, GetParam().Name), 0);
  ASSERT_EQ(DosWriteText(f, "pagina 2\r\n"), 0);
  ASSERT_EQ(DosClose(f), 0);
  EXPECT_EQ(Dir.Read("printer.out"), "pagina 1\r\npagina 2\r\n");
  EXPECT_EQ(DosOpenRead(f, GetParam().Name), 5) << "the printer gives nothing to read";
  EXPECT_FALSE(DosFileExists(GetParam().Name));
}

INSTANTIATE_TEST_SUITE_P(Names, PrinterDevice,
                         ::testing::Values(DeviceCase{"PRN"}, DeviceCase{"prn"}, DeviceCase{"LPT1"},
                                           DeviceCase{"lpt2:"}, DeviceCase{"LPT3"}, DeviceCase{"C:\\LIBRO\\PRN"}),
                         [](const auto& info) { return "device" + std::to_string(info.index); });

TEST(DosPrinter, DefaultSinkIsInTheStartDirectory) {
  TempDir dir;
  InDirectory here(dir.Path);
  ASSERT_EQ(StartHost({"--headless"}), 0);
  DosFile f;
  ASSERT_EQ(DosCreate(f, "LPT1"), 0);
  ASSERT_EQ(DosWriteText(f, "hoja"), 0);
  ASSERT_EQ(DosClose(f), 0);
  EXPECT_EQ(dir.Read("impresora.prn"), "hoja");
  HostStop();
}

TEST(DosPrinter, UnwritableSinkIsADeviceFault) {
  TempDir dir;
  ASSERT_EQ(StartHost({"--headless", "--printer=" + (dir / "no/such/dir/out.prn")}), 0);
  DosFile f;
  EXPECT_EQ(DosCreate(f, "PRN"), 160);
  HostStop();
}

TEST(DosJoin, AddsOneSeparator) {
  EXPECT_EQ(DosJoin("C:\\LIBRO", "13.CPZ"), "C:\\LIBRO\\13.CPZ");
  EXPECT_EQ(DosJoin("C:\\LIBRO\\", "13.CPZ"), "C:\\LIBRO\\13.CPZ");
  EXPECT_EQ(DosJoin("C:", "13.CPZ"), "C:13.CPZ");
  EXPECT_EQ(DosJoin("", "13.CPZ"), "13.CPZ");
}

TEST(DosProgram, PathsVersionAndArguments) {
  TempDir dir;
  std::filesystem::create_directories(dir.Path / "book");
  ASSERT_EQ(StartHost({"--headless", "--drive=C:" + dir.Path.string(), "--book=" + (dir / "book"),
                       "--dos-version=3.30", "/V", "--seed=5", "/delay=10"}),
            0);
  EXPECT_EQ(ProgramPath(), "C:\\book\\LECTOR.EXE");
  int major = 0, minor = 0;
  DosVersion(major, minor);
  EXPECT_EQ(major, 3);
  EXPECT_EQ(minor, 30);
  EXPECT_EQ(ProgramArgs(), (std::vector<std::string>{"/V", "/delay=10"}));
  HostStop();
  ASSERT_EQ(StartHost({"--headless", "--book=" + (dir / "book")}), 0);
  std::string expected = "Z:";
  for (char c : (dir / "book")) expected += c == '/' ? '\\' : c;
  EXPECT_EQ(ProgramPath(), expected + "\\LECTOR.EXE") << "without a mapping, Z: is the host's root";
  DosVersion(major, minor);
  EXPECT_EQ(major, 5);
  EXPECT_EQ(minor, 0);
  HostStop();
}

}  // namespace
