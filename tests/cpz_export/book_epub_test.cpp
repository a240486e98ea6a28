// The EPUB read by real e-reader software: on the sample book, on a book
// past page 1300 and on one with a picture on every page, epubcheck finds
// nothing, calibre's text holds the words of `cpz text`, no image is a whole
// reader screen, and the package names an author and a cover. A picture
// that cannot be read costs that picture alone.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "shell_run.h"
#include "support/files.h"

namespace fs = std::filesystem;

namespace {

std::string Bin(const std::string& name) { return std::string(LECTOR_BINARY_DIR) + "/" + name; }
std::string Art() { return Bin("gen/book-art"); }

std::string TempDir(const std::string& name) { return FreshDirectory("bookepub", name); }

void Write(const std::string& path, const std::string& text) { WriteAll(path, text); }

// Messages 1 to 41 (41 names the picture container), `extra` replacing some.
std::string Messages(std::map<int, std::string> extra) {
  extra.emplace(41, ".cpz");
  std::string m;
  for (int n = 1; n <= 41; n++) m += std::to_string(n) + (extra.count(n) ? " " + extra[n] : "") + "\n";
  return m;
}

// The sample book's pictures (drawn at build time), as a book's container.
const char* const PictureLines = "picture 1 titulo.png kind=one-bit caption=\"Largo\"\n"
                                 "picture 2 libro.png kind=colour caption=\"Un libro abierto\"\n"
                                 "picture 3 faro-1.png kind=one-bit caption=\"El faro\"\n"
                                 "picture 4 velero.png kind=colour caption=\"Un velero\"\n"
                                 "picture 5 montes.png kind=colour caption=\"Montes y lago\"\n"
                                 "picture 6 faro.png kind=colour caption=\"El faro en color\"\n"
                                 "picture 7 paisaje.png kind=colour caption=\"Un paisaje\"\n"
                                 "picture 8 isla.png kind=colour caption=\"Mapa de la isla\"\n"
                                 "picture 9 cielo.png kind=one-bit caption=\"El cielo del norte\"\n"
                                 "picture 10 velero.png kind=colour caption=\"Otro velero\"\n"
                                 "picture 11 letras.png kind=one-bit caption=\"Letras\"\n"
                                 "picture 12 llave.png kind=one-bit caption=\"Una llave\"\n"
                                 "picture 13 puerto.png kind=colour caption=\"El puerto de noche\"\n"
                                 "picture 14 esquema.png kind=one-bit caption=\"Las partes de un velero\"\n"
                                 "picture 15 montes.png kind=colour caption=\"Montes y lago\"\n";

// A book that goes past page 1300: sections at 1, 1000 and 1300, the
// pages between them empty.
std::map<std::string, std::string> LongBook() {
  std::string a = "@page -2\nAyuda del libro largo.\n@page -1\n{headc}Un libro largo\n\nBienvenida al libro.\n"
                  "@page 0\n{head}Contenido\n\n{item}1 Uno{plain}\n{item}1305 El final{plain}\n{fx}i2.\n";
  for (int p = 1; p <= 3; p++)
    a += "@page " + std::to_string(p) + "\nPrincipio " + std::to_string(p) + ", aurora.\n";
  std::string b;
  for (int p = 1000; p <= 1002; p++)
    b += "@page " + std::to_string(p) + "\nMitad " + std::to_string(p) + ", mediodia.\n";
  std::string c;
  for (int p = 1300; p <= 1305; p++)
    c += "@page " + std::to_string(p) + "\n{head}Cap\xC3\xADtulo " + std::to_string(p) +
         "\n\nTexto del final, ocaso, con un faro debajo.\n{pic}-100,0,0,0,0,0,1,0,0,15,2,0,0,0,0,3,1.\n";
  return {{"book.txt", std::string("code 13\nmode packed\nmessages m.txt key=3\nsection 1 a.txt key=5\n"
                                   "section 2 b.txt key=9\nsection 3 c.txt key=21\n"
                                   "record first=0 title=2\nrecord first=0 title=2\nrecord first=0 title=2\n"
                                   "record first=1 title=2 width=60\nrecord first=1301 title=2 width=560\n") +
                           PictureLines},
          {"m.txt", Messages({{1, "Largo"}, {2, "Un libro largo"}, {4, "Ana Autora"}})},
          {"a.txt", a},
          {"b.txt", b},
          {"c.txt", c}};
}

// A book where every page has a picture, of every kind a page can show.
std::map<std::string, std::string> PictureBook() {
  const char* pictures[] = {
      "{pic}-160,20,0,1,0,0,1,0,0,15,2,0,0,5,0,3,1.",  // placed, one-bit, its caption
      "{boxpic}c0,0,110,15,0,2.",                      // box in the middle, colour
      "{boxpic}i0,0,13,15,0,3.",                       // box on the left, one-bit
      "{boxpic}d0,0,110,15,0,8.",                      // box on the right
      "{fx}10.",                                       // a fixed picture in colour
      "{fx}20.",                                       // two, one above the other
      "{fx}30.",                                       // one-bit, negative, cleared
      "{fx}40.",                                       // the same, an effect that draws nothing
      "{fx}f9.",                                       // a full-page picture
      "{fx}n0.",                                       // a picture panel, in greys
      "{fx}61.",                                       // a framed picture
      "{boxpic}c0,302,0,15,0,0.",                      // a placeholder box
  };
  const char* words[] = {"alba",    "brisa",     "cumbre", "duna",   "estrella", "fuente",
                         "granizo", "horizonte", "isla",   "jardin", "lago",     "marea"};
  std::string a =
      "@page -2\n{head}Ayuda\n\nAyuda con su imagen, nube.\n{pic}-100,0,0,0,0,0,1,0,0,15,2,0,0,0,0,3,0.\n"
      "@page -1\n{headc}Un libro de im\xC3\xA1genes\n\nPortada con su imagen, sol.\n"
      "{boxpic}c0,0,110,15,0,4.\n"
      "@page 0\n{head}Contenido\n\n{item}1 Primera{plain}\n{fx}i2.\n"
      "{pic}-100,0,0,0,0,0,1,0,0,15,2,0,0,0,0,3,0.\n";
  for (int p = 1; p <= 12; p++)
    a += "@page " + std::to_string(p) + "\n{head}P\xC3\xA1gina de " + words[p - 1] + "\n\nEl texto de " +
         words[p - 1] + " va antes\nde su imagen.\n" + pictures[p - 1] + "\nY sigue despu\xC3\xA9s.\n";
  return {{"book.txt", std::string("code 13\nmode packed\nmessages m.txt key=3\nsection 1 a.txt key=5\n"
                                   "record first=0 title=2\nrecord first=0 title=2\nrecord first=0 title=2\n"
                                   "record first=1 title=2 width=60\n") +
                           PictureLines},
          {"m.txt", Messages({{1, "Imagenes"}, {2, "Un libro de imagenes"}})},
          {"a.txt", a}};
}

std::string BuildBook(const std::string& name, const std::map<std::string, std::string>& sources) {
  const std::string dir = TempDir(name);
  fs::create_directories(dir + "/src");
  for (const auto& [file, text] : sources) Write(dir + "/src/" + file, text);
  ShellResult r = RunShell(Bin("cpz") + " build " + dir + "/src " + dir + "/book --pictures=" + Art());
  EXPECT_EQ(r.Code, 0) << r.Err;
  return dir + "/book";
}

// The distinct words of a UTF-8 text, small letters (the capitals of
// Spanish folded too), digits left out.
std::set<std::string> Words(const std::string& text) {
  std::set<std::string> words;
  std::string w;
  auto flush = [&]() {
    if (!w.empty()) words.insert(w);
    w.clear();
  };
  for (size_t i = 0; i < text.size(); i++) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 'A' && c <= 'Z') w += static_cast<char>(c + 32);
    else if (c >= 'a' && c <= 'z') w += static_cast<char>(c);
    else if (c == 0xC3 && i + 1 < text.size()) {
      unsigned char d = static_cast<unsigned char>(text[++i]);
      if (d >= 0x80 && d <= 0x9E && d != 0x97) d = static_cast<unsigned char>(d + 0x20);
      w += static_cast<char>(c);
      w += static_cast<char>(d);
    } else {
      flush();
    }
  }
  flush();
  return words;
}

