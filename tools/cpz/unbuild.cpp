// cpz unbuild: a book back to sources that cpz build turns into a book with
// the same decoded pages, Messages and pictures.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>
#include "book_access.h"
#include "commands.h"
#include "core/program_state.h"
#include "content/page_codes.h"
#include "content/catalogue.h"
#include "content/content_error.h"
#include "content/messages.h"
#include "content/pictures.h"
#include "content/sections.h"
#include "picture_codec.h"
#include "source_text.h"

namespace fs = std::filesystem;

namespace {

// A source line; a first '#' or '@' would read as a comment or directive.
std::string SourceLine(const std::string& cp437, TextContext context) {
  std::string s = WriteSourceText(cp437, context);
  if (s.empty() || (s[0] != '#' && s[0] != '@')) return s;
  std::string escaped = s[0] == '#' ? "{35}" : "{64}";
  escaped.append(s, 1, std::string::npos);
  return escaped;
}

std::string Quoted(const std::string& utf8) {
  std::string q = "\"";
  for (char c : utf8) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

// The text of a line of the SectionBuffer or MessageBuffer up to its end.
std::string LineText(const uint8_t* bytes, uint32_t from, uint32_t size, uint8_t key) {
  std::string s;
  for (uint32_t i = from; i < size; i++) {
    uint8_t c = static_cast<uint8_t>(bytes[i] + key);
    if (c == 13 || c == 10 || c == 26 || c == 0) break;
    s += static_cast<char>(c);
  }
  return s;
}

// Writes the lines of a page text: CR LF ends a line; a last line without
// them ends with {join}.
void WriteText(std::ofstream& out, const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      out << SourceLine(text.substr(start), TextContext::Page) << "{join}\n";
      return;
    }
    out << SourceLine(text.substr(start, end - start), TextContext::Page) << "\n";
    start = end + 2;
  }
}

// How a picture record goes back to a source: as a PNG when a PNG of one
// kind gives the very same record back (the kind the record's length
// suggests is tried first), otherwise as the record itself.
struct PictureSource {
  bool AsPng = false;
  bool Colour = false;
  bool HasCaption = false;
  std::string Caption;
  RgbImage Image;
};

PictureSource SourceOfPicture(const std::vector<uint8_t>& record) {
  PictureSource s;
  const uint32_t size = static_cast<uint32_t>(record.size());
  bool guess = PictureKind(record.data(), size) == "colour";
  for (bool colour : {guess, !guess}) {
    RgbImage image;
    if (!RenderPictureRecord(record.data(), size, colour, image)) continue;
    int planes = colour ? 4 : 1;
    bool hasCaption = size > PictureDataSize(record.data(), planes) + 2;
    std::string caption = PictureCaption(record.data(), size, planes);
    if (MakePictureRecord(image, colour, caption, hasCaption) != record) continue;
    s.AsPng = true;
    s.Colour = colour;
    s.HasCaption = hasCaption;
    s.Caption = caption;
    s.Image = std::move(image);
    break;
  }
  return s;
}

// Writes one picture as a source file; the manifest line's tail (file and
// options) is returned, "" when the file could not be written (err set).
std::string WritePictureSource(const std::string& dir, const std::string& base, const std::vector<uint8_t>& record,
                               std::string& err) {
  PictureSource ps = SourceOfPicture(record);
  if (ps.AsPng) {
    err = WritePng(dir + "/" + base + ".png", ps.Image);
    if (!err.empty()) return std::string();
    std::string line = base + ".png kind=" + (ps.Colour ? "colour" : "one-bit");
    if (ps.HasCaption) line += " caption=" + Quoted(WriteSourceText(ps.Caption, TextContext::Message));
    return line;
  }
  std::ofstream raw(dir + "/" + base + ".pic", std::ios::binary);
  raw.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
  if (!raw) {
    err = dir + "/" + base + ".pic: cannot be written";
    return std::string();
  }
  return base + ".pic";
}

