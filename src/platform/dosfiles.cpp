// DOS-style files on the host file system. A DOS name is taken apart into
// its drive, its directories and its file name; every part is looked up
// without regard to case, because books copied from DOS carry names such as
// 13.CPZ or N13.IDX. Drive letters come from --drive=C:DIR; Z: stands for
// the host's root unless it is mapped. The printer device names open the
// printer sink. Host errors become DOS error numbers; nothing is ever
// handed to a shell.
#include "platform/dosfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/host_internal.h"
#include "platform/printer_pdf.h"

namespace {

constexpr int ErrFileNotFound = 2;
constexpr int ErrPathNotFound = 3;
constexpr int ErrTooManyFiles = 4;
constexpr int ErrAccessDenied = 5;
constexpr int ErrDiskRead = 100;
constexpr int ErrDiskWrite = 101;
constexpr int ErrNotOpen = 103;
constexpr int ErrWriteProtected = 150;
constexpr int ErrDriveNotReady = 152;
constexpr int ErrSeek = 156;
constexpr int ErrWriteFault = 160;
constexpr int ErrReadFault = 161;

constexpr int MaxOpenFiles = 15;  // FILES=20 less the five standard handles
int OpenFiles = 0;

enum class Device { None, Printer, Null };

struct ResolvedName {
  int Error = 0;
  std::string HostPath;  // the file (found, or to be created)
  std::string HostDir;   // its directory
  std::string Last;      // the last part as given (code page 437)
  bool Exists = false;
  bool IsDir = false;
  Device Dev = Device::None;
};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

// Case folding for name comparison: ASCII letters and the Latin-1 letters
// (the Spanish ones among them) compare without regard to case.
uint32_t FoldCodePoint(uint32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 32;
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 32;
  return cp;
}

std::vector<uint32_t> FoldUtf8(const std::string& utf8) {
  // Through code page 437 and back so both sides fold the same way; the
  // host's names are UTF-8.
  std::vector<uint32_t> out;
  const std::string cp = Utf8ToCp437(utf8);
  out.reserve(cp.size());
  for (char ch : cp) out.push_back(FoldCodePoint(Cp437ToUnicode(static_cast<uint8_t>(ch))));
  return out;
}

std::vector<uint32_t> FoldCp437(const std::string& cp437) {
  std::vector<uint32_t> out;
  out.reserve(cp437.size());
  for (char ch : cp437) {
    const auto c = static_cast<uint8_t>(ch);
    out.push_back(FoldCodePoint(c < 0x80 ? c : Cp437ToUnicode(c)));
  }
  return out;
}

bool StatPath(const std::string& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0; }

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return StatPath(path, st) && S_ISDIR(st.st_mode);
}

std::string JoinHost(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// The entry of `dir` whose name matches `part` without regard to case: the
// exact spelling first, then a scan of the directory.
bool FindEntry(const std::string& dir, const std::string& partCp437, std::string& hostName) {
  const std::string exact = Cp437ToUtf8(partCp437);
  struct stat st {};
  if (StatPath(JoinHost(dir, exact), st)) {
    hostName = exact;
    return true;
  }
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return false;
  const std::vector<uint32_t> want = FoldCp437(partCp437);
  bool found = false;
  while (dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    if (FoldUtf8(n) == want) {
      hostName = n;
      found = true;
      break;
    }
  }
  ::closedir(d);
  return found;
}

const std::string* DriveMapping(char letter) {
  letter = UpperAscii(letter);
  for (const auto& [l, dir] : Host().Drives)
    if (UpperAscii(l) == letter) return &dir;
  static const std::string HostRoot = "/";
  if (letter == 'Z') return &HostRoot;
  return nullptr;
}

std::string RealDir(const std::string& dir) {
  char real[PATH_MAX];
  if (::realpath(dir.c_str(), real) != nullptr) return real;
  return dir;
}

std::vector<std::string> SplitHost(const std::string& rest) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : rest) {
    if (c == '/') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::string HostCwd() {
  char buf[PATH_MAX];
  if (::getcwd(buf, sizeof buf) == nullptr) return ".";
  return buf;
}

// Whether `path` is `dir` or lies below it; `rest` is the part below.
bool PathUnder(const std::string& path, std::string dir, std::string& rest) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (dir == "/") {
    rest = path.size() > 1 ? path.substr(1) : "";
    return !path.empty() && path[0] == '/';
  }
  if (path.compare(0, dir.size(), dir) != 0) return false;
  if (path.size() == dir.size()) {
    rest.clear();
    return true;
  }
  if (path[dir.size()] != '/') return false;
  rest = path.substr(dir.size() + 1);
  return true;
}

