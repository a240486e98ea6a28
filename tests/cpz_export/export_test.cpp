// The book converted for today's readers: cpz epub and cpz render on the
// sample book, their refusals, and the reader opening a book given by its
// content file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell_run.h"
#include "support/files.h"

namespace fs = std::filesystem;

namespace {

using Result = ShellResult;

Result Shell(const std::string& cmd) { return RunShell(cmd); }

std::string Bin(const std::string& name) { return std::string(LECTOR_BINARY_DIR) + "/" + name; }
std::string SampleBook() { return Bin("13.cpz"); }

std::string TempDir(const std::string& name) { return FreshDirectory("export", name); }

// Nothing but `keep` is left in `dir` (no temporary names of a failed run).
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

TEST(Epub, SampleBookPassesEpubcheckAndKeepsItsText) {
  const std::string dir = TempDir("epub");
  const std::string epub = dir + "/libro.epub";
  Result r = Shell(Bin("cpz") + " epub " + SampleBook() + " " + epub);
  ASSERT_EQ(r.Code, 0) << r.Err;
  const std::string bytes = ReadAll(epub);
  // The container's first entry is the media type, stored uncompressed.
  ASSERT_GT(bytes.size(), 60u);
  EXPECT_EQ(bytes.substr(30, 8), "mimetype");
  EXPECT_EQ(bytes[8], 0);
  EXPECT_EQ(bytes.substr(38, 20), "application/epub+zip");
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"libro.epub"});

  // Page 3 keeps its italics and its labels, page 0 becomes the navigation.
  Result page = Shell("unzip -p " + epub + " OEBPS/pagina-0003.xhtml");
  EXPECT_NE(page.Out.find("<em>cursiva</em>"), std::string::npos) << page.Out;
  EXPECT_NE(page.Out.find("<span class=\"etiqueta\">etiqueta</span>"), std::string::npos);
  EXPECT_NE(page.Out.find("<h1>Las letras del texto</h1>"), std::string::npos);
  Result nav = Shell("unzip -p " + epub + " OEBPS/nav.xhtml");
  EXPECT_NE(nav.Out.find("<a href=\"pagina-0015.xhtml\">La vista ampliada</a>"), std::string::npos) << nav.Out;
  EXPECT_NE(nav.Out.find("epub:type=\"index\""), std::string::npos);
  Result opf = Shell("unzip -p " + epub + " OEBPS/content.opf");
  EXPECT_NE(opf.Out.find("<dc:language>es</dc:language>"), std::string::npos);
  EXPECT_NE(opf.Out.find("<dc:title>Lector, el lector de libros</dc:title>"), std::string::npos) << opf.Out;
  // A text page's picture goes in as that picture alone, a composed page
  // as the image of its drawing.
  EXPECT_NE(opf.Out.find("imagenes/pagina-0002-1.png"), std::string::npos);
  EXPECT_EQ(opf.Out.find("imagenes/pagina-0002.png"), std::string::npos);
  EXPECT_NE(opf.Out.find("imagenes/pagina-0095.png"), std::string::npos);

  const char* jar = "/usr/share/java/epubcheck.jar";
  if (!fs::exists(jar)) GTEST_SKIP() << "epubcheck is not installed";
  Result check = Shell(std::string("java -jar ") + jar + " " + epub);
  EXPECT_EQ(check.Code, 0) << check.Out << check.Err;
}

TEST(Render, PagesAndIndexInOrder) {
  const std::string dir = TempDir("render") + "/web";
  Result r = Shell(Bin("cpz") + " render " + SampleBook() + " " + dir + " --pages=-1-3");
  ASSERT_EQ(r.Code, 0) << r.Err;
  const std::string html = ReadAll(dir + "/index.html");
  size_t last = 0;
  for (const char* id : {"pagina-m1", "pagina-0000", "pagina-0001", "pagina-0002", "pagina-0003"}) {
    const size_t at = html.find(std::string("<section id=\"") + id + "\">");
    ASSERT_NE(at, std::string::npos) << id;
    EXPECT_GT(at, last) << id;
    last = at;
    const std::string png = ReadAll(dir + "/" + id + ".png");
    ASSERT_GT(png.size(), 8u) << id;
    EXPECT_EQ(png.substr(1, 3), "PNG") << id;
  }
  EXPECT_EQ(html.find("pagina-0004"), std::string::npos);
  // The contents list links to the pages shown, not to the others.
  EXPECT_NE(html.find("<a href=\"#pagina-0001\">Primeros pasos</a>"), std::string::npos);
  EXPECT_NE(html.find(">Las teclas del lector<"), std::string::npos);
  EXPECT_EQ(html.find("href=\"#pagina-0005\""), std::string::npos);
  EXPECT_NE(html.find("<html lang=\"es\">"), std::string::npos);
}

