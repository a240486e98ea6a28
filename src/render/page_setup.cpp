// One page record applied to the screen, then the page's text.
#include "render/page_setup.h"

#include "content/catalogue.h"
#include "content/messages.h"
#include "core/program_state.h"
#include "draw/palettes.h"
#include "draw/panels.h"
#include "draw/text.h"
#include "render/elements.h"
#include "render/header.h"
#include "render/interpreter.h"

namespace {

// A record's background colour of 100 takes the reader's page colour.
constexpr uint16_t ReaderPageColour = 100;
// Record text styles from 100 up keep the style in force.
constexpr uint16_t KeepTextStyle = 100;

}  // namespace

int16_t RecordTextStyle(uint16_t baseTextStyle) {
  if (baseTextStyle >= KeepTextStyle) return -1;
  int16_t style = static_cast<int16_t>(baseTextStyle);
  // The tall bitmap styles do not fit a 200-line screen.
  const int low = style & 255;
  if (State.MaxY <= 200 && low >= 7 && low <= 12) style = 0;
  return style;
}

void DrawPageOfRecord(int16_t record, const PageSetupSteps& steps) {
  const PageRecord& rec = PageRecordTable[record >= 0 && record < MaxPageRecords ? record : 0];
  steps.ClearArea(rec.BackgroundColour == ReaderPageColour ? State.PageColour
                                                           : static_cast<int16_t>(rec.BackgroundColour));
  SetStandardPalette();
  const int16_t savedStyle = State.TextStyle;
  const int16_t style = RecordTextStyle(rec.BaseTextStyle);
  if (style >= 0) SelectTextStyle(style, 0, 0);
  State.CurrentScheme = static_cast<int16_t>(rec.ColourScheme);
  DrawPageHeader(GetMessage(static_cast<int16_t>(rec.TitleMessage)));
  if (State.CurrentPage == 1)
    DrawBookTitle(static_cast<int16_t>(State.HalfX - 170), static_cast<int16_t>(State.LineHeight + ScaleY(10)));
  if (State.CurrentPage == OpeningPageNumber) State.ShadowColour = 0;
  if (steps.BeforeText) steps.BeforeText();
  DrawPageText(State.CurrentPage, rec.LineWidth, rec.ColourScheme, rec.ColumnCount);
  SelectTextStyle(savedStyle, 0, 0);
}
