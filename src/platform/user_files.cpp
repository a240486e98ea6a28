// The reader's own files: the per-user directory that stands in for a
// directory the reader cannot write, and whole-file writes through a
// temporary file and a rename.
#include "platform/user_files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/dosfiles.h"
#include "platform/host.h"
#include "platform/host_internal.h"

namespace {

constexpr int ErrPathNotFound = 3;
constexpr int ErrAccessDenied = 5;
constexpr int ErrDiskWrite = 101;
constexpr int32_t MaxWholeFile = 1 << 20;  // the reader's own files are far smaller

void (*UpdateHook)() = nullptr;

WriteWholeFault PendingFault = WriteWholeFault::None;
uint32_t FaultAfterBytes = 0;

bool IsHostDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool AbsoluteSetting(const char* value) { return value != nullptr && value[0] == '/'; }

// $XDG_DATA_HOME/lector, else $HOME/.local/share/lector; "" without a home.
std::string PerUserRoot() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (AbsoluteSetting(data)) return std::string(data) + "/lector";
  const char* home = std::getenv("HOME");
  std::string h = AbsoluteSetting(home) ? home : "";
  if (h.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && AbsoluteSetting(pw->pw_dir)) h = pw->pw_dir;
  }
  if (h.empty()) return "";
  return h + "/.local/share/lector";
}

// The host directory a DOS directory name stands for, made absolute; when it
// does not exist, the name itself (so it still gets a place of its own).
std::string HostDirectoryOf(const std::string& directory, bool& exists) {
  const std::string host = DosResolve(DosJoin(directory, "."));
  exists = !host.empty() && IsHostDirectory(host);
  if (!exists) return directory;
  char real[PATH_MAX];
  if (::realpath(host.c_str(), real) != nullptr) return real;
  return host;
}

// FNV-1a, 32 bits: a short, stable tag of the absolute path.
uint32_t PathHash(const std::string& path) {
  uint32_t h = 2166136261u;
  for (unsigned char c : path) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

// The last part of a path, in letters, digits, '.', '-' and '_' only.
std::string DirectoryTag(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
  const size_t cut = p.find_last_of("/\\:");
  std::string last = cut == std::string::npos ? p : p.substr(cut + 1);
  std::string out;
  for (char c : last) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    if (c >= 'A' && c <= 'Z') out += static_cast<char>(c + 32);
    else out += plain ? c : '_';
  }
  if (out.empty() || out == "." || out == "..") out = "raiz";
  return out.substr(0, 40);
}

std::string PerUserDirectoryFor(const std::string& absolute) {
  const std::string root = PerUserRoot();
  if (root.empty()) return "";
  char tag[16];
  std::snprintf(tag, sizeof tag, "%08x", PathHash(absolute));
  return root + "/" + DirectoryTag(absolute) + "-" + tag;
}

// mkdir -p, owner only.
bool MakeHostDirectories(const std::string& path) {
  if (path.empty()) return false;
  if (IsHostDirectory(path)) return true;
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    const std::string part = path.substr(0, i);
    if (IsHostDirectory(part)) continue;
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return IsHostDirectory(path);
}

std::string DosDirectoryName(const std::string& hostDir) {
  std::string dos = DosFormOfHostPath(hostDir);
  if (dos.empty() || (dos.back() != '\\' && dos.back() != '/')) dos += '\\';
  return dos;
}

// Writes all of data to fd; the DOS error number.
int WriteAll(int fd, const uint8_t* data, uint32_t size) {
  uint32_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return DosErrorOfHostError(errno, true);
    }
    if (n == 0) return ErrDiskWrite;
    done += static_cast<uint32_t>(n);
  }
  return 0;
}

}  // namespace

std::string UserFileHostDirectory(const std::string& directory) {
  bool exists = false;
  return PerUserDirectoryFor(HostDirectoryOf(directory, exists));
}

std::string UserFileDirectory(const std::string& directory) {
  bool exists = false;
  const std::string host = HostDirectoryOf(directory, exists);
  const std::string perUser = PerUserDirectoryFor(host);
  const bool writable = exists && ::access(host.c_str(), W_OK) == 0;
  if (perUser.empty()) return directory;
  if (writable && !IsHostDirectory(perUser)) return directory;
  if (!MakeHostDirectories(perUser)) return directory;
  return DosDirectoryName(perUser);
}

std::string UserFileToRead(const std::string& directory, const std::string& name) {
  const std::string perUser = UserFileHostDirectory(directory);
  if (!perUser.empty() && IsHostDirectory(perUser)) {
    const std::string there = DosDirectoryName(perUser) + name;
    if (DosFileExists(there)) return there;
  }
  return directory + name;
}

