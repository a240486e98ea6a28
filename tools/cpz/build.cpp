// cpz build: book sources into a content file (packed) or loose files.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include "book_source.h"
#include "commands.h"
#include "content/lzss.h"
#include "content/messages.h"
#include "content/pictures.h"
#include "content/sections.h"
#include "picture_codec.h"
#include "source_text.h"

namespace fs = std::filesystem;

namespace {

void PutWord(std::string& b, size_t at, uint16_t v) {
  b[at] = static_cast<char>(v & 255);
  b[at + 1] = static_cast<char>(v >> 8);
}

std::string Keyed(const std::string& decoded, uint8_t key) {
  std::string s = decoded;
  for (char& c : s) c = static_cast<char>(static_cast<uint8_t>(c) - key);
  return s;
}

std::string Compressed(const std::string& stored) {
  std::vector<uint8_t> c = LzssEncode(reinterpret_cast<const uint8_t*>(stored.data()),
                                      static_cast<uint32_t>(stored.size()));
  return std::string(c.begin(), c.end());
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// The include numbers of a Message, read as the reader reads them.
std::vector<int> Includes(const std::string& text) {
  std::vector<int> out;
  for (size_t p = 0; p < text.size(); p++) {
    if (text[p] != 2) continue;
    std::string digits;
    size_t q = p + 1;
    if (q < text.size()) digits += text[q];
    for (q++; q < text.size() && text[q] != '.'; q++) digits += text[q];
    p = q;
    size_t i = 0;
    while (i < digits.size() && digits[i] == ' ') i++;
    std::string d = digits.substr(i);
    bool ok = !d.empty() && d.size() < 6 &&
              std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (ok) out.push_back(std::stoi(d));
  }
  return out;
}

// A cycle of includes through two or more Messages: the first Message on it.
int FindCycle(const std::vector<std::string>& texts) {
  const int g = static_cast<int>(texts.size());
  std::vector<int> state(g + 1, 0);
  std::vector<std::vector<int>> edges(g + 1);
  for (int n = 1; n <= g; n++)
    for (int m : Includes(texts[n - 1]))
      if (m >= 1 && m <= g && m != n) edges[n].push_back(m);
  int found = 0;
  auto visit = [&](auto&& self, int n) -> void {
    state[n] = 1;
    for (int m : edges[n]) {
      if (found) return;
      if (state[m] == 1) {
        found = m;
        return;
      }
      if (state[m] == 0) self(self, m);
    }
    state[n] = 2;
  };
  for (int n = 1; n <= g && !found; n++)
    if (state[n] == 0) visit(visit, n);
  return found;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return s;
}

std::string PictureBytes(const SourcePicture& p, std::string& err) {
  std::vector<uint8_t> record;
  if (Lower(fs::path(p.File).extension().string()) == ".pic") {
    std::ifstream in(p.File, std::ios::binary);
    if (!in) {
      err = Where(p.At) + p.File + ": cannot be read";
      return std::string();
    }
    record.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else {
    RgbImage image;
    std::string e = ReadPng(p.File, image);
    if (!e.empty()) {
      std::error_code ec;
      err = Where(p.At) + e;
      if (!fs::exists(p.File, ec))
        err += " (pictures that are not among the sources are looked for with --pictures=DIR; "
               "the sample book's are drawn by tools/bookart into BUILD/gen/book-art)";
      return std::string();
    }
    record = MakePictureRecord(image, p.Colour, p.Caption, p.HasCaption);
  }
  if (record.size() > PictureBufferSize) {
    err = Where(p.At) + p.File + ": the picture takes " + std::to_string(record.size()) + " bytes (at most " +
          std::to_string(PictureBufferSize) + ")";
    return std::string();
  }
  std::vector<uint8_t> c = LzssEncode(record.data(), static_cast<uint32_t>(record.size()));
  if (c.size() > 65534) {
    err = Where(p.At) + p.File + ": compressed to more than 65534 bytes";
    return std::string();
  }
  return std::string(c.begin(), c.end());
}

// What the build gathers, step by step.
struct BuildWork {
  std::string Src, Out, Manifest;
  BookManifest Book;
  // Global Messages.
  std::string Messages;
  std::vector<std::string> Texts;
  std::vector<int> MessageLines;
  int G = 0;  // global Messages, the line after the last line end included
  // Sections.
  int Ns = 0;
  std::vector<const SourceSection*> BySection;
  std::vector<SectionSource> Sections;
  std::vector<int> First;
  int LastPage = 0;
  std::vector<uint8_t> Keys;
  // Page records, pictures, blocks, the catalogue.
  std::vector<PageRecord> Records;
  std::vector<std::string> Pictures;
  int PictureCount = 0;
  std::vector<std::string> Blocks;  // 1..Ns, Ns + 1 = the Messages
  std::vector<bool> Compressed;
  std::vector<uint16_t> BlockSizes;
  std::string Catalogue;
};

std::string GlobalMessage(const BuildWork& w, int n) {
  return n >= 1 && n <= static_cast<int>(w.Texts.size()) ? w.Texts[n - 1] : std::string();
}

int SectionOfPage(const BuildWork& w, int p) {
  if (p > w.LastPage) return 1;
  for (int s = 1; s <= w.Ns; s++)
    if (w.First[s] <= p && p < w.First[s + 1]) return s;
  return 1;
}

// Where the build draws the sample book's pictures, beside this program:
// gen/book-art in the build directory that holds cpz.
std::string BuiltPicturesDirectory() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::string();
  return (self.parent_path() / "gen" / "book-art").string();
}

// Pictures not among the sources may come from a directory of drawn ones:
// those given with --pictures, then the build's own drawings.
void FindDrawnPictures(BuildWork& w, std::vector<std::string> pictureDirs) {
  std::string built = BuiltPicturesDirectory();
  if (!built.empty()) pictureDirs.push_back(built);
  for (auto* list : {&w.Book.Pictures, &w.Book.FilePictures})
    for (SourcePicture& p : *list) {
      std::error_code ec;
      if (fs::exists(p.File, ec)) continue;
      std::string rel = fs::path(p.File).lexically_relative(w.Src).string();
      for (const std::string& d : pictureDirs)
        if (fs::exists(d + "/" + rel, ec)) {
          p.File = d + "/" + rel;
          break;
        }
    }
}

std::string ReadGlobalMessages(BuildWork& w) {
  std::string err = ReadMessages(w.Book.MessagesFile, w.Messages, w.Texts, &w.MessageLines);
  if (!err.empty()) return err;
  if (w.Messages.size() > MessageBufferSize)
    return w.Book.MessagesFile + ": the global Messages take " + std::to_string(w.Messages.size()) +
           " bytes (at most " + std::to_string(MessageBufferSize) + ")";
  if (int c = FindCycle(w.Texts))
    return w.Book.MessagesFile + ":" + std::to_string(w.MessageLines[c - 1]) + ": Message " + std::to_string(c) +
           " includes itself through other Messages";
  w.G = static_cast<int>(w.Texts.size()) + 1;
  return std::string();
}

// The section of the page that passes the buffer, or the strings when the
// pages fit.
std::string SectionTooLong(const SourceSection& ss, const SectionSource& sec, int s) {
  const std::string limit = std::to_string(SectionBufferSize);
  size_t used = 0;
  std::string where = ss.File + ": the section strings take it past " + limit + " bytes";
  for (const SourcePage& p : sec.Pages) {
    used += p.Bytes.size();
    if (used > SectionBufferSize) {
      where = Where(p.At) + "page " + std::to_string(p.Number) + " takes section " + std::to_string(s) + " past " +
              limit + " bytes";
      break;
    }
  }
  return where + " (it takes " + std::to_string(sec.Bytes.size()) + "); move pages to another section";
}

std::string ReadSections(BuildWork& w) {
  for (const SourceSection& s : w.Book.Sections) w.Ns = std::max(w.Ns, s.Number);
  const int ns = w.Ns;
  if (ns == 0) return w.Manifest + ": the book needs at least section 1";
  w.BySection.assign(ns + 1, nullptr);
  for (const SourceSection& s : w.Book.Sections) w.BySection[s.Number] = &s;
  w.Sections.assign(ns + 1, SectionSource());
  int next = -2;
  w.First.assign(ns + 2, 0);
  for (int s = 1; s <= ns; s++) {
    if (!w.BySection[s]) return w.Manifest + ": section " + std::to_string(s) + " is missing";
    const SourceSection& ss = *w.BySection[s];
    std::string err = ReadSection(ss.File, w.Sections[s]);
    if (!err.empty()) return err;
    SectionSource& sec = w.Sections[s];
    w.First[s] = next;
    if (!sec.Pages.empty()) {
      // A section may start further on (page 1000 after page 60, say); the
      // pages in between belong to the section before, which does not hold
      // them, and read as empty.
      if (sec.Pages.front().Number < next || (s == 1 && sec.Pages.front().Number != next))
        return Where(sec.Pages.front().At) + "section " + std::to_string(s) + " must start at page " +
               std::to_string(next) + (s == 1 ? "" : " or later");
      w.First[s] = sec.Pages.front().Number;
      next = sec.Pages.back().Number + 1;
    } else if (s == 1) {
      return ss.File + ": section 1 holds the pages -2, -1 and 0";
    }
    if (sec.Pages.size() > static_cast<size_t>(MaxSectionPages))
      return Where(sec.Pages[MaxSectionPages].At) + "page " + std::to_string(sec.Pages[MaxSectionPages].Number) +
             " is the " + std::to_string(MaxSectionPages + 1) + "th page of section " + std::to_string(s) +
             " (a section holds at most " + std::to_string(MaxSectionPages) + ")";
    if (sec.Bytes.size() > SectionBufferSize) return SectionTooLong(ss, sec, s);
    if ((s == 12 || s == 13) && !sec.Pages.empty())
      return Where(ss.At) + "sections 12 and 13 are read from the block of section 11; they cannot hold pages";
    if (w.G + 1 + static_cast<int>(sec.Strings.size()) + 1 > MessageTableSize)
      return ss.File + ": too many section strings for the message table";
  }
  w.LastPage = next - 1;
  w.First[ns + 1] = next;
  if (w.LastPage < 1) return w.Manifest + ": the book needs at least page 1";
  if (w.Sections[1].Pages.size() < 3 || w.Sections[1].Pages[0].Number != -2)
    return w.BySection[1]->File + ": section 1 starts with the pages -2, -1 and 0";
  w.Keys.assign(ns + 1, 0);
  if (w.Book.Mode == 1) {
    w.Keys[0] = w.Book.MessagesKey;
    for (int s = 1; s <= ns; s++) w.Keys[s] = w.BySection[s]->Key;
  }
  if (ns >= 11 && !w.Sections[11].Pages.empty() && w.Keys[11] != w.Keys[SectionOfPage(w, 280)])
    return Where(w.BySection[11]->At) + "section 11 must have the key of section " +
           std::to_string(SectionOfPage(w, 280)) + " (the section of page 280, whose key reads its strings)";
  return std::string();
}

// Page records: the last one starts at the last page, and the record area
// is long enough for its length word to lie beyond the last page.
std::string MakePageRecords(BuildWork& w) {
  const BookManifest& book = w.Book;
  std::vector<PageRecord>& records = w.Records;
  const int lastPage = w.LastPage;
  for (const SourceRecord& r : book.Records) records.push_back(r.Record);
  if (records.size() < 4) return w.Manifest + ": the book needs records for pages -2, -1, 0 and 1 at least";
  if (records[3].FirstPage != 1) return Where(book.Records[3].At) + "record 3 starts at page 1";
  for (size_t i = 4; i < records.size(); i++)
    if (records[i].FirstPage <= records[i - 1].FirstPage)
      return Where(book.Records[i].At) + "records start at ascending pages";
  if (records.back().FirstPage > lastPage)
    return Where(book.Records.back().At) + "a record starts beyond the last page " + std::to_string(lastPage);
  if (records.back().FirstPage < lastPage) {
    PageRecord r = records.back();
    r.FirstPage = static_cast<uint16_t>(lastPage);
    records.push_back(r);
  }
  // The length word closes the last record's range as the first page of
  // the record after it. A last page beyond what 47 records can close
  // (660 and more) is governed by the reader's rule for a page past every
  // range: the last record dealt whole.
  constexpr size_t MaxRecords = 47;
  const size_t closable = 14 * MaxRecords + 2;
  if (static_cast<size_t>(lastPage) < closable)
    while (14 * records.size() + 2 <= static_cast<size_t>(lastPage) && records.size() < MaxRecords)
      records.push_back(records.back());
  if (records.size() > MaxRecords)
    return w.Manifest + ": too many records for the catalogue (at most " + std::to_string(MaxRecords) + ")";
  if (book.Tour.size() > static_cast<size_t>(MaxTourPages))
    return Where(book.TourAt) + "a tour has at most " + std::to_string(MaxTourPages) + " pages";
  return std::string();
}

// Pictures of the container.
std::string MakeContainerPictures(BuildWork& w) {
  std::vector<SourcePicture>& list = w.Book.Pictures;
  std::sort(list.begin(), list.end(),
            [](const SourcePicture& a, const SourcePicture& b) { return a.Number < b.Number; });
  std::string err;
  for (size_t i = 0; i < list.size(); i++) {
    if (list[i].Number != static_cast<int>(i) + 1)
      return Where(list[i].At) + "pictures are numbered 1, 2, 3, ... without gaps";
    w.Pictures.push_back(PictureBytes(list[i], err));
    if (!err.empty()) return err;
  }
  w.PictureCount = w.Pictures.empty() ? 0 : static_cast<int>(w.Pictures.size()) + 1;
  return std::string();
}

// Blocks: each section keyed and, in packed books, compressed.
std::string MakeBlocks(BuildWork& w) {
  const int ns = w.Ns;
  const BookManifest& book = w.Book;
  w.Blocks.assign(ns + 2, std::string());
  w.Compressed.assign(ns + 1, false);
  for (int s = 1; s <= ns; s++) {
    std::string stored = Keyed(w.Sections[s].Bytes, w.Keys[s]);
    w.Compressed[s] = book.Mode != 0 && w.BySection[s]->Compressed;
    // The loader never decodes a compressed block's last byte.
    w.Blocks[s] = w.Compressed[s] ? Compressed(stored) + '\0' : stored;
    if (w.Blocks[s].size() > CompressedBufferSize)
      return w.BySection[s]->File + ": compressed to " + std::to_string(w.Blocks[s].size()) + " bytes (at most " +
             std::to_string(CompressedBufferSize) + ")";
  }
  std::string storedMessages = Keyed(w.Messages, w.Keys[0]);
  w.Blocks[ns + 1] = book.Mode != 0 ? Compressed(storedMessages) + '\0' : storedMessages;
  if (w.Blocks[ns + 1].size() > CompressedBufferSize) return book.MessagesFile + ": compressed too long";

  w.BlockSizes.assign(ns + 3, 0);
  if (book.Mode != 0) {
    w.BlockSizes[1] = book.Prefix;
    for (int b = 1; b <= ns + 1; b++) w.BlockSizes[b + 1] = static_cast<uint16_t>(w.Blocks[b].size());
  } else if (ns >= 11) {
    // Loose books read section 11 at the offset and length of block 11.
    w.BlockSizes[12] = static_cast<uint16_t>(w.Blocks[11].size());
  }
  return std::string();
}

// The catalogue: the tables, then the page records and their length word.
std::string MakeCatalogue(BuildWork& w) {
  const BookManifest& book = w.Book;
  const int ns = w.Ns;
  const int k = static_cast<int>(book.Tour.size());
  const size_t L = 14 * w.Records.size() + 2;
  const size_t S = CatalogueSize - L;
  const long T = static_cast<long>(S) - 16 - (8 * ns + 2 * k + 2 * w.PictureCount + 6);
  if (T < 0)
    return w.Manifest + ": the tables do not fit in the " + std::to_string(CatalogueSize) + "-byte catalogue";
  std::string& cat = w.Catalogue;
  cat.assign(CatalogueSize, '\0');
  PutWord(cat, S - 16, static_cast<uint16_t>(book.Mode));
  PutWord(cat, S - 14, static_cast<uint16_t>(k));
  PutWord(cat, S - 12, book.Reserved[0]);
  PutWord(cat, S - 10, static_cast<uint16_t>(ns));
  PutWord(cat, S - 8, static_cast<uint8_t>(book.Code[0]));
  PutWord(cat, S - 6, static_cast<uint8_t>(book.Code[1]));
  PutWord(cat, S - 4, book.Reserved[1]);
  PutWord(cat, S - 2, static_cast<uint16_t>(w.PictureCount));
  size_t t = static_cast<size_t>(T);
  for (int i = 0; i <= ns; i++, t += 2) PutWord(cat, t, w.Keys[i]);
  for (int i = 1; i <= ns; i++, t += 2) PutWord(cat, t, static_cast<uint16_t>(w.First[i]));
  for (int i = 0; i < k; i++, t += 2) PutWord(cat, t, static_cast<uint16_t>(book.Tour[i]));
  for (int i = 1; i <= ns + 2; i++, t += 2) PutWord(cat, t, w.BlockSizes[i]);
  if (w.PictureCount) {
    PutWord(cat, t, book.PicturePrefix);
    t += 2;
    for (const std::string& p : w.Pictures) {
      PutWord(cat, t, static_cast<uint16_t>(p.size()));
      t += 2;
    }
  }
  for (int i = 1; i <= ns; i++, t += 2) PutWord(cat, t, w.Compressed[i] ? 1 : 0);
  for (size_t r = 0; r < w.Records.size(); r++) {
    const PageRecord& p = w.Records[r];
    const uint16_t f[7] = {p.FirstPage,        p.ColumnCount,   p.TitleMessage, p.ColourScheme,
                           p.BackgroundColour, p.BaseTextStyle, p.LineWidth};
    for (int i = 0; i < 7; i++) PutWord(cat, S + 14 * r + 2 * i, f[i]);
  }
  PutWord(cat, CatalogueSize - 2, static_cast<uint16_t>(L));
  return std::string();
}

// The files: the content file (or the loose Message and section files),
// the picture area in it or in a container of its own, the file pictures.
std::string WriteBook(const BuildWork& w) {
  const BookManifest& book = w.Book;
  const std::string& out = w.Out;
  const int ns = w.Ns;
  // The picture area: in the content file when the container's name (book
  // code + Message 41) is the content file, otherwise a file of its own.
  std::string pictureArea(book.PicturePrefix, '\0');
  for (const std::string& p : w.Pictures) pictureArea += p;
  std::string containerName = book.Code + GlobalMessage(w, 41);
  const bool inContent = Lower(containerName) == "13.cpz" ||
                         (book.Mode != 0 && Lower(containerName) == Lower(book.Code + ".cpz"));
  if (!w.Pictures.empty() && inContent && book.Mode != 0 && containerName.substr(4, 3) == GlobalMessage(w, 130))
    return book.MessagesFile + ":" + std::to_string(w.MessageLines[129]) +
           ": Message 130 equals the characters 5 to 7 of the picture container's name";

  std::error_code ec;
  fs::create_directories(out, ec);
  std::string content;
  if (book.Mode != 0) {
    content.assign(book.Prefix, '\0');
    for (int b = 1; b <= ns + 1; b++) content += w.Blocks[b];
  } else {
    if (!WriteFile(out + "/tx" + book.Code, w.Blocks[ns + 1]))
      return out + "/tx" + book.Code + ": cannot be written";
    for (int s = 1; s <= ns; s++) {
      std::string name = out + "/" + book.Code + "-" + std::to_string(s);
      if (!WriteFile(name, w.Blocks[s])) return name + ": cannot be written";
    }
  }
  if (!w.Pictures.empty()) {
    if (inContent) {
      content += pictureArea;
    } else {
      // Packed books add the section blocks to picture offsets unless the
      // name's characters 5 to 7 are the text of Message 130.
      std::string mark = containerName.size() > 4 ? containerName.substr(4, 3) : std::string();
      std::string base = book.Mode != 0 && mark != GlobalMessage(w, 130) ? std::string(content.size(), '\0')
                                                                         : std::string();
      if (!WriteFile(out + "/" + containerName, base + pictureArea))
        return out + "/" + containerName + ": cannot be written";
    }
  }
  content += w.Catalogue;
  if (!WriteFile(out + "/13.cpz", content)) return out + "/13.cpz: cannot be written";
  if (book.Mode != 0 && Lower(book.Code) != "13" && !WriteFile(out + "/" + book.Code + ".cpz", content))
    return out + "/" + book.Code + ".cpz: cannot be written";

  std::string err;
  for (const SourcePicture& p : book.FilePictures) {
    std::string bytes = PictureBytes(p, err);
    if (!err.empty()) return err;
    if (!WriteFile(out + "/" + p.OutName, bytes)) return out + "/" + p.OutName + ": cannot be written";
  }
  return std::string();
}

}  // namespace

int CpzBuildCommand(const CpzArgs& args) {
  static const char* const Takes = "build takes SRC OUTDIR [--loose] [--pictures=DIR]";
  BuildWork w;
  bool loose = false;
  std::vector<std::string> pictureDirs;
  for (const std::string& a : args) {
    if (a == "--loose") loose = true;
    else if (a.rfind("--pictures=", 0) == 0) pictureDirs.push_back(a.substr(11));
    else if (w.Src.empty()) w.Src = a;
    else if (w.Out.empty()) w.Out = a;
    else return CpzUsageError(Takes);
  }
  if (w.Out.empty()) return CpzUsageError(Takes);
  std::string err = ReadManifest(w.Src, w.Book);
  if (!err.empty()) return CpzFail(err);
  if (loose) w.Book.Mode = 0;
  FindDrawnPictures(w, pictureDirs);
  w.Manifest = w.Src + "/book.txt";
  for (auto step :
       {ReadGlobalMessages, ReadSections, MakePageRecords, MakeContainerPictures, MakeBlocks, MakeCatalogue}) {
    err = step(w);
    if (!err.empty()) return CpzFail(err);
  }
  err = WriteBook(w);
  if (!err.empty()) return CpzFail(err);
  return CpzOk;
}
