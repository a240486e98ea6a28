// Pictures at the data level: where a picture lies (a whole file or an
// entry of a picture container, possibly the packed content file) and its
// expansion into a PictureRecord buffer.
#pragma once
#include <cstdint>
#include <string>

constexpr uint32_t PictureBufferSize = 65532;

struct PictureLocation {
  uint32_t Offset = 0;  // of the compressed block in the file
  uint32_t Length = 0;  // compressed length
};

// Locates picture `number` of `fileName` (0 or less: the whole file).
// `fileSize` is the file's size (for the whole-file case and for checks).
int16_t LocatePicture(const std::string& fileName, int16_t number, uint32_t fileSize, PictureLocation& where);

// Opens fileName with OpenContentFile, locates the picture and expands it
// into `buffer` (PictureBufferSize bytes) with the streamed decoder. With
// `compressedLimit` > 0 only that many compressed bytes are decoded (8 are
// enough for the width and height words). Closes the file. 0, or a
// ContentErrors number (what was decoded stays in the buffer).
int16_t LoadPicture(const std::string& fileName, int16_t number, uint8_t* buffer, uint32_t compressedLimit,
                    uint32_t& produced);

// PictureRecord layout: width word, height word, planes x bytes x rows,
// two spare bytes, optional caption (complemented bytes up to a stored 13).
inline uint16_t PictureWidthWord(const uint8_t* r) { return static_cast<uint16_t>(r[0] | r[1] << 8); }
inline uint16_t PictureHeightWord(const uint8_t* r) { return static_cast<uint16_t>(r[2] | r[3] << 8); }
inline uint32_t PictureRowBytes(const uint8_t* r) { return (PictureWidthWord(r) + 1u + 7u) / 8u; }
// Size of the header and pixel data of a picture with `planes` planes.
uint32_t PictureDataSize(const uint8_t* record, int planes);
// The caption trailer (uncomplemented), read from offset 6 + data up to the
// stored byte 13 or the end of the `size` bytes; at most 80 characters.
std::string PictureCaption(const uint8_t* record, uint32_t size, int planes);
