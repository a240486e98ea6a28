// ProgramState fields of search and printing.
#pragma once
#include <cstdint>
#include <string>

struct SearchPrintFields {
  std::string SearchText;
  int16_t SearchPos = 0;
  int16_t SearchLength = 0;
};
