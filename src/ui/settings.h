// Colour settings and the configuration file.
#pragma once
#include <cstdint>
#include <string>

// Reads the settings file name + ".cfg" from the program's directory; the
// DOS error number, 0 when every setting was read.
int16_t LoadSettings(const std::string& name);
// Writes the settings file named by Message 79.
void SaveSettings();
// The colour dialog (F).
void ColourDialog();
