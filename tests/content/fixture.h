// Byte fixtures for the content store: a small independent writer of
// catalogues and sections, with the files held in memory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/program_state.h"
#include "content/catalogue.h"
#include "content/content_error.h"
#include "content/content_io.h"
#include "content/lzss.h"
#include "content/messages.h"
#include "content/sections.h"

using Bytes = std::vector<uint8_t>;

inline Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The catalogue as its fields; Build() lays it out as the reader expects.
struct CatalogueFixture {
  uint16_t PackedMode = 1;
  uint16_t Reserved1 = 0, Reserved2 = 0;
  uint16_t CodeWord1 = '1', CodeWord2 = '3';
  std::vector<uint16_t> Keys;        // NS + 1 words
  std::vector<uint16_t> FirstPages;  // NS words
  std::vector<uint16_t> Tour;
  std::vector<uint16_t> BlockSizes;  // NS + 2 words
  std::vector<uint16_t> PictureSizes;
  std::vector<uint16_t> Flags;        // NS words
  std::vector<uint16_t> RecordWords;  // 7 a record, without the length word
  int ForceSections = -1, ForceTour = -1, ForcePictures = -1, ForceLength = -1;  // header words as given
  int Sections() const { return static_cast<int>(FirstPages.size()); }

  Bytes Build(uint32_t size = CatalogueSize) const {
    Bytes b(size, 0);
    auto put = [&](uint32_t at, uint16_t v) {
      b[at] = static_cast<uint8_t>(v & 255);
      b[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    uint32_t L = ForceLength >= 0 ? static_cast<uint32_t>(ForceLength)
                                  : static_cast<uint32_t>(RecordWords.size()) * 2 + 2;
    if (L + 16 > size) {  // a record area that does not fit: only the length word
      put(size - 2, static_cast<uint16_t>(L));
      return b;
    }
    uint32_t S = size - L;
    for (size_t i = 0; i < RecordWords.size() && S + 2 * i + 2 < size; i++)
      put(S + 2 * static_cast<uint32_t>(i), RecordWords[i]);
    put(size - 2, static_cast<uint16_t>(L));
    put(S - 16, PackedMode);
    put(S - 14, static_cast<uint16_t>(ForceTour >= 0 ? ForceTour : static_cast<int>(Tour.size())));
    put(S - 12, Reserved1);
    put(S - 10, static_cast<uint16_t>(ForceSections >= 0 ? ForceSections : Sections()));
    put(S - 8, CodeWord1);
    put(S - 6, CodeWord2);
    put(S - 4, Reserved2);
    put(S - 2, static_cast<uint16_t>(ForcePictures >= 0 ? ForcePictures : static_cast<int>(PictureSizes.size())));
    int64_t t0 = static_cast<int64_t>(S) - 16 -
                 static_cast<int64_t>(2 * (Keys.size() + FirstPages.size() + Tour.size() + BlockSizes.size() +
                                           PictureSizes.size() + Flags.size()));
    if (t0 < 0) return b;
    uint32_t t = static_cast<uint32_t>(t0);
    for (const auto* table : {&Keys, &FirstPages, &Tour, &BlockSizes, &PictureSizes, &Flags})
      for (uint16_t v : *table) {
        put(t, v);
        t += 2;
      }
    return b;
  }
};

// Records: FirstPage, columns 1, title, scheme, background, style, width.
inline void AddRecord(CatalogueFixture& c, uint16_t firstPage, uint16_t title = 0) {
  for (uint16_t v : {firstPage, uint16_t(1), title, uint16_t(0), uint16_t(100), uint16_t(100), uint16_t(60)})
    c.RecordWords.push_back(v);
}

// A page: its text and the separator line.
inline std::string Page(const std::string& text, const std::string& label = "x") {
  return text + "\xdd" + label + "\r\n";
}
inline std::string Strings(const std::vector<std::string>& lines) {
  std::string s = "\xc9hdr\r\n";
  for (const auto& l : lines) s += l + "\r\n";
  return s + "\x0b";
}
inline Bytes Keyed(const std::string& decoded, uint8_t key) {
  Bytes b(decoded.begin(), decoded.end());
  for (auto& c : b) c = static_cast<uint8_t>(c - key);
  return b;
}
inline Bytes Packed(const Bytes& stored) {
  Bytes c = LzssEncode(stored.data(), static_cast<uint32_t>(stored.size()));
  c.push_back(0);  // the loader never decodes a block's last byte
  return c;
}

// Halts and prompts observed by the tests.
struct Observed {
  static inline int HaltCode = -1;
  static inline int Prompts = 0;
  static inline int WaitIcons = 0;
};

inline void ResetContent() {
  ContentMemoryFiles.clear();
  ResetCatalogue();
  ResetSections();
  ResetMessages();
  ResetAllState();
  ClearContentError();
  ContentErrorReport = nullptr;
  ContentRetryPrompt = nullptr;
  ContentHalt = [](int code) { Observed::HaltCode = code; };
  ContentWaitIcon = [](int16_t, int16_t) { Observed::WaitIcons++; };
  Observed::HaltCode = -1;
  Observed::Prompts = 0;
  Observed::WaitIcons = 0;
}

// A packed book of NS sections: section s holds pages sections[s - 1];
// section 0 the given Messages. Installs 13.cpz, reads the catalogue.
struct PackedBook {
  std::vector<std::string> SectionTexts;  // decoded, 1..NS
  std::vector<int16_t> First;             // first page of each section
  std::vector<uint8_t> Keys;              // 0..NS
  std::vector<bool> Compressed;           // 1..NS
  std::string Messages = "uno\r\ndos\r\n\x1a";
  uint16_t LastPage = 5;
  uint16_t Mode = 1;

  Bytes Write(CatalogueFixture* out = nullptr) const {
    CatalogueFixture c;
    c.PackedMode = Mode;
    int ns = static_cast<int>(SectionTexts.size());
    Bytes file;
    c.BlockSizes.push_back(0);
    for (int s = 1; s <= ns; s++) {
      Bytes stored = Keyed(SectionTexts[s - 1], Keys[s]);
      Bytes block = Compressed[s - 1] ? Packed(stored) : stored;
      file.insert(file.end(), block.begin(), block.end());
      c.BlockSizes.push_back(static_cast<uint16_t>(block.size()));
      c.FirstPages.push_back(static_cast<uint16_t>(First[s - 1]));
      c.Flags.push_back(Compressed[s - 1] ? 1 : 0);
    }
    Bytes m = Packed(Keyed(Messages, Keys[0]));
    file.insert(file.end(), m.begin(), m.end());
    c.BlockSizes.push_back(static_cast<uint16_t>(m.size()));
    for (uint8_t k : Keys) c.Keys.push_back(k);
    for (uint16_t p : {uint16_t(0), uint16_t(0), uint16_t(0), uint16_t(1), LastPage}) AddRecord(c, p);
    Bytes cat = c.Build();
    file.insert(file.end(), cat.begin(), cat.end());
    if (out) *out = c;
    return file;
  }
  int16_t Install() const {
    SetContentMemoryFile("13.cpz", Write());
    int16_t e = ReadCatalogue();
    if (e) return e;
    return LoadGlobalMessages();
  }
};

inline std::string Range(uint16_t start, uint16_t end) {
  std::string s;
  uint8_t key = LoadedSectionKey();
  for (uint32_t i = start; i < end; i++) s += static_cast<char>(SectionByte(i, key));
  return s;
}
