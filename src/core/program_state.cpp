#include "core/program_state.h"

#include "platform/graph.h"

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

void TakeScreenGeometry() {
  State.MaxX = static_cast<int16_t>(GetMaxX());
  State.MaxY = static_cast<int16_t>(GetMaxY());
  State.ScaleFactorY = State.MaxY / 349.0;
  State.HalfX = static_cast<int16_t>(State.MaxX / 2);
  State.HalfY = static_cast<int16_t>(State.MaxY / 2);
  State.MaxColor = static_cast<int16_t>(GetMaxColor());
}
