// The reader's own files (notes, settings, saved pages): where they live and
// how they are written. Names are DOS names, as the rest of dosfiles.h.
//
// A file of the reader's own belongs in a directory (the book's, as a rule).
// When that directory cannot be written (a book on a CD, an installed sample
// book), the file goes to a per-user directory kept for it instead:
// $XDG_DATA_HOME/lector/<directory name>-<hash of its absolute path>/ (or
// ~/.local/share/lector/...). Once that directory exists, it is used for all
// the files of that directory, and reading looks there first.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dosfiles.h"

// The directory (a DOS name ending in '\', or empty for the current one)
// where the reader writes a file of its own that belongs in `directory`:
// `directory` itself when it can be written there, otherwise the per-user
// directory kept for it (created on first use).
std::string UserFileDirectory(const std::string& directory);
// The name to read a file of the reader's own, `name`, that belongs in
// `directory`: in the per-user directory when it is there, else in
// `directory`.
std::string UserFileToRead(const std::string& directory, const std::string& name);
// Writes a whole file: to a temporary file in the same directory, then
// renamed over `name`, so an older file stays whole when the write fails.
// The DOS error number, 0 when written.
int DosWriteWhole(const std::string& name, const void* data, uint32_t size);

// The same for a file named by its host path (what cpz writes, the window's
// screenshots): `write` fills a temporary file made exclusively beside
// `hostPath` (it is given that file's host path), which is then renamed over
// it. False, and no temporary file left, when either step fails.
bool HostWriteThrough(const std::string& hostPath, const std::function<bool(const std::string& temporary)>& write);
bool HostWriteWhole(const std::string& hostPath, const std::string& bytes);

// Reads a whole file of the reader's own (at most 1 MiB of it), not
// through a link that leads out of its directory. The DOS error number.
int DosReadWhole(const std::string& name, std::vector<uint8_t>& bytes);
// Reads and writes a file of the reader's own as one step among readers:
// under an advisory lock on the directory of `writeName`, the file
// `readName` is read (empty when it cannot be; `existed` says which),
// `change` turns its bytes into those to write, and they are written to
// `writeName` as DosWriteWhole does. The DOS error of the write.
using WholeFileChange = void (*)(std::vector<uint8_t>& bytes, bool existed, void* context);
int DosUpdateWhole(const std::string& readName, const std::string& writeName, WholeFileChange change,
                   void* context);

// Opens the printer for a print run; `bookName` is the printer the book
// names, `bookDirectory` the book's directory. With --printer given, or a
// DOS device name, the printer output; a plain file name is that file in
// the book's directory (or the per-user place standing in for it), made
// anew; any other name is not used (standard error says so, once) and the
// printer output is opened. The DOS error number.
int DosOpenBookPrinter(DosFile& f, const std::string& bookDirectory, const std::string& bookName);

// The host path of the per-user directory kept for `directory` (a DOS name),
// whether it exists or not; "" when there is no home to put it in.
std::string UserFileHostDirectory(const std::string& directory);

// For tests: the next DosWriteWhole stops after `afterBytes` bytes of the
// temporary file, as when the disk fills up (the temporary file is removed
// and error 101 returned) or the program is killed (it stays behind, the
// rename never happens; error 101 is returned to let the test go on).
enum class WriteWholeFault { None, DiskFull, Killed };
void SetWriteWholeFaultForTests(WriteWholeFault fault, uint32_t afterBytes);
// For tests: called by DosUpdateWhole while it holds the lock, before it
// reads (another reader's write can be put there); nullptr for none.
void SetDosUpdateHookForTests(void (*hook)());
