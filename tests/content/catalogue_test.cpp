// The catalogue: tables, record dealing, quirks, page numbering, refusals.
#include <gtest/gtest.h>
#include "fixture.h"

namespace {

CatalogueFixture TwoSections() {
  CatalogueFixture c;
  c.Keys = {5, 6, 7};
  c.FirstPages = {1234, 11};  // FirstPages[1] is read as -2 whatever it holds
  c.Tour = {3, 0xFFFF, 12};
  c.BlockSizes = {0, 100, 200, 50};
  c.PictureSizes = {0, 10, 20};
  c.Flags = {1, 2};
  for (uint16_t p : {0, 0, 0, 1, 11, 20}) AddRecord(c, p, static_cast<uint16_t>(40 + p));
  return c;
}

int16_t Decode(const CatalogueFixture& c) {
  Bytes b = c.Build();
  return DecodeCatalogue(b.data(), static_cast<uint32_t>(b.size()), "13.cpz");
}

class Catalogue : public ::testing::Test {
 protected:
  void SetUp() override { ResetContent(); }
};

TEST_F(Catalogue, ReadsEveryTable) {
  ASSERT_EQ(Decode(TwoSections()), 0) << State.ContentErrorText;
  EXPECT_EQ(SectionCount, 2);
  EXPECT_EQ(TourCount, 3);
  EXPECT_EQ(PictureCount, 3);
  EXPECT_EQ(BookCode, "13");
  EXPECT_EQ(LastPage, 20);
  EXPECT_EQ(PageRecordCount, 6);
  EXPECT_EQ(SectionKeys[0], 5);
  EXPECT_EQ(SectionKeys[2], 7);
  EXPECT_EQ(TourPages[2], -1);
  EXPECT_EQ(BlockSizes[3], 200);
  EXPECT_EQ(BlockSizes[4], 50);
  EXPECT_EQ(PictureSizes[3], 20);
  EXPECT_TRUE(CompressedFlags[1]);
  EXPECT_FALSE(CompressedFlags[2]);  // the word 2 means plain
  EXPECT_EQ(PageRecordTable[4].FirstPage, 11);
  EXPECT_EQ(PageRecordTable[4].TitleMessage, 51);
  EXPECT_EQ(PageRecordTable[5].LineWidth, 60);
  // The length word becomes field 1 of record R.
  EXPECT_EQ(PageRecordTable[6].FirstPage, 6 * 14 + 2);
}

struct QuirkCase {
  const char* Name;
  void (*Change)(CatalogueFixture&);
  void (*Check)();
};
void PrintTo(const QuirkCase& c, std::ostream* os) { *os << c.Name; }

const QuirkCase QuirkCases[] = {
    {"first entry reads -2", [](CatalogueFixture& c) { c.FirstPages[0] = 77; },
     [] { EXPECT_EQ(FirstPages[1], -2); }},
    {"zero entries become LastPage + 1", [](CatalogueFixture& c) { c.FirstPages[1] = 0; },
     [] {
       EXPECT_EQ(FirstPages[2], 21);
       EXPECT_EQ(FirstPages[50], 21);
     }},
    {"sections beyond NS start after the last page", [](CatalogueFixture&) {},
     [] {
       for (int i = 3; i <= 50; i++) EXPECT_EQ(FirstPages[i], 21) << i;
     }},
    {"mode 2 is packed without keys", [](CatalogueFixture& c) { c.PackedMode = 2; },
     [] {
       EXPECT_EQ(PackedMode, 2);
       for (int i = 0; i <= 2; i++) EXPECT_EQ(SectionKeys[i], 0) << i;
     }},
    {"loose mode has no keys", [](CatalogueFixture& c) { c.PackedMode = 0; },
     [] { EXPECT_EQ(SectionKeys[1], 0); }},
    {"only the low byte of a key", [](CatalogueFixture& c) { c.Keys[1] = 0x1234; },
     [] { EXPECT_EQ(SectionKeys[1], 0x34); }},
    {"book code from low bytes",
     [](CatalogueFixture& c) {
       c.CodeWord1 = 0x7741;
       c.CodeWord2 = 0xFF42;
     },
     [] { EXPECT_EQ(BookCode, "AB"); }},
    {"a flag other than 1 is plain",
     [](CatalogueFixture& c) {
       c.Flags = {0xFF01, 1};
     },
     [] {
       EXPECT_FALSE(CompressedFlags[1]);
       EXPECT_TRUE(CompressedFlags[2]);
     }},
    {"more than 48 records keep overwriting record 47",
     [](CatalogueFixture& c) {
       c.RecordWords.clear();
       for (int r = 0; r < 50; r++) AddRecord(c, static_cast<uint16_t>(r < 3 ? 0 : r - 2));
     },
     [] {
       EXPECT_EQ(PageRecordCount, 48);
       EXPECT_EQ(PageRecordTable[47].FirstPage, 50 * 14 + 2);  // the length word dealt last
       EXPECT_EQ(LastPage, 44);                                // record 46
     }},
};

class CatalogueQuirks : public ::testing::TestWithParam<QuirkCase> {
 protected:
  void SetUp() override { ResetContent(); }
};

TEST_P(CatalogueQuirks, Holds) {
  CatalogueFixture c = TwoSections();
  GetParam().Change(c);
  ASSERT_EQ(Decode(c), 0) << State.ContentErrorText;
  GetParam().Check();
}
INSTANTIATE_TEST_SUITE_P(Cases, CatalogueQuirks, ::testing::ValuesIn(QuirkCases));

struct RefusalCase {
  const char* Name;
  void (*Change)(CatalogueFixture&);
  int16_t Error;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Name; }

const RefusalCase RefusalCases[] = {
    {"49 sections", [](CatalogueFixture& c) { c.ForceSections = 49; }, ErrCatalogueTables},
    {"negative section count", [](CatalogueFixture& c) { c.ForceSections = 0xFFFF; }, ErrCatalogueTables},
    {"21 tour pages", [](CatalogueFixture& c) { c.ForceTour = 21; }, ErrCatalogueTables},
    {"51 picture sizes", [](CatalogueFixture& c) { c.ForcePictures = 51; }, ErrCatalogueTables},
    {"tables below the buffer",
     [](CatalogueFixture& c) {
       c.ForceLength = 1800;
       c.ForceSections = 48;
     },
     ErrCatalogueTables},
    {"record area of six words", [](CatalogueFixture& c) { c.RecordWords.resize(5); }, ErrRecordArea},
    {"no record area", [](CatalogueFixture& c) { c.ForceLength = 0; }, ErrRecordArea},
    {"odd record area", [](CatalogueFixture& c) { c.ForceLength = 87; }, ErrRecordArea},
    {"record area beyond the catalogue", [](CatalogueFixture& c) { c.ForceLength = 1998; }, ErrRecordArea},
    {"first pages not ascending",
     [](CatalogueFixture& c) {
       c.FirstPages = {0, 30};
     },
     ErrFirstPages},
    {"a section starting before -2",
     [](CatalogueFixture& c) {
       c.FirstPages = {0, 0xFFF0};
     },
     ErrFirstPages},
};

class CatalogueRefusals : public ::testing::TestWithParam<RefusalCase> {
 protected:
  void SetUp() override { ResetContent(); }
};

TEST_P(CatalogueRefusals, NameTheFile) {
  CatalogueFixture c = TwoSections();
  GetParam().Change(c);
  EXPECT_EQ(Decode(c), GetParam().Error);
  EXPECT_EQ(State.ContentError, GetParam().Error);
  EXPECT_EQ(State.ContentErrorText.rfind("13.cpz: ", 0), 0u) << State.ContentErrorText;
  EXPECT_LE(State.ContentErrorText.size(), 80u) << State.ContentErrorText;
}
INSTANTIATE_TEST_SUITE_P(Cases, CatalogueRefusals, ::testing::ValuesIn(RefusalCases));

TEST_F(Catalogue, ShortContentFileIsRefused) {
  SetContentMemoryFile("13.cpz", Bytes(1999, 0));
  EXPECT_EQ(ReadCatalogue(), ErrCatalogueShort);
  EXPECT_EQ(State.ContentErrorText.rfind("13.cpz: solo 1999 bytes", 0), 0u) << State.ContentErrorText;
  EXPECT_NE(State.ContentErrorText.find("cat\xA0logo de 2000"), std::string::npos) << State.ContentErrorText;
}

TEST_F(Catalogue, ReadsTheLastBytesOfTheFile) {
  Bytes file(5000, 0xAA);
  Bytes cat = TwoSections().Build();
  file.insert(file.end(), cat.begin(), cat.end());
  SetContentMemoryFile("13.CPZ", file);
  State.ProgramDirectory = "C:\\LECTOR\\";
  ASSERT_EQ(ReadCatalogue(), 0) << State.ContentErrorText;
  EXPECT_EQ(LastPage, 20);
  EXPECT_FALSE(ContentFileHandle.IsOpen);
}

TEST_F(Catalogue, MissingContentFileAsksThenEndsWithTen) {
  SetContentMemoryFile("other", Bytes(10, 0));
  ContentRetryPrompt = [](int kind, const std::string& name) {
    EXPECT_EQ(kind, 10);
    EXPECT_EQ(name, "13.cpz");
    return ++Observed::Prompts < 3;
  };
  EXPECT_EQ(ReadCatalogue(), ErrFileMissing);
  EXPECT_EQ(Observed::Prompts, 3);
  EXPECT_EQ(Observed::HaltCode, 10);
}

TEST_F(Catalogue, RetryFindsTheFileOnceItIsThere) {
  ContentRetryPrompt = [](int, const std::string&) {
    SetContentMemoryFile("13.cpz", TwoSections().Build());
    return true;
  };
  SetContentMemoryFile("unrelated", Bytes(1, 0));
  EXPECT_EQ(ReadCatalogue(), 0);
  EXPECT_EQ(Observed::HaltCode, -1);
  EXPECT_EQ(SectionCount, 2);
}

struct PageCase {
  int16_t Page;
  int16_t Section;
  int16_t Index;
};
void PrintTo(const PageCase& c, std::ostream* os) { *os << "page " << c.Page; }

class PageNumbering : public ::testing::TestWithParam<PageCase> {
 protected:
  void SetUp() override {
    ResetContent();
    ASSERT_EQ(Decode(TwoSections()), 0);
  }
};

// Section 1: -2 .. 10, section 2: 11 .. 20 (LastPage).
const PageCase PageCases[] = {
    {-2, 1, 1},  {-1, 1, 2},  {0, 1, 3},       {1, 1, 4},  {10, 1, 13},  {11, 2, 1},
    {20, 2, 10}, {21, 1, 24}, {1000, 1, 1003}, {-3, 0, 1}, {-500, 0, 1}, {32767, 1, -32766},
};

TEST_P(PageNumbering, SectionAndIndex) {
  EXPECT_EQ(SectionOfPage(GetParam().Page), GetParam().Section);
  EXPECT_EQ(IndexInSection(GetParam().Page), GetParam().Index);
}
INSTANTIATE_TEST_SUITE_P(Cases, PageNumbering, ::testing::ValuesIn(PageCases));

TEST_F(Catalogue, RecordOfPage) {
  ASSERT_EQ(Decode(TwoSections()), 0);
  EXPECT_EQ(PageRecordOf(-2), 0);
  EXPECT_EQ(PageRecordOf(-1), 1);
  EXPECT_EQ(PageRecordOf(0), 2);
  EXPECT_EQ(PageRecordOf(1), 3);
  EXPECT_EQ(PageRecordOf(10), 3);
  EXPECT_EQ(PageRecordOf(11), 4);
  EXPECT_EQ(PageRecordOf(20), 5);  // up to the length word of record 6
  EXPECT_EQ(PageRecordOf(85), 5);
}

}  // namespace
