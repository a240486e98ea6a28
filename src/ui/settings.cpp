// The settings file (ConfigFile): colour schemes, page colours, pointer
// shape, text style and bookmark; and the colour dialog, a stand-in for now.
#include "ui/settings.h"

#include "core/program_state.h"
#include "content/messages.h"
#include "platform/dosfiles.h"
#include "render/palettes.h"

// Settings: 147 signed 16-bit integers (bookmark, the four schemes, the page
// colours, the pointer shape, the text style).

int16_t LoadSettings(const std::string& name) {
  DosFile f;
  int err = DosOpenRead(f, State.ProgramDirectory + name + ".cfg");
  if (err != 0) return static_cast<int16_t>(err);
  int16_t v = 0;
  err = DosReadWord(f, v);  // the bookmark, dropped
  for (int s = 0; s < 3 && err == 0; s++)
    for (int c = 0; c < 2 && err == 0; c++)
      for (int k = 0; k < 3 && err == 0; k++) {
        err = DosReadWord(f, v);
        if (err == 0) SchemeLevels[s][c][k] = v;
      }
  for (int n = 0; n < 20 && err == 0; n++)
    for (int c = 0; c < 2 && err == 0; c++)
      for (int k = 0; k < 3 && err == 0; k++) {
        err = DosReadWord(f, v);
        if (err == 0) SchemeLevels[3][c][k] = v;
      }
  for (int n = 0; n < 3 && err == 0; n++) {
    int16_t page = 0, ink = 0;
    err = DosReadWord(f, page);
    if (err == 0) err = DosReadWord(f, ink);
    if (err == 0) {
      State.PageColour = page;
      State.InkColour = ink;
    }
  }
  if (err == 0) err = DosReadWord(f, v);
  if (err == 0) State.CursorShape = v >= 0 && v <= 22 ? v : 0;
  if (err == 0) err = DosReadWord(f, v);
  if (err == 0) State.TextStyle = v;
  DosClose(f);
  return static_cast<int16_t>(err);
}

void SaveSettings() {
  DosFile f;
  if (DosCreate(f, State.ProgramDirectory + GetMessage(79)) != 0) return;
  DosWriteWord(f, State.Bookmark);
  for (int s = 0; s < 3; s++)
    for (int c = 0; c < 2; c++)
      for (int k = 0; k < 3; k++) DosWriteWord(f, SchemeLevels[s][c][k]);
  for (int n = 0; n < 20; n++)
    for (int c = 0; c < 2; c++)
      for (int k = 0; k < 3; k++) DosWriteWord(f, SchemeLevels[3][c][k]);
  for (int n = 0; n < 3; n++) {
    DosWriteWord(f, State.PageColour);
    DosWriteWord(f, State.InkColour);
  }
  DosWriteWord(f, State.CursorShape);
  DosWriteWord(f, State.TextStyle);
  DosClose(f);
}

void ColourDialog() {}