// The drive of a host path: the user's mapping that holds it most closely,
// else Z: (the host's root).
char DriveOfHostPath(const std::string& path, std::string& rest) {
  char best = 0;
  size_t bestLen = 0;
  for (const auto& [l, dir] : Host().Drives) {
    std::string r;
    const std::string d = RealDir(dir);
    if (PathUnder(path, d, r) && (best == 0 || d.size() > bestLen)) {
      best = UpperAscii(l);
      bestLen = d.size();
      rest = r;
    }
  }
  if (best != 0) return best;
  if (DriveMapping('Z') != nullptr && *DriveMapping('Z') == "/") {
    PathUnder(path, "/", rest);
    return 'Z';
  }
  return 0;
}

Device DeviceOf(const std::string& lastCp437) {
  std::string base;
  for (char c : lastCp437) {
    if (c == '.' || c == ':') break;
    base += UpperAscii(c);
  }
  if (base == "PRN" || base == "LPT1" || base == "LPT2" || base == "LPT3") return Device::Printer;
  if (base == "NUL") return Device::Null;
  return Device::None;
}

ResolvedName Resolve(const std::string& rawName) {
  ResolvedName r;
  std::string name = Trim(rawName);
  if (name.empty()) {
    r.Error = ErrFileNotFound;
    return r;
  }
  const std::string cwd = HostCwd();
  std::string root;                // the drive's root on the host
  std::vector<std::string> stack;  // host names below the root
  bool fromRoot = false;
  std::string below;  // the current directory below the root
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    const std::string* map = DriveMapping(name[0]);
    name = name.substr(2);
    if (map == nullptr) {
      r.Error = ErrPathNotFound;
      return r;
    }
    root = RealDir(*map);
    if (!PathUnder(cwd, root, below)) below.clear();
  } else {
    const char drive = DriveOfHostPath(cwd, below);
    root = drive != 0 ? RealDir(*DriveMapping(drive)) : "/";
    if (drive == 0) PathUnder(cwd, "/", below);
  }
  fromRoot = !name.empty() && IsSeparator(name[0]);
  if (!fromRoot) stack = SplitHost(below);
  // The parts; "." stays, ".." climbs but never above the drive's root.
  std::vector<std::string> parts;
  std::string cur;
  for (char c : name) {
    if (IsSeparator(c)) {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  if (parts.empty()) {
    // A bare drive or root: the directory itself.
    std::string p = root;
    for (const std::string& part : stack) p = JoinHost(p, part);
    r.HostPath = p;
    r.HostDir = p;
    r.Exists = IsDirectory(p);
    r.IsDir = r.Exists;
    if (!r.Exists) r.Error = ErrPathNotFound;
    return r;
  }
  r.Last = parts.back();
  parts.pop_back();
  auto current = [&]() {
    std::string p = root;
    for (const std::string& s : stack) p = JoinHost(p, s);
    return p;
  };
  for (const std::string& part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (!stack.empty()) stack.pop_back();
      continue;
    }
    std::string hostName;
    if (!FindEntry(current(), part, hostName) || !IsDirectory(JoinHost(current(), hostName))) {
      r.Error = ErrPathNotFound;
      return r;
    }
    stack.push_back(hostName);
  }
  r.HostDir = current();
  if (!IsDirectory(r.HostDir)) {
    r.Error = ErrPathNotFound;
    return r;
  }
  r.Dev = DeviceOf(r.Last);
  if (r.Dev == Device::Printer) {
    r.HostPath = HostPrinterPath();
    return r;
  }
  if (r.Dev == Device::Null) {
    r.HostPath = "/dev/null";
    r.Exists = true;
    return r;
  }
  if (r.Last == "." || r.Last == "..") {
    if (r.Last == ".." && !stack.empty()) stack.pop_back();
    r.HostPath = current();
    r.Exists = true;
    r.IsDir = true;
    return r;
  }
  for (char c : r.Last) {
    const auto u = static_cast<uint8_t>(c);
    if (u < 32 || std::strchr("\"*?<>|+=;,[]", c) != nullptr) {
      r.Error = ErrPathNotFound;  // not a name DOS accepts
      return r;
    }
  }
  // A content file given by name with --book=FILE answers for 13.cpz in the
  // program directory, whatever its own name.
  if (!HostBookFile().empty() && FoldCp437(r.Last) == FoldCp437("13.CPZ") &&
      RealDir(r.HostDir) == RealDir(HostProgramDirectory())) {
    r.HostPath = HostBookFile();
    r.Exists = true;
    return r;
  }
  std::string hostName;
  if (FindEntry(r.HostDir, r.Last, hostName)) {
    r.HostPath = JoinHost(r.HostDir, hostName);
    r.Exists = true;
    r.IsDir = IsDirectory(r.HostPath);
  } else {
    std::string lower;
    for (char c : r.Last) lower += LowerAscii(c);
    r.HostPath = JoinHost(r.HostDir, Cp437ToUtf8(lower));
  }
  return r;
}

