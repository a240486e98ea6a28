// The content file's Catalogue: sections, keys, page records, tour and
// picture tables, read once at start and read-only afterwards.
#pragma once
#include <cstdint>
#include <string>
#include "core/types.h"
#include "content/content_io.h"

constexpr uint32_t CatalogueSize = 2000;
constexpr int MaxSections = 48;
constexpr int MaxTourPages = 20;
constexpr int MaxPictureSizes = 50;
constexpr int MaxPageRecords = 48;  // records 0..47

struct PageRecord {
  uint16_t FirstPage = 0;
  uint16_t ColumnCount = 0;
  uint16_t TitleMessage = 0;
  uint16_t ColourScheme = 0;
  uint16_t BackgroundColour = 0;
  uint16_t BaseTextStyle = 0;
  uint16_t LineWidth = 0;
};

extern int16_t PackedMode;
extern int16_t TourCount;
extern int16_t SectionCount;
extern int16_t PictureCount;
extern std::string BookCode;  // two characters
extern uint16_t LastPage;
extern uint8_t SectionKeys[51];    // 0..50
extern int16_t FirstPages[51];     // 1..50
extern int16_t TourPages[21];      // 1..20
extern uint16_t BlockSizes[51];    // 1..50
extern uint16_t PictureSizes[51];  // 1..50
extern bool CompressedFlags[51];   // 1..50
extern PageRecord PageRecordTable[MaxPageRecords];
extern int16_t PageRecordCount;  // records dealt whole (R), at most 48

// The one shared content-file handle (the content file at start, pictures).
extern ContentHandle ContentFileHandle;

// Opens State.ContentFileName with OpenContentFile, reads and decodes the
// final 2000 bytes. 0 or a ContentErrors number.
int16_t ReadCatalogue();
// Decodes a catalogue buffer (normally the file's last 2000 bytes; n is
// the number of bytes it holds). `fileName` names the book in faults.
int16_t DecodeCatalogue(const uint8_t* buffer, uint32_t n, const std::string& fileName);
// Opens ProgramDirectory + name as ContentFileHandle. When the open fails the
// reader is asked to try again (ContentRetryPrompt, kind 10); declining ends
// the program with exit code 10.
// A name that leaves the book's directory is not opened: the fault
// ErrFileMissing is raised at once, without the prompt.
int16_t OpenContentFile(const std::string& name);
void CloseContentFile();
// A file the book names (a picture file, a section, a module) is a file of
// the book's directory: BookFileName is the name to open there, or "" when
// the name would leave the directory (a drive, a root, "..", a device, a
// link out of it), and such a name is never opened.
std::string BookFileName(const std::string& name);
// Where a file of the book beside the content file (a module) is: its name
// in the book's directory when it is there; empty when it is not.
std::string LocateBookFile(const std::string& name);

int16_t SectionOfPage(PageNumber p);   // 0..NS
int16_t IndexInSection(PageNumber p);  // 1-based
// The record that governs page p (0 for -2, 1 for -1, 2 for 0).
int16_t PageRecordOf(PageNumber p);
// Offset of block b (1..NS + 1) in the packed content file: BlockSizes[1..b].
uint32_t BlockOffset(int16_t block);

// Every table back to its state before the catalogue is read (tests).
void ResetCatalogue();
