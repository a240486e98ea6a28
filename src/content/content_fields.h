// ProgramState fields of the content store. The Catalogue tables and the
// buffers live in content/catalogue.h, content/sections.h, content/messages.h.
#pragma once
#include <cstdint>

struct ContentFields {
};
