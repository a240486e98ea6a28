// The host: the options taken out of the command line, the choice of
// backend (an SDL window, or headless with a virtual clock and a script),
// and the calls that reach whichever backend runs.
#include "platform/host.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/host_internal.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/speaker.h"
#include "platform/user_files.h"
#include "lector_version.h"

namespace {

struct HostRecord {
  HostOptions Options;
  std::vector<std::string> Args;
  std::string StartDir;
  std::string ProgramDir;
  std::string Title = "Lector";
  bool Started = false;
  bool Window = false;
  bool QuitRequested = false;
};

HostRecord HostState;

std::string CurrentHostDir() {
  char buf[PATH_MAX];
  if (::getcwd(buf, sizeof buf) == nullptr) return ".";
  return buf;
}

std::string ExecutableDir(const char* argv0) {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string path;
  if (n > 0) {
    path.assign(buf, static_cast<size_t>(n));
  } else if (argv0 != nullptr) {
    char real[PATH_MAX];
    path = ::realpath(argv0, real) != nullptr ? real : argv0;
  }
  const size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return CurrentHostDir();
  if (cut == 0) return "/";
  return path.substr(0, cut);
}

std::string AbsoluteDir(const std::string& dir) {
  char real[PATH_MAX];
  if (::realpath(dir.c_str(), real) != nullptr) return real;
  return dir;
}

bool IsDir(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A directory holds a book when it has a content file 13.cpz (any case).
bool HoldsBook(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return false;
  bool found = false;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    for (char& c : n) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (n == "13.cpz" && IsFile(dir + "/" + e->d_name)) {
      found = true;
      break;
    }
  }
  ::closedir(d);
  return found;
}

// Without --book: the executable's directory when it holds a book (a build
// directory, a book copied beside the program), else the sample book of an
// installed copy (share/lector beside bin/, then the configured place).
std::string DefaultBookDir(const std::string& exeDir) {
  if (HoldsBook(exeDir)) return exeDir;
  const std::string beside = AbsoluteDir(exeDir + "/" + LECTOR_DATA_FROM_BIN);
  if (HoldsBook(beside)) return beside;
  if (HoldsBook(LECTOR_DATA_DIR)) return LECTOR_DATA_DIR;
  return exeDir;
}

bool ParseUnsigned(const std::string& s, unsigned long long limit, unsigned long long& out) {
  if (s.empty() || s.size() > 20) return false;
  unsigned long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
    if (v > limit) return false;
  }
  out = v;
  return true;
}

int OptionError(const std::string& text) {
  std::fprintf(stderr, "lector: %s (lector --help lists the options)\n", text.c_str());
  return 2;
}

// The reader's own options are a slash and a word, with a value after "="
// (/V, /DELAY=5, /NOTAS=C:\NOTAS): the part before "=" holds no further
// slash. Anything else that is not a host option names a book.
bool IsReaderOption(const std::string& a) {
  if (a.empty() || a[0] != '/') return false;
  const std::string name = a.substr(0, a.find('='));
  return name.find('/', 1) == std::string::npos && !IsDir(a) && !IsFile(a);
}

// A plain argument naming a book: its directory, or its content file (of
// any name, as with --book=). Returns 0, or 2 after saying what is wrong.
int TakeBookArgument(const std::string& a, HostOptions& o) {
  if (!o.Book.empty()) return OptionError(a + ": one book at a time (the book is already given)");
  if (IsFile(a)) {
    o.BookFile = AbsoluteDir(a);
    const size_t cut = o.BookFile.find_last_of('/');
    o.Book = cut == 0 ? "/" : o.BookFile.substr(0, cut);
    return 0;
  }
  if (!IsDir(a)) return OptionError(a + ": no such directory or file");
  if (!HoldsBook(a)) return OptionError(a + ": no book (13.cpz) in this directory");
  o.Book = a;
  return 0;
}

