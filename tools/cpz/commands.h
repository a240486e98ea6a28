// The subcommands of cpz. Each takes the arguments after its name and
// returns the exit code; errors are one line on standard error.
#pragma once
#include <string>
#include <vector>

using CpzArgs = std::vector<std::string>;

// Exit codes of every subcommand.
constexpr int CpzOk = 0;
constexpr int CpzBadInput = 1;  // a damaged book, a bad source, a failed write
constexpr int CpzUsage = 2;     // wrong arguments

// cpz module render IN.mod OUT.wav [--rate=R] [--seconds=S] [--device=a..p] [--ticks=FILE] [--replay=...]
int CpzModuleCommand(const CpzArgs& args);

// cpz build SRC OUTDIR [--loose] [--pictures=DIR]
int CpzBuildCommand(const CpzArgs& args);
// cpz unbuild BOOK SRCDIR [--force]
int CpzUnbuildCommand(const CpzArgs& args);
// cpz catalogue BOOK / page BOOK P / section BOOK S / message BOOK N [--page P] [--raw]
int CpzCatalogueCommand(const CpzArgs& args);
int CpzPageCommand(const CpzArgs& args);
int CpzSectionCommand(const CpzArgs& args);
int CpzMessageCommand(const CpzArgs& args);
// cpz pictures BOOK / picture BOOK FILE N OUT.png [--colour|--one-bit]
int CpzPicturesCommand(const CpzArgs& args);
int CpzPictureCommand(const CpzArgs& args);

// cpz epub BOOK OUT.epub
int CpzEpubCommand(const CpzArgs& args);
// cpz render BOOK OUTDIR [--adapter=...] [--pages=FROM-TO]
int CpzRenderCommand(const CpzArgs& args);
// cpz print BOOK FROM TO OUT / text BOOK FROM TO OUT [--utf8]: the pages
// FROM to TO (I for the introductory pages) as the print dialog prints
// them (ESC/P; a PDF when OUT ends in .pdf) or saves them (code page 437,
// CR LF; UTF-8 with LF with --utf8).
int CpzPrintCommand(const CpzArgs& args);
int CpzTextCommand(const CpzArgs& args);

// One line on standard error: "cpz: " + text. Returns CpzBadInput.
int CpzFail(const std::string& text);
int CpzUsageError(const std::string& text);