int ErrorOfErrno(int err, bool writing) {
  switch (err) {
    case ENOENT: return ErrFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return ErrPathNotFound;
    case EMFILE:
    case ENFILE: return ErrTooManyFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
    case EBUSY: return ErrAccessDenied;
    case EBADF: return ErrNotOpen;
    case EROFS: return ErrWriteProtected;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return ErrDriveNotReady;
    case EIO: return writing ? ErrWriteFault : ErrReadFault;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return ErrDiskWrite;
    default: return writing ? ErrDiskWrite : ErrDiskRead;
  }
}

// The printer typeset into a PDF or sent to the spooler: the stream is
// gathered in a temporary file and delivered when it is closed.
int OpenTypesetPrinter(DosFile& f, const ResolvedName& r) {
  if (!PrinterTypesetReady(r.HostPath)) return ErrWriteFault;
  std::FILE* h = std::tmpfile();
  if (h == nullptr) return ErrWriteFault;
  f.Handle = h;
  f.HostPath = r.HostPath;
  f.IsPrinter = true;
  f.Writable = true;
  f.PrinterPdf = r.HostPath;
  ++OpenFiles;
  return 0;
}

int OpenHost(DosFile& f, const ResolvedName& r, const char* mode, bool writable) {
  if (OpenFiles >= MaxOpenFiles) return ErrTooManyFiles;
  if (r.Dev == Device::Printer && PrinterTypesets(r.HostPath)) return OpenTypesetPrinter(f, r);
  errno = 0;
  std::FILE* h = nullptr;
  if (r.Dev == Device::Printer && Host().Printer.empty()) {
    // The default printer output lies in the directory the reader was
    // started from, which may be a book's: a link there is not followed
    // (one chosen with --printer is the user's own).
    const int fd = ::open(r.HostPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 && (h = ::fdopen(fd, "ab")) == nullptr) ::close(fd);
  } else {
    h = std::fopen(r.HostPath.c_str(), mode);
  }
  if (h == nullptr) {
    if (r.Dev == Device::Printer) return ErrWriteFault;
    return ErrorOfErrno(errno, writable);
  }
  f.Handle = h;
  f.HostPath = r.HostPath;
  f.IsPrinter = r.Dev == Device::Printer;
  f.Writable = writable;
  ++OpenFiles;
  return 0;
}

// DOS wildcard matching of one name part, without regard to case.
bool WildMatch(const std::vector<uint32_t>& pat, size_t p, const std::vector<uint32_t>& s, size_t i) {
  while (p < pat.size()) {
    if (pat[p] == '*') {
      for (size_t k = i; k <= s.size(); ++k)
        if (WildMatch(pat, p + 1, s, k)) return true;
      return false;
    }
    if (i >= s.size()) return false;
    if (pat[p] != '?' && pat[p] != s[i]) return false;
    ++p;
    ++i;
  }
  return i == s.size();
}

}  // namespace

