// Pictures at the data level: location in containers and files, expansion.
#include <gtest/gtest.h>
#include "content/pictures.h"
#include "fixture.h"

namespace {

// A one-bit record w x h with every other row set, and a caption.
Bytes Record(int w, int h, const std::string& caption) {
  int b = (w + 7) / 8;
  Bytes r = {static_cast<uint8_t>((w - 1) & 255), static_cast<uint8_t>((w - 1) >> 8),
             static_cast<uint8_t>((h - 1) & 255), static_cast<uint8_t>((h - 1) >> 8)};
  for (int y = 0; y < h; y++)
    for (int x = 0; x < b; x++) r.push_back(y % 2 ? 0xFF : static_cast<uint8_t>(x));
  r.push_back(0);
  r.push_back(0);
  for (char c : caption) r.push_back(static_cast<uint8_t>(c) ^ 0xFF);
  r.push_back(13);
  return r;
}

Bytes Compress(const Bytes& r) { return LzssEncode(r.data(), static_cast<uint32_t>(r.size())); }

class Pictures : public ::testing::Test {
 protected:
  Bytes Pic1 = Record(20, 5, "uno"), Pic2 = Record(64, 30, "Dos");
  Bytes Packed1, Packed2;
  void SetUp() override {
    ResetContent();
    Packed1 = Compress(Pic1);
    Packed2 = Compress(Pic2);
  }
  // A packed book whose content file carries the picture area.
  void Install(const std::string& message130 = "PAGINAS.MOD") {
    PackedBook b;
    b.SectionTexts = {Page("a\r\n") + Page("b\r\n") + Page("c\r\n") + Page("d\r\n") + Strings({})};
    b.First = {-2};
    b.Keys = {3, 4};
    b.Compressed = {true};
    b.LastPage = 1;
    b.Messages.clear();
    for (int n = 1; n <= 130; n++)
      b.Messages += (n == 41 ? ".cpz" : n == 130 ? message130 : "m") + std::string("\r\n");
    b.Messages += "\x1a";
    CatalogueFixture c;
    Bytes file = b.Write(&c);
    file.resize(file.size() - CatalogueSize);
    Bytes prefix(11, 0x99);
    file.insert(file.end(), prefix.begin(), prefix.end());
    file.insert(file.end(), Packed1.begin(), Packed1.end());
    file.insert(file.end(), Packed2.begin(), Packed2.end());
    c.PictureSizes = {11, static_cast<uint16_t>(Packed1.size()), static_cast<uint16_t>(Packed2.size())};
    Bytes cat = c.Build();
    file.insert(file.end(), cat.begin(), cat.end());
    SetContentMemoryFile("13.cpz", file);
    ASSERT_EQ(ReadCatalogue(), 0);
    ASSERT_EQ(LoadGlobalMessages(), 0);
  }
};

TEST_F(Pictures, ContainerEntriesFollowTheSectionBlocks) {
  Install();
  std::vector<uint8_t> buffer(PictureBufferSize);
  uint32_t produced = 0;
  ASSERT_EQ(LoadPicture("13" + GetMessage(41), 2, buffer.data(), 0, produced), 0) << State.ContentErrorText;
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + produced), Pic2);
  EXPECT_EQ(PictureWidthWord(buffer.data()), 63);
  EXPECT_EQ(PictureHeightWord(buffer.data()), 29);
  EXPECT_EQ(PictureCaption(buffer.data(), produced, 1), "Dos");
  ASSERT_EQ(LoadPicture("13.cpz", 1, buffer.data(), 0, produced), 0);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + produced), Pic1);
  EXPECT_FALSE(ContentFileHandle.IsOpen);
}

TEST_F(Pictures, HeaderOnlyLoadDecodesEightBytes) {
  Install();
  std::vector<uint8_t> buffer(PictureBufferSize, 0);
  uint32_t produced = 0;
  ASSERT_EQ(LoadPicture("13.cpz", 2, buffer.data(), 8, produced), 0);
  EXPECT_LE(produced, 8u * 18);
  EXPECT_EQ(PictureWidthWord(buffer.data()), 63);
}

TEST_F(Pictures, TheMark130KeepsTheOffsetWithoutBlocks) {
  Install("pz");  // characters 5 to 7 of "13.cpz"
  PictureLocation where;
  ASSERT_EQ(LocatePicture("13.cpz", 1, 100000, where), 0);
  EXPECT_EQ(where.Offset, 11u);
  Install();
  ASSERT_EQ(LocatePicture("13.cpz", 1, 100000, where), 0);
  EXPECT_EQ(where.Offset, BlockOffset(static_cast<int16_t>(SectionCount + 2)) + 11u);
  EXPECT_EQ(where.Length, Packed1.size());
}

TEST_F(Pictures, WholeFilePicture) {
  Install();
  SetContentMemoryFile("foto.cpz", Packed2);
  std::vector<uint8_t> buffer(PictureBufferSize);
  uint32_t produced = 0;
  ASSERT_EQ(LoadPicture("foto.cpz", 0, buffer.data(), 0, produced), 0);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + produced), Pic2);
}

TEST_F(Pictures, NumbersOutsideTheTableAreRefused) {
  Install();
  std::vector<uint8_t> buffer(PictureBufferSize);
  uint32_t produced = 0;
  EXPECT_EQ(LoadPicture("13.cpz", 3, buffer.data(), 0, produced), ErrPictureMissing);
  EXPECT_EQ(LoadPicture("13.cpz", 49, buffer.data(), 0, produced), ErrPictureMissing);
}

TEST_F(Pictures, ExpansionPast65532IsCut) {
  Install();
  Bytes huge(70000, 0x42);
  SetContentMemoryFile("huge.cpz", Compress(huge));
  std::vector<uint8_t> buffer(PictureBufferSize + 16, 0x77);
  uint32_t produced = 0;
  EXPECT_EQ(LoadPicture("huge.cpz", 0, buffer.data(), 0, produced), ErrPictureTooLong);
  EXPECT_LE(produced, PictureBufferSize);
  EXPECT_EQ(buffer[PictureBufferSize], 0x77);
}

TEST_F(Pictures, CaptionWithoutItsEndStopsAtTheData) {
  Bytes r = Record(8, 2, "abc");
  r.pop_back();
  EXPECT_EQ(PictureCaption(r.data(), static_cast<uint32_t>(r.size()), 1), "abc");
}

}  // namespace
