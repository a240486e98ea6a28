// ProgramState fields of the application shell (start-up, main loop, intro).
#pragma once
#include <cstdint>
#include <string>
#include "app/types.h"

struct AppFields {
  // Start-up and shutdown.
  PageNumber CurrentPage = -500;
  PageNumber Bookmark = NoBookmark;
  bool QuitFlag = false;
  int16_t GraphDriver = 0;
  int16_t DetectedMode = 0;
  int16_t GraphMode = 0;
  int16_t MaxX = 0, MaxY = 0, HalfX = 0, HalfY = 0;
  int16_t MaxColor = 15;
  double ScaleFactorY = 1.0;
  int16_t LineHeight = 16;
  int16_t PageColour = 0;
  int16_t InkColour = 0;
  int16_t CursorShape = 0;
  bool MousePresent = false;
  bool SettingsOption = false;
  bool SoundEnabled = true;
  bool KeepMusic = false;
  uint16_t IdleSeconds = 300;
  std::string ProgramDirectory;
  std::string StartDirectory;
  std::string NotesDirectory;
  std::string ContentFileName = "13.cpz";
  uint8_t SavedTextAttribute = 7;
  int16_t StartRow = 1;
  uint8_t SavedTextMode = 3;
  bool GraphicsReady = false;
  // Intro.
  uint16_t ClockReadsPerSecond = 0;
  // Navigation and lists (main loop).
  int16_t ListKind = 0;
  int16_t CurrentItem = 0;
  int16_t ItemCount = 0;
  int16_t ItemTarget = 0;
  int16_t LastChosenItem = 0;
  PageNumber PageHistory[64] = {};
  int16_t HistoryCount = 0;
  int16_t TourIndex = 0;
  int16_t ZoomMode = 0;
  int16_t ZoomColumn = 0;
  int16_t ZoomLine = 0;
};
