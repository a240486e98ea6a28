#include "core/program_state.h"

#include <vector>

ProgramState State;

namespace {

// Built on first use: the registering objects of other files may be made
// before this file's globals.
std::vector<StateResetProc>& Resets() {
  static std::vector<StateResetProc> resets;
  return resets;
}

}  // namespace

void ResetProgramState() { State = ProgramState{}; }

StateReset::StateReset(StateResetProc proc) { Resets().push_back(proc); }

void ResetAllState() {
  ResetProgramState();
  for (StateResetProc proc : Resets()) proc();
}