bool PngSize(const std::string& path, int& width, int& height) {
  const std::string b = ReadAll(path);
  if (b.size() < 24 || b.substr(1, 3) != "PNG") return false;
  auto word = [&](size_t at) {
    return static_cast<int>(static_cast<unsigned char>(b[at]) << 24 | static_cast<unsigned char>(b[at + 1]) << 16 |
                            static_cast<unsigned char>(b[at + 2]) << 8 | static_cast<unsigned char>(b[at + 3]));
  };
  width = word(16);
  height = word(20);
  return true;
}

// The number of colours of a PNG (up to 3: enough to tell a picture from
// a blank rectangle).
int Colours(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return 0;
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return 0;
  std::set<uint32_t> seen;
  for (size_t i = 0; i + 3 < pixels.size() && seen.size() < 3; i += 4)
    seen.insert(static_cast<uint32_t>(pixels[i] << 24 | pixels[i + 1] << 16 | pixels[i + 2] << 8 | pixels[i + 3]));
  return static_cast<int>(seen.size());
}

struct BookCase {
  const char* Name;
  std::map<std::string, std::string> (*Sources)();  // null: the sample book
  std::vector<std::string> Pages;                   // documents the EPUB must hold
  const char* Author;
};

class RealReaders : public ::testing::TestWithParam<BookCase> {};

