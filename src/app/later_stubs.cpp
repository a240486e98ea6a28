// The settings file, the notes index, and do-nothing stand-ins for the notes
// editor, the text search and the print dialog until those are built.
#include "app/later_stubs.h"

#include "app/program_state.h"
#include "content/messages.h"
#include "platform/dosfiles.h"
#include "render/palettes.h"

// ---------------------------------------------------------------------------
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

// ---------------------------------------------------------------------------
// Notes index: 128 bytes, one bit per page 0 to 1023, page 0 in bit 7 of byte 0.

void ReadNotesIndex(const std::string& name, int16_t& err) {
  DosFile f;
  err = static_cast<int16_t>(DosOpenRead(f, name));
  if (err == 0) {
    uint8_t bytes[128] = {};
    uint32_t got = 0;
    if (DosRead(f, bytes, 128, &got) == 0)
      for (uint32_t i = 0; i < got && i < 128; i++) State.PageNoteBits[i] = bytes[i];
    DosClose(f);
    return;
  }
  err = static_cast<int16_t>(DosCreate(f, name));
  if (err != 0) return;
  for (int i = 0; i < 128; i++) State.PageNoteBits[i] = 0;
  err = static_cast<int16_t>(DosWrite(f, State.PageNoteBits, 128));
  DosClose(f);
}

void WriteNotesIndex(const std::string& name, int16_t& err) {
  DosFile f;
  err = static_cast<int16_t>(DosCreate(f, name));
  if (err != 0) return;
  err = static_cast<int16_t>(DosWrite(f, State.PageNoteBits, 128));
  int closeErr = DosClose(f);
  if (err == 0) err = static_cast<int16_t>(closeErr);
}

bool TestPageBit(const uint8_t* bits, uint16_t n) {
  if (n > 1023) return false;
  return (bits[n / 8] & (128 >> (n % 8))) != 0;
}

// ---------------------------------------------------------------------------

void NoteEditor(int16_t, int16_t) {}
void DrawNoteMarker(int16_t, int16_t) {}
void TextSearch(bool) {}
void PrintDialog() {}
