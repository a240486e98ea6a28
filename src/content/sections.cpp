// Section loading: the block of the page's section into the SectionBuffer,
// expanded when compressed, with its page index and its section strings.
#include "content/sections.h"
#include <cstring>
#include <vector>
#include "core/program_state.h"
#include "content/catalogue.h"
#include "content/content_error.h"
#include "content/lzss.h"
#include "content/messages.h"
#include "platform/dos.h"
#include "platform/keyboard.h"

uint8_t SectionBuffer[SectionBufferSize];
int16_t LoadedSection = -1;
uint16_t PageStarts[51] = {};
int16_t PageStartCount = 0;
uint16_t SectionStringsStart = 0;
uint32_t SectionLength = 0;

static void DefaultHalt(int exitCode) { Halt(exitCode); }

bool (*ContentRetryPrompt)(int kind, const std::string& fileName) = nullptr;
void (*ContentWaitIcon)(int16_t x, int16_t y) = nullptr;
void (*ContentHalt)(int exitCode) = DefaultHalt;

void ResetSections() {
  std::memset(SectionBuffer, 0, sizeof SectionBuffer);
  LoadedSection = -1;
  std::memset(PageStarts, 0, sizeof PageStarts);
  PageStartCount = 0;
  SectionStringsStart = 0;
  SectionLength = 0;
  SectionStringCount = 0;
}

static const StateReset SectionsReset(ResetSections);

uint8_t LoadedSectionKey() { return LoadedSection >= 0 && LoadedSection <= 50 ? SectionKeys[LoadedSection] : 0; }

void SectionFile(int16_t s, std::string& name, int16_t& block, bool& compressed) {
  if (PackedMode == 0) {
    name = s == 0 ? "tx" + BookCode : BookCode + "-" + std::to_string(s);
    block = 0;
    compressed = false;
  } else {
    name = BookCode + ".cpz";
    block = s == 0 ? static_cast<int16_t>(SectionCount + 1) : s;
    compressed = s == 0 ? true : CompressedFlags[s];
  }
}

int16_t LoadPage(PageNumber page, uint16_t& start, uint16_t& end) {
  int16_t s = SectionOfPage(page);
  start = end = 0;
  if (s != LoadedSection) {
    State.SearchLength = 0;
    std::string name;
    int16_t block;
    bool compressed;
    SectionFile(s, name, block, compressed);
    int16_t err = LoadSection(name, compressed, block, page);
    if (err) return err;
    LoadedSection = s;
  }
  if (s >= 1) {
    int i = IndexInSection(page);
    if (i >= 1 && i + 1 <= PageStartCount) {
      start = PageStarts[i];
      end = PageStarts[i + 1];
    } else {
      // A page that the section does not hold: nothing to read.
      start = end = PageStartCount >= 1 ? PageStarts[PageStartCount] : 0;
    }
  } else {
    start = 0;
    end = 1;
  }
  return 0;
}

static int16_t FailSection(int16_t err, const std::string& text, const std::string& english) {
  LoadedSection = -1;
  SectionLength = 0;
  PageStartCount = 0;
  SectionStringsStart = 0;
  SectionStringCount = 0;
  return RaiseContentError(err, text, english);
}

static int16_t ReadSectionBlock(const std::string& name, bool compressed, int16_t block, PageNumber page);

int16_t LoadSection(const std::string& name, bool compressed, int16_t block, PageNumber page) {
  int16_t iconX = static_cast<int16_t>(State.HalfX - 8), iconY = static_cast<int16_t>(State.HalfY - 8);
  if (ContentWaitIcon) ContentWaitIcon(iconX, iconY);
  int16_t err = ReadSectionBlock(name, compressed, block, page);
  // The second drawing erases the wait symbol, whatever the load gave.
  if (ContentWaitIcon) ContentWaitIcon(iconX, iconY);
  FlushKeys();
  return err;
}

// Opens a section file: beside the content file, in the book's directory
// and nowhere else (the book code that makes its name is the book's).
static bool OpenSectionFile(ContentHandle& file, const std::string& name) {
  const std::string path = BookFileName(name);
  return !path.empty() && ContentOpen(file, path) == 0;
}

