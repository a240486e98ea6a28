// ProgramState fields of search and printing.
#pragma once
#include <cstdint>
#include <string>

struct SearchPrintFields {
  std::string SearchText;     // the last search string, at most 80 characters
  uint16_t SearchPos = 0;     // SectionBuffer offset of the last hit; 0 for none
  int16_t SearchSection = 0;  // the section that offset belongs to
  // Also written by content: a section load clears the search hit.
  int16_t SearchLength = 0;  // characters highlighted from SearchPos; 0 for none
};