int DosErrorOfHostError(int err, bool writing) { return ErrorOfErrno(err, writing); }

// ---------------------------------------------------------------------------
// Temporary files and names that must stay inside a directory.

namespace {

std::string HostDirName(const std::string& path) {
  const size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : path.substr(0, cut);
}

std::string HostBaseName(const std::string& path) {
  const size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// "NAME.tmp-PID-" : what the temporary files of NAME begin with.
std::string TemporaryPrefix(const std::string& base, long pid) {
  return base + ".tmp-" + std::to_string(pid) + "-";
}

// The process that made a temporary file of `base` named `entry`, or -1
// when `entry` is no such file.
long TemporaryOwner(const std::string& base, const std::string& entry) {
  const std::string lead = base + ".tmp-";
  if (entry.size() <= lead.size() + 8 || entry.compare(0, lead.size(), lead) != 0) return -1;
  size_t i = lead.size();
  long pid = 0;
  const size_t digits = i;
  while (i < entry.size() && entry[i] >= '0' && entry[i] <= '9' && i - digits < 10)
    pid = pid * 10 + (entry[i++] - '0');
  if (i == digits || i >= entry.size() || entry[i] != '-' || entry.size() - i - 1 != 6) return -1;
  return pid;
}

}  // namespace

int CreateTemporaryBeside(const std::string& targetHost, std::string& tempHost) {
  // mkstemp opens with O_CREAT | O_EXCL: it never follows a link and never
  // takes a file that is already there.
  std::string pattern = JoinHost(HostDirName(targetHost),
                                 TemporaryPrefix(HostBaseName(targetHost), ::getpid()) + "XXXXXX");
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back(0);
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return -1;
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  tempHost = temp.data();
  return fd;
}

void RemoveLeftoverTemporaries(const std::string& targetHost) {
  const std::string dir = HostDirName(targetHost), base = HostBaseName(targetHost);
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  std::vector<std::string> gone;
  while (dirent* e = ::readdir(d)) {
    const long pid = TemporaryOwner(base, e->d_name);
    if (pid < 0) continue;
    // Ours (a write of this run that did not finish), or of a process that
    // no longer runs. A link is removed as a link.
    if (pid == ::getpid() || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
      gone.push_back(e->d_name);
  }
  ::closedir(d);
  for (const std::string& n : gone) ::unlink(JoinHost(dir, n).c_str());
}

bool HostPathInside(const std::string& hostPath, const std::string& hostDir) {
  char realFile[PATH_MAX], realDir[PATH_MAX];
  if (::realpath(hostDir.c_str(), realDir) == nullptr) return false;
  if (::realpath(hostPath.c_str(), realFile) == nullptr) {
    // Not there (yet): its directory decides.
    if (errno != ENOENT) return false;
    if (::realpath(HostDirName(hostPath).c_str(), realFile) == nullptr) return false;
  }
  std::string rest;
  return PathUnder(realFile, realDir, rest);
}

bool DosIsDeviceName(const std::string& name) {
  const std::string t = Trim(name);
  const size_t cut = t.find_last_of("\\/");
  std::string base;
  for (size_t i = cut == std::string::npos ? 0 : cut + 1; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '.' || c == ':') break;
    base += UpperAscii(c);
  }
  while (!base.empty() && base.back() == ' ') base.pop_back();
  static const char* const Devices[] = {"PRN",  "LPT1", "LPT2", "LPT3", "AUX", "COM1",
                                        "COM2", "COM3", "COM4", "CON",  "NUL"};
  for (const char* d : Devices)
    if (base == d) return true;
  return false;
}

bool DosIsPlainFileName(const std::string& name) {
  const std::string t = Trim(name);
  if (t.empty() || t.find_first_of("\\/:") != std::string::npos || t.find("..") != std::string::npos || t == ".")
    return false;
  for (char c : t)
    if (static_cast<uint8_t>(c) < 32) return false;
  return !DosIsDeviceName(t);
}

std::string DosNameInside(const std::string& directory, const std::string& name) {
  const std::string t = Trim(name);
  if (t.empty() || IsSeparator(t[0]) || t.find(':') != std::string::npos || DosIsDeviceName(t)) return "";
  std::string part;
  for (size_t i = 0; i <= t.size(); ++i) {
    if (i == t.size() || IsSeparator(t[i])) {
      if (Trim(part) == "..") return "";
      part.clear();
    } else {
      part += t[i];
    }
  }
  const std::string joined = DosJoin(directory, t);
  const ResolvedName r = Resolve(joined);
  // A name that does not resolve is not opened either way; one that does
  // must not lead out of the directory through a link (the content file
  // named on the command line is the user's, wherever it lies).
  if (r.Error != 0 || !r.Exists || r.Dev != Device::None) return joined;
  if (!HostBookFile().empty() && r.HostPath == HostBookFile()) return joined;
  const ResolvedName d = Resolve(DosJoin(directory, "."));
  if (d.Error != 0 || !HostPathInside(r.HostPath, d.HostPath)) return "";
  return joined;
}

int DosOpenReadHere(DosFile& f, const std::string& name) {
  if (f.Handle != nullptr) DosClose(f);
  const ResolvedName r = Resolve(name);
  if (r.Error != 0) return r.Error;
  if (r.Dev != Device::None) return ErrAccessDenied;
  if (!r.Exists) return ErrFileNotFound;
  if (r.IsDir) return ErrAccessDenied;
  // A link that leads out of the file's own directory is no file of it.
  if (!HostPathInside(r.HostPath, r.HostDir)) return ErrFileNotFound;
  return OpenHost(f, r, "rb", false);
}

int32_t DosDirectoryFree(const std::string& directory) {
  const ResolvedName r = Resolve(DosJoin(directory, "."));
  if (r.Error != 0 || !r.IsDir) return -1;
  struct statvfs vs {};
  if (::statvfs(r.HostPath.c_str(), &vs) != 0) return -1;
  const unsigned long long bytes = static_cast<unsigned long long>(vs.f_bavail) *
                                   static_cast<unsigned long long>(vs.f_frsize);
  return bytes > static_cast<unsigned long long>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(bytes);
}

std::string HostPrinterPath() {
  if (!Host().Printer.empty()) return Host().Printer;
  return JoinHost(HostStartDirectory(), "impresora.prn");
}

std::string DosFormOfHostPath(const std::string& hostPath) {
  std::string rest;
  const char drive = DriveOfHostPath(hostPath, rest);
  if (drive == 0) return Utf8ToCp437(hostPath);
  std::string out;
  out += drive;
  out += ":\\";
  for (char c : Utf8ToCp437(rest)) out += (c == '/') ? '\\' : c;
  while (out.size() > 3 && out.back() == '\\') out.pop_back();
  return out;
}

int DosOpenRead(DosFile& f, const std::string& name) {
  if (f.Handle != nullptr) DosClose(f);
  const ResolvedName r = Resolve(name);
  if (r.Error != 0) return r.Error;
  if (r.Dev == Device::Printer) return ErrAccessDenied;  // the printer is output only
  if (!r.Exists) return ErrFileNotFound;
  if (r.IsDir) return ErrAccessDenied;
  return OpenHost(f, r, "rb", false);
}

int DosOpenReadWrite(DosFile& f, const std::string& name) {
  if (f.Handle != nullptr) DosClose(f);
  const ResolvedName r = Resolve(name);
  if (r.Error != 0) return r.Error;
  if (r.Dev == Device::Printer) return OpenHost(f, r, "ab", true);
  if (!r.Exists) return ErrFileNotFound;
  if (r.IsDir) return ErrAccessDenied;
  return OpenHost(f, r, "r+b", true);
}

int DosCreate(DosFile& f, const std::string& name) {
  if (f.Handle != nullptr) DosClose(f);
  const ResolvedName r = Resolve(name);
  if (r.Error != 0) return r.Error;
  if (r.Dev == Device::Printer) return OpenHost(f, r, "ab", true);
  if (r.Dev == Device::Null) return OpenHost(f, r, "wb", true);
  if (r.IsDir) return ErrAccessDenied;
  return OpenHost(f, r, "w+b", true);
}

int DosOpenAppend(DosFile& f, const std::string& name) {
  if (f.Handle != nullptr) DosClose(f);
  const ResolvedName r = Resolve(name);
  if (r.Error != 0) return r.Error;
  if (r.Dev != Device::None) return OpenHost(f, r, "ab", true);
  if (!r.Exists) return ErrFileNotFound;
  if (r.IsDir) return ErrAccessDenied;
  return OpenHost(f, r, "ab", true);
}

namespace {

// Closes a typeset printer: the gathered stream is typeset and delivered.
int ClosePrinterPdf(DosFile& f) {
  std::string stream;
  bool readOk = std::fflush(f.Handle) == 0 && std::fseek(f.Handle, 0, SEEK_SET) == 0;
  char chunk[8192];
  size_t n;
  while (readOk && (n = std::fread(chunk, 1, sizeof chunk, f.Handle)) > 0) stream.append(chunk, n);
  if (std::ferror(f.Handle)) readOk = false;
  std::fclose(f.Handle);
  --OpenFiles;
  const std::string target = f.PrinterPdf;
  f = DosFile{};
  if (!readOk) return ErrWriteFault;
  return DeliverPrinterStream(stream, target) == 0 ? 0 : ErrWriteFault;
}

// Closes a file made by DosCreateReplacing: renamed over its target, or
// removed after a failed write.
int CloseReplacing(DosFile& f) {
  errno = 0;
  int rc = std::fflush(f.Handle) == 0 && ::fsync(::fileno(f.Handle)) == 0 ? 0 : errno;
  if (std::fclose(f.Handle) != 0 && rc == 0) rc = errno != 0 ? errno : EIO;
  --OpenFiles;
  const std::string temp = f.HostPath, target = f.ReplaceTarget;
  const bool failed = f.WriteFailed;
  f = DosFile{};
  if (rc == 0 && !failed && ::rename(temp.c_str(), target.c_str()) == 0) {
    RemoveLeftoverTemporaries(target);
    return 0;
  }
  if (rc == 0 && !failed) rc = errno;
  ::unlink(temp.c_str());
  return failed && rc == 0 ? ErrDiskWrite : ErrorOfErrno(rc, true);
}

}  // namespace

int DosCreateReplacing(DosFile& f, const std::string& name) {
  if (f.Handle != nullptr) DosClose(f);
  const ResolvedName r = Resolve(name);
  if (r.Error != 0) return r.Error;
  if (r.Dev != Device::None) return DosCreate(f, name);
  if (r.IsDir) return ErrAccessDenied;
  if (r.Exists && ::access(r.HostPath.c_str(), W_OK) != 0) return ErrorOfErrno(errno, true);
  if (OpenFiles >= MaxOpenFiles) return ErrTooManyFiles;
  std::string tempPath;
  const int fd = CreateTemporaryBeside(r.HostPath, tempPath);
  if (fd < 0) return ErrorOfErrno(errno, true);
  std::vector<char> temp(tempPath.begin(), tempPath.end());
  temp.push_back(0);
  // The new file gets the old one's permissions, or those of a new file.
  struct stat st {};
  mode_t mode;
  if (r.Exists && StatPath(r.HostPath, st)) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  std::FILE* h = ::fdopen(fd, "w+b");
  if (h == nullptr) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp.data());
    return ErrorOfErrno(err, true);
  }
  f.Handle = h;
  f.HostPath = temp.data();
  f.ReplaceTarget = r.HostPath;
  f.Writable = true;
  ++OpenFiles;
  return 0;
}

