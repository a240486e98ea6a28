// ProgramState fields of the content store. The Catalogue tables and the
// buffers live in content/catalogue.h, content/sections.h, content/messages.h.
#pragma once
#include <cstdint>
#include <string>

struct ContentFields {
  // The last fault found in the book (content/content_error.h): its number,
  // 0 for none, and a line naming the file and what is wrong with it.
  int16_t ContentError = 0;
  std::string ContentErrorText;
  std::string ContentErrorEnglish;  // the same fault in the book tool's words
};
