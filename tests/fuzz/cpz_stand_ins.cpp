// What the book tool's main gives its commands, for the fuzz targets that
// link the tool's readers without it.
#include <cstdio>
#include <string>

#include "../../tools/cpz/commands.h"

int CpzFail(const std::string& text) {
  std::fprintf(stderr, "cpz: %s\n", text.c_str());
  return CpzBadInput;
}

int CpzUsageError(const std::string& text) {
  std::fprintf(stderr, "cpz: %s\n", text.c_str());
  return CpzUsage;
}
