// DOS-style files. Names use '\' or '/' as separators and are looked up
// case-insensitively; a drive letter is resolved through --drive=C:DIR.
// Every operation returns a DOS error number, 0 for success:
// 2 file not found, 3 path not found, 4 too many open files, 5 access denied,
// 100 disk read error, 101 disk write error, 103 file not open,
// 150-162 critical errors where a host error matches one.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

struct DosFile {
  std::FILE* Handle = nullptr;
  std::string HostPath;
  bool IsPrinter = false;
  bool Writable = false;
  // Set by DosCreateReplacing: the file that DosClose puts the written
  // temporary file in place of; a failed write keeps the old one.
  std::string ReplaceTarget;
  bool WriteFailed = false;
  // The printer typeset into a PDF (its host path) or sent to the print
  // spooler ("spool"); the stream is kept in Handle until DosClose.
  std::string PrinterPdf;
};

int DosOpenRead(DosFile& f, const std::string& name);
int DosOpenReadWrite(DosFile& f, const std::string& name);
int DosCreate(DosFile& f, const std::string& name);  // create or replace
// Creates or replaces `name` through a temporary file in the same directory,
// renamed over it by DosClose; after a failed write DosClose removes the
// temporary file and an older file of that name stays as it was. Devices
// open as with DosCreate.
int DosCreateReplacing(DosFile& f, const std::string& name);
int DosOpenAppend(DosFile& f, const std::string& name);
int DosClose(DosFile& f);
int DosErase(const std::string& name);
int DosRead(DosFile& f, void* buffer, uint32_t count, uint32_t* got);  // got may be null: short read is error 100
int DosWrite(DosFile& f, const void* buffer, uint32_t count);
int DosReadByte(DosFile& f, uint8_t& value);
int DosReadWord(DosFile& f, int16_t& value);  // little-endian
int DosWriteWord(DosFile& f, int16_t value);
int DosReadLine(DosFile& f, std::string& line, bool& atEnd);  // text files: CR LF or LF
int DosWriteText(DosFile& f, const std::string& text);
int DosFileSize(DosFile& f, int32_t& size);
int DosSeek(DosFile& f, int32_t position);
int DosFilePos(DosFile& f, int32_t& position);
bool DosEof(DosFile& f);
bool DosFileExists(const std::string& name);  // find first
int32_t DosDiskFree(int drive);               // 0 current, 1 = A; -1 no such drive
// Free bytes of the file system that holds `directory` (a DOS directory
// name, "" for the current one); -1 when there is no such directory.
int32_t DosDirectoryFree(const std::string& directory);
int DosMakeDir(const std::string& name);

// Opens for reading a file of the directory its name gives: a link that
// leads out of that directory is not followed (error 2, as for a file that
// is not there). For the reader's own files, which may lie among a book's.
int DosOpenReadHere(DosFile& f, const std::string& name);

// Names a book gives. A book names its own files (pictures, sections, music)
// and never a host path: DosNameInside is `name` in `directory` (the book's
// directory, a DOS name; "" for the current one), or "" when the name would
// leave it: a drive, a name that starts with '\' or '/', a ".." part, a
// device name, or a link that leads out of the directory.
std::string DosNameInside(const std::string& directory, const std::string& name);
// The DOS device names PRN, LPT1-3, AUX, COM1-4, CON and NUL, in any case,
// with or without an extension or a ':', in any directory.
bool DosIsDeviceName(const std::string& name);
// A plain file name: no drive, no '\', '/' or ':', no "..", no control
// character, not a device name.
bool DosIsPlainFileName(const std::string& name);

// The host path a DOS name resolves to ("" when its directory does not exist).
std::string DosResolve(const std::string& name);
// Joins a directory (with or without a trailing '\') and a name.
std::string DosJoin(const std::string& dir, const std::string& name);
