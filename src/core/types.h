// Types shared by every module.
#pragma once
#include <cstdint>
#include <string>

using PageNumber = int16_t;        // -2 help, -1 opening, 0 contents, 1000 history return
constexpr PageNumber NoBookmark = -100;

// Strings are code page 437 bytes; fields documented as at most N characters
// are cut to N where they are set.
using Cp437String = std::string;

// Round halves away from zero, as the reader's arithmetic does.
inline int RoundHalfAway(double v) { return v < 0 ? -static_cast<int>(-v + 0.5) : static_cast<int>(v + 0.5); }
