// Until the intro lands: waits for a key and returns it.
#include "app/intro.h"
#include "platform/keyboard.h"

uint8_t RunIntro() { return ReadKey(); }
