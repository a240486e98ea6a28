// Stand-ins for the text search and the print dialog.
#include "search_print/search_print.h"

void TextSearch(bool) {}
void PrintDialog() {}
