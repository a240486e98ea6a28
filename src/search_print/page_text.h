// The text of a page for the printer and for a saved text file, built from
// the stored bytes of the page in the SectionBuffer. Needs no screen: the
// print dialog and the book tool (cpz print, cpz text) share it.
#pragma once
#include <cstdint>
#include <string>
#include "core/types.h"

// The LineWidth of the record that governs the page, less 500 when it is
// 500 or more.
int16_t PageLineWidth(PageNumber page);

// The printer's bytes for one page (ESC/P): the heading line, every line
// with a margin of five blanks, the lines of narrow pages joined in pairs,
// the accented small letters and the two forms of n with tilde overstruck,
// italics between ESC "4" and ESC "5", CR LF line ends. Loads the page's
// section. 0, or the content store's error number (out is then empty).
int16_t PrintPageBytes(PageNumber page, std::string& out);
// The bytes a saved text file receives for one page: the page text almost
// byte for byte, code page 437, CR LF line ends. 0 or an error number.
int16_t SavePageBytes(PageNumber page, std::string& out);

// The printed line starts with this margin.
constexpr int PrintMargin = 5;
// The longest printed line, as the printer line buffer holds it.
constexpr size_t MaxPrintLine = 255;
