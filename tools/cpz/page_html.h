// A page's text as HTML (also well-formed XHTML): paragraphs, headings,
// lists, rules, bold, italics, labels and the links of items.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "page_text.h"

// Text with &, <, > and " escaped.
std::string HtmlEscape(const std::string& utf8);
// The blocks of `text`; an item naming page P links to link(P) (no link when
// it gives ""). Headings are <h{headingLevel}>. A picture block becomes
// what figure(picture) gives (nothing without it); the text of a figure's
// caption is then the picture's.
using PictureHtml = std::function<std::string(const PagePicture&)>;
std::string PageTextHtml(const PageText& text, const std::function<std::string(int32_t)>& link, int headingLevel,
                         const PictureHtml& figure);
// "Página N" and the names of the special pages, in Spanish.
std::string PageCaption(int16_t page);
// The file name stem of a page: pagina-0012, pagina-m1 for page -1.
std::string PageStem(int16_t page);
// The book's title as its opening pages show it (Message 31, else the
// book's name, Message 1), UTF-8.
std::string BookTitleText();
