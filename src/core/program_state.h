// The global state of the run: one ProgramState. Each module declares the
// fields it sets in its own record (core/app_fields.h, core/render_fields.h,
// ...); ProgramState joins them, so every field is reached by its own name:
// State.CurrentPage, State.LineHeight, State.ChosenDevice.
#pragma once
#include "core/app_fields.h"
#include "core/content_fields.h"
#include "core/render_fields.h"
#include "core/ui_fields.h"
#include "core/notes_fields.h"
#include "core/search_print_fields.h"
#include "core/sound_fields.h"

struct ProgramState : AppFields, ContentFields, RenderFields, UiFields,
                      NotesFields, SearchPrintFields, SoundFields {};

extern ProgramState State;

// Puts every field back to its value at start (tests use it between cases).
void ResetProgramState();
