// Writes the seed corpora of the fuzz targets: fuzz_seeds SOURCE BUILD OUT.
// Each target's seeds come from the sample book built in BUILD (13.cpz, its
// modules and pictures) and from the book sources in SOURCE/book, laid out
// as the target reads its input (see each *_fuzz.cpp).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/catalogue.h"
#include "content/content_error.h"
#include "content/content_io.h"
#include "content/lzss.h"
#include "content/messages.h"
#include "content/pictures.h"
#include "content/sections.h"
#include "core/program_state.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

static const std::string Sep = "#FZ#";
static std::string Out;

static Bytes ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

static void Seed(const std::string& target, const std::string& name, const Bytes& b) {
  fs::create_directories(Out + "/" + target);
  std::ofstream f(Out + "/" + target + "/" + name, std::ios::binary);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

static void Add(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
static void Add(Bytes& b, const std::string& more) { b.insert(b.end(), more.begin(), more.end()); }
static void Word(Bytes& b, unsigned v) {
  b.push_back(static_cast<uint8_t>(v & 255));
  b.push_back(static_cast<uint8_t>(v >> 8 & 255));
}

static void NoHalt(int) {}

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: fuzz_seeds SOURCE BUILD OUT\n");
    return 2;
  }
  const std::string src = argv[1], build = argv[2];
  Out = argv[3];
  fs::remove_all(Out);
  ContentHalt = NoHalt;

  const Bytes book = ReadAll(build + "/13.cpz");
  if (book.size() < CatalogueSize) {
    std::fprintf(stderr, "fuzz_seeds: %s/13.cpz is missing\n", build.c_str());
    return 1;
  }
  // The catalogue: the whole book, its catalogue alone, a cut copy.
  Seed("catalogue", "book", book);
  Bytes catalogue(book.end() - CatalogueSize, book.end());
  Seed("catalogue", "catalogue-only", catalogue);
  Seed("catalogue", "short", Bytes(catalogue.begin() + 100, catalogue.end()));

  SetContentMemoryFile("13.cpz", book);
  State.ContentFileName = "13.cpz";
  if (ReadCatalogue() != 0 || LoadGlobalMessages() != 0) {
    std::fprintf(stderr, "fuzz_seeds: the sample book does not read\n");
    return 1;
  }
  CloseContentFile();

  // Each block of the book: LZSS seeds (compressed ones), the decoded
  // sections for the loose book, the messages and the pages.
  std::vector<Bytes> stored(static_cast<size_t>(SectionCount) + 1);
  for (int16_t b = 1; b <= SectionCount + 1; ++b) {
    uint32_t at = BlockOffset(b), n = BlockSizes[b + 1];
    if (at + n > book.size()) continue;
    Bytes block(book.begin() + at, book.begin() + at + n);
    bool compressed = b == SectionCount + 1 || CompressedFlags[b];
    int16_t s = b == SectionCount + 1 ? 0 : b;
    if (compressed) {
      Bytes seed;
      Word(seed, 0);
      seed.push_back(0);
      Add(seed, block);
      Seed("lzss", "block-" + std::to_string(b), seed);
      Bytes out(SectionBufferSize);
      uint32_t produced = 0;
      LzssDecodeMemory(block.data(), n, out.data(), SectionBufferSize, produced);
      out.resize(produced);
      stored[static_cast<size_t>(s)] = out;
    } else {
      stored[static_cast<size_t>(s)] = block;
    }
  }
  {
    const std::string text = "Una l\xA1nea de texto, otra l\xA1nea de texto, y otra m\xA0s.\r\n";
    Bytes seed;
    Word(seed, 40);
    seed.push_back(3);
    Bytes packed = LzssEncode(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
    Add(seed, packed);
    Seed("lzss", "cut", seed);
  }

  // Sections: the packed book, and the same book loose.
  Seed("sections", "packed", book);
  {
    Bytes loose = catalogue;
    uint32_t L = static_cast<uint32_t>(loose[CatalogueSize - 2] | loose[CatalogueSize - 1] << 8);
    uint32_t S = CatalogueSize - L;
    loose[S - 16] = 0;
    loose[S - 15] = 0;
    for (const Bytes& s : stored) {
      Add(loose, Sep);
      Add(loose, s);
    }
    Seed("sections", "loose", loose);
  }

  // Messages: the global block, then a section and its key.
  for (int16_t s = 1; s <= SectionCount; ++s) {
    Bytes seed = stored[0];
    Add(seed, Sep);
    Add(seed, stored[static_cast<size_t>(s)]);
    Add(seed, Sep);
    seed.push_back(SectionKeys[s]);
    Word(seed, static_cast<unsigned>(GlobalMessageCount + 1));
    Word(seed, 41);
    Seed("messages", "section-" + std::to_string(s), seed);
  }
  // Messages that include the next one twice, thirty deep, the last one
  // empty: the include chain whose work must stay bounded.
  {
    Bytes seed;
    for (int m = 1; m <= 30; ++m)
      Add(seed, "\x02" + std::to_string(m + 1) + ".\x02" + std::to_string(m + 1) + ".\r\n");
    Add(seed, "\r\n\x1a");
    Add(seed, Sep);
    Add(seed, Sep);
    seed.push_back(0);
    Word(seed, 1);
    Seed("messages", "include-chain", seed);
  }

  // Pages: each page of the book as the page target reads it, with its
  // section's strings, on the four screens in turn.
  int count = 0;
  for (int16_t s = 1; s <= SectionCount; ++s) {
    for (int k = 0; k < 49; ++k) {
      PageNumber page = static_cast<PageNumber>(FirstPages[s] + k);
      if (SectionOfPage(page) != s) break;
      uint16_t start = 0, end = 0;
      if (LoadPage(page, start, end) != 0 || end <= start) continue;
      const PageRecord& r = PageRecordTable[PageRecordOf(page)];
      uint8_t key = LoadedSectionKey();
      Bytes seed;
      // Every other page is shown as the main loop does.
      seed.push_back(static_cast<uint8_t>(count % 4 | ((count / 4) % 2 ? 32 : 0)));
      seed.push_back(0);
      Word(seed, static_cast<unsigned>(page));
      Word(seed, r.LineWidth);
      seed.push_back(static_cast<uint8_t>(r.ColumnCount));
      Word(seed, r.TitleMessage);
      seed.push_back(static_cast<uint8_t>(r.ColourScheme));
      seed.push_back(static_cast<uint8_t>(r.BackgroundColour));
      Word(seed, r.BaseTextStyle);
      for (uint32_t i = start; i < end; ++i) seed.push_back(SectionByte(i, key));
      if (SectionStringsStart > 0) {
        Add(seed, Sep);
        for (uint32_t i = SectionStringsStart; i < SectionLength && SectionByte(i, key) != 11; ++i)
          seed.push_back(SectionByte(i, key));
      }
      Seed("page", "page-" + std::to_string(page) + "-" + std::to_string(count % 4), seed);
      // The exports' reading of the same page: its width, its bytes.
      Bytes text = {static_cast<uint8_t>(r.LineWidth >= 500 ? r.LineWidth - 500 : r.LineWidth)};
      for (uint32_t i = start; i < end; ++i) text.push_back(SectionByte(i, key));
      Seed("export_text", "page-" + std::to_string(page), text);
      ++count;
    }
  }
  {  // The line drawer alone, with a few inline codes.
    Bytes seed = {1, 0, 5, 0, 36, 0, 1, 148, 0, 0, 100, 0, 0};
    Add(seed, std::string("Texto\r\n\n"));
    Add(seed, Sep);
    Add(seed, Sep);
    seed.push_back(0);
    Word(seed, 30);
    seed.push_back(0);
    Add(seed, std::string("Una \x03"
                          "a bandera, \x0e"
                          "elemento\x0f y \xc3 s\xa1mbolo \xda"
                          "A123456 fin"));
    Seed("page", "line", seed);
  }

  // Pictures: each picture of the book's container as a whole file, drawn
  // as one-bit and as colour; and the container itself with its table.
  for (int16_t k = 1; k < PictureCount && k <= 49; ++k) {
    PictureLocation where;
    if (LocatePicture("13.cpz", k, static_cast<uint32_t>(book.size()), where) != 0) continue;
    if (where.Offset + where.Length > book.size()) continue;
    Bytes block(book.begin() + where.Offset, book.begin() + where.Offset + where.Length);
    for (int effect : {1, 3, 9, 17, 100, 111}) {
      Bytes seed = {static_cast<uint8_t>(effect % 4),
                    static_cast<uint8_t>(effect == 3 ? 33 : 1),
                    static_cast<uint8_t>(effect == 9 ? 1 + 6 * 3 : 0),
                    static_cast<uint8_t>(effect == 1 ? 0x81 : 0),
                    4,
                    4,
                    0x70,
                    static_cast<uint8_t>(effect),
                    0,
                    0,
                    0};
      Add(seed, block);
      Seed("pictures", "picture-" + std::to_string(k) + "-" + std::to_string(effect), seed);
    }
  }
  {
    Bytes seed = {0, 0, 0, 0, 4, 4, 0x70, 1, 0, 2, 0x1B};
    uint32_t first = PictureSizes[1];
    uint32_t last = 0;
    for (int16_t k = 1; k <= std::min<int16_t>(PictureCount, 4); ++k) last += PictureSizes[k];
    uint32_t base = BlockOffset(static_cast<int16_t>(SectionCount + 2));
    (void)first;
    if (base + last <= book.size()) {
      Add(seed, Bytes(book.begin() + base, book.begin() + base + last));
      Add(seed, Sep);
      for (int16_t k = 1; k <= std::min<int16_t>(PictureCount, 4); ++k) Word(seed, PictureSizes[k]);
      Seed("pictures", "container", seed);
    }
  }

  // Modules: the book's four, and one cut short.
  for (const char* name : {"paginas", "apertura", "intro", "final"}) {
    Bytes m = ReadAll(build + "/" + name + ".mod");
    if (m.empty()) continue;
    Seed("module", name, m);
    if (std::string(name) == "intro") Seed("module", "cut", Bytes(m.begin(), m.begin() + m.size() / 2));
  }

  // The book sources: the manifest, the Messages, one section at a time.
  const Bytes manifest = ReadAll(src + "/book/book.txt"), messages = ReadAll(src + "/book/messages.txt");
  for (int s = 1; s <= 9; ++s) {
    Bytes section = ReadAll(src + "/book/s" + std::to_string(s) + ".txt");
    if (section.empty()) continue;
    Bytes seed = manifest;
    Add(seed, Sep);
    Add(seed,
        s == 1 ? messages : Bytes(messages.begin(), messages.begin() + std::min<size_t>(messages.size(), 600)));
    Add(seed, Sep);
    Add(seed, section);
    Seed("cpz_source", "s" + std::to_string(s), seed);
  }

  // The whole book sources for cpz build, packed and loose.
  for (bool loose : {false, true}) {
    std::string m(manifest.begin(), manifest.end());
    if (loose) {
      size_t at = m.find("mode packed");
      if (at != std::string::npos) m.replace(at, 11, "mode loose");
    }
    Bytes seed(m.begin(), m.end());
    Add(seed, Sep);
    Add(seed, messages);
    for (int s = 1; s <= 9; ++s) {
      Add(seed, Sep);
      Add(seed, ReadAll(src + "/book/s" + std::to_string(s) + ".txt"));
    }
    Seed("cpz_build", loose ? "loose" : "packed", seed);
  }

  // PNG import: the pictures that bookart drew for the book.
  for (const auto& e : fs::directory_iterator(build + "/gen/book-art"))
    if (e.path().extension() == ".png") Seed("png", e.path().filename().string(), ReadAll(e.path()));

  // Notes: an index with a few pages marked, then a page's note with an
  // Enter mark, a Tab indent and Spanish letters (code page 437).
  {
    Bytes index(128, 0);
    index[0] = 0x40;
    index[1] = 0x08;
    index[127] = 0x01;
    Bytes seed = index;
    Add(seed, Sep);
    Add(seed, std::string("Una nota con \xA4 y \xA0\r\n\r\n\xFF\xFF\xFF\xFF\xFFsangr\xA1"
                          "a\r\nfin\r\x1a"));
    Seed("notes", "note", seed);
    Seed("notes", "index-only", index);
    Seed("notes", "short-index", Bytes(index.begin(), index.begin() + 9));
  }
  // Settings: the 147 integers of a whole file, and one cut short.
  {
    Bytes cfg;
    Word(cfg, 65436);  // the bookmark, -100: none
    for (int i = 0; i < 3 * 2 * 3 + 20 * 2 * 3; ++i) Word(cfg, static_cast<unsigned>((i * 7) % 64));
    for (int i = 0; i < 3; ++i) {
      Word(cfg, 7);
      Word(cfg, 8);
    }
    Word(cfg, 3);
    Word(cfg, 2);
    Seed("settings", "whole", cfg);
    Seed("settings", "short", Bytes(cfg.begin(), cfg.begin() + 41));
  }
  return 0;
}
