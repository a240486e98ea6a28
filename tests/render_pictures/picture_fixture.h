// Pictures built in the test: one-bit and colour PictureRecords from a
// pixel rule, stored compressed as book files held in memory, and a
// headless screen set up as the reader sets it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "content/catalogue.h"
#include "content/content_error.h"
#include "content/content_io.h"
#include "content/lzss.h"
#include "content/messages.h"
#include "content/sections.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "draw/text.h"
#include "app/startup.h"

using Bytes = std::vector<uint8_t>;
using PixelRule = std::function<int(int x, int y)>;

inline void PutWord(Bytes& b, int v) {
  b.push_back(static_cast<uint8_t>(v & 255));
  b.push_back(static_cast<uint8_t>((v >> 8) & 255));
}

// The spare word and, when given, the complemented caption and its 13.
inline void AddTrailer(Bytes& r, const std::string& caption, bool terminated = true) {
  PutWord(r, 0);
  if (caption.empty() && terminated) return;
  for (char c : caption) r.push_back(static_cast<uint8_t>(c) ^ 0xFF);
  if (terminated) r.push_back(13);
}

// One bit plane: a pixel is set where rule(x, y) is not 0.
inline Bytes OneBit(int w, int h, const PixelRule& rule, const std::string& caption = "") {
  Bytes r;
  PutWord(r, w - 1);
  PutWord(r, h - 1);
  const int b = (w + 7) / 8;
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < b; ++i) {
      uint8_t v = 0;
      for (int k = 0; k < 8; ++k)
        if (i * 8 + k < w && rule(i * 8 + k, y)) v |= static_cast<uint8_t>(0x80 >> k);
      r.push_back(v);
    }
  AddTrailer(r, caption);
  return r;
}

// Four planes per row in the order intensity, red, green, blue (colour
// bits 3, 2, 1, 0): rule gives the colour 0..15.
inline Bytes Colour(int w, int h, const PixelRule& rule, const std::string& caption = "") {
  Bytes r;
  PutWord(r, w - 1);
  PutWord(r, h - 1);
  const int b = (w + 7) / 8;
  for (int y = 0; y < h; ++y)
    for (int p = 0; p < 4; ++p)
      for (int i = 0; i < b; ++i) {
        uint8_t v = 0;
        for (int k = 0; k < 8; ++k)
          if (i * 8 + k < w && (rule(i * 8 + k, y) & (8 >> p))) v |= static_cast<uint8_t>(0x80 >> k);
        r.push_back(v);
      }
  AddTrailer(r, caption);
  return r;
}

// A whole-file picture (picture number 0 or less).
inline void InstallPicture(const std::string& name, const Bytes& record) {
  SetContentMemoryFile(name, LzssEncode(record.data(), static_cast<uint32_t>(record.size())));
}

// A picture container of the given records (entry 1: `prefix` bytes
// before picture 1), not inside a packed content file.
inline void InstallContainer(const std::string& name, const std::vector<Bytes>& records, uint16_t prefix = 6) {
  Bytes file(prefix, 0x5A);
  PictureSizes[1] = prefix;
  for (size_t i = 0; i < records.size(); ++i) {
    Bytes packed = LzssEncode(records[i].data(), static_cast<uint32_t>(records[i].size()));
    PictureSizes[i + 2] = static_cast<uint16_t>(packed.size());
    file.insert(file.end(), packed.begin(), packed.end());
  }
  PictureCount = static_cast<int16_t>(records.size() + 1);
  PackedMode = 0;
  SetContentMemoryFile(name, file);
}

inline void SetUpPictureScreen(const std::string& adapter) {
  ResetAllState();
  ContentMemoryFiles.clear();
  ResetCatalogue();
  ResetSections();
  ResetMessages();
  ClearContentError();
  ContentErrorReport = nullptr;
  ContentRetryPrompt = nullptr;
  ContentWaitIcon = nullptr;
  ContentHalt = [](int) {};
  GraphSetHostAdapter(adapter);
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  State.GraphDriver = static_cast<int16_t>(driver);
  State.GraphMode = static_cast<int16_t>(mode);
  TakeScreenGeometry();
  State.LineHeight = State.MaxY > 200 ? 16 : 9;
  State.InkColour = State.MaxColor == 1 ? 0 : 8;
  State.PageColour = State.MaxColor == 1 ? 1 : 7;
  State.RevealPacingOff = true;
  FlushKeys();
  SelectTextStyle(0, 0, 0);
  SetupTextMetrics();
  ClearDevice();
}

inline std::vector<uint8_t> Screen() {
  const uint8_t* fb = GraphFramebuffer();
  return std::vector<uint8_t>(fb, fb + GraphScreenWidth() * GraphScreenHeight());
}

// Pixels in the rectangle that differ from `colour`.
inline int CountNot(int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += GetPixel(x, y) != colour;
  return n;
}

// A picture call with the operands named; the defaults draw nothing special.
struct PictureCall {
  std::string File = "pic.cpz";
  int16_t X = 100, Y = 50;
  bool Centre = false, Halve = false, ForceImage = false, Negative = false, Clear = false;
  uint8_t FrameBits = 0;
  int16_t Ink = 14, Paper = 1, Effect = 2, Mode = 0, WriteOp = 0, ScreenCondition = 0, ZoomQuarter = 0, Number = 0;
  bool ReadCaption = false;
};
