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
  bool Label = false;  // a coloured label (codes 224 to 232)
  bool Item = false;   // a selectable item (code 14)
  int32_t Target = 0;  // the item's page, when it names one (else 0)
  bool HasTarget = false;
};

// A picture the page shows, as the page asks for it.
struct PagePicture {
  std::string File;       // the container or whole file, as the page names it; "" a placeholder
  int16_t Number = 0;     // in the container (0 or less: the whole file)
  bool Colour = false;    // drawn with an effect of 100 or more
  bool Negative = false;  // a one-bit picture paints its clear bits
  bool Clear = false;     // the rectangle is filled first (else unpainted pixels stay transparent)
  int16_t Ink = 15, Paper = 0;
  bool Grey = false;         // shown through the grey palette
  char Place = 0;            // box pictures: 'i' left, 'd' right, 'c' or 'f' middle
  bool TakeCaption = false;  // the caption is the picture's own (its trailer)
  std::string Caption;       // UTF-8: the caption the page shows with it (read from the picture)
  std::string OwnCaption;    // UTF-8: the picture's caption, shown or not (filled when it is read)
  std::string Placeholder;   // UTF-8: the text of a placeholder box ("IMAGEN EN DISCO 2")
};

enum class PageBlockKind { Paragraph, Heading, ListItem, Rule, Picture };

struct PageTextBlock {
  PageBlockKind Kind = PageBlockKind::Paragraph;
  std::vector<PageTextRun> Runs;
  int Picture = -1;  // a Picture block: its entry in PageText::Pictures
};

struct PageText {
  bool Exists = false;  // the book holds the page (its bytes are not empty)
  // Composed rather than written (polygon lettering, the rosette, the
  // explanation diagram, panel layouts, title boxes, ornaments, shapes): the
  // page is an image, its texts follow it. Its pictures are in that image.
  bool Composition = false;
  std::vector<PageTextBlock> Blocks;
  std::vector<PagePicture> Pictures;
};

// Reads page `page` of the open book (LoadPage) into `out`. Returns 0 or the
// content store's fault number (State.ContentError holds its text).
int16_t ReadPageText(PageNumber page, PageText& out);
// The same for a text of bytes as a page holds them (decoded).
// `width` is the column's width in characters (0: 60).
void ReadPageBytes(const uint8_t* bytes, uint32_t size, PageText& out, int width = 0);
// The blocks as plain UTF-8 text: a block a line, a blank line between
// paragraphs, list items with "• ", rules as a row of dashes.
std::string PagePlainText(const PageText& text);
// The runs of a block as one UTF-8 string.
std::string BlockPlainText(const PageTextBlock& block);
