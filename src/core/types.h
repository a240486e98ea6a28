// Types shared by every module.
#pragma once
#include <cstdint>
#include <string>

using PageNumber = int16_t;
// The special pages: the help page, the opening page, the contents page and
// the page the history returns from; 1 to LastPage are the book's pages, and
// pages below the help page address section 0 (the global Messages).
constexpr PageNumber HelpPageNumber = -2, OpeningPageNumber = -1, ContentsPageNumber = 0, ReturnPageNumber = 1000;
constexpr PageNumber NoBookmark = -100;

// Strings are code page 437 bytes; fields documented as at most N characters
// are cut to N where they are set.
using Cp437String = std::string;

// Round halves away from zero, as the reader's arithmetic does.
inline int RoundHalfAway(double v) { return v < 0 ? -static_cast<int>(-v + 0.5) : static_cast<int>(v + 0.5); }
