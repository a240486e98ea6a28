// Text search through the book, and the print and save dialog.
#pragma once

// Asks for a text (or continues the last search) and shows the next page
// that holds it, highlighted.
void TextSearch(bool continueSearch);
// The print and save dialog (F1).
void PrintDialog();
