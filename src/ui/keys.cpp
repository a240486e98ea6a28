#include "ui/keys.h"

#include "platform/host.h"
#include "platform/keyboard.h"

bool KeyWaiting() { return KeyPressed(); }

bool KeyAlreadyTyped() {
  uint8_t c = 0, scan = 0;
  return PeekKey(c, scan);
}

uint8_t ReadKeyCode() { return ReadKey(); }

// Keys the window holds but has not handed over yet were typed before the
// call too: they are taken in (without asking a script for more) and go.
static void FlushTypedKeys() {
  HostPump(false);
  FlushKeys();
}

uint8_t ReadKeyFlushed() {
  FlushTypedKeys();
  return ReadKey();
}

uint8_t WaitKey() {
  uint8_t c = ReadKeyFlushed();
  if (c == 0) {
    ReadKeyCode();  // the second code goes with the key
    return 0;
  }
  return c;
}

// The buffer is emptied as it stands: asking the keyboard whether a key is
// waiting would, in a scripted run, type the next key only to throw it away.
void DiscardKeys() { FlushTypedKeys(); }

uint8_t PeekKeyCharacter() {
  uint8_t c = 0, scan = 0;
  if (!PeekKey(c, scan)) return 0;
  return c;
}

uint8_t PeekKeyScanCode() {
  uint8_t c = 0, scan = 0;
  if (!PeekKey(c, scan)) return 0;
  return scan;
}
