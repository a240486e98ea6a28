#include "app/program_state.h"

ProgramState State;

void ResetProgramState() { State = ProgramState{}; }
