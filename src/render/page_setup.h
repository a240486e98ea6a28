// One page record applied to the screen: the page area cleared in the
// page's colour, the standard palette, the record's text style and colour
// scheme, the page header, the book title of page 1, then the page's text.
// The reader's page display and the book tool's drawn pages both draw a
// page with it.
#pragma once
#include <cstdint>

// What the caller adds to the drawing of a page.
struct PageSetupSteps {
  // Clears the page area in the page's colour, leaving text justified left
  // and top (the reader also makes the graphics mode right first).
  void (*ClearArea)(int16_t colour) = nullptr;
  // After the header and the book title, before the text: the reader's back
  // button and the page's music. May be null.
  void (*BeforeText)() = nullptr;
};

// Draws State.CurrentPage with page record `record` (a number outside the
// table takes record 0). The text style in force before comes back at the
// end; State.CurrentScheme becomes the record's, and page -1 sets the
// shadow colour to 0.
void DrawPageOfRecord(int16_t record, const PageSetupSteps& steps);

// The text style a record's BaseTextStyle selects on this screen, or -1 when
// the record keeps the style in force (100 and above).
int16_t RecordTextStyle(uint16_t baseTextStyle);
