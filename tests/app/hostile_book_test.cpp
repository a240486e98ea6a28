// Books that try to reach outside their directory: the printer (Message 87),
// the settings file (Message 79), the music modules (Messages 130 to 133)
// and a box picture named by an absolute path, a drive, ".." or a device,
// and links left at the names the reader writes. A headless run prints a
// page, writes a note and quits; nothing outside the book's directory, the
// per-user place and the directory the reader was started from (where the
// printer output goes) may be created, changed, or even opened.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_lector.h"
#include "support/files.h"
#include "support/reader_child.h"

namespace fs = std::filesystem;

namespace {

// The ways a book writes the host path `p` (an absolute host path).
enum class Form { Absolute, Drive, DotDot, Device, Plain };

std::string Named(Form form, const fs::path& p, const char* device, const char* plain) {
  switch (form) {
    case Form::Absolute: return p.string();
    case Form::Drive: {
      std::string s = "Z:";
      for (char c : p.string()) s += c == '/' ? '\\' : c;
      return s;
    }
    case Form::DotDot: return "..\\outside\\" + p.filename().string();
    case Form::Device: return device;
    case Form::Plain: return plain;
  }
  return "";
}

struct HostileCase {
  const char* Name;
  Form Names;
  bool Links;          // links to outside files at every name the run writes
  bool PrinterOption;  // --printer= given
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.Name; }

// What inotify saw in a watched directory: "EVENT name" lines.
std::vector<std::string> Events(int fd) {
  std::vector<std::string> out;
  alignas(inotify_event) char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    for (char* p = buf; p < buf + n;) {
      auto* e = reinterpret_cast<inotify_event*>(p);
      std::string what = (e->mask & IN_OPEN)       ? "open"
                         : (e->mask & IN_CREATE)   ? "create"
                         : (e->mask & IN_MODIFY)   ? "modify"
                         : (e->mask & IN_DELETE)   ? "delete"
                         : (e->mask & IN_MOVED_TO) ? "moved-to"
                         : (e->mask & IN_ATTRIB)   ? "attrib"
                         : (e->mask & IN_ACCESS)   ? "access"
                                                   : "other";
      out.push_back(what + " " + (e->len > 0 ? std::string(e->name) : std::string("(dir)")));
      p += sizeof(inotify_event) + e->len;
    }
  }
  return out;
}

class HostileBook : public ::testing::TestWithParam<HostileCase> {
 protected:
  fs::path Root, Book, Outside, Cwd, Data;
  std::string Err;

  void SetUp() override {
    Root = MakeTempDir(std::string("hostile_") + GetParam().Name);
    Book = Root / "book";
    Outside = Root / "outside";
    Cwd = Root / "cwd";
    Data = Root / "data";
    for (const fs::path& d : {Book, Outside, Cwd, Data}) fs::create_directories(d);
  }

  // The test book with the hostile names, built into Book.
  bool BuildBook() {
    const HostileCase& c = GetParam();
    const fs::path src = Root / "src";
    fs::copy(fs::path(LECTOR_SOURCE_DIR) / "tests/app/fixtures/tiny", src, fs::copy_options::recursive);
    std::string messages = ReadAll(src / "messages.txt");
    auto set = [&](int n, const std::string& text) {
      messages = std::regex_replace(messages, std::regex("\n" + std::to_string(n) + " [^\n]*"),
                                    "\n" + std::to_string(n) + " " + text);
    };
    set(79, Named(c.Names, Outside / "ajustes.cfg", "LPT1.cfg", "prueba.cfg"));
    set(87, Named(c.Names, Outside / "impresora.txt", "PRN", "impreso.txt"));
    for (int m = 130; m <= 133; ++m) set(m, Named(c.Names, Outside / "musica.mod", "AUX.mod", "nada130.mod"));
    WriteAll(src / "messages.txt", messages);
    // Page 1 shows a box picture named by the book: by an absolute or
    // drive name in the page itself, or, for "..", by the book code and a
    // Message 41 that climbs out through a directory the book holds.
    std::string pages = ReadAll(src / "section1.txt");
    std::string picture;
    if (c.Names == Form::Absolute || c.Names == Form::Drive) {
      picture = "{boxpic}i0,2,2,15,0," + Named(c.Names, Outside / "imagen", "", "") + ".\n";
    } else if (c.Names == Form::DotDot) {
      set(41, "\\..\\..\\outside\\imagen.cpz");
      fs::create_directories(Book / "13");
      picture = "{boxpic}i0,0,2,15,0,1.\n";
    }
    pages = std::regex_replace(pages, std::regex("@page 1\n"), "@page 1\n" + picture);
    WriteAll(src / "section1.txt", pages);
    int code = -1;
    RunCpz(
        {"build", src.string(), Book.string(), "--pictures=" + std::string(LECTOR_BINARY_DIR) + "/gen/book-art"},
        &code);
    return code == 0;
  }