int DosClose(DosFile& f) {
  if (f.Handle == nullptr) return ErrNotOpen;
  if (!f.PrinterPdf.empty()) return ClosePrinterPdf(f);
  if (!f.ReplaceTarget.empty()) return CloseReplacing(f);
  errno = 0;
  const int rc = std::fclose(f.Handle);
  const int err = errno;
  --OpenFiles;
  const bool printer = f.IsPrinter;
  f = DosFile{};
  if (rc != 0) return printer ? ErrWriteFault : ErrorOfErrno(err, true);
  return 0;
}

int DosErase(const std::string& name) {
  const ResolvedName r = Resolve(name);
  if (r.Error != 0) return r.Error;
  if (r.Dev != Device::None) return ErrAccessDenied;
  if (!r.Exists) return ErrFileNotFound;
  if (r.IsDir) return ErrAccessDenied;
  if (::unlink(r.HostPath.c_str()) != 0) return ErrorOfErrno(errno, true);
  return 0;
}

int DosRead(DosFile& f, void* buffer, uint32_t count, uint32_t* got) {
  if (got != nullptr) *got = 0;
  if (f.Handle == nullptr) return ErrNotOpen;
  if (f.IsPrinter) return ErrAccessDenied;
  if (count == 0) return 0;
  errno = 0;
  const size_t n = std::fread(buffer, 1, count, f.Handle);
  if (std::ferror(f.Handle)) {
    const int err = errno;
    std::clearerr(f.Handle);
    return ErrorOfErrno(err, false) == ErrReadFault ? ErrReadFault : ErrDiskRead;
  }
  std::clearerr(f.Handle);
  if (got != nullptr) {
    *got = static_cast<uint32_t>(n);
    return 0;
  }
  return n == count ? 0 : ErrDiskRead;
}

