// cpz pictures / cpz picture: the pictures of a book.
#include <cstdio>
#include <vector>
#include "book_access.h"
#include "commands.h"
#include "app/program_state.h"
#include "content/catalogue.h"
#include "content/messages.h"
#include "content/pictures.h"
#include "picture_codec.h"
#include "platform/console.h"

// "colour", "one-bit" or "" (unknown) from the length of the record.
std::string PictureKind(const uint8_t* record, uint32_t size) {
  if (size < 4) return std::string();
  uint64_t plane = static_cast<uint64_t>(PictureRowBytes(record)) * (PictureHeightWord(record) + 1u);
  if (size >= 4 + 4 * plane) return "colour";
  if (size >= 4 + plane) return "one-bit";
  return std::string();
}

int CpzPicturesCommand(const CpzArgs& args) {
  if (args.size() != 1) return CpzUsageError("pictures takes BOOK");
  std::string err = OpenBook(args[0], true);
  if (!err.empty()) return CpzFail(err);
  std::string container = BookCode + GetMessage(41);
  std::printf("container %s: %d pictures\n", Cp437ToUtf8(container).c_str(), PictureCount > 0 ? PictureCount - 1 : 0);
  std::vector<uint8_t> buffer(PictureBufferSize);
  for (int k = 1; k + 1 <= PictureCount; k++) {
    uint32_t produced = 0;
    if (LoadPicture(container, static_cast<int16_t>(k), buffer.data(), 0, produced) != 0)
      return CpzFail(State.ContentErrorText);
    std::string kind = PictureKind(buffer.data(), produced);
    std::string caption = PictureCaption(buffer.data(), produced, kind == "colour" ? 4 : 1);
    std::printf("%d %s %dx%d \"%s\"\n", k, kind.empty() ? "unknown" : kind.c_str(),
                produced >= 4 ? PictureWidthWord(buffer.data()) + 1 : 0,
                produced >= 4 ? PictureHeightWord(buffer.data()) + 1 : 0, Cp437ToUtf8(caption).c_str());
  }
  return CpzOk;
}

int CpzPictureCommand(const CpzArgs& args) {
  std::vector<std::string> plain;
  std::string force;
  for (const std::string& a : args) {
    if (a == "--colour" || a == "--color") force = "colour";
    else if (a == "--one-bit") force = "one-bit";
    else plain.push_back(a);
  }
  int n;
  if (plain.size() != 4 || !ParsePageNumber(plain[2], n))
    return CpzUsageError("picture takes BOOK FILE N OUT.png [--colour|--one-bit]");
  std::string out = AbsolutePath(plain[3]);
  std::string err = OpenBook(plain[0], true);
  if (!err.empty()) return CpzFail(err);
  std::vector<uint8_t> buffer(PictureBufferSize);
  uint32_t produced = 0;
  if (LoadPicture(plain[1], static_cast<int16_t>(n), buffer.data(), 0, produced) != 0)
    return CpzFail(State.ContentErrorText);
  std::string kind = force.empty() ? PictureKind(buffer.data(), produced) : force;
  if (kind.empty()) return CpzFail(plain[1] + ": picture " + plain[2] + " is too short for its size");
  RgbImage image;
  if (!RenderPictureRecord(buffer.data(), produced, kind == "colour", image))
    return CpzFail(plain[1] + ": picture " + plain[2] + " is too short for a " + kind + " picture");
  err = WritePng(out, image);
  if (!err.empty()) return CpzFail(err);
  return CpzOk;
}
