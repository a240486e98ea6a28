// cpz: makes, opens and takes apart books.
#include <cstdio>
#include <cstring>
#include "commands.h"
#include "lector_version.h"

static const char* const UsageText =
    "usage: cpz COMMAND ...\n"
    "  build SRC OUTDIR [--loose] [--pictures=DIR]\n"
    "                                    compile book sources into OUTDIR/13.cpz (--loose: loose\n"
    "                                    files; --pictures: where drawn pictures are looked for)\n"
    "  unbuild BOOK SRCDIR [--force]     write a book back as sources (--force: into a\n"
    "                                    directory that already holds files)\n"
    "  catalogue BOOK                    the catalogue as JSON\n"
    "  page BOOK P                       the decoded bytes of page P\n"
    "  section BOOK S                    the decoded bytes of section S\n"
    "  message BOOK N [--page P] [--raw] Message N (UTF-8, or code page 437 with --raw)\n"
    "  pictures BOOK                     the pictures of the container and the whole-file ones\n"
    "  picture BOOK FILE N OUT.png [--colour|--one-bit]\n"
    "  print BOOK FROM TO OUT            pages FROM..TO (I: the introductory pages) as printed:\n"
    "                                    ESC/P bytes, or a PDF when OUT ends in .pdf\n"
    "  text BOOK FROM TO OUT [--utf8]    the same pages as the saved text file (code page 437,\n"
    "                                    CR LF; UTF-8 with LF line ends with --utf8)\n"
    "  module render IN.mod OUT.wav [--rate=R] [--seconds=S] [--device=a..p]\n"
    "                  [--ticks=FILE] [--replay=book|tracker|tracker-linear]\n"
    "  epub BOOK OUT.epub                the whole book as an EPUB 3\n"
    "  render BOOK OUTDIR [--adapter=vga|ega|cga|herc|8514] [--pages=FROM-TO]\n"
    "                                    every page as PNG, with OUTDIR/index.html\n"
    "BOOK is a directory holding 13.cpz, or the content file itself.\n";

int CpzFail(const std::string& text) {
  std::fprintf(stderr, "cpz: %s\n", text.c_str());
  return CpzBadInput;
}

int CpzUsageError(const std::string& text) {
  std::fprintf(stderr, "cpz: %s (cpz --help for usage)\n", text.c_str());
  return CpzUsage;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(UsageText, stderr);
    return CpzUsage;
  }
  std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(UsageText, stdout);
    return CpzOk;
  }
  if (command == "--version") {
    std::fputs("cpz " LECTOR_VERSION "\n", stdout);
    return CpzOk;
  }
  CpzArgs args(argv + 2, argv + argc);
  struct Entry {
    const char* Name;
    int (*Run)(const CpzArgs&);
  };
  static const Entry Commands[] = {
      {"build", CpzBuildCommand},       {"unbuild", CpzUnbuildCommand},   {"catalogue", CpzCatalogueCommand},
      {"catalog", CpzCatalogueCommand}, {"page", CpzPageCommand},         {"section", CpzSectionCommand},
      {"message", CpzMessageCommand},   {"pictures", CpzPicturesCommand}, {"picture", CpzPictureCommand},
      {"module", CpzModuleCommand},     {"epub", CpzEpubCommand},         {"render", CpzRenderCommand},
      {"print", CpzPrintCommand},       {"text", CpzTextCommand},
  };
  for (const Entry& e : Commands)
    if (command == e.Name) return e.Run(args);
  return CpzUsageError("unknown command '" + command + "'");
}
