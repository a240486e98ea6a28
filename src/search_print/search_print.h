// Text search through the book, and the print and save dialog.
#pragma once
#include <cstdint>
#include <string>
#include "core/types.h"
#include "platform/dosfiles.h"

// Asks for a text (or continues the last search) and shows the next page
// that holds it, highlighted.
void TextSearch(bool continueSearch);
// The scan of TextSearch for the text t, without the input line: from the
// start of the loaded section (or just after the last hit when continuing)
// through the following sections, wrapping to section 1, up to the starting
// section. Sets CurrentPage, SearchPos and SearchLength; on failure or when
// a key is waiting, beeps and goes back to the page it started from.
void SearchSections(const std::string& t, bool continueSearch);

// The print and save dialog (F1).
void PrintDialog();

// The output of one run of the dialog.
struct PrintOutput {
  DosFile File;
  bool Italic = false;  // an italic-on code written and not closed
  bool Failed = false;  // a page could not be written
};

// A page number typed in the range rows: -1 for I, 0 for Enter with
// nothing typed, LastPage + 1 when the reader cancels.
int16_t ReadRangePageNumber();
// Writes one page to the printer / to the saved text file; a write that
// fails beeps and leaves out the rest of that page.
void PrintPage(PrintOutput& output, PageNumber page);
void SavePageText(PrintOutput& output, PageNumber page);
