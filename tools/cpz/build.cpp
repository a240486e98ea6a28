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
    bool ok = !d.empty() && d.size() < 6 && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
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
      if (state[m] == 1) { found = m; return; }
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
      err = Where(p.At) + e;
      return std::string();
    }
    record = MakePictureRecord(image, p.Colour, p.Caption, p.HasCaption);
  }
  if (record.size() > PictureBufferSize) {
    err = Where(p.At) + p.File + ": the picture takes " + std::to_string(record.size()) +
          " bytes (at most 65532)";
    return std::string();
  }
  std::vector<uint8_t> c = LzssEncode(record.data(), static_cast<uint32_t>(record.size()));
  if (c.size() > 65534) {
    err = Where(p.At) + p.File + ": compressed to more than 65534 bytes";
    return std::string();
  }
  return std::string(c.begin(), c.end());
}

}  // namespace

int CpzBuildCommand(const CpzArgs& args) {
  std::string src, out;
  bool loose = false;
  std::vector<std::string> pictureDirs;
  for (const std::string& a : args) {
    if (a == "--loose") loose = true;
    else if (a.rfind("--pictures=", 0) == 0) pictureDirs.push_back(a.substr(11));
    else if (src.empty()) src = a;
    else if (out.empty()) out = a;
    else return CpzUsageError("build takes SRC OUTDIR [--loose] [--pictures=DIR]");
  }
  if (out.empty()) return CpzUsageError("build takes SRC OUTDIR [--loose]");
  BookManifest book;
  std::string err = ReadManifest(src, book);
  if (!err.empty()) return CpzFail(err);
  if (loose) book.Mode = 0;
  // Pictures not among the sources may come from a directory of drawn ones.
  for (auto* list : {&book.Pictures, &book.FilePictures})
    for (SourcePicture& p : *list) {
      std::error_code ec;
      if (fs::exists(p.File, ec)) continue;
      std::string rel = fs::path(p.File).lexically_relative(src).string();
      for (const std::string& d : pictureDirs)
        if (fs::exists(d + "/" + rel, ec)) {
          p.File = d + "/" + rel;
          break;
        }
    }
  const std::string manifest = src + "/book.txt";

  // Global Messages.
  std::string messages;
  std::vector<std::string> texts;
  std::vector<int> messageLines;
  err = ReadMessages(book.MessagesFile, messages, texts, &messageLines);
  if (!err.empty()) return CpzFail(err);
  if (messages.size() > MessageBufferSize)
    return CpzFail(book.MessagesFile + ": the global Messages take " + std::to_string(messages.size()) +
                   " bytes (at most 5120)");
  if (int c = FindCycle(texts))
    return CpzFail(book.MessagesFile + ":" + std::to_string(messageLines[c - 1]) + ": Message " + std::to_string(c) +
                   " includes itself through other Messages");
  const int g = static_cast<int>(texts.size()) + 1;   // the line after the last line end counts too
  auto message = [&](int n) { return n >= 1 && n <= static_cast<int>(texts.size()) ? texts[n - 1] : std::string(); };

  // Sections.
  int ns = 0;
  for (const SourceSection& s : book.Sections) ns = std::max(ns, s.Number);
  if (ns == 0) return CpzFail(manifest + ": the book needs at least section 1");
  std::vector<const SourceSection*> bySection(ns + 1, nullptr);
  for (const SourceSection& s : book.Sections) bySection[s.Number] = &s;
  std::vector<SectionSource> sections(ns + 1);
  int next = -2;
  std::vector<int> first(ns + 2, 0);
  for (int s = 1; s <= ns; s++) {
    if (!bySection[s]) return CpzFail(manifest + ": section " + std::to_string(s) + " is missing");
    const SourceSection& ss = *bySection[s];
    err = ReadSection(ss.File, sections[s]);
    if (!err.empty()) return CpzFail(err);
    SectionSource& sec = sections[s];
    first[s] = next;
    if (!sec.Pages.empty()) {
      // A section may start further on (page 1000 after page 60, say); the
      // pages in between belong to the section before, which does not hold
      // them, and read as empty.
      if (sec.Pages.front().Number < next || (s == 1 && sec.Pages.front().Number != next))
        return CpzFail(Where(sec.Pages.front().At) + "section " + std::to_string(s) + " must start at page " +
                       std::to_string(next) + (s == 1 ? "" : " or later"));
      first[s] = sec.Pages.front().Number;
      next = sec.Pages.back().Number + 1;
    } else if (s == 1) {
      return CpzFail(ss.File + ": section 1 holds the pages -2, -1 and 0");
    }
    if (sec.Pages.size() > static_cast<size_t>(MaxSectionPages))
      return CpzFail(Where(sec.Pages[MaxSectionPages].At) + "page " + std::to_string(sec.Pages[MaxSectionPages].Number) +
                     " is the 50th page of section " + std::to_string(s) + " (a section holds at most 49)");
    if (sec.Bytes.size() > SectionBufferSize) {
      // The page that passes the limit, or the strings when the pages fit.
      size_t used = 0;
      std::string where = ss.File + ": the section strings take it past 33791 bytes";
      for (const SourcePage& p : sec.Pages) {
        used += p.Bytes.size();
        if (used > SectionBufferSize) {
          where = Where(p.At) + "page " + std::to_string(p.Number) + " takes section " + std::to_string(s) +
                  " past 33791 bytes";
          break;
        }
      }
      return CpzFail(where + " (it takes " + std::to_string(sec.Bytes.size()) + "); move pages to another section");
    }
    if ((s == 12 || s == 13) && !sec.Pages.empty())
      return CpzFail(Where(ss.At) + "sections 12 and 13 are read from the block of section 11; they cannot hold pages");
    if (g + 1 + static_cast<int>(sec.Strings.size()) + 1 > MessageTableSize)
      return CpzFail(ss.File + ": too many section strings for the message table");
  }
  const int lastPage = next - 1;
  first[ns + 1] = next;
  if (lastPage < 1) return CpzFail(manifest + ": the book needs at least page 1");
  if (sections[1].Pages.size() < 3 || sections[1].Pages[0].Number != -2)
    return CpzFail(bySection[1]->File + ": section 1 starts with the pages -2, -1 and 0");
  auto sectionOf = [&](int p) {
    if (p > lastPage) return 1;
    for (int s = 1; s <= ns; s++)
      if (first[s] <= p && p < first[s + 1]) return s;
    return 1;
  };
  std::vector<uint8_t> keys(ns + 1, 0);
  if (book.Mode == 1) {
    keys[0] = book.MessagesKey;
    for (int s = 1; s <= ns; s++) keys[s] = bySection[s]->Key;
  }
  if (ns >= 11 && !sections[11].Pages.empty() && keys[11] != keys[sectionOf(280)])
    return CpzFail(Where(bySection[11]->At) + "section 11 must have the key of section " +
                   std::to_string(sectionOf(280)) + " (the section of page 280, whose key reads its strings)");

  // Page records: the last one starts at the last page, and the record area
  // is long enough for its length word to lie beyond the last page.
  std::vector<PageRecord> records;
  for (const SourceRecord& r : book.Records) records.push_back(r.Record);
  if (records.size() < 4) return CpzFail(manifest + ": the book needs records for pages -2, -1, 0 and 1 at least");
  if (records[3].FirstPage != 1) return CpzFail(Where(book.Records[3].At) + "record 3 starts at page 1");
  for (size_t i = 4; i < records.size(); i++)
    if (records[i].FirstPage <= records[i - 1].FirstPage)
      return CpzFail(Where(book.Records[i].At) + "records start at ascending pages");
  if (records.back().FirstPage > lastPage)
    return CpzFail(Where(book.Records.back().At) + "a record starts beyond the last page " + std::to_string(lastPage));
  if (records.back().FirstPage < lastPage) {
    PageRecord r = records.back();
    r.FirstPage = static_cast<uint16_t>(lastPage);
    records.push_back(r);
  }
  // The length word closes the last record's range as the first page of
  // the record after it. A last page beyond what 47 records can close
  // (660 and more) is governed by the reader's rule for a page past every
  // range: the last record dealt whole.
  const size_t closable = 14 * 47 + 2;
  if (static_cast<size_t>(lastPage) < closable)
    while (14 * records.size() + 2 <= static_cast<size_t>(lastPage) && records.size() < 47)
      records.push_back(records.back());
  if (records.size() > 47)
    return CpzFail(manifest + ": too many records for the catalogue (at most 47)");
  if (book.Tour.size() > static_cast<size_t>(MaxTourPages))
    return CpzFail(Where(book.TourAt) + "a tour has at most 20 pages");

  // Pictures of the container.
  std::sort(book.Pictures.begin(), book.Pictures.end(),
            [](const SourcePicture& a, const SourcePicture& b) { return a.Number < b.Number; });
  std::vector<std::string> pictures;
  for (size_t i = 0; i < book.Pictures.size(); i++) {
    if (book.Pictures[i].Number != static_cast<int>(i) + 1)
      return CpzFail(Where(book.Pictures[i].At) + "pictures are numbered 1, 2, 3, ... without gaps");
    pictures.push_back(PictureBytes(book.Pictures[i], err));
    if (!err.empty()) return CpzFail(err);
  }
  const int pictureCount = pictures.empty() ? 0 : static_cast<int>(pictures.size()) + 1;

  // Blocks.
  std::vector<std::string> blocks(ns + 2);   // 1..ns, ns + 1 = the Messages
  std::vector<bool> compressed(ns + 1, false);
  for (int s = 1; s <= ns; s++) {
    std::string stored = Keyed(sections[s].Bytes, keys[s]);
    compressed[s] = book.Mode != 0 && bySection[s]->Compressed;
    // The loader never decodes a compressed block's last byte.
    blocks[s] = compressed[s] ? Compressed(stored) + '\0' : stored;
    if (blocks[s].size() > CompressedBufferSize)
      return CpzFail(bySection[s]->File + ": compressed to " + std::to_string(blocks[s].size()) + " bytes (at most 65532)");
  }
  std::string storedMessages = Keyed(messages, keys[0]);
  blocks[ns + 1] = book.Mode != 0 ? Compressed(storedMessages) + '\0' : storedMessages;
  if (blocks[ns + 1].size() > CompressedBufferSize) return CpzFail(book.MessagesFile + ": compressed too long");

  std::vector<uint16_t> blockSizes(ns + 3, 0);
  if (book.Mode != 0) {
    blockSizes[1] = book.Prefix;
    for (int b = 1; b <= ns + 1; b++) blockSizes[b + 1] = static_cast<uint16_t>(blocks[b].size());
  } else if (ns >= 11) {
    // Loose books read section 11 at the offset and length of block 11.
    blockSizes[12] = static_cast<uint16_t>(blocks[11].size());
  }

  // The catalogue.
  const int k = static_cast<int>(book.Tour.size());
  const size_t L = 14 * records.size() + 2;
  const size_t S = CatalogueSize - L;
  const long T = static_cast<long>(S) - 16 - (8 * ns + 2 * k + 2 * pictureCount + 6);
  if (T < 0) return CpzFail(manifest + ": the tables do not fit in the 2000-byte catalogue");
  std::string cat(CatalogueSize, '\0');
  PutWord(cat, S - 16, static_cast<uint16_t>(book.Mode));
  PutWord(cat, S - 14, static_cast<uint16_t>(k));
  PutWord(cat, S - 12, book.Reserved[0]);
  PutWord(cat, S - 10, static_cast<uint16_t>(ns));
  PutWord(cat, S - 8, static_cast<uint8_t>(book.Code[0]));
  PutWord(cat, S - 6, static_cast<uint8_t>(book.Code[1]));
  PutWord(cat, S - 4, book.Reserved[1]);
  PutWord(cat, S - 2, static_cast<uint16_t>(pictureCount));
  size_t t = static_cast<size_t>(T);
  for (int i = 0; i <= ns; i++, t += 2) PutWord(cat, t, keys[i]);
  for (int i = 1; i <= ns; i++, t += 2) PutWord(cat, t, static_cast<uint16_t>(first[i]));
  for (int i = 0; i < k; i++, t += 2) PutWord(cat, t, static_cast<uint16_t>(book.Tour[i]));
  for (int i = 1; i <= ns + 2; i++, t += 2) PutWord(cat, t, blockSizes[i]);
  if (pictureCount) {
    PutWord(cat, t, book.PicturePrefix);
    t += 2;
    for (const std::string& p : pictures) {
      PutWord(cat, t, static_cast<uint16_t>(p.size()));
      t += 2;
    }
  }
  for (int i = 1; i <= ns; i++, t += 2) PutWord(cat, t, compressed[i] ? 1 : 0);
  for (size_t r = 0; r < records.size(); r++) {
    const PageRecord& p = records[r];
    const uint16_t f[7] = {p.FirstPage, p.ColumnCount, p.TitleMessage, p.ColourScheme, p.BackgroundColour,
                           p.BaseTextStyle, p.LineWidth};
    for (int i = 0; i < 7; i++) PutWord(cat, S + 14 * r + 2 * i, f[i]);
  }
  PutWord(cat, CatalogueSize - 2, static_cast<uint16_t>(L));

  // The picture area: in the content file when the container's name (book
  // code + Message 41) is the content file, otherwise a file of its own.
  std::string pictureArea(book.PicturePrefix, '\0');
  for (const std::string& p : pictures) pictureArea += p;
  std::string containerName = book.Code + message(41);
  const bool inContent = Lower(containerName) == "13.cpz" ||
                         (book.Mode != 0 && Lower(containerName) == Lower(book.Code + ".cpz"));
  if (!pictures.empty() && inContent && book.Mode != 0 && containerName.substr(4, 3) == message(130))
    return CpzFail(book.MessagesFile + ":" + std::to_string(messageLines[129]) +
                   ": Message 130 equals the characters 5 to 7 of the picture container's name");

  std::error_code ec;
  fs::create_directories(out, ec);
  std::string content;
  if (book.Mode != 0) {
    content.assign(book.Prefix, '\0');
    for (int b = 1; b <= ns + 1; b++) content += blocks[b];
  } else {
    if (!WriteFile(out + "/tx" + book.Code, blocks[ns + 1])) return CpzFail(out + "/tx" + book.Code + ": cannot be written");
    for (int s = 1; s <= ns; s++) {
      std::string name = out + "/" + book.Code + "-" + std::to_string(s);
      if (!WriteFile(name, blocks[s])) return CpzFail(name + ": cannot be written");
    }
  }
  if (!pictures.empty()) {
    if (inContent) {
      content += pictureArea;
    } else {
      // Packed books add the section blocks to picture offsets unless the
      // name's characters 5 to 7 are the text of Message 130.
      std::string mark = containerName.size() > 4 ? containerName.substr(4, 3) : std::string();
      std::string base = book.Mode != 0 && mark != message(130) ? std::string(content.size(), '\0') : std::string();
      if (!WriteFile(out + "/" + containerName, base + pictureArea))
        return CpzFail(out + "/" + containerName + ": cannot be written");
    }
  }
  content += cat;
  if (!WriteFile(out + "/13.cpz", content)) return CpzFail(out + "/13.cpz: cannot be written");
  if (book.Mode != 0 && Lower(book.Code) != "13" && !WriteFile(out + "/" + book.Code + ".cpz", content))
    return CpzFail(out + "/" + book.Code + ".cpz: cannot be written");

  for (const SourcePicture& p : book.FilePictures) {
    std::string bytes = PictureBytes(p, err);
    if (!err.empty()) return CpzFail(err);
    if (!WriteFile(out + "/" + p.OutName, bytes)) return CpzFail(out + "/" + p.OutName + ": cannot be written");
  }
  return CpzOk;
}
