// The pictures a page shows, each on its own, for the exports: the picture's
// own pixels in its colours (a colour picture through the 16 colours, or the
// greys the VGA picture panel shows it in; a one-bit picture in the ink and
// paper of its call), whatever reveal effect the page draws it with.
#pragma once
#include <cstdint>
#include <string>

#include "picture_codec.h"
#include "page_text.h"

// Reads the picture into `image`, its caption into picture.OwnCaption (and,
// with TakeCaption, into picture.Caption). "" or the fault, UTF-8, naming the file and the picture.
std::string RenderPagePicture(PagePicture& picture, RgbImage& image);
