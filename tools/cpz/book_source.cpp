// Reading book sources.
#include "book_source.h"
#include <cstdlib>
#include <fstream>
#include <sstream>
#include "content/messages.h"
#include "content/page_codes.h"
#include "source_text.h"

std::string Where(const SourceLine& at) { return at.File + ":" + std::to_string(at.Line) + ": "; }

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  std::string all = ss.str();
  if (all.size() >= 3 && all.compare(0, 3, "\xEF\xBB\xBF") == 0) all.erase(0, 3);
  lines.clear();
  size_t start = 0;
  while (start < all.size()) {
    size_t nl = all.find('\n', start);
    if (nl == std::string::npos) nl = all.size();
    std::string line = all.substr(start, nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = nl + 1;
  }
  return true;
}

static std::string JoinPath(const std::string& dir, const std::string& name) {
  if (name.empty() || name[0] == '/') return name;
  return dir + "/" + name;
}

// Words of a manifest line; "..." keeps blanks, \" and \\ inside.
static bool SplitWords(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) i++;
    if (i >= line.size() || line[i] == '#') break;
    std::string w;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
      if (line[i] == '"') {
        i++;
        while (i < line.size() && line[i] != '"') {
          if (line[i] == '\\' && i + 1 < line.size()) i++;
          w += line[i++];
        }
        if (i >= line.size()) return false;
        i++;
      } else {
        w += line[i++];
      }
    }
    words.push_back(w);
  }
  return true;
}

static bool Number(const std::string& t, long lo, long hi, long& v) {
  if (t.empty()) return false;
  char* end = nullptr;
  v = std::strtol(t.c_str(), &end, 0);
  return *end == 0 && v >= lo && v <= hi;
}

