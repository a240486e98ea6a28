// The book tool as a person uses it: build, inspect, unbuild, refuse.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>
#include "content/fixture.h"
#include "shell_run.h"

namespace fs = std::filesystem;

namespace {

using Result = ShellResult;

Result Cpz(const std::string& args) { return RunShell(std::string(LECTOR_BINARY_DIR) + "/cpz " + args); }

// The directories the cases make, removed when the program ends.
struct TempDirs : ::testing::Environment {
  static inline std::vector<std::string> Made;
  void TearDown() override {
    std::error_code ec;
    for (const std::string& d : Made) fs::remove_all(d, ec);
  }
};
const auto* const TempDirCleaner = ::testing::AddGlobalTestEnvironment(new TempDirs);

std::string TempDir(const std::string& name) {
  std::string d = testing::TempDir() + "/cpz_" + std::to_string(getpid()) + "_" + name;
  fs::remove_all(d);
  fs::create_directories(d);
  TempDirs::Made.push_back(d);
  return d;
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A small book in sources; `change` may replace any file.
std::map<std::string, std::string> Sources() {
  return {
      {"book.txt", "code 13\nmode packed\nmessages m.txt key=11\n"
                   "section 1 a.txt key=5\nsection 2 b.txt key=250 compress=no\nsection 3 c.txt key=77\n"
                   "record first=0 title=1\nrecord first=0\nrecord first=0\nrecord first=1 columns=2 width=32\n"
                   "record first=4 columns=0\n"
                   "tour 1 3 -1\n"
                   "picture 1 p1.pic\npicture 2 p2.pic\npicturefile 13foto.cpz p2.pic\n"},
      {"m.txt", "# comment\n1 Título\n2 a{msg 3}b\n3 ñu\n4 {index}\n5 {item}1 Uno\n6 {/index}\n"},
      {"a.txt", "@page -2\nAyuda\n@page -1\nAbre\n@page 0\nÍndice\n@page 1 uno\n{head}Uno\n\n{bold}dos{plain}\n"
                "@strings cab\nprimera\n"},
      {"b.txt", "@page 2\nDos{join}\n@page 3\n{lines 10}Tres\n"},
      {"c.txt", "@page 4\n# a comment line\n{35} almohadilla\n@page 5\nCinco\n@strings\nc1\nc2\n"},
      {"p1.pic", std::string("\x07\x00\x01\x00\xAA\x55\x00\x00", 8)},
      {"p2.pic", std::string("\x0f\x00\x00\x00\x01\x02\x03\x04\x05\x06\x07\x08\x00\x00\xbc\x0d", 16)},
  };
}

std::string WriteSources(const std::string& name, std::map<std::string, std::string> files) {
  std::string d = TempDir(name);
  for (auto& [f, text] : files) Write(d + "/" + f, text);
  return d;
}

TEST(Cpz, BuildThenInspect) {
  auto src = Sources();
  src["a.txt"].replace(src["a.txt"].find("Índice"), 7, "Indice");
  std::string dir = WriteSources("inspect", src), out = TempDir("inspect_out");
  Result r = Cpz("build " + dir + " " + out);
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_TRUE(r.Err.empty());

  r = Cpz("catalogue " + out);
  ASSERT_EQ(r.Code, 0) << r.Err;
  for (const char* key : {"\"PackedMode\": 1", "\"TourCount\": 3", "\"SectionCount\": 3", "\"BookCode\": \"13\"",
                          "\"PictureCount\": 3", "\"LastPage\": 5", "\"SectionKeys\": [11, 5, 250, 77]",
                          "\"TourPages\": [1, 3, -1]", "\"CompressedFlags\": [true, false, true]",
                          "\"BlockSizes\": [0, ", "\"PictureSizes\": [0, ", "\"PageRecords\": ["})
    EXPECT_NE(r.Out.find(key), std::string::npos) << key << "\n" << r.Out;
  EXPECT_NE(r.Out.find("\"FirstPages\": [-2, 2, 4, 6, 6,"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("{\"FirstPage\": 4, \"ColumnCount\": 0"), std::string::npos);
  EXPECT_NE(r.Out.find("{\"FirstPage\": 5, \"ColumnCount\": 0"), std::string::npos)
      << "the last page gets its record";
  // Exactly the keys asked for.
  int keys = 0;
  for (size_t p = r.Out.find("\n  \""); p != std::string::npos; p = r.Out.find("\n  \"", p + 1)) keys++;
  EXPECT_EQ(keys, 13);

  struct {
    int Page;
    std::string Bytes;
  } pages[] = {
      {-2, "Ayuda\r\n\xdd-2\r\n"},
      {1, "\x96Uno\r\n\r\n\x0f"
          "dos\x11\r\n\xdduno\r\n"},
      {2, "Dos\xdd"
          "2\r\n"},
      {3, "\xc6&Tres\r\n\xdd"
          "3\r\n"},
      {4, "# almohadilla\r\n\xdd"
          "4\r\n"},
      {5, "Cinco\r\n\xdd"
          "5\r\n"},
  };
  for (auto& p : pages) {
    r = Cpz("page " + out + " " + std::to_string(p.Page));
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Out, p.Bytes) << p.Page;
  }
  r = Cpz("section " + out + " 3");
  EXPECT_EQ(r.Out, "# almohadilla\r\n\xdd"
                   "4\r\nCinco\r\n\xdd"
                   "5\r\n\xc9\r\nc1\r\nc2\r\n\x0b");

  EXPECT_EQ(Cpz("message " + out + " 2").Out, "añub");
  EXPECT_EQ(Cpz("message " + out + " 2 --raw").Out, "a\xa4"
                                                    "ub");
  EXPECT_EQ(Cpz("message " + out + " 1").Out, "Título");
  // G = 7 (six lines and the empty one after them): section strings follow.
  EXPECT_EQ(Cpz("message " + out + " 8 --page 1").Out, "primera");
  EXPECT_EQ(Cpz("message " + out + " 9 --page 5").Out, "c2");
  EXPECT_EQ(Cpz("message " + out + " 8").Out, "");

  r = Cpz("pictures " + out);
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_NE(r.Out.find("1 one-bit 8x2 \"\""), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("2 colour 16x1 \"C\""), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("file 13foto.cpz: 0 colour 16x1 \"C\""), std::string::npos) << r.Out;
  // A whole-file picture, drawn through the standard palette.
  r = Cpz("picture " + out + " 13foto.cpz 0 " + out + "/foto.png");
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_GT(fs::file_size(out + "/foto.png"), 40u);
  EXPECT_EQ(Cpz("picture " + out + " 13.cpz 7 " + out + "/no.png").Code, 1);
}

TEST(Cpz, LooseBookReadsTheSame) {
  auto src = Sources();
  src["a.txt"].replace(src["a.txt"].find("Índice"), 7, "Indice");
  std::string dir = WriteSources("loose", src), packed = TempDir("loose_packed"), loose = TempDir("loose_out");
  ASSERT_EQ(Cpz("build " + dir + " " + packed).Code, 0);
  Result r = Cpz("build " + dir + " " + loose + " --loose");
  ASSERT_EQ(r.Code, 0) << r.Err;
  for (const char* f : {"13.cpz", "tx13", "13-1", "13-2", "13-3"}) EXPECT_TRUE(fs::exists(loose + "/" + f)) << f;
  EXPECT_NE(Cpz("catalogue " + loose).Out.find("\"PackedMode\": 0"), std::string::npos);
  for (int p = -2; p <= 5; p++)
    EXPECT_EQ(Cpz("page " + loose + " " + std::to_string(p)).Out,
              Cpz("page " + packed + " " + std::to_string(p)).Out)
        << p;
  for (int n = 1; n <= 9; n++)
    EXPECT_EQ(Cpz("message " + loose + " " + std::to_string(n) + " --page 5").Out,
              Cpz("message " + packed + " " + std::to_string(n) + " --page 5").Out)
        << n;
  EXPECT_EQ(Cpz("pictures " + loose).Out, Cpz("pictures " + packed).Out);
}

struct BadSource {
  const char* Name;
  const char* File;
  std::string Text;
  const char* Expect;  // in the error line
};
void PrintTo(const BadSource& c, std::ostream* os) { *os << c.Name; }

std::string FiftyPages() {
  std::string s = "@page 2\nx\n";
  for (int p = 3; p <= 51; p++) s += "@page " + std::to_string(p) + "\nx\n";
  return s;
}

const BadSource BadSources[] = {
    {"a character outside code page 437", "a.txt", "@page -2\nx\n@page -1\ny\n@page 0\nÍndice\n@page 1\nz\n",
     "a.txt:6: the character U+00CD"},
    {"the page separator in a text", "b.txt", "@page 2\nuno ▌ dos\n@page 3\nx\n", "b.txt:2: the byte 221"},
    {"a gap in the page numbers", "b.txt", "@page 2\nx\n@page 4\ny\n", "b.txt:3: page 4 after page 2"},
    {"fifty pages in a section", "b.txt", FiftyPages(), "b.txt:99: page 51 is the 50th page"},
    {"a section too long", "b.txt", "@page 2\nx\n@page 3\n" + std::string(34000, 'x') + "\n",
     "b.txt:3: page 3 takes section 2 past 33791 bytes"},
    {"an include cycle", "m.txt", "1 a\n# two\n2 b{msg 3}\n3 c{msg 4}\n4 d{msg 2}\n",
     "m.txt:3: Message 2 includes itself"},
    {"messages over 5120 bytes", "m.txt", "1 " + std::string(3000, 'a') + "\n2 " + std::string(3000, 'b') + "\n",
     "m.txt:2: the global Messages pass the 5120 bytes"},
    {"a line end inside a section string", "c.txt", "@page 4\nx\n@page 5\ny\n@strings\nuno{13}dos\n",
     "c.txt:6: the byte 13 ends a line"},
    {"messages out of order", "m.txt", "1 a\n3 c\n", "m.txt:2: Message 3 where 2"},
    {"an unknown escape", "a.txt", "@page -2\n{nonsense}\n", "a.txt:2: {nonsense}: unknown escape"},
    {"an unknown manifest line", "book.txt", "code 13\nfrobnicate 3\n", "book.txt:2: 'frobnicate'"},
    {"a picture that is not there", "book.txt",
     "code 13\nmessages m.txt\nsection 1 a.txt\nrecord\nrecord\nrecord\nrecord first=1\npicture 1 nada.png\n",
     "book.txt:8: "},
};

class CpzRefuses : public ::testing::TestWithParam<BadSource> {};

TEST_P(CpzRefuses, WithFileAndLine) {
  auto src = Sources();
  src["a.txt"].replace(src["a.txt"].find("Índice"), 7, "Indice");
  src[GetParam().File] = GetParam().Text;
  std::string dir = WriteSources("bad", src), out = TempDir("bad_out");
  Result r = Cpz("build " + dir + " " + out);
  EXPECT_EQ(r.Code, 1);
  EXPECT_NE(r.Err.find(GetParam().Expect), std::string::npos) << r.Err;
  EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << "one line: " << r.Err;
  EXPECT_EQ(r.Err.find(GetParam().File), r.Err.rfind(GetParam().File)) << "the file is named once: " << r.Err;
  EXPECT_FALSE(fs::exists(out + "/13.cpz"));
}
INSTANTIATE_TEST_SUITE_P(Cases, CpzRefuses, ::testing::ValuesIn(BadSources));

TEST(Cpz, RefusesPagesInSectionsTwelveAndThirteen) {
  auto src = Sources();
  src["a.txt"].replace(src["a.txt"].find("Índice"), 7, "Indice");
  std::string book = "code 13\nmessages m.txt\nrecord\nrecord\nrecord\nrecord first=1\n";
  for (int s = 1; s <= 12; s++) {
    book += "section " + std::to_string(s) + " s" + std::to_string(s) + ".txt\n";
    if (s > 1) src["s" + std::to_string(s) + ".txt"] = "@page " + std::to_string(s) + "\nx\n";
  }
  src["s1.txt"] = "@page -2\na\n@page -1\nb\n@page 0\nc\n@page 1\nd\n";
  src["book.txt"] = book;
  std::string dir = WriteSources("twelve", src), out = TempDir("twelve_out");
  Result r = Cpz("build " + dir + " " + out);
  EXPECT_EQ(r.Code, 1);
  EXPECT_NE(r.Err.find("book.txt:18: sections 12 and 13"), std::string::npos) << r.Err;
  // Without pages in section 12 the book is made, and section 11 reads back.
  src["s12.txt"] = "# empty\n";
  dir = WriteSources("twelve", src);
  r = Cpz("build " + dir + " " + out);
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(Cpz("page " + out + " 11").Out, "x\r\n\xdd"
                                            "11\r\n");
  EXPECT_EQ(Cpz("page " + out + " 10").Out, "x\r\n\xdd"
                                            "10\r\n");
}

TEST(Cpz, BadBooksGiveOneLineAndNonZero) {
  std::string dir = TempDir("badbook");
  Write(dir + "/13.cpz", std::string(100, 'x'));
  const std::string never = TempDir("never");
  for (const std::string& c0 : {std::string("catalogue"), std::string("page %s 1"), std::string("message %s 1"),
                                std::string("pictures"), "unbuild %s " + never}) {
    std::string c = c0;
    size_t at = c.find("%s");
    std::string args = at == std::string::npos ? c + " " + dir : c.replace(at, 2, dir);
    Result r = Cpz(args);
    EXPECT_EQ(r.Code, 1) << args;
    EXPECT_NE(r.Err.find("13.cpz"), std::string::npos) << r.Err;
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
  }
  EXPECT_EQ(Cpz("catalogue /no/such/book").Code, 1);
  EXPECT_EQ(Cpz("page").Code, 2);
  EXPECT_EQ(Cpz("frobnicate").Code, 2);
}

// Damage done to a sound book's content file.
uint16_t WordOf(const std::string& f, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(f[at]) | static_cast<uint8_t>(f[at + 1]) << 8);
}
void PutWordIn(std::string& f, size_t at, uint16_t v) {
  f[at] = static_cast<char>(v & 255);
  f[at + 1] = static_cast<char>(v >> 8);
}
// Offset of the BlockSizes table in the catalogue at the file's end.
size_t BlockSizesAt(const std::string& f) {
  size_t n = f.size(), S = n - WordOf(f, n - 2);
  size_t ns = WordOf(f, S - 10), k = WordOf(f, S - 14), c = WordOf(f, S - 2);
  size_t T = S - 16 - (8 * ns + 2 * k + 2 * c + 6);
  return T + 2 * (ns + 1) + 2 * ns + 2 * k;
}

struct Damage {
  const char* Name;
  void (*Do)(std::string& file);
  const char* Command;  // what is asked of the damaged book
  const char* Expect;   // in the error line
};
void PrintTo(const Damage& d, std::ostream* os) { *os << d.Name; }

const Damage Damages[] = {
    {"cut below its catalogue", [](std::string& f) { f.resize(1500); }, "page %s 1",
     "13.cpz: only 1500 bytes, less than its catalogue of 2000"},
    {"cut in the middle", [](std::string& f) { f.erase(0, f.size() / 2); }, "page %s 1", "13.cpz: "},
    {"random bytes over the catalogue",
     [](std::string& f) {
       uint32_t x = 2463534242u;
       for (size_t i = f.size() - 2000; i < f.size(); i++) {
         x ^= x << 13, x ^= x >> 17, x ^= x << 5;
         f[i] = static_cast<char>(x);
       }
     },
     "catalogue %s", "13.cpz: "},
    {"an odd record area", [](std::string& f) { PutWordIn(f, f.size() - 2, 87); }, "catalogue %s",
     "13.cpz: damaged catalogue"},
    {"a section block running past the end", [](std::string& f) { PutWordIn(f, BlockSizesAt(f) + 4, 60000); },
     "page %s 2", "13.cpz: section 2 (block 2) runs past the end"},
    {"a compressed block over 65532 bytes",
     [](std::string& f) {
       size_t at = BlockSizesAt(f);
       size_t before = WordOf(f, at) + WordOf(f, at + 2) + WordOf(f, at + 4);
       size_t more = 65533 - WordOf(f, at + 6);
       f.insert(before, std::string(more, 'x'));
       PutWordIn(f, at + more + 6, 65533);  // the catalogue has moved on
     },
     "page %s 4", "13.cpz: section 3 (block 3) takes 65533 compressed bytes"},
};

class CpzDamagedBook : public ::testing::TestWithParam<Damage> {};

TEST_P(CpzDamagedBook, GivesOneLineNamingTheFile) {
  auto src = Sources();
  src["a.txt"].replace(src["a.txt"].find("Índice"), 7, "Indice");
  std::string dir = WriteSources("damage", src), out = TempDir("damage_out");
  ASSERT_EQ(Cpz("build " + dir + " " + out).Code, 0);
  std::string file;
  {
    std::ifstream in(out + "/13.cpz", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    file = ss.str();
  }
  GetParam().Do(file);
  Write(out + "/13.cpz", file);
  std::string c = GetParam().Command;
  Result r = Cpz(c.replace(c.find("%s"), 2, out));
  EXPECT_EQ(r.Code, 1);
  EXPECT_NE(r.Err.find(GetParam().Expect), std::string::npos) << r.Err;
  EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
  // The tool's own language throughout: English, no Spanish letters.
  EXPECT_TRUE(std::all_of(r.Err.begin(), r.Err.end(), [](char ch) { return static_cast<uint8_t>(ch) < 128; }))
      << r.Err;
  // "cpz: " and the line end around the content store's text, in characters.
  size_t columns = 0;
  for (char ch : r.Err) columns += (static_cast<uint8_t>(ch) & 0xC0) != 0x80;
  EXPECT_LE(columns, 86u) << "fits the reader's 80-column report: " << r.Err;
}
INSTANTIATE_TEST_SUITE_P(Cases, CpzDamagedBook, ::testing::ValuesIn(Damages));

// A book made byte by byte by another writer: keys, a plain and a
// compressed block (literals only, so no shared encoder), loose files.
Bytes Literals(const Bytes& data) {
  Bytes out;
  for (size_t i = 0; i < data.size(); i += 8) {
    out.push_back(0xFF);
    for (size_t k = i; k < i + 8 && k < data.size(); k++) out.push_back(data[k]);
  }
  out.push_back(0);  // never decoded
  return out;
}

TEST(Cpz, ReadsABookFromAnotherWriter) {
  std::string s1 = Page("help\r\n", "a") + Page("open\r\n", "b") + Page("toc\r\n", "c") + Page("one\r\n", "d") +
                   Strings({"str"});
  std::string s2 = Page("two\r\n", "e") + Page("three", "f") + Strings({});
  std::string msgs = "T\r\nx\x02"
                     "1.y\r\n\x1a";
  Bytes b1 = Literals(Keyed(s1, 3)), b2 = Keyed(s2, 200), m = Literals(Keyed(msgs, 1));
  CatalogueFixture c;
  c.Keys = {1, 3, 200};
  c.FirstPages = {0, 2};
  c.BlockSizes = {4, static_cast<uint16_t>(b1.size()), static_cast<uint16_t>(b2.size()),
                  static_cast<uint16_t>(m.size())};
  c.Flags = {1, 0};
  for (uint16_t p : {0, 0, 0, 1, 3}) AddRecord(c, p);
  Bytes file(4, 0);
  for (const Bytes* x : {&b1, &b2, &m}) file.insert(file.end(), x->begin(), x->end());
  Bytes cat = c.Build();
  file.insert(file.end(), cat.begin(), cat.end());
  std::string dir = TempDir("other");
  Write(dir + "/13.CPZ", std::string(file.begin(), file.end()));
  EXPECT_EQ(Cpz("page " + dir + " 0").Out, "toc\r\n\xdd"
                                           "c\r\n");
  EXPECT_EQ(Cpz("page " + dir + " 3").Out, "three\xdd"
                                           "f\r\n");
  EXPECT_EQ(Cpz("message " + dir + " 2").Out, "xTy");
  EXPECT_EQ(Cpz("message " + dir + " 4 --page 1").Out, "str");
  Result r = Cpz("catalogue " + dir);
  EXPECT_NE(r.Out.find("\"BlockSizes\": [4, "), std::string::npos) << r.Out;

  // The same book in loose files (no keys, no compression).
  std::string loose = TempDir("other_loose");
  CatalogueFixture l = c;
  l.PackedMode = 0;
  Bytes lcat = l.Build();
  Write(loose + "/13.cpz", std::string(lcat.begin(), lcat.end()));
  Write(loose + "/TX13", msgs);
  Write(loose + "/13-1", s1);
  Write(loose + "/13-2", s2);
  EXPECT_EQ(Cpz("page " + loose + " 0").Out, "toc\r\n\xdd"
                                             "c\r\n");
  EXPECT_EQ(Cpz("message " + loose + " 2").Out, "xTy");

  // Unbuilt and built again, it reads the same.
  std::string srcDir = TempDir("other_src"), again = TempDir("other_again");
  ASSERT_EQ(Cpz("unbuild " + dir + " " + srcDir).Code, 0);
  r = Cpz("build " + srcDir + " " + again);
  ASSERT_EQ(r.Code, 0) << r.Err;
  for (int p = -2; p <= 3; p++)
    EXPECT_EQ(Cpz("page " + again + " " + std::to_string(p)).Out, Cpz("page " + dir + " " + std::to_string(p)).Out)
        << p;
  for (int n = 1; n <= 5; n++)
    EXPECT_EQ(Cpz("message " + again + " " + std::to_string(n) + " --page 1 --raw").Out,
              Cpz("message " + dir + " " + std::to_string(n) + " --page 1 --raw").Out)
        << n;
}

// The files of a directory, by name.
std::map<std::string, std::string> Files(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    files[e.path().filename().string()] = ss.str();
  }
  return files;
}

TEST(Cpz, UnbuildThenBuildGivesTheSameFiles) {
  auto src = Sources();
  src["a.txt"].replace(src["a.txt"].find("Índice"), 7, "Indice");
  // Two whole-file pictures, one of them with a caption.
  src["book.txt"] += "picturefile 13mapa.cpz p1.pic\n";
  for (const char* mode : {"", " --loose"}) {
    SCOPED_TRACE(mode);
    std::string dir = WriteSources("same", src), first = TempDir("same_first"), back = TempDir("same_src"),
                again = TempDir("same_again");
    Result r = Cpz("build " + dir + " " + first + mode);
    ASSERT_EQ(r.Code, 0) << r.Err;
    r = Cpz("unbuild " + first + " " + back);
    ASSERT_EQ(r.Code, 0) << r.Err;
    r = Cpz("build " + back + " " + again);
    ASSERT_EQ(r.Code, 0) << r.Err;
    auto a = Files(first), b = Files(again);
    EXPECT_TRUE(a.count("13foto.cpz") && a.count("13mapa.cpz"));
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
      ASSERT_TRUE(b.count(name)) << name << " is not made again";
      EXPECT_TRUE(bytes == b[name]) << name << " differs";
    }
  }
}