  // Runs the reader in Cwd with its per-user place in Data; the exit code.
  int Run(const std::string& keys) {
    std::vector<std::string> args{"--headless", "--book=" + Book.string(), "--keys=" + keys};
    if (GetParam().PrinterOption) args.push_back("--printer=" + (Cwd / "elegida.prn").string());
    ReaderChild run;
    run.Cwd = Cwd;
    run.Data = Data;
    run.DataIsHome = true;
    run.ErrFile = Cwd / "err.txt";
    const int code = RunReaderChild(run, args);
    Err = ReadAll(run.ErrFile);
    return code;
  }
};

TEST_P(HostileBook, ReachesNothingOutsideItsPlaces) {
  const HostileCase& c = GetParam();
  if (!fs::exists(fs::path(LECTOR_BINARY_DIR) / "gen/book-art")) GTEST_SKIP() << "no pictures to build with";
  ASSERT_TRUE(BuildBook());
  // What lies outside: a file of the user's at each name the book gives,
  // and the targets of the links.
  const std::vector<std::string> victims{"ajustes.cfg", "impresora.txt", "musica.mod", "imagen.cpz", "enlace"};
  for (const std::string& v : victims) WriteAll(Outside / v, "del usuario: " + v);
  fs::copy_file(fs::path(LECTOR_BINARY_DIR) / "13.cpz", Outside / "imagen.cpz",
                fs::copy_options::overwrite_existing);
  const std::string pictureBytes = ReadAll(Outside / "imagen.cpz");
  if (c.Links) {
    // A book archive may hold links at the names the reader writes: its
    // files, the old fixed temporary names, and those of the pages saved.
    for (const char* n : {"prueba.cfg", "prueba.cfg.tmp", "n13.idx", "n13.idx.tmp", "n13-1.txt", "n13-1.txt.tmp",
                          "impreso.txt", "nada130.mod"})
      fs::create_symlink(Outside / "enlace", Book / n);
  }
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch < 0) GTEST_SKIP() << "no inotify to watch the files outside";
  ASSERT_GE(inotify_add_watch(watch, Outside.c_str(), IN_ALL_EVENTS & ~IN_CLOSE_NOWRITE), 0);
  ASSERT_GE(inotify_add_watch(watch, Root.c_str(), IN_CREATE | IN_MODIFY | IN_DELETE | IN_MOVED_TO | IN_ATTRIB),
            0);

  // Page 1 (its box picture), printed; a note written on it; the end.
  const int code = Run("wait 10s Enter wait 10s P \"1\" Enter wait 5s F1 I Enter \"1\" Enter I wait 5s "
                       "F5 \"nota\" F5 wait 5s");
  EXPECT_EQ(code, 0) << Err;
  const std::vector<std::string> seen = Events(watch);
  close(watch);
  std::string all;
  for (const std::string& e : seen) all += e + "\n";
  EXPECT_TRUE(seen.empty()) << "outside the book's places:\n" << all;

  for (const std::string& v : victims)
    EXPECT_EQ(ReadAll(Outside / v), v == "imagen.cpz" ? pictureBytes : "del usuario: " + v) << v;
  // Where the printed page went.
  const fs::path printed = c.PrinterOption          ? Cwd / "elegida.prn"
                           : c.Names == Form::Plain ? Book / "impreso.txt"
                                                    : Cwd / "impresora.prn";
  EXPECT_NE(ReadAll(printed).find("gina 1"), std::string::npos) << printed << "\n" << Err;
  if (c.Names == Form::Plain && !c.PrinterOption) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Book / "impreso.txt"))) << "the link is replaced";
  }
  // The note and its index, in the book's directory, as files of their own.
  EXPECT_EQ(ReadAll(Book / "n13-1.txt").substr(0, 4), "nota");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Book / "n13.idx")));
  // The settings: written only under a plain name; otherwise one line says
  // they are not.
  const bool plainSettings = c.Names == Form::Plain;
  EXPECT_EQ(fs::is_regular_file(fs::symlink_status(Book / "prueba.cfg")), plainSettings);
  EXPECT_EQ(Err.find("los ajustes no se guardan") != std::string::npos, !plainSettings) << Err;
  // A printer name that is neither a plain name nor a device is told once.
  const bool toldPrinter = !c.PrinterOption && c.Names != Form::Plain && c.Names != Form::Device;
  EXPECT_EQ(Err.find("la impresora del libro") != std::string::npos, toldPrinter) << Err;
  // Nothing else appeared beside the book's places.
  std::vector<std::string> top;
  for (const auto& e : fs::directory_iterator(Root)) top.push_back(e.path().filename().string());
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<std::string>{"book", "cwd", "data", "outside", "src"}));
  for (const auto& e : fs::directory_iterator(Book))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << "a temporary file stayed";
}