// The README's own form, "render BOOK web/": a trailing slash names the
// directory, new or empty; only one that holds files is refused.
TEST(Render, TakesTheOutputWithATrailingSlash) {
  const std::string dir = TempDir("slash");
  fs::create_directories(dir + "/empty");
  fs::create_directories(dir + "/full");
  std::ofstream(dir + "/full/keep.txt") << "keep";
  struct Case {
    const char* Out;
    int Code;
    const char* Said;
  };
  for (const Case& c : {Case{"web/", 0, "4 pages in web/"}, Case{"empty//", 0, "4 pages"},
                        Case{"full/", 1, "not an empty directory"}}) {
    Result r = Shell("cd " + dir + " && " + Bin("cpz") + " render " + SampleBook() + " " + c.Out + " --pages=0-3");
    EXPECT_EQ(r.Code, c.Code) << c.Out << r.Err;
    EXPECT_NE((r.Out + r.Err).find(c.Said), std::string::npos) << c.Out << r.Out << r.Err;
  }
  EXPECT_TRUE(fs::exists(dir + "/web/index.html"));
  EXPECT_TRUE(fs::exists(dir + "/empty/pagina-0003.png"));
  std::vector<std::string> left = Entries(dir);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"empty", "full", "web"}));
  EXPECT_EQ(Entries(dir + "/full"), std::vector<std::string>{"keep.txt"});
}

struct BadCase {
  const char* Name;
  const char* Command;  // BOOK, OUT and DAMAGED stand for paths
  const char* Said;     // in the fault line
};

class Refuses : public ::testing::TestWithParam<BadCase> {};

TEST_P(Refuses, WithOneLineAndNothingLeft) {
  const std::string dir = TempDir(std::string("bad_") + GetParam().Name);
  // A damaged book: the content file cut short of its catalogue.
  fs::create_directories(dir + "/damaged");
  {
    std::ofstream out(dir + "/damaged/13.cpz", std::ios::binary);
    out << ReadAll(SampleBook()).substr(0, 900);
  }
  fs::create_directories(dir + "/full");
  std::ofstream(dir + "/full/keep.txt") << "keep";
  std::string cmd = GetParam().Command;
  auto put = [&](const std::string& key, const std::string& value) {
    for (size_t at; (at = cmd.find(key)) != std::string::npos;) cmd.replace(at, key.size(), value);
  };
  put("DAMAGED", dir + "/damaged");
  put("BOOK", SampleBook());
  put("OUT", dir + "/out");
  Result r = Shell(Bin("cpz") + " " + cmd);
  EXPECT_EQ(r.Code, 1) << r.Err;
  EXPECT_NE(r.Err.find(GetParam().Said), std::string::npos) << r.Err;
  EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
  std::vector<std::string> left = Entries(dir);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"damaged", "full"}));
  EXPECT_EQ(Entries(dir + "/full"), std::vector<std::string>{"keep.txt"});
}

