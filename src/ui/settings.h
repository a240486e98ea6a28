// Colour settings and the configuration file: the colour schemes of the
// pages, the ten ready-made colour pairs, the colour dialog (F on a VGA) and
// the settings file (ConfigFile) with its short form written by the dialog.
#pragma once
#include <cstdint>
#include <string>

// The ten ready-made pairs of the dialog's digit keys:
// [preset][colour 0 text, 1 background][red, green, blue].
extern const int16_t SchemePresets[10][2][3];

// The settings file: 147 signed 16-bit little-endian integers: the bookmark;
// schemes 0, 1, 2 (colour 0 then 1, red, green, blue); twenty copies of
// scheme 3; three times PageColour, InkColour; CursorShape; TextStyle.
constexpr int SettingsIntegerCount = 147;
// The dialog's short colour file: the bookmark, the six levels of the
// current scheme, CursorShape, TextStyle.
constexpr int ShortColourIntegerCount = 9;

// The settings file's name, Message 79; "" when the Message names no plain
// file (empty, a device such as PRN or LPT1.cfg, or with a drive or a
// directory in it): nothing is then written or read.
std::string ConfigFileName();
// Where the settings file is read from: the per-user copy when there is
// one, else the program's directory. "" as ConfigFileName.
std::string ConfigFileToRead();

// Reads the settings file name + ".cfg" (the program's directory, or the
// per-user copy): the DOS error number, 0 when every setting was read. A
// file that cannot be opened changes nothing; a file shorter than the
// settings sets those it holds and leaves the others as they were (error
// 100). Values out of their range are not taken. The bookmark is not read.
int16_t LoadSettings(const std::string& name);
// Writes the settings file (Message 79) whole, through a temporary file, to
// the program's directory or, when that cannot be written, to the per-user
// directory. A failure writes nothing and shows nothing. Of the file on
// disk (another reader's, perhaps) only the integers this reader changed
// since TakeSettingsAsFound are replaced. A Message 79 that names no plain
// file writes nothing and says so once on standard error.
void SaveSettings();
// Takes the settings in use as those the file held: called once the start
// has read them (the bookmark included).
void TakeSettingsAsFound();
// The colour dialog: the current scheme's two colours, live.
void ColourDialog();
// The bell on the console; waiting keys are thrown away.
void RingBell();
