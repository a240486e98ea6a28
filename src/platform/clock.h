// Time of day, pauses and the pseudo-random generator. In headless runs the
// clock is virtual: it moves only with pauses, polls and script waits.
#pragma once
#include <cstdint>

void GetTime(int& hour, int& minute, int& second, int& hundredths);
void Delay(int milliseconds);  // at least this long; pumps the host
uint64_t ClockMillis();        // milliseconds since start (virtual when headless)
void Randomize();              // seeds from the clock, or from --seed=N
int Random(int n);             // 0 .. n - 1 (0 when n <= 0)
double RandomReal();           // [0, 1)