// Messages: 1 .. G - 1 with their line ends; G without, when it has text.
std::string WriteMessagesSource(const std::string& dir) {
  const int g = GlobalMessageCount;
  std::ofstream m(dir + "/messages.txt", std::ios::binary);
  m << "# Global Messages: the number, one blank and the text.\n";
  for (int n = 1; n <= g; n++) {
    std::string text = LineText(MessageBuffer, MessageTable[n] - 1u, MessageBufferSize, 0);
    if (n == g && text.empty()) break;
    m << n << " " << WriteSourceText(text, TextContext::Message) << (n == g ? "{join}" : "") << "\n";
  }
  if (!m) return dir + "/messages.txt: cannot be written";
  return std::string();
}

// Section s as a source file of its own, and its line in the manifest.
std::string WriteSectionSource(const std::string& book, const std::string& dir, int s, std::ostream& b) {
  const int g = GlobalMessageCount;
  std::string name = "s";
  name += std::to_string(s);
  name += ".txt";
  b << "section " << s << " " << name << " key=" << static_cast<int>(SectionKeys[s])
    << " compress=" << (PackedMode != 0 && CompressedFlags[s] ? "yes" : "no") << "\n";
  std::ofstream out(dir + "/" + name, std::ios::binary);
  out << "# Section " << s << ".\n";
  int pages = FirstPages[s + 1 <= 50 ? s + 1 : 50] - FirstPages[s];
  if (s == SectionCount) pages = static_cast<int>(LastPage) + 1 - FirstPages[s];
  if (pages <= 0 || s == 12 || s == 13) {
    // No pages: what the block holds is its strings line and strings, which
    // the reader never reads for sections 12 and 13 (they come from block
    // 11) but which are written back so the book builds the same again.
    std::vector<uint8_t> stored;
    if (ReadSectionBytes(static_cast<int16_t>(s), stored) != 0) return ContentFaultText();
    // Keys are added in packed books only.
    const uint8_t blockKey = PackedMode == 1 ? SectionKeys[s] : 0;
    std::string bytes;
    for (uint8_t c : stored) bytes += static_cast<char>(static_cast<uint8_t>(c + blockKey));
    size_t mark = bytes.find(static_cast<char>(CodeSkip));
    if (mark == std::string::npos) return std::string();
    std::vector<std::string> lines;
    size_t at = mark + 1;
    while (at < bytes.size() && bytes[at] != static_cast<char>(CodeSectionEnd)) {
      size_t eol = bytes.find("\r\n", at);
      if (eol == std::string::npos) eol = bytes.size();
      lines.push_back(bytes.substr(at, eol - at));
      at = eol + 2;
    }
    if (lines.size() == 1 && lines[0].empty()) return std::string();
    if (lines.empty()) lines.emplace_back();
    out << "@strings " << WriteSourceText(lines[0], TextContext::Message) << "\n";
    for (size_t k = 1; k < lines.size(); k++) out << SourceLine(lines[k], TextContext::Message) << "\n";
    if (!out) return dir + "/" + name + ": cannot be written";
    return std::string();
  }
  uint16_t start, end;
  State.CurrentPage = FirstPages[s];
  if (LoadPage(State.CurrentPage, start, end) != 0) return ContentFaultText();
  const uint8_t key = LoadedSectionKey();
  for (int i = 0; i < pages; i++) {
    PageNumber p = static_cast<PageNumber>(FirstPages[s] + i);
    if (LoadPage(p, start, end) != 0) return ContentFaultText();
    // Pages past the ones the section holds (a gap before the next
    // section's first page) read as empty and are not written.
    if (start >= end) break;
    std::string bytes;
    for (uint32_t j = start; j < end; j++) bytes += static_cast<char>(SectionByte(j, key));
    size_t sep = bytes.rfind(static_cast<char>(CodeSeparator));
    if (sep == std::string::npos) return book + ": page " + std::to_string(p) + " has no separator line";
    std::string label = bytes.substr(sep + 1);
    if (!label.empty() && label.back() == '\n') label.pop_back();
    bool cr = !label.empty() && label.back() == '\r';
    if (cr) label.pop_back();
    out << "@page " << p << " " << WriteSourceText(label, TextContext::Message) << (cr ? "" : "{join}") << "\n";
    WriteText(out, bytes.substr(0, sep));
  }
  if (SectionStringsStart > 0) {
    out << "@strings "
        << WriteSourceText(LineText(SectionBuffer, SectionStringsStart, SectionLength, key), TextContext::Message)
        << "\n";
    for (int k = 1; k <= SectionStringCount; k++)
      out << SourceLine(LineText(SectionBuffer, MessageTable[g + k + 1], SectionLength, key), TextContext::Message)
          << "\n";
  }
  if (!out) return dir + "/" + name + ": cannot be written";
  return std::string();
}

