#include "peers.h"
void CompareModuleRendering() {}
void ComparePageAndStartUp() {}
