// The program's view of DOS: version, path and arguments, directories, the
// end of the program and the exit handler.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

void DosVersion(int& major, int& minor);
std::string ProgramPath();                      // DOS form, e.g. C:\LECTOR\LECTOR.EXE
const std::vector<std::string>& ProgramArgs();  // after the program name, without the host options
std::string CurrentDirectory();                 // e.g. C:\LECTOR

// The exit handler runs at every end: given the exit code and, after a
// run-time error, the error number and place (errorAddr != 0).
using ExitHandlerProc = void (*)(int exitCode, int errorNumber, uint32_t errorAddr);
void SetExitHandler(ExitHandlerProc handler);
[[noreturn]] void Halt(int exitCode);
// A run-time error: the handler sees the number and a stable place.
[[noreturn]] void RunError(int errorNumber, uint32_t place);

// For tests: called with the exit code after the exit handler and HostStop,
// instead of ending the process. The hook must not return (it may longjmp
// or throw); if it does, the process ends as usual.
void SetHaltHookForTests(void (*hook)(int exitCode));