// Fills o and args from argv; returns 0 or the exit code 2 after a message.
int ParseOptions(int argc, char** argv, HostOptions& o, std::vector<std::string>& args) {
  bool hostOptions = true;
  std::vector<std::string> books;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i] != nullptr ? argv[i] : "";
    if (hostOptions && a == "-h") {
      o.Help = true;
      continue;
    }
    if (!hostOptions || a.size() < 3 || a.compare(0, 2, "--") != 0) {
      if (hostOptions && a == "--") {
        hostOptions = false;
        continue;
      }
      // What a file manager passes: a book's content file or its directory.
      if (hostOptions && !a.empty() && !IsReaderOption(a)) books.push_back(a);
      else args.push_back(a);
      continue;
    }
    const size_t eq = a.find('=');
    const std::string name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    const bool hasValue = eq != std::string::npos;
    const std::string value = hasValue ? a.substr(eq + 1) : "";
    auto flag = [&](bool& field) {
      if (hasValue) return OptionError("--" + name + " takes no value");
      field = true;
      return 0;
    };
    auto text = [&](std::string& field) {
      if (!hasValue || value.empty()) return OptionError("--" + name + "= needs a value");
      field = value;
      return 0;
    };
    int rc = 0;
    if (name == "headless") rc = flag(o.Headless);
    else if (name == "fullscreen") rc = flag(o.Fullscreen);
    else if (name == "integer-scale") rc = flag(o.IntegerScale);
    else if (name == "help") rc = flag(o.Help);
    else if (name == "version") rc = flag(o.Version);
    else if (name == "script") rc = text(o.Script);
    else if (name == "keys") {
      if (!hasValue) return OptionError("--keys= needs a value");
      o.Keys = value;
    } else if (name == "printer") rc = text(o.Printer);
    else if (name == "audio-out") rc = text(o.AudioOut);
    else if (name == "replay") {
      if (value != "book" && value != "tracker" && value != "tracker-linear")
        return OptionError("--replay= takes book, tracker or tracker-linear");
      o.Replay = value;
    } else if (name == "book") {
      // The directory holding the book, or the content file itself (what a
      // file manager passes); a file of any name stands for 13.cpz there.
      rc = text(o.Book);
      o.BookFile.clear();
      if (rc == 0 && IsFile(o.Book)) {
        o.BookFile = AbsoluteDir(o.Book);
        const size_t cut = o.BookFile.find_last_of('/');
        o.Book = cut == 0 ? "/" : o.BookFile.substr(0, cut);
      } else if (rc == 0 && !IsDir(o.Book)) {
        return OptionError("--book=" + value + ": no such directory or file");
      }
    } else if (name == "adapter") {
      if (value != "vga" && value != "ega" && value != "cga" && value != "herc" && value != "8514")
        return OptionError("--adapter= takes vga, ega, cga, herc or 8514");
      o.Adapter = value;
    } else if (name == "seed") {
      unsigned long long v = 0;
      if (!ParseUnsigned(value, 0xFFFFFFFFull, v)) return OptionError("--seed= takes a number 0 to 4294967295");
      o.SeedGiven = true;
      o.Seed = static_cast<uint32_t>(v);
    } else if (name == "dos-version") {
      const size_t dot = value.find('.');
      unsigned long long major = 0, minor = 0;
      if (!ParseUnsigned(value.substr(0, dot), 99, major) ||
          (dot != std::string::npos && !ParseUnsigned(value.substr(dot + 1), 99, minor)))
        return OptionError("--dos-version= takes N or N.M");
      o.DosMajor = static_cast<int>(major);
      o.DosMinor = static_cast<int>(minor);
    } else if (name == "drive") {
      if (value.size() < 3 || value[1] != ':' ||
          !((value[0] >= 'A' && value[0] <= 'Z') || (value[0] >= 'a' && value[0] <= 'z')))
        return OptionError("--drive= takes a letter, a colon and a directory, as in --drive=C:/home/ana/dos");
      const char letter = static_cast<char>(value[0] & ~0x20);
      const std::string dir = value.substr(2);
      if (!IsDir(dir)) return OptionError("--drive=" + value + ": no such directory");
      for (auto it = o.Drives.begin(); it != o.Drives.end();)
        it = (it->first == letter) ? o.Drives.erase(it) : it + 1;
      o.Drives.emplace_back(letter, AbsoluteDir(dir));
    } else if (name == "scale") {
      unsigned long long v = 0;
      if (!ParseUnsigned(value, 16, v) || v < 1) return OptionError("--scale= takes a number 1 to 16");
      o.Scale = static_cast<int>(v);
    } else {
      return OptionError("unknown option " + a);
    }
    if (rc != 0) return rc;
  }
  // Given after the options, so that --book= is known.
  for (const std::string& b : books)
    if (const int rc = TakeBookArgument(b, o); rc != 0) return rc;
  return 0;
}