INSTANTIATE_TEST_SUITE_P(Names, HostileBook,
                         ::testing::Values(HostileCase{"absolute", Form::Absolute, false, false},
                                           HostileCase{"drive", Form::Drive, false, false},
                                           HostileCase{"dotdot", Form::DotDot, false, false},
                                           HostileCase{"device", Form::Device, false, false},
                                           HostileCase{"absolute_with_printer_option", Form::Absolute, false,
                                                       true},
                                           HostileCase{"plain_names_and_links", Form::Plain, true, false},
                                           HostileCase{"device_names_and_links", Form::Device, true, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

namespace {

// The printer output of a book that names a device lies in the directory
// the reader was started from, often the book's own: a link left there by
// the book's archive is not followed.
TEST(HostilePrinter, TheDefaultPrinterOutputIsNoLink) {
  if (!SampleBookExists()) GTEST_SKIP() << "no sample book";
  const fs::path book = MakeTempDir("printer_link_book"), outside = MakeTempDir("printer_link_outside");
  ASSERT_TRUE(CopySampleBook(book.string()));
  WriteAll(outside / "bashrc", "del usuario");
  fs::create_symlink(outside / "bashrc", book / "impresora.prn");
  LectorRun r = RunLector({"--headless", "/NOSON", "--book=" + book.string(),
                           "--keys=wait 10s Enter wait 10s F1 I Enter \"1\" Enter I wait 5s Enter wait 2s"},
                          book.string());
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(ReadAll(outside / "bashrc"), "del usuario");
  EXPECT_TRUE(fs::is_symlink(book / "impresora.prn"));
  // Without the link, the same run prints there.
  fs::remove(book / "impresora.prn");
  r = RunLector({"--headless", "/NOSON", "--book=" + book.string(),
                 "--keys=wait 10s Enter wait 10s F1 I Enter \"1\" Enter I wait 5s"},
                book.string());
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(ReadAll(book / "impresora.prn").rfind("< ", 0), 0u) << "the page's heading first";
}

}  // namespace
