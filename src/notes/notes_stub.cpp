// The notes index, and stand-ins for the note files and the notes editor.
#include "notes/notes.h"

#include "core/program_state.h"
#include "platform/dosfiles.h"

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
