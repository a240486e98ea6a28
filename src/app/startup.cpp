#include "app/startup.h"

int LectorMain(int, char**) { return 0; }
