// The text of book sources: UTF-8 lines translated to code page 437, with
// escapes in braces for control codes and raw bytes. Shared by build and
// unbuild so that the two agree byte for byte.
#pragma once
#include <cstdint>
#include <string>

// Where a text is used: page text knows the interpreter's codes and the
// inline codes of a line; Messages and section strings only the latter.
enum class TextContext { Page, Message };

// Translates one source line. `joined` tells whether it ended with {join}
// (no CR LF follows). Returns "" or the fault (without file and line).
std::string TranslateLine(const std::string& utf8, TextContext context, std::string& cp437, bool& joined);
// Writes code page 437 bytes as source text (the reverse of TranslateLine,
// without the line end).
std::string WriteSourceText(const std::string& cp437, TextContext context);
// A code page 437 byte as UTF-8, when a source can hold it as a character.
std::string Cp437Char(uint8_t c);