// The page records and the tour.
void WriteRecordsAndTour(std::ostream& b) {
  for (int r = 0; r < PageRecordCount && r < 47; r++) {
    const PageRecord& p = PageRecordTable[r];
    b << "record first=" << p.FirstPage << " columns=" << p.ColumnCount << " title=" << p.TitleMessage
      << " scheme=" << p.ColourScheme << " background=" << p.BackgroundColour << " style=" << p.BaseTextStyle
      << " width=" << p.LineWidth << "\n";
  }
  if (TourCount > 0) {
    b << "tour";
    for (int i = 1; i <= TourCount; i++) b << " " << TourPages[i];
    b << "\n";
  }
}

// Pictures of the container: as PNG when the PNG gives the very same
// record back, otherwise as the record itself (.pic); then the whole-file
// pictures beside the book.
std::string WritePictureSources(const std::string& dir, std::ostream& b) {
  std::string err;
  std::string container = BookCode + GetMessage(41);
  if (PictureCount > 1 && PictureSizes[1]) b << "picture-prefix " << PictureSizes[1] << "\n";
  std::vector<uint8_t> buffer(PictureBufferSize);
  for (int k = 1; k + 1 <= PictureCount; k++) {
    uint32_t produced = 0;
    if (LoadPicture(container, static_cast<int16_t>(k), buffer.data(), 0, produced) != 0)
      return ContentFaultText();
    std::vector<uint8_t> record(buffer.begin(), buffer.begin() + produced);
    std::string line = WritePictureSource(dir, "picture" + std::to_string(k), record, err);
    if (!err.empty()) return err;
    b << "picture " << k << " " << line << "\n";
  }
  int whole = 0;
  for (const WholeFilePicture& w : WholeFilePictures(container)) {
    std::string line = WritePictureSource(dir, "file" + std::to_string(++whole), w.Record, err);
    if (!err.empty()) return err;
    b << "picturefile " << Quoted(w.Name) << " " << line << "\n";
  }
  return std::string();
}

}  // namespace

int CpzUnbuildCommand(const CpzArgs& args) {
  static const char* const Takes = "unbuild takes BOOK SRCDIR [--force]";
  std::vector<std::string> names;
  bool force = false;
  for (const std::string& a : args) {
    if (a == "--force") force = true;
    else if (a.rfind("--", 0) == 0) return CpzUsageError(Takes);
    else names.push_back(a);
  }
  if (names.size() != 2) return CpzUsageError(Takes);
  std::string dir = AbsolutePath(names[1]);
  std::error_code ec;
  // Sources already there are somebody's work: they are replaced only when
  // asked to.
  if (!force && fs::is_directory(dir, ec) && !fs::is_empty(dir, ec))
    return CpzFail(dir + ": the directory is not empty (--force writes over what is there)");
  fs::create_directories(dir, ec);
  if (ec) return CpzFail(dir + ": " + ec.message());
  std::string err = OpenBook(names[0], true);
  if (!err.empty()) return CpzFail(err);
  err = WriteMessagesSource(dir);
  if (!err.empty()) return CpzFail(err);

  std::ofstream b(dir + "/book.txt", std::ios::binary);
  b << "# Written by cpz unbuild.\n";
  b << "code " << Quoted(WriteSourceText(BookCode, TextContext::Message)) << "\n";
  b << "mode " << (PackedMode == 0 ? "loose" : PackedMode == 1 ? "packed" : "packed-nokeys") << "\n";
  if (PackedMode != 0 && BlockSizes[1]) b << "prefix " << BlockSizes[1] << "\n";
  b << "messages messages.txt key=" << static_cast<int>(SectionKeys[0]) << "\n";
  for (int s = 1; s <= SectionCount; s++) {
    err = WriteSectionSource(names[0], dir, s, b);
    if (!err.empty()) return CpzFail(err);
  }
  WriteRecordsAndTour(b);
  err = WritePictureSources(dir, b);
  if (!err.empty()) return CpzFail(err);
  if (!b) return CpzFail(dir + "/book.txt: cannot be written");
  return CpzOk;
}