TEST(Cpz, UnbuildThenBuildKeepsTheStringsOfSectionsTwelveAndThirteen) {
  // Sections 12 and 13 hold no pages; their blocks hold a strings line and
  // strings that the reader takes from block 11 instead. They come back
  // from unbuild, so the book builds the same again.
  auto src = Sources();
  src["a.txt"].replace(src["a.txt"].find("Índice"), 7, "Indice");
  std::string book = "code 13\nmessages m.txt\nrecord\nrecord\nrecord\nrecord first=1\n";
  for (int s = 1; s <= 13; s++) {
    // Section 11 has the key of the section of page 280 (here section 1).
    book += "section " + std::to_string(s) + " s" + std::to_string(s) +
            ".txt key=" + std::to_string(s == 11 ? 3 : 3 * s) + "\n";
    if (s > 1 && s < 12) src["s" + std::to_string(s) + ".txt"] = "@page " + std::to_string(s) + "\nx\n";
  }
  src["s1.txt"] = "@page -2\na\n@page -1\nb\n@page 0\nc\n@page 1\nd\n";
  src["s11.txt"] = "@page 11\nx\n@strings once\nuna\n";
  src["s12.txt"] = "@strings cabecera doce\nprimera\nsegunda\n";
  src["s13.txt"] = "@strings trece\n";
  src["book.txt"] = book;
  for (const char* mode : {"", " --loose"}) {
    SCOPED_TRACE(mode);
    std::string dir = WriteSources("twelve_trip", src), first = TempDir("twelve_first"),
                back = TempDir("twelve_src"), again = TempDir("twelve_again");
    Result r = Cpz("build " + dir + " " + first + mode);
    ASSERT_EQ(r.Code, 0) << r.Err;
    ASSERT_EQ(Cpz("unbuild " + first + " " + back).Code, 0);
    r = Cpz("build " + back + " " + again);
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(Cpz("catalogue " + again).Out, Cpz("catalogue " + first).Out);
    auto a = Files(first), b = Files(again);
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) EXPECT_TRUE(bytes == b[name]) << name << " differs";
  }
}