int DosWrite(DosFile& f, const void* buffer, uint32_t count) {
  if (f.Handle == nullptr) return ErrNotOpen;
  if (!f.Writable) return ErrAccessDenied;
  if (count == 0) return 0;
  errno = 0;
  const size_t n = std::fwrite(buffer, 1, count, f.Handle);
  if (n != count || std::fflush(f.Handle) != 0) {
    const int err = errno;
    std::clearerr(f.Handle);
    f.WriteFailed = true;
    if (f.IsPrinter) return ErrWriteFault;
    return ErrorOfErrno(err, true);
  }
  return 0;
}

int DosReadByte(DosFile& f, uint8_t& value) { return DosRead(f, &value, 1, nullptr); }

int DosReadWord(DosFile& f, int16_t& value) {
  uint8_t b[2];
  const int e = DosRead(f, b, 2, nullptr);
  if (e == 0) value = static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
  return e;
}

int DosWriteWord(DosFile& f, int16_t value) {
  const auto u = static_cast<uint16_t>(value);
  const uint8_t b[2] = {static_cast<uint8_t>(u & 0xFF), static_cast<uint8_t>(u >> 8)};
  return DosWrite(f, b, 2);
}

// A text line ends at LF (a CR before it is dropped); Ctrl+Z ends the text.
// atEnd tells that no more text follows this line.
int DosReadLine(DosFile& f, std::string& line, bool& atEnd) {
  line.clear();
  atEnd = false;
  if (f.Handle == nullptr) return ErrNotOpen;
  if (f.IsPrinter) return ErrAccessDenied;
  for (;;) {
    const int c = std::fgetc(f.Handle);
    if (c == EOF) {
      if (std::ferror(f.Handle)) {
        std::clearerr(f.Handle);
        return ErrDiskRead;
      }
      std::clearerr(f.Handle);
      atEnd = true;
      break;
    }
    if (c == 26) {
      std::fseek(f.Handle, 0, SEEK_END);
      atEnd = true;
      break;
    }
    if (c == '\n') break;
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!atEnd) atEnd = DosEof(f);
  return 0;
}