// The size of the open file and where block `block` lies in it (block 0:
// the whole file). False when the size cannot be had.
static bool BlockPlace(ContentHandle& file, int16_t block, uint32_t& size, uint32_t& offset, uint32_t& count) {
  size = 0;
  if (ContentSize(file, size) != 0) return false;
  offset = 0;
  count = size;
  if (block > 0) {
    offset = BlockOffset(block);
    count = block + 1 <= 50 ? BlockSizes[block + 1] : 0;
  }
  return true;
}

static int16_t ReadSectionBlock(const std::string& name, bool compressed, int16_t block, PageNumber page) {
  PageNumber stringsPage = page;
  int16_t own = SectionOfPage(page);
  if (own >= 11 && own <= 13) {
    block = 11;
    stringsPage = 280;
  }

  ContentHandle file;
  while (!OpenSectionFile(file, name)) {
    bool again = ContentRetryPrompt && ContentRetryPrompt(9, name);
    if (!again) {
      ContentHalt(9);
      return FailSection(ErrFileMissing, name + ": no se puede abrir", name + ": cannot be opened");
    }
  }
  uint32_t size = 0, offset = 0, count = 0;
  if (!BlockPlace(file, block, size, offset, count)) {
    ContentClose(file);
    return FailSection(ErrFileRead, name + ": no se puede saber su tama\xA4o", name + ": its size cannot be read");
  }
  const std::string whatEn = name +
                             (own == 0 ? std::string(": the Messages (")
                                       : ": section " + std::to_string(own) + " (") +
                             (block > 0 ? "block " + std::to_string(block) : std::string("whole file")) + ")";
  std::string what = name +
                     (own == 0 ? std::string(": los Mensajes (") : ": secci\xA2n " + std::to_string(own) + " (") +
                     (block > 0 ? "bloque " + std::to_string(block) : std::string("archivo entero")) + ")";
  if (offset > size || count > size - offset) {
    ContentClose(file);
    return FailSection(ErrFileRead, what + " pasa del final del archivo",
                       whatEn + " runs past the end of the file");
  }
  uint32_t got = 0;
  int ioErr = ContentSeek(file, offset);
  if (compressed) {
    if (count > CompressedBufferSize) {
      ContentClose(file);
      return FailSection(ErrBlockTooLong,
                         what + " ocupa " + std::to_string(count) + " bytes comprimidos (m\xA0ximo " +
                             std::to_string(CompressedBufferSize) + ")",
                         whatEn + " takes " + std::to_string(count) + " compressed bytes (at most " +
                             std::to_string(CompressedBufferSize) + ")");
    }
    std::vector<uint8_t> input(CompressedBufferSize);
    if (ioErr == 0) ioErr = ContentRead(file, input.data(), count, got);
    ContentClose(file);
    if (ioErr != 0 || got != count)
      return FailSection(ErrFileRead, what + " no se puede leer", whatEn + " cannot be read");
    LzssSource src;
    src.Memory = input.data();
    uint32_t produced = 0;
    if (LzssDecode(static_cast<uint16_t>(count), SectionBuffer, SectionBufferSize, src, produced) != 0)
      return FailSection(ErrSectionTooLong,
                         what + " supera los " + std::to_string(SectionBufferSize) + " bytes al descomprimir",
                         whatEn + " expands past " + std::to_string(SectionBufferSize) + " bytes");
    count = produced;
  } else {
    if (count > SectionBufferSize) {
      ContentClose(file);
      return FailSection(ErrSectionTooLong,
                         what + " ocupa " + std::to_string(count) + " bytes (m\xA0ximo " +
                             std::to_string(SectionBufferSize) + ")",
                         whatEn + " takes " + std::to_string(count) + " bytes (at most " +
                             std::to_string(SectionBufferSize) + ")");
    }
    if (ioErr == 0) ioErr = ContentRead(file, SectionBuffer, count, got);
    ContentClose(file);
    if (ioErr != 0 || got != count)
      return FailSection(ErrFileRead, what + " no se puede leer", whatEn + " cannot be read");
  }
  SectionLength = count;

  int16_t stringSection = SectionOfPage(stringsPage);
  uint8_t key = SectionKeys[stringSection];
  SectionStringsStart = 0;
  SectionStringCount = 0;
  if (stringSection != 0) {
    for (uint32_t j = count; j-- > 1;)
      if (SectionByte(j, key) == 201) {
        SectionStringsStart = static_cast<uint16_t>(j + 1);
        break;
      }
  }
  if (SectionStringsStart > 0) {
    int entry = GlobalMessageCount + 1;
    if (entry < 1 || entry > MessageTableSize)
      return FailSection(ErrMessageTable, what + ": sus textos no caben en la tabla de mensajes",
                         whatEn + ": its strings do not fit in the Message table");
    MessageTable[entry] = SectionStringsStart;
    for (uint32_t j = SectionStringsStart; j < count && SectionByte(j, key) != 11; j++) {
      if (SectionByte(j, key) != 10) continue;
      if (++entry > MessageTableSize)
        return FailSection(ErrMessageTable, what + ": demasiados textos para la tabla de mensajes",
                           whatEn + ": too many strings for the Message table");
      MessageTable[entry] = static_cast<uint16_t>(j + 1);
      SectionStringCount++;
    }
    // The last line end opens the line of the end marker, which is no string.
    if (SectionStringCount > 0) SectionStringCount--;
  }
  int16_t err = BuildPageStarts(page);
  if (err) return FailSection(err, what + " tiene m\xA0s de 49 p\xA0ginas", whatEn + " has more than 49 pages");
  return 0;
}

