// What the browser has no library for: the PDF typesetter of the printer
// and the PNG writer. The page saves the screen itself (F12, through the
// canvas), and printed pages reach the reader as the printer's own file,
// offered as a download; a printer setting that asks for a PDF or the
// spooler finds no printer.
#include <string>

#include "platform/png_file.h"
#include "platform/printer_pdf.h"

namespace {
constexpr int ErrWriteFault = 160;
}

bool PrinterTypesets(const std::string& printerPath) {
  const size_t n = printerPath.size();
  std::string tail = n >= 4 ? printerPath.substr(n - 4) : printerPath;
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return printerPath == "spool" || tail == ".pdf";
}

bool PrinterTypesetReady(const std::string&) { return false; }

int DeliverPrinterStream(const std::string&, const std::string&) { return ErrWriteFault; }

int TypesetPrinterPdf(const std::string&, const std::string&) { return ErrWriteFault; }

std::string WritePngFile(const std::string&, const PngLayout&, const PngRowFill&) {
  return "the browser saves pictures from the page";
}

std::string WritePngPixels(const std::string&, const PngLayout&, const uint8_t*) {
  return "the browser saves pictures from the page";
}
