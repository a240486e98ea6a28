// Faults of a damaged book. The content store never reads or writes outside
// its buffers: what does not fit is refused (or cut, where a cut is safe),
// and the fault is left in State.ContentError / State.ContentErrorText.
// The text is Spanish in code page 437, names the file and what is wrong, and
// fits one 80-column line of the reader's report; the book tool says the same
// in English (State.ContentErrorEnglish).
#pragma once
#include <cstdint>
#include <string>

enum ContentErrors : int16_t {
  ContentOk = 0,
  ErrFileMissing = 1,      // a book file could not be opened
  ErrFileRead = 2,         // a read or seek failed, or the file is shorter than its tables say
  ErrCatalogueShort = 3,   // the content file is shorter than its 2000-byte catalogue
  ErrCatalogueTables = 4,  // a table lies outside the catalogue or exceeds its array
  ErrRecordArea = 5,       // the record area is shorter than one record, odd or too long
  ErrFirstPages = 6,       // section first pages are not in ascending order
  ErrBlockTooLong = 7,     // a compressed block longer than 65532 bytes
  ErrSectionTooLong = 8,   // a section longer than 33791 bytes (stored or expanded)
  ErrTooManyPages = 9,     // more than 49 pages in one section
  ErrMessageTable = 10,    // more Messages and section strings than the table holds
  ErrIncludeCycle = 11,    // a Message includes itself through other Messages
  ErrPictureTooLong = 12,  // a picture longer than 65532 bytes once expanded
  ErrPictureMissing = 13,  // a picture number outside the container's table
};

// Records a fault (keeps the first one until ClearContentError) and calls
// ContentErrorReport when it is set. Returns the number.
int16_t RaiseContentError(int16_t error, const std::string& text, const std::string& english);
void ClearContentError();

// Told of each fault as it is raised; the reader may end the run with the
// text. Not set: the fault is only recorded.
extern void (*ContentErrorReport)(int16_t error, const std::string& text);

// Faults of one picture (missing from its container, too long, unreadable)
// do not make the rest of the book unreadable: when PictureErrorReport is
// set they go to it alone and the picture is simply not drawn; when it is
// not set they are raised as any other content fault.
int16_t RaisePictureError(int16_t error, const std::string& text, const std::string& english);
extern void (*PictureErrorReport)(int16_t error, const std::string& text);