int16_t BuildPageStarts(PageNumber page) {
  PageStarts[1] = 0;
  PageStartCount = 1;
  int16_t s = SectionOfPage(page);
  if (s == 0) return 0;
  uint8_t key = SectionKeys[s];
  int i = 2;
  for (uint32_t j = 0; j < SectionLength; j++) {
    uint8_t b = SectionByte(j, key);
    if (b == 11 && j > 4) break;
    if (b != 221) continue;
    while (j < SectionLength && SectionByte(j, key) != 10) j++;
    if (j >= SectionLength) break;
    if (i > MaxSectionPages + 1) return ErrTooManyPages;
    PageStarts[i] = static_cast<uint16_t>(j + 1);
    PageStartCount = static_cast<int16_t>(i);
    i++;
  }
  return 0;
}

int16_t ReadSectionBytes(int16_t s, std::vector<uint8_t>& bytes) {
  bytes.clear();
  std::string name;
  int16_t block;
  bool compressed;
  SectionFile(s, name, block, compressed);
  ContentHandle file;
  if (!OpenSectionFile(file, name))
    return FailSection(ErrFileMissing, name + ": no se puede abrir", name + ": cannot be opened");
  uint32_t size = 0, offset = 0, count = 0;
  if (!BlockPlace(file, block, size, offset, count)) {
    ContentClose(file);
    return FailSection(ErrFileRead, name + ": no se puede saber su tama\xA4o", name + ": its size cannot be read");
  }
  const uint32_t limit = compressed ? CompressedBufferSize : SectionBufferSize;
  if (offset > size || count > size - offset || count > limit) {
    ContentClose(file);
    return FailSection(ErrFileRead, name + ": el bloque " + std::to_string(block) + " no cabe en el archivo",
                       name + ": block " + std::to_string(block) + " does not fit in the file");
  }
  std::vector<uint8_t> stored(count);
  uint32_t got = 0;
  int ioErr = ContentSeek(file, offset);
  if (ioErr == 0 && count > 0) ioErr = ContentRead(file, stored.data(), count, got);
  ContentClose(file);
  if (ioErr != 0 || got != count)
    return FailSection(ErrFileRead, name + ": no se puede leer", name + ": cannot be read");
  if (!compressed) {
    bytes = std::move(stored);
    return 0;
  }
  bytes.assign(SectionBufferSize, 0);
  LzssSource src;
  src.Memory = stored.data();
  uint32_t produced = 0;
  if (count > 0 && LzssDecode(static_cast<uint16_t>(count), bytes.data(), SectionBufferSize, src, produced) != 0)
    return FailSection(ErrSectionTooLong,
                       name + ": el bloque " + std::to_string(block) + " no cabe al descomprimir",
                       name + ": block " + std::to_string(block) + " does not fit once expanded");
  bytes.resize(produced);
  return 0;
}
