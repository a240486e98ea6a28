// The Catalogue: the final 2000 bytes of the content file.
#include "content/catalogue.h"
#include <cstring>
#include <vector>
#include "core/program_state.h"
#include "content/content_error.h"
#include "content/sections.h"

int16_t PackedMode = 0;
int16_t TourCount = 0;
int16_t SectionCount = 0;
int16_t PictureCount = 0;
std::string BookCode;
uint16_t LastPage = 0;
uint8_t SectionKeys[51] = {};
int16_t FirstPages[51] = {};
int16_t TourPages[21] = {};
uint16_t BlockSizes[51] = {};
uint16_t PictureSizes[51] = {};
bool CompressedFlags[51] = {};
PageRecord PageRecordTable[MaxPageRecords] = {};
int16_t PageRecordCount = 0;
ContentHandle ContentFileHandle;

void ResetCatalogue() {
  PackedMode = TourCount = SectionCount = PictureCount = 0;
  BookCode.clear();
  LastPage = 0;
  std::memset(SectionKeys, 0, sizeof SectionKeys);
  std::memset(FirstPages, 0, sizeof FirstPages);
  std::memset(TourPages, 0, sizeof TourPages);
  std::memset(BlockSizes, 0, sizeof BlockSizes);
  std::memset(PictureSizes, 0, sizeof PictureSizes);
  std::memset(CompressedFlags, 0, sizeof CompressedFlags);
  for (auto& r : PageRecordTable) r = PageRecord{};
  PageRecordCount = 0;
  if (ContentFileHandle.IsOpen) ContentClose(ContentFileHandle);
}

static const StateReset CatalogueReset(ResetCatalogue);

static uint16_t WordAt(const uint8_t* b, uint32_t offset) {
  return static_cast<uint16_t>(b[offset] | b[offset + 1] << 8);
}

static std::string ProgramPrefix() {
  return State.ProgramDirectory == "..\\" ? std::string() : State.ProgramDirectory;
}

std::string BookFileName(const std::string& name) { return DosNameInside(ProgramPrefix(), name); }

int16_t OpenContentFile(const std::string& name) {
  const std::string path = BookFileName(name);
  if (path.empty())
    return RaiseContentError(ErrFileMissing, name + ": fuera del directorio del libro",
                             name + ": outside the book's directory");
  for (;;) {
    if (ContentOpen(ContentFileHandle, path) == 0) return 0;
    if (ContentWaitIcon) ContentWaitIcon(State.FollowX, static_cast<int16_t>(State.HalfY - 8));
    bool again = ContentRetryPrompt && ContentRetryPrompt(10, path);
    if (!again) {
      ContentHalt(10);
      // A halt that returns (tests): the file stays closed.
      return RaiseContentError(ErrFileMissing, name + ": no se puede abrir", name + ": cannot be opened");
    }
  }
}

std::string LocateBookFile(const std::string& name) {
  const std::string path = BookFileName(name);
  if (path.empty() || !DosFileExists(path)) return "";
  return path;
}

void CloseContentFile() {
  if (ContentFileHandle.IsOpen) ContentClose(ContentFileHandle);
}