namespace {

// One line of the manifest, split into words.
struct ManifestLine {
  SourceLine At;
  std::vector<std::string> W;
};

// The name=value words from `from` on, each handed to `each`.
template <typename Each>
std::string Options(const ManifestLine& l, size_t from, Each&& each) {
  for (size_t i = from; i < l.W.size(); i++) {
    size_t eq = l.W[i].find('=');
    if (eq == std::string::npos) return Where(l.At) + "'" + l.W[i] + "': expected name=value";
    std::string e = each(l.W[i].substr(0, eq), l.W[i].substr(eq + 1));
    if (!e.empty()) return Where(l.At) + e;
  }
  return std::string();
}

std::string CodeLine(const ManifestLine& l, BookManifest& book) {
  std::string cp;
  bool j;
  if (l.W.size() != 2 || !TranslateLine(l.W[1], TextContext::Message, cp, j).empty() || cp.size() != 2)
    return Where(l.At) + "code takes two characters";
  book.Code = cp;
  return std::string();
}

std::string ModeLine(const ManifestLine& l, BookManifest& book) {
  const std::string takes = "mode takes packed, packed-nokeys or loose";
  if (l.W.size() != 2) return Where(l.At) + takes;
  if (l.W[1] == "packed") book.Mode = 1;
  else if (l.W[1] == "packed-nokeys") book.Mode = 2;
  else if (l.W[1] == "loose") book.Mode = 0;
  else return Where(l.At) + takes;
  return std::string();
}

std::string PrefixLine(const ManifestLine& l, BookManifest& book) {
  const std::string& k = l.W[0];
  long v;
  if (l.W.size() != 2 || !Number(l.W[1], 0, 65535, v)) return Where(l.At) + k + " takes a byte count";
  (k == "prefix" ? book.Prefix : book.PicturePrefix) = static_cast<uint16_t>(v);
  return std::string();
}

std::string ReservedLine(const ManifestLine& l, BookManifest& book) {
  long a, b;
  if (l.W.size() != 3 || !Number(l.W[1], 0, 65535, a) || !Number(l.W[2], 0, 65535, b))
    return Where(l.At) + "reserved takes two words";
  book.Reserved[0] = static_cast<uint16_t>(a);
  book.Reserved[1] = static_cast<uint16_t>(b);
  return std::string();
}

std::string MessagesLine(const ManifestLine& l, BookManifest& book) {
  if (l.W.size() < 2) return Where(l.At) + "messages takes a file";
  book.MessagesFile = JoinPath(book.Dir, l.W[1]);
  return Options(l, 2, [&](const std::string& name, const std::string& val) -> std::string {
    long v;
    if (name == "key" && Number(val, 0, 255, v)) book.MessagesKey = static_cast<uint8_t>(v);
    else return "'" + name + "=" + val + "': messages takes key=0..255";
    return std::string();
  });
}

std::string SectionLine(const ManifestLine& l, BookManifest& book) {
  SourceSection s;
  s.At = l.At;
  long v;
  if (l.W.size() < 3 || !Number(l.W[1], 1, MaxSections, v))
    return Where(l.At) + "section takes a number 1.." + std::to_string(MaxSections) + " and a file";
  s.Number = static_cast<int>(v);
  s.File = JoinPath(book.Dir, l.W[2]);
  std::string e = Options(l, 3, [&](const std::string& name, const std::string& val) -> std::string {
    if (name == "key" && Number(val, 0, 255, v)) s.Key = static_cast<uint8_t>(v);
    else if (name == "compress" && (val == "yes" || val == "no")) s.Compressed = val == "yes";
    else return "'" + name + "=" + val + "': section takes key=0..255 and compress=yes|no";
    return std::string();
  });
  if (!e.empty()) return e;
  for (const SourceSection& o : book.Sections)
    if (o.Number == s.Number) return Where(l.At) + "section " + l.W[1] + " is given twice";
  book.Sections.push_back(s);
  return std::string();
}

std::string RecordLine(const ManifestLine& l, BookManifest& book) {
  SourceRecord r;
  r.At = l.At;
  r.Record.ColumnCount = 1;
  r.Record.BackgroundColour = 100;
  r.Record.BaseTextStyle = 100;
  r.Record.LineWidth = 60;
  long first = 0, v;
  std::string e = Options(l, 1, [&](const std::string& name, const std::string& val) -> std::string {
    if (name == "first") {
      if (!Number(val, -32768, 65535, first)) return "first takes a page number";
      r.Record.FirstPage = static_cast<uint16_t>(first);
      return std::string();
    }
    if (!Number(val, 0, 65535, v)) return "'" + name + "=" + val + "': a number 0..65535";
    uint16_t u = static_cast<uint16_t>(v);
    if (name == "columns") r.Record.ColumnCount = u;
    else if (name == "title") r.Record.TitleMessage = u;
    else if (name == "scheme") r.Record.ColourScheme = u;
    else if (name == "background") r.Record.BackgroundColour = u;
    else if (name == "style") r.Record.BaseTextStyle = u;
    else if (name == "width") r.Record.LineWidth = u;
    else return "'" + name + "': a record has first, columns, title, scheme, background, style, width";
    return std::string();
  });
  if (!e.empty()) return e;
  book.Records.push_back(r);
  return std::string();
}

std::string TourLine(const ManifestLine& l, BookManifest& book) {
  book.TourAt = l.At;
  long v;
  for (size_t i = 1; i < l.W.size(); i++) {
    if (!Number(l.W[i], -32768, 32767, v)) return Where(l.At) + "'" + l.W[i] + "': tour takes page numbers";
    book.Tour.push_back(static_cast<int16_t>(v));
  }
  return std::string();
}

std::string PictureLine(const ManifestLine& l, BookManifest& book) {
  const std::string& k = l.W[0];
  SourcePicture p;
  p.At = l.At;
  long v;
  if (l.W.size() < 3)
    return Where(l.At) + k + " takes " + (k == "picture" ? "a number" : "a file name") + " and a source";
  if (k == "picture") {
    if (!Number(l.W[1], 1, 49, v)) return Where(l.At) + "picture numbers are 1..49";
    p.Number = static_cast<int>(v);
  } else {
    p.OutName = l.W[1];
  }
  p.File = JoinPath(book.Dir, l.W[2]);
  std::string e = Options(l, 3, [&](const std::string& name, const std::string& val) -> std::string {
    if (name == "kind" && (val == "colour" || val == "one-bit")) p.Colour = val == "colour";
    else if (name == "caption") {
      bool j;
      std::string err = TranslateLine(val, TextContext::Message, p.Caption, j);
      if (!err.empty()) return "caption: " + err;
      for (char c : p.Caption)
        if (static_cast<uint8_t>(c) == 0xF2) return "caption: the character 0xF2 (≥) would end the caption";
      p.HasCaption = true;
    } else return "'" + name + "=" + val + "': a picture takes kind=colour|one-bit and caption=\"...\"";
    return std::string();
  });
  if (!e.empty()) return e;
  (k == "picture" ? book.Pictures : book.FilePictures).push_back(p);
  return std::string();
}

}  // namespace

