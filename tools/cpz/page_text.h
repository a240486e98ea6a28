// The text of a page as a reader sees it, without the page's codes: for the
// book tool's exports (EPUB, web page).
// The page's bytes are read as on a VGA colour screen; nothing is drawn.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"

// A run of characters in one manner (UTF-8).
struct PageTextRun {
  std::string Text;
  bool Bold = false;
  bool Italic = false;
  bool Label = false;      // a coloured label (codes 224 to 232)
  bool Item = false;       // a selectable item (code 14)
  int32_t Target = 0;      // the item's page, when it names one (else 0)
  bool HasTarget = false;
};

enum class PageBlockKind { Paragraph, Heading, ListItem, Rule };

struct PageTextBlock {
  PageBlockKind Kind = PageBlockKind::Paragraph;
  std::vector<PageTextRun> Runs;
};

struct PageText {
  bool Exists = false;        // the book holds the page (its bytes are not empty)
  bool Composition = false;   // drawn rather than written: pictures, panels, figures, shapes
  std::vector<PageTextBlock> Blocks;
};

// Reads page `page` of the open book (LoadPage) into `out`. Returns 0 or the
// content store's fault number (State.ContentError holds its text).
int16_t ReadPageText(PageNumber page, PageText& out);
// The same for a text of bytes as a page holds them (decoded).
void ReadPageBytes(const uint8_t* bytes, uint32_t size, PageText& out);
// The blocks as plain UTF-8 text: a block a line, a blank line between
// paragraphs, list items with "• ", rules as a row of dashes.
std::string PagePlainText(const PageText& text);
// The runs of a block as one UTF-8 string.
std::string BlockPlainText(const PageTextBlock& block);
