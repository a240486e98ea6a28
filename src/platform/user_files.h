// The reader's own files (notes, settings, saved pages): where they live and
// how they are written. Names are DOS names, as the rest of dosfiles.h.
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
