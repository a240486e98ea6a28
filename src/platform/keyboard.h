// The DOS keyboard buffer. A key with a character gives its code page 437
// byte; a key without one gives 0 and then its scan code.
#pragma once
#include <cstdint>

bool KeyPressed();                                    // a code is waiting (polls the host)
uint8_t ReadKey();                                    // waits; takes one code
bool PeekKey(uint8_t& character, uint8_t& scanCode);  // the waiting key, not taken
void FlushKeys();                                     // empties the buffer

// For the host backends and tests: put a key into the buffer.
void PushKey(uint8_t character, uint8_t scanCode);
int KeysBuffered();  // number of whole keys waiting