int DosWriteText(DosFile& f, const std::string& text) {
  return DosWrite(f, text.data(), static_cast<uint32_t>(text.size()));
}

int DosFileSize(DosFile& f, int32_t& size) {
  size = 0;
  if (f.Handle == nullptr) return ErrNotOpen;
  struct stat st {};
  if (::fstat(::fileno(f.Handle), &st) != 0) return ErrorOfErrno(errno, false);
  std::fflush(f.Handle);
  if (::fstat(::fileno(f.Handle), &st) != 0) return ErrorOfErrno(errno, false);
  size = st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size);
  return 0;
}

// A position before the start of the file is refused (a seek error); a
// position past the end is allowed, and reading there fails.
int DosSeek(DosFile& f, int32_t position) {
  if (f.Handle == nullptr) return ErrNotOpen;
  if (position < 0) return ErrSeek;
  if (f.IsPrinter) return 0;
  if (std::fseek(f.Handle, position, SEEK_SET) != 0) return ErrSeek;
  return 0;
}

int DosFilePos(DosFile& f, int32_t& position) {
  position = 0;
  if (f.Handle == nullptr) return ErrNotOpen;
  const long p = std::ftell(f.Handle);
  if (p < 0) return ErrSeek;
  position = p > INT32_MAX ? INT32_MAX : static_cast<int32_t>(p);
  return 0;
}

