// The ESC/P typesetter: printer bytes to PDF sheets with cairo, and the
// hand-over of the PDF to lp, started with an argument list (no shell).
#include "platform/printer_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/console.h"

extern char** environ;

namespace {

constexpr int ErrWriteFault = 160;
constexpr double TopMargin = 36.0;  // half an inch above the first line
constexpr double LeftMargin = (PrinterSheetWidth - PrinterColumns * PrinterColumnWidth) / 2;
constexpr double BaselineDrop = 9.0;  // from a line's top to its baseline
constexpr const char* FontFamily = "DejaVu Sans Mono";

bool EndsWithPdf(const std::string& s) {
  if (s.size() < 4) return false;
  std::string tail = s.substr(s.size() - 4);
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return tail == ".pdf";
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string DirectoryOf(const std::string& path) {
  const size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : path.substr(0, cut);
}

// The spooler's client on the PATH.
bool SpoolerPresent() {
  const char* env = std::getenv("PATH");
  const std::string path = env != nullptr ? env : "/usr/bin:/bin";
  size_t from = 0;
  for (;;) {
    const size_t cut = path.find(':', from);
    std::string dir = path.substr(from, cut == std::string::npos ? std::string::npos : cut - from);
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/lp";
    if (::access(candidate.c_str(), X_OK) == 0 && !IsDirectory(candidate)) return true;
    if (cut == std::string::npos) return false;
    from = cut + 1;
  }
}

// An overstrike of a letter and an accent mark: the accented letter, or 0.
uint32_t Compose(uint32_t a, uint32_t b) {
  struct Pair {
    uint32_t Letter, Mark, Result;
  };
  static const Pair Pairs[] = {
      {'a', '\'', 0xE1}, {'e', '\'', 0xE9}, {'i', '\'', 0xED}, {'o', '\'', 0xF3}, {'u', '\'', 0xFA},
      {'A', '\'', 0xC1}, {'E', '\'', 0xC9}, {'I', '\'', 0xCD}, {'O', '\'', 0xD3}, {'U', '\'', 0xDA},
      {'a', '`', 0xE0},  {'e', '`', 0xE8},  {'i', '`', 0xEC},  {'o', '`', 0xF2},  {'u', '`', 0xF9},
      {'n', '~', 0xF1},  {'N', '~', 0xD1},  {'a', '~', 0xE3},  {'o', '~', 0xF5},  {'u', '"', 0xFC},
      {'U', '"', 0xDC},  {'c', ',', 0xE7},  {'C', ',', 0xC7},
  };
  for (const Pair& p : Pairs)
    if ((a == p.Letter && b == p.Mark) || (b == p.Letter && a == p.Mark)) return p.Result;
  return 0;
}

// One character cell of the line being printed: up to two marks struck
// over each other.
struct Cell {
  uint32_t Glyph[2] = {0, 0};
  bool Italic = false;
};

struct Typesetter {
  cairo_t* Cr = nullptr;
  cairo_font_face_t* Upright = nullptr;
  cairo_font_face_t* Slanted = nullptr;
  double FontSize = 12;
  std::vector<Cell> Line = std::vector<Cell>(PrinterColumns);
  int Column = 0, Row = 0;
  bool Italic = false;
  bool SheetUsed = false;  // something was printed on the current sheet, or it was advanced
  int Sheets = 0;

  void Strike(uint32_t cp) {
    if (Column >= PrinterColumns) {  // a full line prints and the carriage returns
      PrintLine();
      Column = 0;
    }
    Cell& c = Line[static_cast<size_t>(Column)];
    if (cp != ' ') {
      if (c.Glyph[0] == 0) {
        c.Glyph[0] = cp;
        c.Italic = Italic;
      } else if (uint32_t composed = Compose(c.Glyph[0], cp)) {
        c.Glyph[0] = composed;
      } else if (c.Glyph[0] != cp) {
        c.Glyph[1] = cp;
      }
    }
    ++Column;
  }

  void Show(double x, double y, const std::string& utf8, bool italic) {
    cairo_set_font_face(Cr, italic ? Slanted : Upright);
    cairo_set_font_size(Cr, FontSize);
    cairo_move_to(Cr, x, y);
    cairo_show_text(Cr, utf8.c_str());
  }

  // Prints the line's cells on the current row and feeds one line.
  void PrintLine() {
    const double y = TopMargin + Row * PrinterLineHeight + BaselineDrop;
    int col = 0;
    while (col < PrinterColumns) {
      const Cell& c = Line[static_cast<size_t>(col)];
      if (c.Glyph[0] == 0) {
        ++col;
        continue;
      }
      // A run of single marks of one slant goes out as one text.
      std::string run;
      int end = col;
      while (end < PrinterColumns) {
        const Cell& e = Line[static_cast<size_t>(end)];
        if (e.Glyph[0] == 0 || e.Glyph[1] != 0 || e.Italic != c.Italic) break;
        AppendUtf8(run, e.Glyph[0]);
        ++end;
      }
      const double x = LeftMargin + col * PrinterColumnWidth;
      if (end == col) {  // two marks in one cell
        std::string one, two;
        AppendUtf8(one, c.Glyph[0]);
        AppendUtf8(two, c.Glyph[1]);
        Show(x, y, one, c.Italic);
        Show(x, y, two, c.Italic);
        end = col + 1;
      } else {
        Show(x, y, run, c.Italic);
      }
      col = end;
    }
    for (Cell& c : Line) c = Cell{};
    SheetUsed = true;
    if (++Row >= PrinterLinesPerSheet) NewSheet();
  }

  void NewSheet() {
    cairo_show_page(Cr);
    ++Sheets;
    Row = 0;
    SheetUsed = false;
  }

  bool LineHasMarks() const {
    for (const Cell& c : Line)
      if (c.Glyph[0] != 0) return true;
    return false;
  }

  void Run(const std::string& stream) {
    for (size_t i = 0; i < stream.size(); ++i) {
      const auto b = static_cast<uint8_t>(stream[i]);
      switch (b) {
        case 27:  // ESC: italics on and off, a reset; other commands are passed over
          if (i + 1 < stream.size()) {
            const char c = stream[++i];
            if (c == '4') Italic = true;
            else if (c == '5' || c == '@') Italic = false;
          }
          break;
        case 13: Column = 0; break;
        case 10: PrintLine(); break;
        case 12:
          if (LineHasMarks()) PrintLine();
          if (SheetUsed || Row > 0) NewSheet();
          break;
        case 8:
          if (Column > 0) --Column;
          break;
        case 9: Column = (Column / 8 + 1) * 8; break;
        // The page's underline and highlight marks reach the printer as
        // they stand (206, 207); on the sheet they are no characters.
        case 206:
        case 207: break;
        default:
          if (b >= 32 && b != 127) Strike(Cp437ToUnicode(b));
          break;
      }
    }
    if (LineHasMarks()) PrintLine();
    if (SheetUsed || Row > 0 || Sheets == 0) NewSheet();
  }
};

cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  auto* file = static_cast<std::FILE*>(closure);
  return std::fwrite(data, 1, length, file) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Typesets into an open file.
bool TypesetInto(const std::string& stream, std::FILE* file) {
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(WriteToFile, file, PrinterSheetWidth,
                                                                 PrinterSheetHeight);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Lector");
  Typesetter t;
  t.Cr = cairo_create(surface);
  t.Upright = cairo_toy_font_face_create(FontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  t.Slanted = cairo_toy_font_face_create(FontFamily, CAIRO_FONT_SLANT_OBLIQUE, CAIRO_FONT_WEIGHT_NORMAL);
  // The size at which one character advances exactly one column.
  cairo_set_font_face(t.Cr, t.Upright);
  cairo_set_font_size(t.Cr, 1.0);
  cairo_text_extents_t ext;
  cairo_text_extents(t.Cr, "M", &ext);
  if (ext.x_advance > 0) t.FontSize = PrinterColumnWidth / ext.x_advance;
  cairo_set_source_rgb(t.Cr, 0, 0, 0);
  t.Run(stream);
  cairo_font_face_destroy(t.Upright);
  cairo_font_face_destroy(t.Slanted);
  const bool drawn = cairo_status(t.Cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(t.Cr);
  cairo_surface_finish(surface);
  const bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  // The font caches go with the sheets: nothing is kept between runs.
  cairo_debug_reset_static_data();
  FcFini();
  return drawn && written;
}

// A new file from a mkstemp pattern; its path in `path`.
std::FILE* CreateTemporary(std::string pattern, std::string& path) {
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return nullptr;
  path = name.data();
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) {
    ::close(fd);
    ::unlink(path.c_str());
  }
  return f;
}

int Spool(const std::string& stream) {
  std::error_code ec;
  std::string dir = std::filesystem::temp_directory_path(ec).string();
  if (ec || dir.empty()) dir = "/tmp";
  std::string path;
  std::FILE* f = CreateTemporary(dir + "/lector-print-XXXXXX", path);
  if (f == nullptr) return ErrWriteFault;
  const bool ok = TypesetInto(stream, f);
  if (std::fclose(f) != 0 || !ok) {
    ::unlink(path.c_str());
    return ErrWriteFault;
  }
  // lp reports the job on its standard output; that is not the reader's.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string a0 = "lp", a1 = "-t", a2 = "Lector";
  std::vector<char*> argv = {a0.data(), a1.data(), a2.data(), path.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "lp", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  bool done = false;
  if (rc == 0) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    done = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  ::unlink(path.c_str());
  return done ? 0 : ErrWriteFault;
}

}  // namespace

bool PrinterTypesets(const std::string& printerPath) { return printerPath == "spool" || EndsWithPdf(printerPath); }

bool PrinterTypesetReady(const std::string& printerPath) {
  if (printerPath == "spool") return SpoolerPresent();
  return IsDirectory(DirectoryOf(printerPath)) && !IsDirectory(printerPath);
}

int DeliverPrinterStream(const std::string& stream, const std::string& printerPath) {
  if (printerPath == "spool") return Spool(stream);
  return TypesetPrinterPdf(stream, printerPath) == 0 ? 0 : ErrWriteFault;
}

int TypesetPrinterPdf(const std::string& stream, const std::string& hostPath) {
  if (IsDirectory(hostPath)) return 5;
  std::string temp;
  std::FILE* f = CreateTemporary(DirectoryOf(hostPath) + "/.lector-XXXXXX", temp);
  if (f == nullptr) return errno == ENOENT || errno == ENOTDIR ? 3 : errno == EROFS ? 150 : 5;
  // A new file's permissions, as the reader's other files get them.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(::fileno(f), 0666 & ~mask);
  bool ok = TypesetInto(stream, f);
  ok = std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), hostPath.c_str()) != 0) {
    ::unlink(temp.c_str());
    return 101;
  }
  return 0;
}
