#include "commands.h"
int CpzEpubCommand(const CpzArgs&) { return CpzFail("epub: not yet"); }
