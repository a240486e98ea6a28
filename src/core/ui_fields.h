// ProgramState fields of the user interface (widgets, mouse, settings).
// MousePresent and CursorShape are set at start and live in core/app_fields.h.
#pragma once
#include <cstdint>
#include <vector>

struct UiFields {
  // Widgets.
  int16_t PanelLight = 9;
  int16_t PanelFill = 1;
  int16_t PanelDark = 6;
  // Also written by render: the picture and figure drawers leave the next position.
  int16_t FollowX = 0;
  // Also written by render: the picture and figure drawers leave the next position.
  int16_t FollowY = 0;
  // Mouse and button bar.
  // Also written by app: the main loop clears the buttons it has acted on.
  uint16_t MouseButtons = 0;       // 1 left, 2 right, 4 middle
  int16_t MouseX = 0, MouseY = 0;  // the last poll, clamped
  int16_t LastPointerX = 0, LastPointerY = 0;
  // 1 drawn, 0 hidden; right after SetUpMouse the driver's reset status
  // (65535), in which ShowPointer does nothing.
  uint16_t CursorVisible = 0;
  std::vector<uint8_t> PointerBackground;  // the pixels under the pointer
  int16_t ButtonLeft[17] = {};             // 1..16
  // Also written by app and render and sound: whatever covers the button bar sets 0.
  int16_t BarDrawnSet = 0;  // 91 or 104; 0 = draw the bar again
  // Colour settings.
  // Also written by app: the page display takes the record's scheme.
  int16_t CurrentScheme = 0;
  // The four colour schemes: the red, green and blue levels (0 to 63) of
  // [scheme][colour 0 the page text, 1 the page background][red, green, blue].
  int16_t SchemeColours[4][2][3] = {
      {{0, 0, 0}, {45, 45, 45}},
      {{0, 0, 0}, {60, 49, 44}},
      {{0, 0, 0}, {44, 52, 44}},
      {{0, 0, 25}, {34, 51, 52}},
  };
  int16_t SelectedColour = 1;  // the colour the dialog's level keys change
  // The settings file's 147 integers as this reader found them at start
  // (empty until then): at the write, an integer still equal to its value
  // here is one this reader did not change, and the file's keeps it.
  std::vector<int16_t> SettingsBase;
};
