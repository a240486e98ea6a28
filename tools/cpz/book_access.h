// Opening a book for the inspection commands: the same content store as the
// reader, reading from the book's directory.
#pragma once
#include <string>

// Host path made absolute (before OpenBook changes the directory), without
// trailing slashes.
std::string AbsolutePath(const std::string& path);
// BOOK is a directory holding 13.cpz (any case) or the content file itself.
// Reads the catalogue and, when asked, the global Messages. "" or the fault.
std::string OpenBook(const std::string& book, bool withMessages);
// The content store's fault, in the tool's words, for the terminal.
std::string ContentFaultText();
// Parses a signed 16-bit number; false when it is not one.
bool ParsePageNumber(const std::string& text, int& value);