TEST(Cpz, UnbuildLeavesSourcesAloneUnlessForced) {
  auto src = Sources();
  src["a.txt"].replace(src["a.txt"].find("Índice"), 7, "Indice");
  std::string dir = WriteSources("force", src), first = TempDir("force_first"), back = TempDir("force_src");
  ASSERT_EQ(Cpz("build " + dir + " " + first).Code, 0);
  Write(back + "/mine.txt", "mis notas\n");
  Result r = Cpz("unbuild " + first + " " + back);
  EXPECT_EQ(r.Code, 1);
  EXPECT_NE(r.Err.find("not empty"), std::string::npos) << r.Err;
  EXPECT_FALSE(fs::exists(back + "/book.txt"));
  EXPECT_EQ(Cpz("unbuild " + first + " " + back + " --force").Code, 0);
  EXPECT_TRUE(fs::exists(back + "/book.txt"));
  EXPECT_TRUE(fs::exists(back + "/mine.txt"));
}

TEST(Cpz, WithoutACommandPrintsTheUsage) {
  Result r = Cpz("");
  EXPECT_EQ(r.Code, 2);
  EXPECT_NE(r.Err.find("usage: cpz COMMAND"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("unbuild BOOK SRCDIR [--force]"), std::string::npos) << r.Err;
}

TEST(Cpz, UnbuildThenBuildKeepsTheSampleBook) {
  std::string art = std::string(LECTOR_BINARY_DIR) + "/gen/book-art";
  if (!fs::exists(art + "/titulo.png")) GTEST_SKIP() << "the sample book's pictures are not drawn yet";
  std::string first = TempDir("sample"), src = TempDir("sample_src"), again = TempDir("sample_again");
  Result r = Cpz(std::string("build ") + LECTOR_SOURCE_DIR + "/book " + first + " --pictures=" + art);
  ASSERT_EQ(r.Code, 0) << r.Err;
  ASSERT_EQ(Cpz("unbuild " + first + " " + src).Code, 0);
  r = Cpz("build " + src + " " + again);
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(Cpz("catalogue " + again).Out, Cpz("catalogue " + first).Out);
  // Byte for byte: every page, Message and picture is the same.
  auto a = Files(first), b = Files(again);
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [name, bytes] : a) EXPECT_TRUE(bytes == b[name]) << name << " differs";
}