std::string ReadWholeFile(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::string HostHelpText() {
  return "Usage: lector [host options] [BOOK] [/V] [/DELAY=n] [/NOTAS=dir] [/O] [/F] [/NOSON]\n"
         "\n"
         "BOOK is the directory that holds the book, or its content file.\n"
         "\n"
         "Host options (taken out before the reader sees its arguments):\n"
         "  --headless          no window and no sound device; a virtual clock\n"
         "  --script=FILE       headless input: one step a line (see docs/host-options.md)\n"
         "  --keys=STEPS        headless input given inline, steps separated by blanks or commas\n"
         "  --adapter=NAME      the graphics adapter found: vga (default), ega, cga, herc, 8514\n"
         "  --seed=N            seed of the random generator (headless default: fixed)\n"
         "  --dos-version=N[.M] the DOS version reported (default 5.0)\n"
         "  --drive=C:DIR       drive letter C: is the host directory DIR (repeatable);\n"
         "                      Z: is the host's root unless mapped; other letters do not exist\n"
         "  --printer=PATH      where printed pages go (default impresora.prn, appended)\n"
         "  --book=DIR|FILE     the directory that holds the book, or its content file\n"
         "                      (default: the program's directory, else the installed sample)\n"
         "  --audio-out=FILE    headless: write the music output to a WAV file\n"
         "  --replay=NAME       the music replay: book (default, the book player's own),\n"
         "                      tracker, or tracker-linear (with linear interpolation)\n"
         "  --fullscreen        start in full screen (Alt+Enter toggles)\n"
         "  --integer-scale     scale the screen by whole multiples only\n"
         "  --scale=N           initial window size, N times 640x480\n"
         "  -h, --help          this text\n"
         "  --version           the version of Lector\n"
         "  --trace             (the reader's, for tests) each page shown and each command\n"
         "                      carried out is written to standard error\n"
         "  --                  the arguments after it go to the reader unchanged\n";
}

int HostStart(int argc, char** argv) {
  HostOptions o;
  std::vector<std::string> args;
  const int rc = ParseOptions(argc, argv, o, args);
  if (rc != 0) return rc;
  if (o.Version) {
    const std::string v = HostVersionText() + "\n";
    std::fwrite(v.data(), 1, v.size(), stdout);
    std::fflush(stdout);
    std::exit(0);
  }
  if (o.Help) {
    const std::string help = HostHelpText();
    std::fwrite(help.data(), 1, help.size(), stdout);
    std::fflush(stdout);
    std::exit(0);
  }
  if (HostState.Started) HostStop();
  HostState.Options = o;
  HostState.Args = args;
  HostState.StartDir = CurrentHostDir();
  HostState.ProgramDir = !o.Book.empty() ? AbsoluteDir(o.Book)
                                         : DefaultBookDir(ExecutableDir(argc > 0 ? argv[0] : nullptr));
  HostState.Title = "Lector";
  HostState.QuitRequested = false;
  KeyboardReset();
  MouseResetForTests();
  ClearSpeakerLog();
  HeadlessReset();
  ClockReset();

  if (o.Headless) {
    ClockSetVirtual(true);
    std::string error;
    if (!o.Script.empty()) {
      bool ok = false;
      const std::string text = ReadWholeFile(o.Script, ok);
      if (!ok) return OptionError("--script=" + o.Script + ": cannot read the file");
      if (HeadlessLoadScript(text, false, error) != 0) return OptionError(o.Script + ": " + error);
    }
    if (!o.Keys.empty() && HeadlessLoadScript(o.Keys, true, error) != 0) return OptionError("--keys: " + error);
    HostState.Window = false;
  } else {
    ClockSetVirtual(false);
    std::string error;
    if (WindowStart(error) != 0) {
      std::fprintf(stderr,
                   "lector: cannot open a window (%s).\n"
                   "Run it with --headless to read without a display.\n",
                   error.c_str());
      return 1;
    }
    HostState.Window = true;
  }
  HostState.Started = true;
  GraphSetHostAdapter(o.Adapter);

  // The console shows the prompt the program was started from.
  std::string prompt = CurrentDirectory() + ">LECTOR";
  for (const std::string& a : args) {
    prompt += ' ';
    prompt += Utf8ToCp437(a);
  }
  ConsoleInitForStart(prompt);
  return 0;
}

std::string HostVersionText() { return std::string("lector ") + LECTOR_VERSION; }

const HostOptions& Host() { return HostState.Options; }

const std::string& HostBookFile() { return HostState.Options.BookFile; }

const std::vector<std::string>& ProgramArgs() { return HostState.Args; }

void HostStop() {
  AudioShutdown();
  SpeakerShutdown();
  if (HostState.Window) WindowStop();
  HostState.Window = false;
  HostState.Started = false;
}

void HostPump(bool waitingForInput) {
  if (!HostState.Started) return;
  if (HostState.Window) WindowPump(false, waitingForInput);
  else if (waitingForInput) HeadlessPump(false);
}

void HostWaitInput() {
  if (!HostState.Started) {
    // No backend: nothing will ever come.
    HostState.QuitRequested = true;
    return;
  }
  if (HostState.Window) WindowPump(true, true);
  else HeadlessPump(true);
}

bool HostQuitRequested() { return HostState.QuitRequested; }

void HostRequestQuit() { HostState.QuitRequested = true; }

void HostSetTitle(const std::string& utf8) {
  HostState.Title = utf8;
  if (HostState.Window) WindowSetTitle(utf8);
}

const std::string& HostTitle() { return HostState.Title; }

void HostShowFault(const std::string& utf8) {
  if (HostState.Window && WindowShowFault(utf8)) return;
  std::string text = utf8;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  std::fprintf(stderr, "lector: %s\n", text.c_str());
  std::fflush(stderr);
}

void HostWarpMouse(int x, int y) {
  if (HostState.Window) WindowWarpMouse(x, y);
}

bool HostSnapshot(const std::string& path) {
  if (GraphActive()) return GraphWritePng(path);
  ShownScreen screen;
  RenderShownScreen(screen, true);
  return WritePngRgb(path, screen);
}

const std::string& HostStartDirectory() {
  if (HostState.StartDir.empty()) HostState.StartDir = CurrentHostDir();
  return HostState.StartDir;
}

const std::string& HostProgramDirectory() {
  if (HostState.ProgramDir.empty()) HostState.ProgramDir = ExecutableDir(nullptr);
  return HostState.ProgramDir;
}

// ---------------------------------------------------------------------------
// The window's clipboard text and screenshots.

namespace {

ClipboardTextSource ClipboardSource = nullptr;

// The user's pictures directory: xdg-user-dir PICTURES (a fixed command,
// nothing of the book's or the reader's goes into it), else $HOME.
std::string PicturesDirectory() {
  std::string dir;
  if (FILE* p = ::popen("xdg-user-dir PICTURES 2>/dev/null", "r")) {
    char buf[PATH_MAX];
    if (std::fgets(buf, sizeof buf, p) != nullptr) dir = buf;
    ::pclose(p);
  }
  while (!dir.empty() && (dir.back() == '\n' || dir.back() == '\r')) dir.pop_back();
  if (!dir.empty() && IsDir(dir)) return dir;
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0' && IsDir(home)) return home;
  return CurrentHostDir();
}

}  // namespace

void HostSetClipboardTextSource(ClipboardTextSource source) { ClipboardSource = source; }

ClipboardTextSource HostClipboardTextSource() { return ClipboardSource; }

std::string HostSaveScreenshot(std::string& error) {
  const std::string dir = PicturesDirectory();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string path;
  for (int n = 1; n < 1000; n++) {
    path = dir + "/lector-" + stamp + (n > 1 ? "-" + std::to_string(n) : std::string()) + ".png";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) break;
  }
  // Written beside its place and renamed, so no half-written picture stays.
  if (!HostWriteThrough(path, [](const std::string& temporary) { return HostSnapshot(temporary); })) {
    error = dir;
    return std::string();
  }
  return path;
}
