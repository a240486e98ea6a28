// The printer where there is no dot-matrix printer: the ESC/P stream the
// reader prints is typeset into a PDF (A4 sheets, 10 characters and 6 lines
// to the inch, a monospaced font), with the overstruck accents composed into
// the accented letters and ESC "4" / ESC "5" as italics; or that PDF is
// handed to the system's print spooler (lp).
#pragma once
#include <string>

// The sheet: A4 in points, 80 columns of 7.2 points, 66 lines of 12 points.
constexpr double PrinterSheetWidth = 595.28, PrinterSheetHeight = 841.89;
constexpr int PrinterColumns = 80, PrinterLinesPerSheet = 66;
constexpr double PrinterColumnWidth = 72.0 / 10, PrinterLineHeight = 72.0 / 6;

// Whether the printer setting (--printer=) is typeset: a name ending in
// ".pdf" (any case) or the word "spool".
bool PrinterTypesets(const std::string& printerPath);
// Whether a typeset printer can take output now: for "spool", lp is
// installed; for a PDF, its directory exists and the name is no directory.
bool PrinterTypesetReady(const std::string& printerPath);
// Typesets the stream and delivers it to the PDF or to the spooler.
// 0, or a DOS error number (160, device write fault).
int DeliverPrinterStream(const std::string& stream, const std::string& printerPath);
// Typesets the stream into the PDF file at hostPath, written beside it and
// renamed into place. 0, or a DOS error number.
int TypesetPrinterPdf(const std::string& stream, const std::string& hostPath);