int16_t DecodeCatalogue(const uint8_t* b, uint32_t n, const std::string& fileName) {
  const std::string& f = fileName;
  if (n < CatalogueSize)
    return RaiseContentError(
        ErrCatalogueShort, f + ": m\xA0s corto que su cat\xA0logo de " + std::to_string(CatalogueSize) + " bytes",
        f + ": shorter than its catalogue of " + std::to_string(CatalogueSize) + " bytes");
  uint32_t L = WordAt(b, n - 2);
  if (L % 2 != 0 || L < 16 || L + 16 > n)
    return RaiseContentError(ErrRecordArea,
                             f +
                                 ": cat\xA0logo da\xA4"
                                 "ado (zona de registros de " +
                                 std::to_string(L) + " bytes)",
                             f + ": damaged catalogue (a record area of " + std::to_string(L) + " bytes)");
  uint32_t S = n - L;
  int16_t c = static_cast<int16_t>(WordAt(b, S - 2));
  int16_t ns = static_cast<int16_t>(WordAt(b, S - 10));
  int16_t k = static_cast<int16_t>(WordAt(b, S - 14));
  int16_t packed = static_cast<int16_t>(WordAt(b, S - 16));
  if (ns < 0 || ns > MaxSections)
    return RaiseContentError(ErrCatalogueTables,
                             f + ": el cat\xA0logo indica " + std::to_string(ns) + " secciones (m\xA0ximo 48)",
                             f + ": the catalogue names " + std::to_string(ns) + " sections (at most 48)");
  if (k < 0 || k > MaxTourPages)
    return RaiseContentError(
        ErrCatalogueTables,
        f + ": el cat\xA0logo indica " + std::to_string(k) + " p\xA0ginas de recorrido (m\xA0ximo 20)",
        f + ": the catalogue names " + std::to_string(k) + " tour pages (at most 20)");
  if (c < 0 || c > MaxPictureSizes)
    return RaiseContentError(
        ErrCatalogueTables,
        f + ": el cat\xA0logo indica " + std::to_string(c) + " tama\xA4os de imagen (m\xA0ximo 50)",
        f + ": the catalogue names " + std::to_string(c) + " picture sizes (at most 50)");
  int32_t T = static_cast<int32_t>(S) - 16 - (8 * ns + 2 * k + 2 * c + 6);
  if (T < 0)
    return RaiseContentError(ErrCatalogueTables, f + ": las tablas del cat\xA0logo no caben en \x82l",
                             f + ": the catalogue's tables do not fit in it");

  ResetCatalogue();
  LoadedSection = -1;  // a new catalogue: whatever was loaded belongs to another book
  PictureCount = c;
  BookCode = std::string(1, static_cast<char>(b[S - 8])) + static_cast<char>(b[S - 6]);
  SectionCount = ns;
  TourCount = k;
  PackedMode = packed;
  uint32_t t = static_cast<uint32_t>(T);
  for (int i = 0; i <= ns; i++) SectionKeys[i] = PackedMode == 1 ? b[t + 2 * i] : 0;
  t += 2 * (ns + 1);
  for (int i = 0; i < ns; i++) FirstPages[i + 1] = static_cast<int16_t>(WordAt(b, t + 2 * i));
  t += 2 * ns;
  for (int i = 0; i < k; i++) TourPages[i + 1] = static_cast<int16_t>(WordAt(b, t + 2 * i));
  t += 2 * k;
  for (int i = 0; i < ns + 2; i++) BlockSizes[i + 1] = WordAt(b, t + 2 * i);
  t += 2 * (ns + 2);
  for (int i = 0; i < c; i++) PictureSizes[i + 1] = WordAt(b, t + 2 * i);
  t += 2 * c;
  for (int i = 0; i < ns; i++) CompressedFlags[i + 1] = WordAt(b, t + 2 * i) == 1;

  // Deal the record words; an area of more than 48 records keeps
  // overwriting record 47.
  uint32_t w = 0;
  for (uint32_t o = S; o + 2 <= n; o += 2, w++) {
    PageRecord& r = PageRecordTable[std::min<uint32_t>(w / 7, 47)];
    uint16_t v = WordAt(b, o);
    switch (w % 7) {
      case 0: r.FirstPage = v; break;
      case 1: r.ColumnCount = v; break;
      case 2: r.TitleMessage = v; break;
      case 3: r.ColourScheme = v; break;
      case 4: r.BackgroundColour = v; break;
      case 5: r.BaseTextStyle = v; break;
      default: r.LineWidth = v; break;
    }
  }
  uint32_t j = std::min<uint32_t>(w / 7, 47);
  PageRecordCount = static_cast<int16_t>(std::min<uint32_t>(w / 7, MaxPageRecords));
  LastPage = PageRecordTable[j - 1].FirstPage;

  FirstPages[1] = -2;
  for (int i = 2; i <= 50; i++)
    if (FirstPages[i] == 0) FirstPages[i] = static_cast<int16_t>(LastPage + 1);
  for (int i = 1; i < 50; i++)
    if (FirstPages[i] > FirstPages[i + 1])
      return RaiseContentError(ErrFirstPages,
                               f + ": la secci\xA2n " + std::to_string(i + 1) + " empieza antes que la " +
                                   std::to_string(i) + " (primeras p\xA0ginas desordenadas)",
                               f + ": section " + std::to_string(i + 1) + " starts before section " +
                                   std::to_string(i) + " (first pages out of order)");
  return 0;
}

int16_t ReadCatalogue() {
  const std::string& name = State.ContentFileName;
  int16_t err = OpenContentFile(name);
  if (err) return err;
  uint32_t size = 0;
  if (ContentSize(ContentFileHandle, size) != 0) {
    CloseContentFile();
    return RaiseContentError(ErrFileRead, name + ": no se puede saber su tama\xA4o",
                             name + ": its size cannot be read");
  }
  if (size < CatalogueSize) {
    CloseContentFile();
    return RaiseContentError(ErrCatalogueShort,
                             name + ": solo " + std::to_string(size) + " bytes, menos que su cat\xA0logo de " +
                                 std::to_string(CatalogueSize),
                             name + ": only " + std::to_string(size) + " bytes, less than its catalogue of " +
                                 std::to_string(CatalogueSize));
  }
  std::vector<uint8_t> buffer(CatalogueSize);
  uint32_t got = 0;
  int ioErr = ContentSeek(ContentFileHandle, size - CatalogueSize);
  if (ioErr == 0) ioErr = ContentRead(ContentFileHandle, buffer.data(), CatalogueSize, got);
  CloseContentFile();
  if (ioErr != 0 || got != CatalogueSize)
    return RaiseContentError(ErrFileRead, name + ": no se puede leer su cat\xA0logo",
                             name + ": its catalogue cannot be read");
  return DecodeCatalogue(buffer.data(), got, name);
}

int16_t SectionOfPage(PageNumber p) {
  if (static_cast<int32_t>(p) > static_cast<int32_t>(LastPage)) return 1;
  if (p < HelpPageNumber) return 0;
  for (int i = 1; i < 50; i++)
    if (FirstPages[i] <= p && p < FirstPages[i + 1]) return static_cast<int16_t>(i);
  return 1;
}

int16_t IndexInSection(PageNumber p) {
  if (p < HelpPageNumber) return 1;
  if (p < FirstPages[2]) return static_cast<int16_t>(p + 3);
  return static_cast<int16_t>(p - FirstPages[SectionOfPage(p)] + 1);
}

int16_t PageRecordOf(PageNumber p) {
  if (p <= HelpPageNumber) return 0;
  if (p == OpeningPageNumber) return 1;
  if (p == ContentsPageNumber) return 2;
  uint16_t u = static_cast<uint16_t>(p);
  if (u == PageRecordTable[47].FirstPage) return 47;
  for (int i = 3; i < 47; i++)
    if (PageRecordTable[i].FirstPage <= u && u < PageRecordTable[i + 1].FirstPage) return static_cast<int16_t>(i);
  // Past every range: the last record dealt whole.
  int last = std::min<int>(PageRecordCount, 47) - 1;
  return static_cast<int16_t>(last < 3 ? std::max(last, 0) : last);
}

uint32_t BlockOffset(int16_t block) {
  uint32_t sum = 0;
  for (int i = 1; i <= block && i <= 50; i++) sum += BlockSizes[i];
  return sum;
}