std::string ReadManifest(const std::string& dir, BookManifest& book) {
  using LineReader = std::string (*)(const ManifestLine&, BookManifest&);
  static const std::pair<const char*, LineReader> Readers[] = {
      {"code", CodeLine},           {"mode", ModeLine},
      {"prefix", PrefixLine},       {"picture-prefix", PrefixLine},
      {"reserved", ReservedLine},   {"messages", MessagesLine},
      {"section", SectionLine},     {"record", RecordLine},
      {"tour", TourLine},           {"picture", PictureLine},
      {"picturefile", PictureLine},
  };
  book = BookManifest{};
  book.Dir = dir;
  std::string path = dir + "/book.txt";
  std::vector<std::string> lines;
  if (!ReadLines(path, lines)) return path + ": cannot be read";
  ManifestLine l;
  for (size_t n = 0; n < lines.size(); n++) {
    l.At = SourceLine{path, static_cast<int>(n + 1)};
    if (!SplitWords(lines[n], l.W)) return Where(l.At) + "a quotation mark is not closed";
    if (l.W.empty()) continue;
    LineReader reader = nullptr;
    for (const auto& [name, r] : Readers)
      if (l.W[0] == name) reader = r;
    if (!reader)
      return Where(l.At) + "'" + l.W[0] +
             "': unknown line (code, mode, prefix, messages, section, record, tour, picture, picturefile)";
    std::string e = reader(l, book);
    if (!e.empty()) return e;
  }
  return std::string();
}

std::string ReadMessages(const std::string& path, std::string& block, std::vector<std::string>& texts,
                         std::vector<int>* lineNumbers) {
  std::vector<std::string> lines;
  if (!ReadLines(path, lines)) return path + ": cannot be read";
  block.clear();
  texts.clear();
  if (lineNumbers) lineNumbers->clear();
  for (size_t n = 0; n < lines.size(); n++) {
    SourceLine at{path, static_cast<int>(n + 1)};
    const std::string& l = lines[n];
    if (l.empty() || l[0] == '#') continue;
    size_t d = 0;
    while (d < l.size() && l[d] >= '0' && l[d] <= '9') d++;
    if (d == 0 || (d < l.size() && l[d] != ' '))
      return Where(at) + "a Message line is its number, one blank and its text";
    long num = std::strtol(l.substr(0, d).c_str(), nullptr, 10);
    if (num != static_cast<long>(texts.size()) + 1)
      return Where(at) + "Message " + std::to_string(num) + " where " + std::to_string(texts.size() + 1) +
             " comes next (Messages are numbered in order)";
    std::string text, e;
    bool joined;
    e = TranslateLine(d < l.size() ? l.substr(d + 1) : std::string(), TextContext::Message, text, joined);
    if (!e.empty()) return Where(at) + e;
    for (char c : text) {
      uint8_t b = static_cast<uint8_t>(c);
      if (b == 0 || b == 10 || b == 13 || b == 26)
        return Where(at) + "the byte " + std::to_string(b) + " cannot be in a Message";
    }
    if (num == 1 && !text.empty() &&
        (static_cast<uint8_t>(text[0]) == CodeIndex || static_cast<uint8_t>(text[0]) == CodeIndexEnd))
      return Where(at) + "Message 1 cannot be an index marker";
    texts.push_back(text);
    if (lineNumbers) lineNumbers->push_back(at.Line);
    block += text;
    if (!joined) block += "\r\n";
    // The reader keeps MessageBufferSize bytes of them, the end byte 26 included.
    if (block.size() + 1 > MessageBufferSize)
      return Where(at) + "the global Messages pass the " + std::to_string(MessageBufferSize) +
             " bytes that the reader keeps (here at Message " + std::to_string(num) + ")";
  }
  block += '\x1a';
  return std::string();
}

