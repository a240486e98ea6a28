// The keyboard buffer: a ring of (character, scan code) pairs as the BIOS
// keeps them, and the DOS reading rule that hands out a key without a
// character as 0 followed, on the next read, by its scan code.
#include "platform/keyboard.h"

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/host_internal.h"

namespace {

constexpr int Capacity = 15;  // the BIOS ring holds 15 keys
constexpr uint8_t EscChar = 27;
constexpr uint8_t EscScan = 1;
// After a quit request, a poll finds an Esc typed at most this often, so a
// loop that waits for a key ends, and a loop that takes keys while any wait
// ends too.
constexpr uint64_t QuitEscEveryMs = 100;

struct KeyRecord {
  uint8_t Character;
  uint8_t ScanCode;
};

struct KeyboardRecord {
  KeyRecord Ring[Capacity];
  int Head = 0;
  int Count = 0;
  int PendingScan = -1;  // second code still to be read, or -1
  bool QuitEscGiven = false;
  uint64_t QuitEscAtMs = 0;
};

KeyboardRecord Keys;

bool RingEmpty() { return Keys.Count == 0; }

KeyRecord TakeFront() {
  const KeyRecord k = Keys.Ring[Keys.Head];
  Keys.Head = (Keys.Head + 1) % Capacity;
  --Keys.Count;
  return k;
}

uint8_t TakeCode() {
  if (Keys.PendingScan >= 0) {
    const auto scan = static_cast<uint8_t>(Keys.PendingScan);
    Keys.PendingScan = -1;
    return scan;
  }
  const KeyRecord k = TakeFront();
  if (k.Character == 0) Keys.PendingScan = k.ScanCode;
  return k.Character;
}

}  // namespace

bool KeyPressed() {
  HostPump(true);
  if (Keys.PendingScan >= 0 || !RingEmpty()) return true;
  if (!HostQuitRequested()) return false;
  const uint64_t now = ClockMillis();
  if (Keys.QuitEscGiven && now - Keys.QuitEscAtMs < QuitEscEveryMs) return false;
  Keys.QuitEscGiven = true;
  Keys.QuitEscAtMs = now;
  PushKey(EscChar, EscScan);
  return true;
}

uint8_t ReadKey() {
  for (;;) {
    if (Keys.PendingScan >= 0 || !RingEmpty()) return TakeCode();
    if (HostQuitRequested()) return EscChar;
    HostWaitInput();
  }
}

bool PeekKey(uint8_t& character, uint8_t& scanCode) {
  HostPump(false);
  if (RingEmpty()) return false;
  character = Keys.Ring[Keys.Head].Character;
  scanCode = Keys.Ring[Keys.Head].ScanCode;
  return true;
}

void FlushKeys() {
  Keys.Head = 0;
  Keys.Count = 0;
  Keys.PendingScan = -1;
}

// A full ring drops the key, as the BIOS does.
void PushKey(uint8_t character, uint8_t scanCode) {
  if (Keys.Count >= Capacity) return;
  Keys.Ring[(Keys.Head + Keys.Count) % Capacity] = KeyRecord{character, scanCode};
  ++Keys.Count;
}

int KeysBuffered() { return Keys.Count; }

void KeyboardReset() { Keys = KeyboardRecord{}; }
