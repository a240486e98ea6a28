// The global state of the run: one ProgramState. Each module declares the
// fields it sets in its own record (core/app_fields.h, core/render_fields.h,
// ...); ProgramState joins them, so every field is reached by its own name:
// State.CurrentPage, State.LineHeight, State.ChosenDevice.
//
// Where state lives:
// - ProgramState holds the run's state: every field the reader's own
//   description names as program state, and anything that more than one
//   module reads or writes. A field is declared in the record of the module
//   whose work sets it; a field that other modules also write says so
//   beside its declaration.
// - A module's own tables and buffers, which other modules read but only
//   its own functions fill, are globals declared `extern` in that module's
//   header (the catalogue tables, the section and message buffers, the item
//   table, the palette tables).
// - State no other file needs (caches, hooks, the previous exit handler,
//   the module player's callback side) is file-static in the file using it.
// - ResetAllState() puts all of it back to its value at start: the
//   ProgramState, and the globals of every module that registers a reset
//   (a file-scope StateReset object beside the globals it resets). Tests
//   and benchmarks call it before they set up a case.
#pragma once
#include "core/app_fields.h"
#include "core/content_fields.h"
#include "core/render_fields.h"
#include "core/ui_fields.h"
#include "core/notes_fields.h"
#include "core/search_print_fields.h"
#include "core/sound_fields.h"

struct ProgramState : AppFields,
                      ContentFields,
                      RenderFields,
                      UiFields,
                      NotesFields,
                      SearchPrintFields,
                      SoundFields {};

extern ProgramState State;

// Puts every field of State back to its value at start.
void ResetProgramState();

// A module's reset of its own globals, registered at start by a file-scope
// object: `const StateReset CatalogueReset(ResetCatalogue);`.
using StateResetProc = void (*)();
struct StateReset {
  explicit StateReset(StateResetProc proc);
};

// ResetProgramState, then every registered reset in the order registered.
void ResetAllState();

// MaxX, MaxY, HalfX, HalfY, MaxColor and ScaleFactorY of the graphics mode
// in use, as start-up takes them.
void TakeScreenGeometry();
