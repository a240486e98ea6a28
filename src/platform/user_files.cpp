// The reader's own files. For now they live where the caller says and are
// written in place.
#include "platform/user_files.h"

#include "platform/dosfiles.h"

std::string UserFileDirectory(const std::string& directory) { return directory; }

std::string UserFileToRead(const std::string& directory, const std::string& name) { return directory + name; }

int DosWriteWhole(const std::string& name, const void* data, uint32_t size) {
  DosFile f;
  int err = DosCreate(f, name);
  if (err != 0) return err;
  err = DosWrite(f, data, size);
  int closeErr = DosClose(f);
  return err != 0 ? err : closeErr;
}
