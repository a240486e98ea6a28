// Drawing a book's pages headless for the exports.
#include "page_drawing.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "book_access.h"
#include "content/catalogue.h"
#include "content/content_error.h"
#include "content/sections.h"
#include "core/program_state.h"
#include "page_html.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/png_file.h"
#include "platform/user_files.h"
#include "render/elements.h"
#include "render/header.h"
#include "render/interpreter.h"
#include "render/page_setup.h"
#include "draw/palettes.h"
#include "draw/text.h"
#include "ui/fixed_texts.h"

namespace fs = std::filesystem;

namespace {

// The page and ink colours of the reader on this screen (no settings).
void TakeColours() {
  if (State.MaxColor == 1) {
    State.PageColour = 1;
    State.InkColour = 0;
  } else if (State.GraphDriver == VGA || State.GraphDriver == IBM8514) {
    State.PageColour = 7;
    State.InkColour = 8;
  } else {
    State.PageColour = 7;
    State.InkColour = 0;
  }
}

// The page area cleared as the reader's page display clears it, on a screen
// that is always in its mode.
void ClearForExport(int16_t colour) {
  ClearPageArea(colour);
  SetTextJustify(LeftText, TopText);
}

// A picture that cannot be read costs that picture: one line on standard
// error, and the page is drawn without it.
void ReportPictureFault(int16_t, const std::string& text) {
  std::fprintf(stderr, "cpz: %s: %s\n", PageCaption(State.CurrentPage).c_str(), Cp437ToUtf8(text).c_str());
}

}  // namespace

std::string StartPageDrawing(const std::string& book, const std::string& adapter) {
  std::error_code ec;
  const fs::path p = fs::absolute(book, ec);
  const std::string dir = fs::is_directory(p, ec) ? p.string() : p.parent_path().string();
  std::string bookOption = "--book=" + dir;
  std::string adapterOption = "--adapter=" + adapter;
  char name[] = "cpz";
  char headless[] = "--headless";
  char* argv[] = {name, headless, adapterOption.data(), bookOption.data(), nullptr};
  if (!fs::exists(p, ec)) return book + ": no such book";
  if (HostStart(4, argv) != 0) return book + ": the headless screen cannot start";
  ResetProgramState();
  RestoreFixedTexts();
  const std::string fault = OpenBook(book, true);
  if (!fault.empty()) return fault;
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  if (GraphResult() < 0) return "the headless screen cannot start";
  State.GraphDriver = static_cast<int16_t>(driver);
  State.DetectedMode = static_cast<int16_t>(mode);
  // VGA shows its 640x480 mode (the reader's /V); other adapters their own.
  State.GraphMode = static_cast<int16_t>(mode);
  SetGraphMode(State.GraphMode);
  TakeScreenGeometry();
  State.LineHeight = State.MaxY > 200 ? 16 : 9;
  TakeColours();
  State.CursorShape = 0;
  State.SoundEnabled = false;
  State.MousePresent = false;
  State.TransitionsOff = true;
  SetColor(State.InkColour);
  SetupTextMetrics();
  PictureErrorReport = ReportPictureFault;
  return std::string();
}

std::vector<int16_t> BookPages() {
  std::vector<int16_t> pages;
  auto add = [&](int16_t p) {
    uint16_t start = 0, end = 0;
    if (LoadPage(p, start, end) == 0 && end > start) pages.push_back(p);
    ClearContentError();
  };
  add(OpeningPageNumber);
  add(ContentsPageNumber);
  // Every page the book holds, past 1000 too; 1000, the page the history
  // returns from, has its place in the order, or comes after the last page.
  for (int p = 1; p <= LastPage && p <= 32767; p++) add(static_cast<int16_t>(p));
  if (LastPage < ReturnPageNumber) add(ReturnPageNumber);
  add(HelpPageNumber);
  return pages;
}

std::string DrawBookPage(int16_t page) {
  ClearContentError();
  State.CurrentPage = page;
  State.PageInterrupted = false;
  State.GraphicsReady = true;
  State.ListKind = page == ContentsPageNumber ? PageZeroList : NoList;
  State.ItemCount = 0;
  State.CurrentItem = 0;
  // A page as the reader's page display draws it, without the pointer, the
  // music and the history's back button. The help page is shown in text
  // style 2 with the record of page 0.
  const PageSetupSteps steps{ClearForExport, nullptr};
  if (page == HelpPageNumber) {
    const int16_t savedStyle = State.TextStyle;
    SelectTextStyle(2, 0, 0);
    DrawPageOfRecord(0, steps);
    SelectTextStyle(savedStyle, 0, 0);
  } else {
    DrawPageOfRecord(PageRecordOf(page), steps);
  }
  if (State.ContentError != 0) return ContentFaultText();
  return std::string();
}

bool WriteScreenPng(const std::string& path) {
  return HostWriteThrough(path, [](const std::string& temporary) { return GraphWritePng(temporary); });
}

bool WriteDrawnAreaPng(const std::string& path, bool trim, int& width, int& height) {
  const int w = GraphScreenWidth(), h = GraphScreenHeight();
  const uint8_t* pixels = GraphFramebuffer();
  // Below the header row and above the button bar.
  int top = State.LineHeight + 1, bottom = h - State.LineHeight - 2, left = 0, right = w - 1;
  if (bottom < top) {
    top = 0;
    bottom = h - 1;
  }
  if (trim) {
    // What differs from the page's ground, with a margin.
    const uint8_t ground = pixels[static_cast<size_t>(top) * w];
    int x0 = w, x1 = -1, y0 = h, y1 = -1;
    for (int y = top; y <= bottom; y++)
      for (int x = 0; x < w; x++)
        if (pixels[static_cast<size_t>(y) * w + x] != ground) {
          if (x < x0) x0 = x;
          if (x > x1) x1 = x;
          if (y < y0) y0 = y;
          y1 = y;
        }
    if (x1 >= 0) {
      constexpr int Margin = 8;
      left = x0 - Margin > 0 ? x0 - Margin : 0;
      right = x1 + Margin < w - 1 ? x1 + Margin : w - 1;
      top = y0 - Margin > top ? y0 - Margin : top;
      bottom = y1 + Margin < bottom ? y1 + Margin : bottom;
    }
  }
  uint8_t rgb[16][3];
  GraphShownColours(rgb);
  PngLayout layout;
  layout.Width = right - left + 1;
  layout.Height = bottom - top + 1;
  layout.Channels = 1;
  layout.Palette = rgb;
  layout.PaletteSize = 16;
  width = layout.Width;
  height = layout.Height;
  return HostWriteThrough(path, [&](const std::string& temporary) {
    return WritePngFile(temporary, layout,
                        [&](int y, uint8_t* row) {
                          const uint8_t* from = pixels + static_cast<size_t>(top + y) * w + left;
                          for (int x = 0; x < layout.Width; x++) row[x] = from[x];
                        })
        .empty();
  });
}

void StopPageDrawing() {
  CloseGraph();
  HostStop();
}
