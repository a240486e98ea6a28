#include "commands.h"
#include <cstdio>

int CpzModuleCommand(const CpzArgs&) {
  std::fprintf(stderr, "cpz module: not available yet\n");
  return 2;
}
