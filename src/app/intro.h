// The intro: the book's title screen, shown until the reader presses a key.
#pragma once
#include <cstdint>

// Returns the key that ended the intro (a blank when a mouse button was held).
uint8_t RunIntro();
