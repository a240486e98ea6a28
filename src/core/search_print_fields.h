// ProgramState fields of search and printing.
#pragma once
#include <cstdint>
#include <string>

struct SearchPrintFields {
  std::string SearchText;
  int16_t SearchPos = 0;
  // Also written by content: a section load clears the search hit.
  int16_t SearchLength = 0;
};
