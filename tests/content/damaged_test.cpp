// Whatever a damaged book holds, the content store stays inside its
// buffers (run under AddressSanitizer): random damage to a sound book.
#include <gtest/gtest.h>
#include <random>
#include "content/pictures.h"
#include "fixture.h"

namespace {

PackedBook SoundBook() {
  PackedBook b;
  std::string s1, s2;
  for (int i = 0; i < 5; i++)
    s1 += Page("pagina " + std::to_string(i) +
               "\r\n\x02"
               "2.\r\n");
  for (int i = 0; i < 6; i++) s2 += Page("otra " + std::to_string(i) + "\r\n");
  b.SectionTexts = {s1 + Strings({"a", "b"}), s2 + Strings({"c"})};
  b.First = {-2, 3};
  b.Keys = {1, 2, 3};
  b.Compressed = {true, false};
  b.LastPage = 8;
  b.Messages = "uno\r\n\x02"
               "1.dos\r\n\xd0\r\nx\r\n\xd1\r\n\x1a";
  return b;
}

// A fault names the file ("file: what is wrong"; a damaged book code names
// other files) and fits the reader's 80-column report line.
void CheckFaultText() {
  if (State.ContentError == 0) return;
  EXPECT_NE(State.ContentErrorText.find(": "), std::string::npos) << State.ContentErrorText;
  EXPECT_LE(State.ContentErrorText.size(), 80u) << State.ContentErrorText;
}

TEST(DamagedBooks, RandomDamageNeverLeavesTheBuffers) {
  ResetContent();
  const Bytes sound = SoundBook().Write();
  std::mt19937 rng(12345);
  std::vector<uint8_t> picture(PictureBufferSize);
  for (int round = 0; round < 400; round++) {
    ResetContent();
    Bytes file = sound;
    int hits = 1 + static_cast<int>(rng() % 12);
    for (int h = 0; h < hits; h++) {
      // Most damage where it matters most: the catalogue's last bytes.
      size_t at = rng() % 3 ? file.size() - 1 - rng() % 300 : rng() % file.size();
      file[at] = static_cast<uint8_t>(rng());
    }
    if (round % 17 == 0) file.resize(rng() % file.size());
    SetContentMemoryFile("13.cpz", file);
    if (ReadCatalogue() != 0) {
      CheckFaultText();
      continue;
    }
    LoadGlobalMessages();
    for (int p = -4; p <= 60; p += 1 + static_cast<int>(rng() % 3)) {
      uint16_t s, e;
      State.CurrentPage = static_cast<PageNumber>(p);
      if (LoadPage(State.CurrentPage, s, e) == 0) {
        ASSERT_LE(s, e);
        ASSERT_LE(e, SectionBufferSize);
      }
      for (int n = 0; n < 40; n += 1 + static_cast<int>(rng() % 5)) GetMessage(static_cast<int16_t>(n));
    }
    GetMessage(1023);
    GetMessage(-5);
    uint32_t produced;
    LoadPicture("13.cpz", static_cast<int16_t>(rng() % 60), picture.data(), 0, produced);
    ASSERT_LE(produced, PictureBufferSize);
    CheckFaultText();
  }
}

}  // namespace