int DosWriteWhole(const std::string& name, const void* data, uint32_t size) {
  const WriteWholeFault fault = PendingFault;
  PendingFault = WriteWholeFault::None;
  // A device is no file of the reader's own: nothing is sent to it.
  if (DosIsDeviceName(name)) return ErrAccessDenied;
  const std::string target = DosResolve(name);
  if (target.empty()) {
    // The directory does not exist or the name is not one DOS accepts:
    // the open tells which error it is, and nothing is written.
    DosFile f;
    const int err = DosOpenRead(f, name);
    if (err == 0) DosClose(f);
    return err != 0 ? err : ErrPathNotFound;
  }
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return ErrAccessDenied;
  // The final name is never opened: a new file made exclusively beside it
  // is renamed over it (over a link as well, which the rename replaces).
  std::string temporary;
  const int fd = CreateTemporaryBeside(target, temporary);
  if (fd < 0) return DosErrorOfHostError(errno, true);
  const auto* bytes = static_cast<const uint8_t*>(data);
  int err = 0;
  if (fault != WriteWholeFault::None) {
    const uint32_t part = FaultAfterBytes < size ? FaultAfterBytes : size;
    WriteAll(fd, bytes, part);
    ::close(fd);
    if (fault == WriteWholeFault::DiskFull) ::unlink(temporary.c_str());
    return ErrDiskWrite;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  err = WriteAll(fd, bytes, size);
  if (err == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) err = DosErrorOfHostError(errno, true);
  if (::close(fd) != 0 && err == 0) err = DosErrorOfHostError(errno, true);
  if (err == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) err = DosErrorOfHostError(errno, true);
  if (err != 0) {
    ::unlink(temporary.c_str());
    return err;
  }
  RemoveLeftoverTemporaries(target);
  return 0;
}

namespace {

// A new file made exclusively beside hostPath, with the mode a new file
// gets; its descriptor (-1 when it cannot be made).
int NewFileBeside(const std::string& hostPath, std::string& temporary) {
  const int fd = CreateTemporaryBeside(hostPath, temporary);
  if (fd < 0) return -1;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  return fd;
}

bool RenameOrRemove(const std::string& temporary, const std::string& hostPath, bool written) {
  if (written && ::rename(temporary.c_str(), hostPath.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

}  // namespace

bool HostWriteThrough(const std::string& hostPath,
                      const std::function<bool(const std::string& temporary)>& write) {
  std::string temporary;
  const int fd = NewFileBeside(hostPath, temporary);
  if (fd < 0) return false;
  ::close(fd);
  return RenameOrRemove(temporary, hostPath, write(temporary));
}

bool HostWriteWhole(const std::string& hostPath, const std::string& bytes) {
  std::string temporary;
  const int fd = NewFileBeside(hostPath, temporary);
  if (fd < 0) return false;
  bool written = WriteAll(fd, reinterpret_cast<const uint8_t*>(bytes.data()),
                          static_cast<uint32_t>(bytes.size())) == 0;
  written = ::close(fd) == 0 && written;
  return RenameOrRemove(temporary, hostPath, written);
}

int DosReadWhole(const std::string& name, std::vector<uint8_t>& bytes) {
  bytes.clear();
  DosFile f;
  int err = DosOpenReadHere(f, name);
  if (err != 0) return err;
  int32_t size = 0;
  err = DosFileSize(f, size);
  if (err == 0 && size > 0) {
    bytes.resize(static_cast<size_t>(size > MaxWholeFile ? MaxWholeFile : size));
    uint32_t got = 0;
    err = DosRead(f, bytes.data(), static_cast<uint32_t>(bytes.size()), &got);
    bytes.resize(got);
  }
  DosClose(f);
  return err;
}

int DosUpdateWhole(const std::string& readName, const std::string& writeName, WholeFileChange change,
                   void* context) {
  // The lock: an advisory lock on the directory written to, held from the
  // read to the rename. A directory that cannot be opened is written
  // without it (the write then says what is wrong).
  const std::string target = DosResolve(writeName);
  int lockFd = -1;
  if (!target.empty()) {
    const size_t cut = target.find_last_of('/');
    const std::string dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : target.substr(0, cut));
    lockFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lockFd >= 0) {
      while (::flock(lockFd, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  if (UpdateHook != nullptr) UpdateHook();
  std::vector<uint8_t> bytes;
  const int readErr = DosReadWhole(readName, bytes);
  if (readErr != 0) bytes.clear();
  change(bytes, readErr == 0, context);
  const int err = DosWriteWhole(writeName, bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (lockFd >= 0) ::close(lockFd);  // closing releases the lock
  return err;
}

int DosOpenBookPrinter(DosFile& f, const std::string& bookDirectory, const std::string& bookName) {
  // --printer decides alone; the DOS devices are the printer.
  if (!Host().Printer.empty() || DosIsDeviceName(bookName)) return DosCreate(f, "PRN");
  if (DosIsPlainFileName(bookName)) return DosCreateReplacing(f, UserFileDirectory(bookDirectory) + bookName);
  static bool told = false;
  if (!told) {
    told = true;
    ConsoleErrorLine("lector: la impresora del libro (\"" + bookName +
                     "\") no es un nombre de archivo del libro; se imprime en la salida de la impresora");
  }
  return DosCreate(f, "PRN");
}

void SetDosUpdateHookForTests(void (*hook)()) { UpdateHook = hook; }

void SetWriteWholeFaultForTests(WriteWholeFault fault, uint32_t afterBytes) {
  PendingFault = fault;
  FaultAfterBytes = afterBytes;
}