bool DosEof(DosFile& f) {
  if (f.Handle == nullptr) return true;
  if (f.IsPrinter) return true;
  int32_t pos = 0, size = 0;
  if (DosFilePos(f, pos) != 0 || DosFileSize(f, size) != 0) return true;
  return pos >= size;
}

bool DosFileExists(const std::string& name) {
  const std::string trimmed = Trim(name);
  const bool wild = trimmed.find_first_of("*?") != std::string::npos;
  if (!wild) {
    const ResolvedName r = Resolve(trimmed);
    return r.Error == 0 && r.Exists && !r.IsDir && r.Dev == Device::None;
  }
  // Wildcards in the last part only: find the directory, then scan it.
  size_t cut = trimmed.find_last_of("\\/");
  std::string dirName, pattern;
  if (cut == std::string::npos) {
    if (trimmed.size() >= 2 && trimmed[1] == ':') {
      dirName = trimmed.substr(0, 2);
      pattern = trimmed.substr(2);
    } else {
      pattern = trimmed;
    }
  } else {
    dirName = trimmed.substr(0, cut + 1);
    pattern = trimmed.substr(cut + 1);
  }
  if (pattern.find_first_of("\\/") != std::string::npos) return false;
  std::string hostDir;
  if (dirName.empty()) {
    hostDir = HostCwd();
  } else {
    ResolvedName r = Resolve(dirName + ".");
    if (r.Error != 0 || !r.IsDir) return false;
    hostDir = r.HostPath;
  }
  const std::vector<uint32_t> pat = FoldCp437(pattern);
  DIR* d = ::opendir(hostDir.c_str());
  if (d == nullptr) return false;
  bool found = false;
  while (dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    if (WildMatch(pat, 0, FoldUtf8(n), 0) && !IsDirectory(JoinHost(hostDir, n))) {
      found = true;
      break;
    }
  }
  ::closedir(d);
  return found;
}

int32_t DosDiskFree(int drive) {
  std::string dir;
  if (drive == 0) {
    dir = HostCwd();
  } else if (drive >= 1 && drive <= 26) {
    const std::string* map = DriveMapping(static_cast<char>('A' + drive - 1));
    if (map == nullptr) return -1;
    dir = *map;
  } else {
    return -1;
  }
  struct statvfs vs {};
  if (::statvfs(dir.c_str(), &vs) != 0) return -1;
  const unsigned long long bytes = static_cast<unsigned long long>(vs.f_bavail) *
                                   static_cast<unsigned long long>(vs.f_frsize);
  return bytes > static_cast<unsigned long long>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(bytes);
}

int DosMakeDir(const std::string& name) {
  const ResolvedName r = Resolve(name);
  if (r.Error != 0) return r.Error;
  if (r.Exists || r.Dev != Device::None) return ErrAccessDenied;
  if (::mkdir(r.HostPath.c_str(), 0777) != 0) return ErrorOfErrno(errno, true);
  return 0;
}

std::string DosResolve(const std::string& name) {
  const ResolvedName r = Resolve(name);
  if (r.Error != 0) return "";
  return r.HostPath;
}

std::string DosJoin(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  const char last = dir.back();
  if (last == '\\' || last == '/' || last == ':') return dir + name;
  return dir + "\\" + name;
}
