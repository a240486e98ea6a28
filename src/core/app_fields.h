// ProgramState fields of the application shell (start-up, main loop, intro).
// Arrays that the reader numbers from 1 keep slot 0 unused.
#pragma once
#include <cstdint>
#include <string>
#include "core/types.h"

// Values of ListKind. Kinds 1 to 7 and 9 to 20 are lists whose items lead
// to a page; kinds 7 and 9 to 19 push the current page on the history when
// an item is chosen.
constexpr int16_t NoList = 0;
constexpr int16_t SteppedList = 1;      // moved through with Left, Right and Tab
constexpr int16_t PageZeroList = 2;     // the list of page 0
constexpr int16_t IndexMenuList = 4;    // the book index menu
constexpr int16_t HistoryList = 7;      // the first kind that pushes the history
constexpr int16_t ExplanationList = 8;  // two columns; its items open an explanation
constexpr int16_t FirstHistoryList = 9, LastHistoryList = 19;
constexpr int16_t StyleChooserList = 20;  // the text-style chooser, the last list kind

struct AppFields {
  // Start-up and shutdown.
  // Also written by content: the Message loader loads page -500 (section 0).
  PageNumber CurrentPage = -500;
  PageNumber Bookmark = NoBookmark;
  bool QuitFlag = false;
  int16_t GraphDriver = 0;
  int16_t DetectedMode = 0;
  int16_t GraphMode = 0;
  int16_t MaxX = 0, MaxY = 0, HalfX = 0, HalfY = 0;
  int16_t MaxColor = 15;
  // Also written by render: the page codes of the vertical scale.
  double ScaleFactorY = 1.0;
  int16_t LineHeight = 16;
  // Also written by ui: the settings file and the colour dialog.
  int16_t PageColour = 0;
  // Also written by ui: the settings file and the colour dialog.
  int16_t InkColour = 0;
  // Also written by ui: the settings file restores it.
  int16_t CursorShape = 0;
  // Also written by ui: the mouse reset.
  bool MousePresent = false;
  bool SettingsOption = false;
  bool SoundEnabled = true;
  bool KeepMusic = false;
  uint16_t IdleSeconds = 300;
  std::string ProgramDirectory;  // at most 67 characters
  std::string StartDirectory;    // at most 80
  std::string NotesDirectory;    // at most 80
  std::string ContentFileName = "13.cpz";
  uint8_t SavedTextAttribute = 7;
  int16_t StartRow = 1;
  uint8_t SavedTextMode = 3;
  bool GraphicsReady = false;
  // Intro.
  uint16_t ClockReadsPerSecond = 0;
  // Navigation and lists (main loop).
  // Also written by ui and render: the list drawers (SelectItem, the message
  // menu) and the explanation diagram.
  int16_t ListKind = 0;  // NoList or one of the list kinds above
  // Also written by ui: the list drawers set the highlighted item.
  int16_t CurrentItem = 0;
  // Also written by ui, render and search_print: the list drawers, the colour
  // dialog, the explanation diagram and the print dialog.
  int16_t ItemCount = 0;
  // The page each item leads to is ItemTable.Target (draw/items.h).
  int16_t LastChosenItem[21] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                1, 1, 1, 1, 1, 1, 1, 1, 1, 1};  // 1..20, per list kind
  PageNumber PageHistory[65] = {};                              // 1..64
  int16_t HistoryCount = 1;
  int16_t TourIndex = 0;
  // Also written by render: positioned texts draw outside the enlarged view.
  bool ZoomMode = false;
  // Also written by render: the page interpreter sets the view of a free-format page.
  int16_t ZoomColumn = 1;
  // Also written by render: the page interpreter sets the view of a free-format page.
  int16_t ZoomLine = 1;
  // Headless runs with --trace: each page shown is written to standard error.
  bool TracePages = false;
};
