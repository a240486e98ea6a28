// Pictures of the book tool: PNG files and PictureRecords (one-bit, or four
// planes per row in the order intensity, red, green, blue).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgba;  // 4 bytes a pixel
};

// The 16 standard colours as 0xRRGGBB.
extern const uint32_t StandardColours[16];

// "" or the fault.
std::string ReadPng(const std::string& path, RgbImage& image);
std::string WritePng(const std::string& path, const RgbImage& image);

// A PictureRecord: colour pictures take the nearest standard colour of each
// pixel; one-bit pictures set the bits of dark pixels. The caption, when
// given, follows the two spare bytes complemented and ends with a stored 13.
std::vector<uint8_t> MakePictureRecord(const RgbImage& image, bool colour, const std::string& captionCp437,
                                       bool withCaption);
// The picture of a record through the standard palette (one-bit: set bits
// black on white). False when the record is too short for its size.
bool RenderPictureRecord(const uint8_t* record, uint32_t size, bool colour, RgbImage& image);

// "colour", "one-bit" or "" (unknown) from the length of a record.
std::string PictureKind(const uint8_t* record, uint32_t size);

// A whole-file picture beside the open book: its file name and its record.
struct WholeFilePicture {
  std::string Name;
  std::vector<uint8_t> Record;
};
// The files of the book's directory that the pages' box pictures can name
// (ending with Message 41), other than the content file and `container`,
// that expand to a record laid out as a picture. Sorted by name.
std::vector<WholeFilePicture> WholeFilePictures(const std::string& container);
