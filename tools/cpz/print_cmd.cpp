// cpz print and cpz text: the pages the print dialog prints or saves, from
// the same page code, without a screen.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "book_access.h"
#include "commands.h"
#include "core/program_state.h"
#include "content/catalogue.h"
#include "platform/console.h"
#include "platform/printer_pdf.h"
#include "platform/user_files.h"
#include "search_print/page_text.h"

namespace {

// A page of the range as the dialog reads it: a number, or I (-1 as the
// first page, 0 as the last). False when it is neither.
bool ParseRangePage(const std::string& text, bool isFirst, int& page) {
  if (text == "I" || text == "i") {
    page = isFirst ? -1 : 0;
    return true;
  }
  if (text.empty() || text.size() > 4) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  page = std::stoi(text);
  return true;
}

// The range as the dialog makes it: 0 as the first page is page 1, 0 as
// the last is LastPage, a page above LastPage is LastPage, a last page
// before the first gives the first alone.
bool ReadRange(const CpzArgs& args, int& first, int& last) {
  if (!ParseRangePage(args[1], true, first) || !ParseRangePage(args[2], false, last)) return false;
  const int lastPage = static_cast<int>(LastPage);
  // A typed 0 (however many zeros) is the dialog's Enter; I as the last
  // page is page 0.
  const bool lastIsI = args[2] == "I" || args[2] == "i";
  if (first > lastPage) first = lastPage;
  if (last > lastPage) last = lastPage;
  if (first == 0) first = 1;
  if (last == 0 && !lastIsI) last = lastPage;
  if (last < first) last = first;
  return true;
}

// Code page 437 with CR LF to UTF-8 with LF; control bytes stay as they are.
std::string ToUtf8Lines(const std::string& cp437) {
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 4);
  for (size_t i = 0; i < cp437.size(); ++i) {
    const auto c = static_cast<uint8_t>(cp437[i]);
    if (c == 13 && i + 1 < cp437.size() && cp437[i + 1] == '\n') continue;
    if (c < 128) {
      out.push_back(static_cast<char>(c));
    } else {
      const uint32_t cp = Cp437ToUnicode(c);
      if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
      } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
      }
    }
  }
  return out;
}

int RangeCommand(const CpzArgs& args, bool printer) {
  const char* usage = printer ? "print takes BOOK FROM TO OUT" : "text takes BOOK FROM TO OUT [--utf8]";
  bool utf8 = false;
  CpzArgs rest;
  for (const auto& a : args) {
    if (!printer && a == "--utf8") utf8 = true;
    else rest.push_back(a);
  }
  if (rest.size() != 4) return CpzUsageError(usage);
  const std::string out = AbsolutePath(rest[3]);
  std::string err = OpenBook(rest[0], true);
  if (!err.empty()) return CpzFail(err);
  int first = 0, last = 0;
  if (!ReadRange(rest, first, last)) return CpzUsageError(std::string(usage) + "; a page is a number or I");

  std::string bytes, page;
  for (int p = first; p <= last; ++p) {
    const int16_t e = printer ? PrintPageBytes(static_cast<PageNumber>(p), page)
                              : SavePageBytes(static_cast<PageNumber>(p), page);
    if (e != 0) return CpzFail(ContentFaultText());
    bytes += page;
  }
  // Nothing to export (the pages hold no text the dialog would save): an
  // error, and no empty file.
  if (bytes.empty()) return CpzFail(rest[0] + ": pages " + rest[1] + " to " + rest[2] + " hold nothing to export");
  if (printer && out.size() >= 4 && PrinterTypesets(out) && out != "spool") {
    if (TypesetPrinterPdf(bytes, out) != 0) return CpzFail(rest[3] + ": cannot write the PDF");
    return CpzOk;
  }
  if (utf8) bytes = ToUtf8Lines(bytes);
  if (!HostWriteWhole(out, bytes)) return CpzFail(rest[3] + ": cannot write");
  return CpzOk;
}

}  // namespace

int CpzPrintCommand(const CpzArgs& args) { return RangeCommand(args, true); }
int CpzTextCommand(const CpzArgs& args) { return RangeCommand(args, false); }
