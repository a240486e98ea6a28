// ProgramState fields of the user interface (widgets, mouse, settings).
#pragma once
#include <cstdint>

struct UiFields {
  // Widgets.
  int16_t PanelLight = 9;
  int16_t PanelFill = 1;
  int16_t PanelDark = 6;
  int16_t FollowX = 0;
  int16_t FollowY = 0;
  // Mouse and button bar.
  int16_t BarDrawnSet = 0;
  // Colour settings.
  int16_t CurrentScheme = 0;
  uint8_t SchemeColours[16] = {};
};
