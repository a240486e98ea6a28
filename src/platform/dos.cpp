// The program's view of DOS: its version, its own path, the current
// directory, and the end of the program with the exit handler.
#include "platform/dos.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/host.h"
#include "platform/host_internal.h"

namespace {

ExitHandlerProc ExitHandler = nullptr;
void (*HaltHook)(int) = nullptr;

// Runs the handler once: a handler that ends the program again does not
// run itself a second time.
void RunExitHandler(int exitCode, int errorNumber, uint32_t errorAddr) {
  ExitHandlerProc h = ExitHandler;
  ExitHandler = nullptr;
  if (h != nullptr) h(exitCode, errorNumber, errorAddr);
}

[[noreturn]] void EndProgram(int exitCode) {
  std::fflush(stdout);
  HostStop();
  if (HaltHook != nullptr) HaltHook(exitCode);
  std::exit(exitCode);
}

}  // namespace

void DosVersion(int& major, int& minor) {
  major = Host().DosMajor;
  minor = Host().DosMinor;
}

std::string ProgramPath() {
  std::string dir = DosFormOfHostPath(HostProgramDirectory());
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir + "LECTOR.EXE";
}

std::string CurrentDirectory() {
  char buf[PATH_MAX];
  if (::getcwd(buf, sizeof buf) == nullptr) return DosFormOfHostPath(HostStartDirectory());
  return DosFormOfHostPath(buf);
}

void SetExitHandler(ExitHandlerProc handler) { ExitHandler = handler; }

void Halt(int exitCode) {
  RunExitHandler(exitCode, 0, 0);
  EndProgram(exitCode);
}

void RunError(int errorNumber, uint32_t place) {
  RunExitHandler(errorNumber, errorNumber, place == 0 ? 1 : place);
  EndProgram(errorNumber);
}

void SetHaltHookForTests(void (*hook)(int exitCode)) { HaltHook = hook; }
