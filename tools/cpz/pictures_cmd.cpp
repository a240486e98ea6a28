#include "commands.h"
int CpzUnbuildCommand(const CpzArgs&) { return CpzFail("unbuild: not ready"); }
int CpzPicturesCommand(const CpzArgs&) { return CpzFail("pictures: not ready"); }
int CpzPictureCommand(const CpzArgs&) { return CpzFail("picture: not ready"); }
