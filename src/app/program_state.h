// The global state of the run: one ProgramState. Each module declares the
// fields it sets in its own record (app/app_fields.h, render/render_fields.h,
// ...); ProgramState joins them, so every field is reached by its own name:
// State.CurrentPage, State.LineHeight, State.ChosenDevice.
#pragma once
#include "app/app_fields.h"
#include "content/content_fields.h"
#include "render/render_fields.h"
#include "ui/ui_fields.h"
#include "notes/notes_fields.h"
#include "search_print/search_print_fields.h"
#include "sound/sound_fields.h"

struct ProgramState : AppFields, ContentFields, RenderFields, UiFields,
                      NotesFields, SearchPrintFields, SoundFields {};

extern ProgramState State;

// Puts every field back to its value at start (tests use it between cases).
void ResetProgramState();
