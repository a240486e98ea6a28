// ProgramState fields of the notes.
#pragma once
#include <cstdint>

struct NotesFields {
  uint8_t PageNoteBits[8192] = {};
};
