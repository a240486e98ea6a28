// Reading book sources: the manifest (book.txt), the global Messages, the
// section files. Faults name the source file and line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "content/catalogue.h"

struct SourceLine {
  std::string File;
  int Line = 0;
};

struct SourceSection {
  int Number = 0;
  std::string File;
  uint8_t Key = 0;
  bool Compressed = true;
  SourceLine At;
};

struct SourcePicture {
  int Number = 0;       // container entry; 0 for a whole-file picture
  std::string OutName;  // whole-file pictures: the file written
  std::string File;     // .png, or .pic (a PictureRecord as it stands)
  bool Colour = false;
  bool HasCaption = false;
  std::string Caption;  // code page 437
  SourceLine At;
};

struct SourceRecord {
  PageRecord Record;
  SourceLine At;
};

struct BookManifest {
  std::string Dir;
  std::string Code = "13";
  int16_t Mode = 1;            // PackedMode: 0 loose, 1 packed with keys, 2 packed without
  uint16_t Prefix = 0;         // BlockSizes[1]
  uint16_t PicturePrefix = 0;  // PictureSizes[1]
  uint16_t Reserved[2] = {0, 0};
  std::string MessagesFile = "messages.txt";
  uint8_t MessagesKey = 0;
  std::vector<SourceSection> Sections;
  std::vector<SourceRecord> Records;
  std::vector<int16_t> Tour;
  SourceLine TourAt;
  std::vector<SourcePicture> Pictures;      // container entries 1, 2, ...
  std::vector<SourcePicture> FilePictures;  // whole files
};

struct SourcePage {
  int Number = 0;
  std::string Bytes;  // text and separator line, decoded
  SourceLine At;
};

struct SectionSource {
  std::vector<SourcePage> Pages;
  std::string Header;  // the line of the byte 201
  std::vector<std::string> Strings;
  std::string Bytes;  // the whole section, decoded
};

// "" or "file:line: fault".
std::string ReadManifest(const std::string& dir, BookManifest& book);
// `lines`, when given, receives the source line of each Message.
std::string ReadMessages(const std::string& path, std::string& block, std::vector<std::string>& texts,
                         std::vector<int>* lines = nullptr);
std::string ReadSection(const std::string& path, SectionSource& section);
std::string Where(const SourceLine& at);
// The lines of a text file (CR LF or LF); false when it cannot be read.
bool ReadLines(const std::string& path, std::vector<std::string>& lines);