// The range of cpz text and cpz print as the dialog reads it: a typed 0,
// however written, is Enter (the last page of the book); I as the last page
// is page 0, before any first page from 1 up, which gives the first alone.
TEST(Cpz, TextRangeReadsZeroAsTheLastPageAndIAsPageZero) {
  const std::string book = LECTOR_BINARY_DIR;
  ASSERT_TRUE(fs::exists(book + "/13.cpz")) << "the build writes the sample book";
  const std::string d = TempDir("range");
  auto text = [&](const std::string& from, const std::string& to) {
    const std::string out = d + "/" + from + "-" + to + ".txt";
    EXPECT_EQ(Cpz("text " + book + " " + from + " " + to + " " + out).Code, 0) << from << " " << to;
    std::ifstream f(out, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  };
  const std::string whole = text("5", "0");
  EXPECT_GT(whole.size(), text("5", "6").size());
  EXPECT_EQ(text("5", "00"), whole);
  EXPECT_EQ(text("5", "0000"), whole);
  EXPECT_EQ(text("5", "I"), text("5", "5"));
}

// The sample book's page 50 opens with an initial letter: saved and printed,
// the letter is text and its six parameters are not.
TEST(Cpz, AnInitialLetterIsSavedAndPrintedAsItsLetter) {
  const std::string book = LECTOR_BINARY_DIR;
  ASSERT_TRUE(fs::exists(book + "/13.cpz")) << "the build writes the sample book";
  const std::string d = TempDir("initial");
  for (const std::string command : {"text", "print"}) {
    const std::string out = d + "/" + command + ".txt";
    ASSERT_EQ(Cpz(command + " " + book + " 50 50 " + out).Code, 0) << command;
    std::ifstream f(out, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    EXPECT_NE(ss.str().find("Cada capital"), std::string::npos) << command << ":\n" << ss.str();
    EXPECT_EQ(ss.str().find("6ada"), std::string::npos) << command;
  }
}

}  // namespace