TEST_P(RealReaders, ReadTheEpubAsABook) {
  const BookCase& c = GetParam();
  const std::string book = c.Sources ? BuildBook(c.Name, c.Sources()) : Bin("13.cpz");
  const std::string dir = TempDir(std::string(c.Name) + "_out");
  const std::string epub = dir + "/libro.epub";
  ShellResult r = RunShell(Bin("cpz") + " epub " + book + " " + epub);
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  ASSERT_EQ(RunShell("cd " + dir + " && unzip -q -o libro.epub -d x").Code, 0);

  for (const std::string& page : c.Pages) EXPECT_TRUE(fs::exists(dir + "/x/OEBPS/" + page)) << page;
  const std::string opf = ReadAll(dir + "/x/OEBPS/content.opf");
  EXPECT_NE(opf.find(std::string("<dc:creator id=\"autor\">") + c.Author + "</dc:creator>"), std::string::npos)
      << opf;
  EXPECT_NE(opf.find("properties=\"cover-image\""), std::string::npos);
  EXPECT_NE(ReadAll(dir + "/x/OEBPS/nav.xhtml").find("epub:type=\"page-list\""), std::string::npos);

  // No image is the whole reader screen (640 x 480, header and buttons).
  int images = 0;
  for (const auto& e : fs::directory_iterator(dir + "/x/OEBPS/imagenes")) {
    int w = 0, h = 0;
    ASSERT_TRUE(PngSize(e.path().string(), w, h)) << e.path();
    EXPECT_FALSE(w == 640 && h == 480) << e.path();
    EXPECT_GE(Colours(e.path().string()), 2) << e.path() << ": a blank picture";
    images++;
  }
  EXPECT_GT(images, 1);

  const char* jar = "/usr/share/java/epubcheck.jar";
  if (fs::exists(jar)) {
    ShellResult check = RunShell(std::string("java -jar ") + jar + " " + epub);
    EXPECT_EQ(check.Code, 0) << check.Out << check.Err;
    EXPECT_NE(check.Out.find("No errors or warnings detected"), std::string::npos) << check.Out << check.Err;
  }
  if (RunShell("command -v ebook-convert").Code == 0) {
    // What an e-reader makes of it holds the words the reader shows.
    ASSERT_EQ(RunShell(Bin("cpz") + " text " + book + " I 0 " + dir + "/cpz.txt --utf8").Code, 0);
    ShellResult conv = RunShell("cd " + dir +
                                " && QT_QPA_PLATFORM=offscreen ebook-convert libro.epub calibre.txt");
    ASSERT_EQ(conv.Code, 0) << conv.Out << conv.Err;
    const std::set<std::string> want = Words(ReadAll(dir + "/cpz.txt")),
                                got = Words(ReadAll(dir + "/calibre.txt"));
    std::string missing;
    size_t lost = 0;
    for (const std::string& w : want)
      if (!got.count(w)) {
        lost++;
        missing += " " + w;
      }
    ASSERT_GT(want.size(), 10u);
    EXPECT_LE(lost * 100, want.size()) << lost << " of " << want.size() << " words lost:" << missing;
  }
}