// `strings`: a section string, the line of the byte 201 or a page label;
// a label may hold a byte 13 (its line still ends at the byte 10).
static std::string CheckPageBytes(const std::string& b, bool strings, bool label = false) {
  for (char c : b) {
    uint8_t v = static_cast<uint8_t>(c);
    if (v == CodeSeparator) return "the byte 221 separates pages; it cannot be in the text";
    if (v == CodeSectionEnd) return "the byte 11 ends the section; it cannot be in the text";
    if (strings && v == CodeSkip) return "the byte 201 starts the section strings; it cannot be in them";
    if (strings && v == 26) return "the byte 26 ends a string; it cannot be in one";
    if (strings && (v == 10 || (v == 13 && !label)))
      return "the byte " + std::to_string(v) + " ends a line; it cannot be in a string or label";
  }
  return std::string();
}

std::string ReadSection(const std::string& path, SectionSource& section) {
  section = SectionSource{};
  std::vector<std::string> lines;
  if (!ReadLines(path, lines)) return path + ": cannot be read";
  enum { Before, InPage, InStrings } where = Before;
  std::string label;
  bool labelJoined = false;
  SourcePage page;
  auto closePage = [&]() {
    page.Bytes += '\xdd';
    page.Bytes += label;
    if (!labelJoined) page.Bytes += '\r';
    page.Bytes += '\n';
    section.Pages.push_back(page);
  };
  for (size_t n = 0; n < lines.size(); n++) {
    SourceLine at{path, static_cast<int>(n + 1)};
    const std::string& l = lines[n];
    if (!l.empty() && l[0] == '#') continue;
    if (!l.empty() && l[0] == '@') {
      std::string word = l.substr(1, l.find(' ') == std::string::npos ? std::string::npos : l.find(' ') - 1);
      std::string rest = l.find(' ') == std::string::npos ? std::string() : l.substr(l.find(' ') + 1);
      if (where == InPage) closePage();
      if (word == "page") {
        if (where == InStrings) return Where(at) + "pages come before @strings";
        std::string num = rest.substr(0, rest.find(' '));
        std::string lab = rest.find(' ') == std::string::npos ? num : rest.substr(rest.find(' ') + 1);
        long v;
        char* end = nullptr;
        v = std::strtol(num.c_str(), &end, 10);
        if (num.empty() || *end != 0 || v < -2 || v > 32766)
          return Where(at) + "@page takes a page number -2..32766";
        std::string e = TranslateLine(lab, TextContext::Message, label, labelJoined);
        if (e.empty()) e = CheckPageBytes(label, true, true);
        for (char c : label)
          if (c == '\n') e = "a label cannot hold a line feed";
        if (!e.empty()) return Where(at) + e;
        page = SourcePage{};
        page.Number = static_cast<int>(v);
        page.At = at;
        if (!section.Pages.empty() && page.Number != section.Pages.back().Number + 1)
          return Where(at) + "page " + num + " after page " + std::to_string(section.Pages.back().Number) +
                 " (the pages of a section follow one another)";
        where = InPage;
      } else if (word == "strings") {
        if (where == InStrings) return Where(at) + "@strings twice";
        bool j;
        std::string e = TranslateLine(rest, TextContext::Message, section.Header, j);
        if (e.empty()) e = CheckPageBytes(section.Header, true);
        if (!e.empty()) return Where(at) + e;
        where = InStrings;
      } else {
        return Where(at) + "'@" + word + "': a section file knows @page and @strings";
      }
      continue;
    }
    if (where == Before) {
      if (l.find_first_not_of(" \t") == std::string::npos) continue;
      return Where(at) + "text before the first @page";
    }
    std::string bytes;
    bool joined;
    std::string e = TranslateLine(l, where == InPage ? TextContext::Page : TextContext::Message, bytes, joined);
    if (e.empty()) e = CheckPageBytes(bytes, where == InStrings);
    if (!e.empty()) return Where(at) + e;
    if (where == InPage) {
      page.Bytes += bytes;
      if (!joined) page.Bytes += "\r\n";
    } else {
      if (joined) return Where(at) + "{join} has no use in section strings";
      section.Strings.push_back(bytes);
    }
  }
  if (where == InPage) closePage();
  for (const SourcePage& p : section.Pages) section.Bytes += p.Bytes;
  section.Bytes += '\xc9';
  section.Bytes += section.Header + "\r\n";
  for (const std::string& s : section.Strings) section.Bytes += s + "\r\n";
  section.Bytes += '\x0b';
  return std::string();
}
