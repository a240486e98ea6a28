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
#include <string>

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

// The host path of the per-user directory kept for `directory` (a DOS name),
// whether it exists or not; "" when there is no home to put it in.
std::string UserFileHostDirectory(const std::string& directory);

// For tests: the next DosWriteWhole stops after `afterBytes` bytes of the
// temporary file, as when the disk fills up (the temporary file is removed
// and error 101 returned) or the program is killed (it stays behind, the
// rename never happens; error 101 is returned to let the test go on).
enum class WriteWholeFault { None, DiskFull, Killed };
void SetWriteWholeFaultForTests(WriteWholeFault fault, uint32_t afterBytes);