const BookCase BookCases[] = {
    {"sample",
     nullptr,
     {"pagina-m1.xhtml", "pagina-0095.xhtml", "pagina-1000.xhtml", "pagina-m2.xhtml"},
     "Los autores de Lector"},
    {"past_1300",
     LongBook,
     {"pagina-0001.xhtml", "pagina-1001.xhtml", "pagina-1300.xhtml", "pagina-1305.xhtml"},
     "Ana Autora"},
    // A book without credits is credited to its name.
    {"pictures", PictureBook, {"pagina-m2.xhtml", "pagina-0012.xhtml"}, "Imagenes"},
};
INSTANTIATE_TEST_SUITE_P(Books, RealReaders, ::testing::ValuesIn(BookCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Each picture of a text page is an image of its own where the page shows
// it, with its caption; the composed pages are their drawing area with all
// their texts after it, the heading once.
TEST(EpubPages, PicturesAloneAndCompositionsWithTheirTexts) {
  const std::string book = BuildBook("flow", PictureBook());
  const std::string dir = TempDir("flow_out");
  ASSERT_EQ(RunShell(Bin("cpz") + " epub " + book + " " + dir + "/l.epub").Code, 0);
  ASSERT_EQ(RunShell("cd " + dir + " && unzip -q -o l.epub -d x").Code, 0);
  auto page = [&](int p) {
    return ReadAll(dir + "/x/OEBPS/pagina-" + std::string(p < 10 ? "000" : "00") + std::to_string(p) + ".xhtml");
  };
  struct Want {
    int Page;
    const char* Figure;   // the figure's opening tag
    const char* Caption;  // its caption, or ""
    int Images;
  };
  const Want wants[] = {
      {1, "<figure>", "El faro", 1},
      {2, "<figure>", "Un libro abierto", 1},
      {3, "<figure class=\"izquierda\">", "El faro", 1},
      {4, "<figure class=\"derecha\">", "Mapa de la isla", 1},
      {6, "<figure>", "", 2},
      {10, "<figure>", "", 1},
      {12, "<figure>", "", 0},
  };
  for (const Want& w : wants) {
    const std::string html = page(w.Page);
    SCOPED_TRACE("page " + std::to_string(w.Page));
    const size_t before = html.find("va antes de su imagen.</p>"), figure = html.find(w.Figure),
                 after = html.find("<p>Y sigue despu\xC3\xA9s.</p>");
    ASSERT_NE(figure, std::string::npos) << html;
    EXPECT_LT(before, figure) << html;
    EXPECT_LT(figure, after) << html;
    if (*w.Caption) {
      EXPECT_NE(html.find(std::string("<figcaption>") + w.Caption + "</figcaption>"), std::string::npos) << html;
    }
    int images = 0;
    for (size_t at = 0; (at = html.find("<img ", at)) != std::string::npos; at++) images++;
    EXPECT_EQ(images, w.Images) << html;
  }
  EXPECT_NE(page(12).find("IMAGEN EN DISCO 2"), std::string::npos);

  // The sample book's composed pages.
  const std::string sample = TempDir("sample_flow");
  ASSERT_EQ(RunShell(Bin("cpz") + " epub " + Bin("13.cpz") + " " + sample + "/l.epub").Code, 0);
  ASSERT_EQ(RunShell("cd " + sample + " && unzip -q -o l.epub -d x").Code, 0);
  const std::string diagram = ReadAll(sample + "/x/OEBPS/pagina-0095.xhtml");
  int labels = 0;
  for (size_t at = 0; (at = diagram.find("<li>", at)) != std::string::npos; at++) labels++;
  EXPECT_EQ(labels, 39) << diagram;
  EXPECT_NE(diagram.find("<li>Ancla</li>"), std::string::npos);
  EXPECT_NE(diagram.find("imagenes/pagina-0095.png"), std::string::npos);
  // The contents page comes after pages of another section: its lines are
  // read with its own section's key.
  const std::string contents = ReadAll(sample + "/x/OEBPS/pagina-0081.xhtml");
  EXPECT_NE(contents.find("La p\xC3\xA1gina de contenido 81<br/>"), std::string::npos) << contents;
  EXPECT_NE(contents.find("Teclas:"), std::string::npos) << contents;
  const std::string box = ReadAll(sample + "/x/OEBPS/pagina-0082.xhtml");
  EXPECT_NE(box.find("Del libro electr\xC3\xB3nico"), std::string::npos) << box;
  EXPECT_NE(box.find("con sombra."), std::string::npos) << box;
  const std::string panel = ReadAll(sample + "/x/OEBPS/pagina-0096.xhtml");
  EXPECT_NE(panel.find("El mundo"), std::string::npos) << panel;
  EXPECT_NE(panel.find("Letras"), std::string::npos) << panel;
  // A heading drawn on a composed page is written once.
  const std::string ornaments = ReadAll(sample + "/x/OEBPS/pagina-0083.xhtml");
  size_t headings = 0;
  for (size_t at = 0; (at = ornaments.find("Los adornos", at)) != std::string::npos; at++) headings++;
  EXPECT_EQ(headings, 1u) << ornaments;
  int w = 0, h = 0;
  ASSERT_TRUE(PngSize(sample + "/x/OEBPS/imagenes/pagina-0095.png", w, h));
  EXPECT_EQ(w, 640);
  EXPECT_LT(h, 480 - 2 * 16 + 1);  // below the header row, above the button bar
}

// A picture that cannot be read: its placeholder and one line on standard
// error; the rest of the book is exported, in the EPUB and in the web pages.
TEST(EpubPages, APictureThatCannotBeReadCostsThatPictureAlone) {
  auto sources = PictureBook();
  std::string& a = sources["a.txt"];
  a.replace(a.find("{boxpic}d0,0,110,15,0,8."), 24, "{boxpic}d0,0,110,15,0,40.");         // page 4: no picture 40
  a.replace(a.find("{fx}61."), 7, "{fx}n0.{pic}0,0,1,0,0,0,0,0,0,15,110,0,0,0,0,45,0.");  // page 11
  const std::string book = BuildBook("damaged", sources);
  const std::string dir = TempDir("damaged_out");
  ShellResult r = RunShell(Bin("cpz") + " epub " + book + " " + dir + "/l.epub");
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 2) << r.Err;
  EXPECT_NE(r.Err.find("P\xC3\xA1gina 4: "), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("P\xC3\xA1gina 11: "), std::string::npos) << r.Err;
  ASSERT_EQ(RunShell("cd " + dir + " && unzip -q -o l.epub -d x").Code, 0);
  const std::string page4 = ReadAll(dir + "/x/OEBPS/pagina-0004.xhtml");
  EXPECT_NE(page4.find("IMAGEN DA\xC3\x91"
                       "ADA"),
            std::string::npos)
      << page4;
  EXPECT_NE(page4.find("Y sigue despu"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir + "/x/OEBPS/pagina-0012.xhtml"));

  ShellResult web = RunShell(Bin("cpz") + " render " + book + " " + dir + "/web");
  EXPECT_EQ(web.Code, 0) << web.Err;
  EXPECT_TRUE(fs::exists(dir + "/web/pagina-0012.png"));
}

// A book without the title screen's pictures gets its opening page as the
// cover, and that is no fault.
TEST(EpubPages, ABookWithoutPicturesHasACoverAllTheSame) {
  const std::map<std::string, std::string> sources = {
      {"book.txt", "code 13\nmode packed\nmessages m.txt key=3\nsection 1 a.txt key=5\n"
                   "record first=0 title=2\nrecord first=0 title=2\nrecord first=0 title=2\n"
                   "record first=1 title=2 width=60\n"},
      {"m.txt", Messages({{1, "Sin"}, {2, "Sin dibujos"}})},
      {"a.txt", "@page -2\nAyuda.\n@page -1\n{headc}Sin dibujos\n\nUn libro sin dibujos.\n@page 0\nContenido\n"
                "@page 1\nUna p\xC3\xA1gina.\n"}};
  const std::string book = BuildBook("nopictures", sources);
  const std::string dir = TempDir("nopictures_out");
  ShellResult r = RunShell(Bin("cpz") + " epub " + book + " " + dir + "/l.epub");
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  ASSERT_EQ(RunShell("cd " + dir + " && unzip -q -o l.epub -d x").Code, 0);
  EXPECT_NE(ReadAll(dir + "/x/OEBPS/content.opf").find("<dc:creator id=\"autor\">Sin</dc:creator>"),
            std::string::npos);
  EXPECT_GE(Colours(dir + "/x/OEBPS/imagenes/portada.png"), 2);
}

// cpz render: every page, past 1000 too, numbered by the book's numbers.
TEST(Render, EveryPagePast1000ByItsNumber) {
  const std::string book = BuildBook("render_long", LongBook());
  const std::string dir = TempDir("render_long_out");
  ShellResult r = RunShell(Bin("cpz") + " render " + book + " " + dir + "/web");
  ASSERT_EQ(r.Code, 0) << r.Err;
  for (const char* png :
       {"pagina-0003.png", "pagina-1000.png", "pagina-1002.png", "pagina-1305.png", "pagina-m2.png"})
    EXPECT_TRUE(fs::exists(dir + "/web/" + std::string(png))) << png;
  const std::string html = ReadAll(dir + "/web/index.html");
  EXPECT_NE(html.find("<li value=\"1305\"><a href=\"#pagina-1305\">P\xC3\xA1gina 1305</a></li>"),
            std::string::npos);
  EXPECT_NE(html.find("<li value=\"3\"><a href=\"#pagina-0003\">"), std::string::npos);
  EXPECT_LT(html.find("id=\"pagina-1002\""), html.find("id=\"pagina-1300\""));
  EXPECT_EQ(r.Out, "15 pages in " + dir + "/web\n");
}

}  // namespace
