// A progress bar for long book-tool commands: on a terminal only (standard
// error), and only once the command has run for a second.
#pragma once
#include <cstdint>
#include <string>

// Starts counting `total` steps of the work named `label`.
void ProgressStart(const std::string& label, uint64_t total);
// `done` steps of the total are done; redraws the bar at most ten times a second.
void ProgressStep(uint64_t done);
// Clears the bar's line (when one was shown).
void ProgressEnd();
// The bar's line for `done` of `total` steps, `width` characters of bar.
std::string ProgressLine(const std::string& label, uint64_t done, uint64_t total, int width);
