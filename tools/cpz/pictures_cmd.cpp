// cpz pictures / cpz picture: the pictures of a book.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>
#include "book_access.h"
#include "commands.h"
#include "core/program_state.h"
#include "content/catalogue.h"
#include "content/content_error.h"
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

namespace {

std::string LowerName(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return s;
}

// A record laid out as a picture of either kind: header, pixel data, the
// two spare bytes and nothing more, or a caption trailer that ends with
// its byte 13.
bool LooksLikePicture(const std::vector<uint8_t>& record) {
  const uint32_t size = static_cast<uint32_t>(record.size());
  if (size < 4) return false;
  for (int planes : {1, 4}) {
    uint32_t data = PictureDataSize(record.data(), planes) + 2;
    if (size == data) return true;
    if (size > data && record.back() == 13 &&
        std::find(record.begin() + data, record.end() - 1, 13) == record.end() - 1)
      return true;
  }
  return false;
}

}  // namespace

std::vector<WholeFilePicture> WholeFilePictures(const std::string& container) {
  namespace fs = std::filesystem;
  const std::string suffix = LowerName(GetMessage(41));
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::current_path(), ec)) {
    if (!e.is_regular_file(ec)) continue;
    std::string name = e.path().filename().string(), lower = LowerName(name);
    if (lower == LowerName(State.ContentFileName) || lower == LowerName(container) ||
        lower == LowerName(BookCode + ".cpz") || lower.size() <= suffix.size() ||
        lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    uintmax_t size = e.file_size(ec);
    if (ec || size == 0 || size > 65534) continue;  // a picture is at most 65534 bytes compressed
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::vector<WholeFilePicture> found;
  std::vector<uint8_t> buffer(PictureBufferSize);
  for (const std::string& name : names) {
    uint32_t produced = 0;
    if (LoadPicture(name, 0, buffer.data(), 0, produced) != 0) {
      ClearContentError();
      continue;
    }
    WholeFilePicture w{name, std::vector<uint8_t>(buffer.begin(), buffer.begin() + produced)};
    if (LooksLikePicture(w.Record)) found.push_back(std::move(w));
  }
  return found;
}

int CpzPicturesCommand(const CpzArgs& args) {
  if (args.size() != 1) return CpzUsageError("pictures takes BOOK");
  std::string err = OpenBook(args[0], true);
  if (!err.empty()) return CpzFail(err);
  std::string container = BookCode + GetMessage(41);
  std::printf("container %s: %d pictures\n", Cp437ToUtf8(container).c_str(),
              PictureCount > 0 ? PictureCount - 1 : 0);
  std::vector<uint8_t> buffer(PictureBufferSize);
  for (int k = 1; k + 1 <= PictureCount; k++) {
    uint32_t produced = 0;
    if (LoadPicture(container, static_cast<int16_t>(k), buffer.data(), 0, produced) != 0)
      return CpzFail(ContentFaultText());
    std::string kind = PictureKind(buffer.data(), produced);
    std::string caption = PictureCaption(buffer.data(), produced, kind == "colour" ? 4 : 1);
    std::printf("%d %s %dx%d \"%s\"\n", k, kind.empty() ? "unknown" : kind.c_str(),
                produced >= 4 ? PictureWidthWord(buffer.data()) + 1 : 0,
                produced >= 4 ? PictureHeightWord(buffer.data()) + 1 : 0, Cp437ToUtf8(caption).c_str());
  }
  // Whole-file pictures (number 0 of their file).
  for (const WholeFilePicture& w : WholeFilePictures(container)) {
    const uint8_t* r = w.Record.data();
    uint32_t size = static_cast<uint32_t>(w.Record.size());
    std::string kind = PictureKind(r, size);
    std::string caption = PictureCaption(r, size, kind == "colour" ? 4 : 1);
    std::printf("file %s: 0 %s %dx%d \"%s\"\n", w.Name.c_str(), kind.empty() ? "unknown" : kind.c_str(),
                PictureWidthWord(r) + 1, PictureHeightWord(r) + 1, Cp437ToUtf8(caption).c_str());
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
    return CpzFail(ContentFaultText());
  std::string kind = force.empty() ? PictureKind(buffer.data(), produced) : force;
  if (kind.empty()) return CpzFail(plain[1] + ": picture " + plain[2] + " is too short for its size");
  RgbImage image;
  if (!RenderPictureRecord(buffer.data(), produced, kind == "colour", image))
    return CpzFail(plain[1] + ": picture " + plain[2] + " is too short for a " + kind + " picture");
  err = WritePng(out, image);
  if (!err.empty()) return CpzFail(err);
  return CpzOk;
}
