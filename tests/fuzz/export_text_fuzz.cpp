// The exports' reading of a page: a fuzzed page read into blocks of text
// and pictures (paragraphs, lists, the pictures where the page shows them,
// the texts of composed elements), then its plain text, and each of its
// first pictures drawn on its own, with the sample book behind it (its
// Messages, section strings and picture container). Input: the column's
// width in characters, then the page bytes (decoded).
#include "fuzz_support.h"
#include "../../tools/cpz/page_pictures.h"
#include "../../tools/cpz/page_text.h"

static FuzzBytes SampleBook;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool loaded = false;
  if (!loaded) {
    FuzzResetContent();
    State.ProgramDirectory = "";
    State.ContentFileName = "13.cpz";
    SampleBook = FuzzBuildFile("13.cpz");
    SetContentMemoryFile("13.cpz", SampleBook);
    if (ReadCatalogue() == 0) LoadGlobalMessages();
    // The section strings of section 7 (the composed elements' texts).
    uint16_t start = 0, end = 0;
    LoadPage(81, start, end);
    State.CurrentPage = 81;
    ClearContentError();
    loaded = true;
  }
  if (size < 1) return 0;
  const int width = data[0] % 100;
  PageText text;
  ReadPageBytes(data + 1, static_cast<uint32_t>(size - 1), text, width);
  (void)PagePlainText(text);
  for (size_t k = 0; k < text.Pictures.size() && k < 3; ++k) {
    RgbImage image;
    PagePicture picture = text.Pictures[k];
    (void)RenderPagePicture(picture, image);
  }
  ClearContentError();
  return 0;
}
