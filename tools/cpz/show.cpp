// The inspection commands: catalogue, page, section, message.
#include <cstdio>
#include <string>
#include "core/program_state.h"
#include "book_access.h"
#include "commands.h"
#include "content/catalogue.h"
#include "content/content_error.h"
#include "content/messages.h"
#include "content/sections.h"
#include "platform/console.h"

static std::string JsonString(const std::string& cp437) {
  std::string utf8 = Cp437ToUtf8(cp437), out = "\"";
  for (unsigned char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Standard output, with a failed write (a full disk) reported.
static int WriteOut(const std::string& bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
    return CpzFail("standard output: cannot be written");
  return CpzOk;
}

template <typename T>
static std::string JsonList(const T* table, int from, int to) {
  std::string s = "[";
  for (int i = from; i <= to; i++) {
    if (i > from) s += ", ";
    s += std::to_string(table[i]);
  }
  return s + "]";
}

int CpzCatalogueCommand(const CpzArgs& args) {
  if (args.size() != 1) return CpzUsageError("catalogue takes BOOK");
  std::string err = OpenBook(args[0], false);
  if (!err.empty()) return CpzFail(err);
  int ns = SectionCount;
  std::string j = "{\n";
  j += "  \"PackedMode\": " + std::to_string(PackedMode) + ",\n";
  j += "  \"TourCount\": " + std::to_string(TourCount) + ",\n";
  j += "  \"SectionCount\": " + std::to_string(SectionCount) + ",\n";
  j += "  \"BookCode\": " + JsonString(BookCode) + ",\n";
  j += "  \"PictureCount\": " + std::to_string(PictureCount) + ",\n";
  j += "  \"LastPage\": " + std::to_string(LastPage) + ",\n";
  j += "  \"SectionKeys\": " + JsonList(SectionKeys, 0, ns) + ",\n";
  j += "  \"FirstPages\": " + JsonList(FirstPages, 1, 50) + ",\n";
  j += "  \"TourPages\": " + JsonList(TourPages, 1, TourCount) + ",\n";
  j += "  \"BlockSizes\": " + JsonList(BlockSizes, 1, ns + 2) + ",\n";
  j += "  \"PictureSizes\": " + JsonList(PictureSizes, 1, PictureCount) + ",\n";
  j += "  \"CompressedFlags\": [";
  for (int i = 1; i <= ns; i++) j += std::string(i > 1 ? ", " : "") + (CompressedFlags[i] ? "true" : "false");
  j += "],\n  \"PageRecords\": [";
  for (int r = 0; r < PageRecordCount; r++) {
    const PageRecord& p = PageRecordTable[r];
    j += std::string(r ? ",\n    " : "\n    ") + "{\"FirstPage\": " + std::to_string(p.FirstPage) +
         ", \"ColumnCount\": " + std::to_string(p.ColumnCount) +
         ", \"TitleMessage\": " + std::to_string(p.TitleMessage) +
         ", \"ColourScheme\": " + std::to_string(p.ColourScheme) +
         ", \"BackgroundColour\": " + std::to_string(p.BackgroundColour) +
         ", \"BaseTextStyle\": " + std::to_string(p.BaseTextStyle) +
         ", \"LineWidth\": " + std::to_string(p.LineWidth) + "}";
  }
  j += PageRecordCount ? "\n  ]\n}\n" : "]\n}\n";
  return WriteOut(j);
}

static int WriteDecoded(uint32_t from, uint32_t to, uint8_t key) {
  std::string out;
  for (uint32_t i = from; i < to && i < SectionLength; i++) out += static_cast<char>(SectionByte(i, key));
  return WriteOut(out);
}

int CpzPageCommand(const CpzArgs& args) {
  int p;
  if (args.size() != 2 || !ParsePageNumber(args[1], p)) return CpzUsageError("page takes BOOK P");
  std::string err = OpenBook(args[0], false);
  if (!err.empty()) return CpzFail(err);
  uint16_t start, end;
  State.CurrentPage = static_cast<PageNumber>(p);
  if (LoadPage(State.CurrentPage, start, end) != 0) return CpzFail(ContentFaultText());
  return WriteDecoded(start, end, LoadedSectionKey());
}

int CpzSectionCommand(const CpzArgs& args) {
  int s;
  if (args.size() != 2 || !ParsePageNumber(args[1], s)) return CpzUsageError("section takes BOOK S");
  std::string err = OpenBook(args[0], false);
  if (!err.empty()) return CpzFail(err);
  if (s < 0 || s > SectionCount)
    return CpzFail(args[1] + ": no such section (the book has " + std::to_string(SectionCount) + ")");
  PageNumber page = -500;
  if (s > 0) {
    if (FirstPages[s] >= FirstPages[s + 1] || SectionOfPage(FirstPages[s]) != s)
      return CpzFail("section " + args[1] + " holds no pages");
    page = FirstPages[s];
  }
  uint16_t start, end;
  if (LoadPage(page, start, end) != 0) return CpzFail(ContentFaultText());
  return WriteDecoded(0, SectionLength, LoadedSectionKey());
}

int CpzMessageCommand(const CpzArgs& args) {
  int n = 0, page = 0;
  bool raw = false, withPage = false;
  std::string book;
  bool haveN = false;
  for (size_t i = 0; i < args.size(); i++) {
    if (args[i] == "--raw") {
      raw = true;
    } else if (args[i] == "--page" && i + 1 < args.size()) {
      if (!ParsePageNumber(args[++i], page)) return CpzUsageError("--page takes a page number");
      withPage = true;
    } else if (args[i].rfind("--page=", 0) == 0) {
      if (!ParsePageNumber(args[i].substr(7), page)) return CpzUsageError("--page takes a page number");
      withPage = true;
    } else if (book.empty()) {
      book = args[i];
    } else if (!haveN && ParsePageNumber(args[i], n)) {
      haveN = true;
    } else {
      return CpzUsageError("message takes BOOK N [--page P] [--raw]");
    }
  }
  if (book.empty() || !haveN) return CpzUsageError("message takes BOOK N [--page P] [--raw]");
  std::string err = OpenBook(book, true);
  if (!err.empty()) return CpzFail(err);
  if (withPage) {
    uint16_t start, end;
    State.CurrentPage = static_cast<PageNumber>(page);
    if (LoadPage(State.CurrentPage, start, end) != 0) return CpzFail(ContentFaultText());
  }
  std::string text = GetMessage(static_cast<int16_t>(n));
  if (!raw) text = Cp437ToUtf8(text);
  return WriteOut(text);
}
