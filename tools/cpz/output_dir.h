// Outputs written whole or not at all: a temporary name beside the final
// one, renamed into place at the end, removed on failure.
#pragma once
#include <string>

// A fresh directory beside `finalPath` for the work. "" and `error` on failure.
std::string MakeWorkDirectory(const std::string& finalPath, std::string& error);
// Moves `work` (a file or directory) to `finalPath`. An existing file is
// replaced; an existing directory only when it is empty. "" or the fault.
std::string PutInPlace(const std::string& work, const std::string& finalPath);
// Removes the work left by a failed command.
void RemoveWork(const std::string& work);