const BadCase BadCases[] = {
    {"epub_missing", "epub /nonexistent/libro OUT.epub", "/nonexistent/libro"},
    {"epub_damaged", "epub DAMAGED OUT.epub", "13.cpz"},
    {"epub_unwritable", "epub BOOK /proc/nonexistent/x.epub", "/proc/nonexistent/x.epub"},
    {"render_missing", "render /nonexistent/libro OUT", "/nonexistent/libro"},
    {"render_damaged", "render DAMAGED OUT", "13.cpz"},
    {"render_unwritable", "render BOOK /proc/nonexistent/web", "/proc/nonexistent/web"},
    {"render_not_empty", "render BOOK DAMAGED/../full", "not an empty directory"},
};
INSTANTIATE_TEST_SUITE_P(Cases, Refuses, ::testing::ValuesIn(BadCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A book with no page that can be read (its one section file is missing):
// nothing to export is an error, and nothing is written.
TEST(Export, ABookWithoutAReadablePageIsRefused) {
  const std::string dir = TempDir("empty_book");
  fs::create_directories(dir + "/src");
  fs::create_directories(dir + "/book");
  std::ofstream(dir + "/src/book.txt") << "code 13\nmode loose\nmessages messages.txt\nsection 1 s1.txt\n"
                                          "record first=0 columns=1 title=1 width=560\n"
                                          "record first=0 columns=1 title=1 width=560\n"
                                          "record first=0 columns=1 title=1 width=560\n"
                                          "record first=1 columns=1 title=1 width=560\n";
  std::ofstream(dir + "/src/messages.txt") << "1 Vac\xc3\xado\n";
  std::ofstream(dir + "/src/s1.txt") << "@page -2\nA\n@page -1\nB\n@page 0\nC\n@page 1\nD\n";
  ASSERT_EQ(Shell(Bin("cpz") + " build " + dir + "/src " + dir + "/book").Code, 0);
  fs::remove(dir + "/book/13-1");
  fs::create_directories(dir + "/out");
  for (const std::string& cmd :
       {"epub " + dir + "/book " + dir + "/out/libro.epub", "text " + dir + "/book 1 1 " + dir + "/out/libro.txt",
        "text " + dir + "/book I 1 " + dir + "/out/libro.txt"}) {
    Result r = Shell(Bin("cpz") + " " + cmd);
    EXPECT_EQ(r.Code, 1) << cmd << "\n" << r.Out << r.Err;
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    EXPECT_TRUE(Entries(dir + "/out").empty()) << cmd;
  }
}

// Messages that include the next one twice, 28 deep, the last one empty,
// and a page that includes the first: every command and the reader finish
// at once (without the bound on the include work each would run for hours;
// `timeout` only guards against that).
TEST(Export, ADoublingIncludeChainEndsInEveryCommand) {
  const std::string dir = TempDir("include_chain");
  fs::copy(std::string(LECTOR_SOURCE_DIR) + "/tests/app/fixtures/tiny", dir + "/src", fs::copy_options::recursive);
  std::string messages = ReadAll(dir + "/src/messages.txt"), out;
  std::istringstream lines(messages);
  for (std::string line; std::getline(lines, line);) {
    const int n = std::atoi(line.c_str());
    if (n >= 100 && n < 128)
      line = std::to_string(n) + " {msg " + std::to_string(n + 1) + "}{msg " + std::to_string(n + 1) + "}";
    if (n == 128) line = "128";
    out += line + "\n";
  }
  std::ofstream(dir + "/src/messages.txt") << out;
  std::string pages = ReadAll(dir + "/src/section1.txt");
  pages.replace(pages.find("@page 1\n"), 8, "@page 1\nAntes{msg 100}despu\xc3\xa9s.\n");
  std::ofstream(dir + "/src/section1.txt") << pages;
  fs::create_directories(dir + "/book");
  ASSERT_EQ(Shell(Bin("cpz") + " build " + dir + "/src " + dir + "/book --pictures=" + LECTOR_BINARY_DIR +
                  "/gen/book-art")
                .Code,
            0);
  const std::string book = dir + "/book";
  for (const std::string& cmd :
       {"message " + book + " 100", "text " + book + " 1 1 " + dir + "/t.txt",
        "print " + book + " 1 1 " + dir + "/p.prn", "epub " + book + " " + dir + "/l.epub",
        "render " + book + " " + dir + "/web --pages=1-1"}) {
    Result r = Shell("timeout 120 " + Bin("cpz") + " " + cmd);
    EXPECT_EQ(r.Code, 0) << cmd << "\n" << r.Err;
  }
  EXPECT_NE(ReadAll(dir + "/t.txt").find("Antesdespu"), std::string::npos);
  Result r = Shell("cd " + dir + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME=" + dir +
                   " timeout 120 " + Bin("lector") + " --headless /NOSON --book=" + book +
                   " '--keys=wait 10s Enter wait 10s P \"1\" Enter wait 5s'");
  EXPECT_EQ(r.Code, 0) << r.Err;
}

// What a file manager passes: the content file, of any name, as --book= or
// as a plain argument.
TEST(Reader, OpensABookGivenByItsContentFile) {
  const std::string dir = TempDir("byfile");
  fs::copy_file(SampleBook(), dir + "/Mi libro.cpz");
  for (const std::string& form :
       {std::string("'--book=") + dir + "/Mi libro.cpz'", "'" + dir + "/Mi libro.cpz'"}) {
    Result r = Shell("cd /tmp && " + Bin("lector") + " --headless --trace /NOSON " + form +
                     " '--keys=wait 10s Enter wait 10s PgDn wait 10s'");
    EXPECT_EQ(r.Code, 0) << form << r.Err;
    EXPECT_NE(r.Err.find("page -1 "), std::string::npos) << form << r.Err;
    EXPECT_NE(r.Err.find("page 0 "), std::string::npos) << form << r.Err;
  }
  Result bad = Shell(Bin("lector") + " --headless --book=" + dir + "/nada.cpz");
  EXPECT_EQ(bad.Code, 2);
  EXPECT_NE(bad.Err.find("nada.cpz"), std::string::npos);
}

TEST(Version, BothProgramsSayTheSame) {
  Result lector = Shell(Bin("lector") + " --version");
  Result cpz = Shell(Bin("cpz") + " --version");
  ASSERT_EQ(lector.Code, 0);
  ASSERT_EQ(cpz.Code, 0);
  ASSERT_EQ(lector.Out.rfind("lector ", 0), 0u);
  ASSERT_EQ(cpz.Out.rfind("cpz ", 0), 0u);
  EXPECT_EQ(lector.Out.substr(7), cpz.Out.substr(4));
  EXPECT_GT(lector.Out.size(), 9u);
}

}  // namespace
