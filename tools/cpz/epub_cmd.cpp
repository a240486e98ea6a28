// cpz epub BOOK OUT.epub: the whole book as an EPUB 3. One XHTML document a
// page in reading order (-1, 0, 1 to the last page, the help page);
// headings, paragraphs, bold, italics, lists and labels as HTML; each
// picture of a text page as an image of that picture alone where the page
// shows it, with its caption; pages composed rather than written (polygon
// lettering, the rosette, the explanation diagram, panel layouts, title
// boxes, ornaments, shapes) as one image of the page's drawing area followed
// by all their texts. A cover (the title screen's pictures), the title and
// the author from the book's Messages, the contents list (the items of page
// 0), the book's index and the page list as the navigation.
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "page_text.h"
#include "book_access.h"
#include "commands.h"
#include "content/catalogue.h"
#include "content/messages.h"
#include "core/program_state.h"
#include "output_dir.h"
#include "page_drawing.h"
#include "page_html.h"
#include "page_pictures.h"
#include "picture_codec.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "progress.h"
#include "draw/palettes.h"
#include "render/pictures.h"
#include "content/content_error.h"
#include "ui/widgets.h"

namespace fs = std::filesystem;

namespace {

const char* const StyleSheet =
    "body { font-family: serif; line-height: 1.4; margin: 0 1em; }\n"
    "h1, h2 { font-family: sans-serif; }\n"
    "h1 { font-size: 1.4em; color: #335; }\n"
    "h2 { font-size: 1.15em; color: #335; }\n"
    ".etiqueta { background: #ffd; padding: 0 0.2em; }\n"
    "figure, figcaption { display: block; }\n"
    "figure { margin: 0.8em 0; text-align: center; }\n"
    "figure img { max-width: 100%; height: auto; }\n"
    "figure.izquierda { float: left; margin: 0.3em 1em 0.3em 0; max-width: 45%; }\n"
    "figure.derecha { float: right; margin: 0.3em 0 0.3em 1em; max-width: 45%; }\n"
    "figcaption { font-family: sans-serif; font-size: 0.85em; }\n"
    "section::after { content: \"\"; display: block; clear: both; }\n"
    ".sin-imagen { display: inline-block; border: 1px solid #888; padding: 2em 1em; font-family: sans-serif; }\n"
    ".portada { text-align: center; margin: 0; padding: 0; }\n"
    ".portada img { max-width: 100%; max-height: 100%; }\n"
    "p.numero { font-size: 0.8em; color: #777; text-align: right; margin: 0; }\n";

std::string XhtmlDocument(const std::string& title, const std::string& body) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n") +
         "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\"" +
         " xml:lang=\"es\" lang=\"es\">\n<head>\n<meta charset=\"UTF-8\"/>\n<title>" + HtmlEscape(title) +
         "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"estilo.css\"/>\n</head>\n<body>\n" + body +
         "</body>\n</html>\n";
}

// The moment of the export (SOURCE_DATE_EPOCH when given, for builds that
// must come out the same), as the metadata wants it.
std::string ModifiedStamp() {
  std::time_t t = std::time(nullptr);
  if (const char* e = std::getenv("SOURCE_DATE_EPOCH")) {
    char* end = nullptr;
    long long v = std::strtoll(e, &end, 10);
    if (end != e && *end == 0 && v >= 0) t = static_cast<std::time_t>(v);
  }
  std::tm utc{};
  ::gmtime_r(&t, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return buf;
}

// A stable identifier made from the content file's bytes.
std::string BookIdentifier(const std::string& contentPath) {
  std::ifstream in(contentPath, std::ios::binary);
  uint64_t h1 = 1469598103934665603ull, h2 = 1099511628211ull;
  char c;
  while (in.get(c)) {
    h1 = (h1 ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    h2 = (h2 + static_cast<uint8_t>(c)) * 6364136223846793005ull + 1442695040888963407ull;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "urn:uuid:%08x-%04x-4%03x-8%03x-%012llx", static_cast<unsigned>(h1 >> 32),
                static_cast<unsigned>((h1 >> 16) & 0xFFFF), static_cast<unsigned>(h1 & 0xFFF),
                static_cast<unsigned>((h2 >> 48) & 0xFFF),
                static_cast<unsigned long long>(h2 & 0xFFFFFFFFFFFFull));
  return buf;
}

std::string ContentPath(const std::string& book) {
  std::error_code ec;
  if (!fs::is_directory(book, ec)) return book;
  for (const auto& e : fs::directory_iterator(book, ec)) {
    std::string n = e.path().filename().string();
    for (char& ch : n) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    if (n == "13.cpz") return e.path().string();
  }
  return book;
}

// The entries of the container, kept alive until the archive is closed.
struct EpubEntry {
  std::string Name;
  std::string Data;  // text entries
  std::string File;  // entries read from a file (the page images)
  bool Stored = false;
};

std::string WriteEpub(const std::string& path, const std::deque<EpubEntry>& entries) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (z == nullptr) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    std::string text = zip_error_strerror(&ze);
    zip_error_fini(&ze);
    return text;
  }
  for (const EpubEntry& e : entries) {
    zip_source_t* src = e.File.empty() ? zip_source_buffer(z, e.Data.data(), e.Data.size(), 0)
                                       : zip_source_file(z, e.File.c_str(), 0, -1);
    if (src == nullptr) {
      std::string text = zip_strerror(z);
      zip_discard(z);
      return text;
    }
    const zip_int64_t index = zip_file_add(z, e.Name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      zip_source_free(src);
      std::string text = zip_strerror(z);
      zip_discard(z);
      return text;
    }
    if (e.Stored) zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  if (zip_close(z) != 0) {
    std::string text = zip_strerror(z);
    zip_discard(z);
    return text;
  }
  return std::string();
}

std::string ItemId(int16_t page) { return page < 0 ? "pm" + std::to_string(-page) : "p" + std::to_string(page); }

// The author: the book's credits, Message 4; a book without them is
// credited to its name (Message 1, the name the header shows).
std::string BookAuthorText() {
  for (int16_t n : {int16_t{4}, int16_t{1}}) {
    std::string t = Cp437ToUtf8(GetMessage(n));
    const size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos) continue;
    return t.substr(a, t.find_last_not_of(' ') - a + 1);
  }
  return "Lector";
}

// The EPUB as it is put together: its entries, the manifest and the spine.
struct EpubBook {
  std::string Work;  // the work directory, where the pictures are written
  std::deque<EpubEntry> Entries;
  std::string Manifest, Spine;
  int Faults = 0;  // pictures that could not be read
};

void AddImage(EpubBook& book, const std::string& name, const std::string& file, const std::string& properties) {
  book.Entries.push_back({"OEBPS/imagenes/" + name, "", file, false});
  std::string id = "img-" + name.substr(0, name.size() - 4);
  book.Manifest += "<item id=\"" + id + "\" href=\"imagenes/" + name + "\" media-type=\"image/png\"" +
                   (properties.empty() ? "" : " properties=\"" + properties + "\"") + "/>\n";
}

// "la página 12", "la portada", ... for the descriptions of pictures.
std::string PageName(int16_t page) {
  switch (page) {
    case -2: return "la ayuda";
    case -1: return "la portada";
    case 0: return "el contenido";
    default: return "la p\xC3\xA1gina " + std::to_string(page);
  }
}

// One picture of a text page: its image, where the page puts it, and its
// caption. A picture that cannot be read leaves its placeholder and one line
// on standard error.
std::string PictureFigure(EpubBook& book, int16_t page, PagePicture picture, int count) {
  const char* place = picture.Place == 'i'   ? " class=\"izquierda\""
                      : picture.Place == 'd' ? " class=\"derecha\""
                                             : "";
  std::string inner;
  if (!picture.Placeholder.empty()) {
    inner = "<div class=\"sin-imagen\">" + HtmlEscape(picture.Placeholder) + "</div>\n";
  } else {
    RgbImage image;
    std::string fault = RenderPagePicture(picture, image);
    const std::string name = PageStem(page) + "-" + std::to_string(count) + ".png";
    const std::string file = book.Work + "/" + name;
    if (fault.empty()) fault = WritePng(file, image);
    if (!fault.empty()) {
      std::fprintf(stderr, "cpz: %s: %s\n", PageCaption(page).c_str(), fault.c_str());
      book.Faults++;
      inner = "<div class=\"sin-imagen\">IMAGEN DA\xC3\x91"
              "ADA</div>\n";
    } else {
      AddImage(book, name, file, "");
      const std::string alt = !picture.OwnCaption.empty() ? picture.OwnCaption : "Imagen de " + PageName(page);
      inner = "<img src=\"imagenes/" + name + "\" width=\"" + std::to_string(image.Width) + "\" height=\"" +
              std::to_string(image.Height) + "\" alt=\"" + HtmlEscape(alt) + "\"/>\n";
    }
  }
  if (!picture.Caption.empty()) inner += "<figcaption>" + HtmlEscape(picture.Caption) + "</figcaption>\n";
  return std::string("<figure") + place + ">\n" + inner + "</figure>\n";
}

// The cover: the pictures of the book's title screen (the title, picture
// 1, and picture 2 below it) on white, trimmed to what they cover; when the
// book has neither, the opening page's drawing area.
std::string DrawCover(EpubBook& book) {
  SetStandardPalette();
  SetFillStyle(SolidFill, 15);
  Bar(0, 0, State.MaxX, State.MaxY);
  const std::string file = BookCode + GetMessage(41);
  // A book without these pictures has another cover; that is no fault.
  auto* const report = PictureErrorReport;
  PictureErrorReport = [](int16_t, const std::string&) {};
  int16_t x = 0, y = 0;
  ShowPicture(file, x, y, false, false, true, false, false, 0, 0, 0, 0, 0, 0, 0, 0, 1, false);
  const int16_t w = x;
  x = static_cast<int16_t>(State.HalfX - w / 2 - 1);
  y = 56;
  ShowPicture(file, x, y, false, true, true, true, false, 0, 2, 2, 2, 0, 0, 0, 0, 1, false);
  x = static_cast<int16_t>(State.HalfX - 254);
  y = static_cast<int16_t>(State.HalfY + ScaleY(59));
  ShowPicture(file, x, y, false, false, true, false, false, 0, 0, 0, 112, 0, 0, 0, 0, 2, false);
  PictureErrorReport = report;
  ClearContentError();
  const uint8_t* pixels = GraphFramebuffer();
  const size_t size = static_cast<size_t>(GraphScreenWidth()) * GraphScreenHeight();
  bool drawn = false;
  for (size_t i = 0; i < size && !drawn; i++) drawn = pixels[i] != 15;
  if (!drawn) {
    const std::string fault = DrawBookPage(-1);
    if (!fault.empty()) return fault;
  }
  int width = 0, height = 0;
  const std::string png = book.Work + "/portada.png";
  if (!WriteDrawnAreaPng(png, true, width, height)) return "the cover cannot be written";
  AddImage(book, "portada.png", png, "cover-image");
  return std::string();
}

}  // namespace

int CpzEpubCommand(const CpzArgs& args) {
  if (args.size() != 2) return CpzUsageError("epub takes BOOK OUT.epub");
  const std::string book = AbsolutePath(args[0]);
  const std::string out = AbsolutePath(args[1]);
  std::string error;
  EpubBook epub;
  epub.Work = MakeWorkDirectory(out, error);
  const std::string& work = epub.Work;
  if (work.empty()) return CpzFail(args[1] + ": cannot be written (" + error + ")");
  auto fail = [&](const std::string& text) {
    ProgressEnd();
    RemoveWork(work);
    return CpzFail(text);
  };
  const std::string fault = StartPageDrawing(book, "vga");
  if (!fault.empty()) return fail(fault);
  const std::string identifier = BookIdentifier(ContentPath(book));
  const std::string title = BookTitleText();
  const std::string author = BookAuthorText();

  const std::vector<int16_t> pages = BookPages();
  // A book none of whose pages can be read makes no EPUB (one without
  // pages is no valid EPUB either).
  if (pages.empty()) {
    StopPageDrawing();
    return fail(args[0] + ": no page of the book can be read, nothing to export");
  }
  const std::set<int16_t> held(pages.begin(), pages.end());
  auto link = [&](int32_t target) -> std::string {
    return held.count(static_cast<int16_t>(target)) ? PageStem(static_cast<int16_t>(target)) + ".xhtml"
                                                    : std::string();
  };

  std::deque<EpubEntry>& entries = epub.Entries;
  entries.push_back({"mimetype", "application/epub+zip", "", true});
  entries.push_back({"META-INF/container.xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
                     "<rootfiles>\n<rootfile full-path=\"OEBPS/content.opf\" "
                     "media-type=\"application/oebps-package+xml\"/>\n</rootfiles>\n</container>\n",
                     "", false});
  entries.push_back({"OEBPS/estilo.css", StyleSheet, "", false});
  {
    const std::string coverFault = DrawCover(epub);
    if (!coverFault.empty()) return fail(coverFault);
    entries.push_back({"OEBPS/portada.xhtml",
                       XhtmlDocument(title, "<section epub:type=\"cover\" class=\"portada\">\n<img src=\"imagenes/"
                                            "portada.png\" alt=\"" +
                                                HtmlEscape(title) + "\"/>\n</section>\n"),
                       "", false});
    epub.Manifest += "<item id=\"portada\" href=\"portada.xhtml\" media-type=\"application/xhtml+xml\"/>\n";
    epub.Spine += "<itemref idref=\"portada\"/>\n";
  }
  std::string pageList;
  ProgressStart("epub", pages.size());
  for (size_t k = 0; k < pages.size(); k++) {
    const int16_t p = pages[k];
    PageText text;
    if (ReadPageText(p, text) != 0) return fail(PageCaption(p) + ": " + ContentFaultText());
    const std::string stem = PageStem(p), caption = PageCaption(p);
    const std::string label = p >= 1 ? std::to_string(p) : caption;
    std::string body = "<section>\n<span epub:type=\"pagebreak\" id=\"pag\" title=\"" + HtmlEscape(label) +
                       "\"></span>\n<p class=\"numero\">" + HtmlEscape(caption) + "</p>\n";
    pageList += "<li><a href=\"" + stem + ".xhtml#pag\">" + HtmlEscape(label) + "</a></li>\n";
    int pictures = 0;
    auto figure = [&](const PagePicture& picture) { return PictureFigure(epub, p, picture, ++pictures); };
    if (text.Composition) {
      // The drawn part as one image, every text of the page after it; the
      // page's first heading stays a heading, before it.
      const std::string drawFault = DrawBookPage(p);
      if (!drawFault.empty()) return fail(PageCaption(p) + ": " + drawFault);
      const std::string name = stem + ".png";
      int width = 0, height = 0;
      if (!WriteDrawnAreaPng(work + "/" + name, false, width, height))
        return fail(args[1] + ": the picture of " + caption + " cannot be written");
      AddImage(epub, name, work + "/" + name, "");
      std::string heading;
      for (size_t b = 0; b < text.Blocks.size(); b++)
        if (text.Blocks[b].Kind == PageBlockKind::Heading) {
          heading = BlockPlainText(text.Blocks[b]);
          text.Blocks.erase(text.Blocks.begin() + static_cast<std::ptrdiff_t>(b));
          break;
        }
      if (!heading.empty()) body += "<h1>" + HtmlEscape(heading) + "</h1>\n";
      body += "<figure>\n<img src=\"imagenes/" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" +
              std::to_string(height) + "\" alt=\"" + HtmlEscape("Dibujo de " + PageName(p)) + "\"/>\n</figure>\n";
      // Its pictures are in the image; the captions they show are text too.
      auto caption = [](const PagePicture& shown) {
        PagePicture picture = shown;
        RgbImage image;
        if (picture.TakeCaption) RenderPagePicture(picture, image);
        return picture.Caption.empty() ? std::string() : "<p>" + HtmlEscape(picture.Caption) + "</p>\n";
      };
      body += PageTextHtml(text, link, 1, caption);
    } else {
      body += PageTextHtml(text, link, 1, figure);
    }
    body += "</section>\n";
    entries.push_back({"OEBPS/" + stem + ".xhtml", XhtmlDocument(caption, body), "", false});
    epub.Manifest += "<item id=\"" + ItemId(p) + "\" href=\"" + stem +
                     ".xhtml\" media-type=\"application/xhtml+xml\"/>\n";
    epub.Spine += "<itemref idref=\"" + ItemId(p) + "\"/>\n";
    ProgressStep(k + 1);
  }
  ProgressEnd();

  // The navigation: the contents list of page 0, else every page; then the
  // book's index (the Messages framed by 208 and 209), when it has one.
  std::string toc;
  {
    PageText contents;
    if (held.count(0) && ReadPageText(0, contents) == 0)
      for (const PageTextBlock& b : contents.Blocks)
        for (const PageTextRun& r : b.Runs)
          if (r.Item && r.HasTarget && !link(r.Target).empty()) {
            std::string label = BlockPlainText(b);
            toc += "<li><a href=\"" + link(r.Target) + "\">" + HtmlEscape(label) + "</a></li>\n";
            break;
          }
    if (toc.empty())
      for (int16_t p : pages)
        toc += "<li><a href=\"" + link(p) + "\">" + HtmlEscape(PageCaption(p)) + "</a></li>\n";
  }
  std::string index, indexTitle = "\xC3\x8Dndice";
  if (IndexFirstMessage > 0 && IndexLastMessage > IndexFirstMessage) {
    for (int m = IndexFirstMessage; m <= IndexLastMessage; m++) {
      std::string bytes = GetMessage(static_cast<int16_t>(m));
      PageText entry;
      ReadPageBytes(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), entry);
      for (const PageTextBlock& b : entry.Blocks) {
        const std::string label = BlockPlainText(b);
        if (label.empty()) continue;
        int32_t target = 0;
        bool has = false;
        for (const PageTextRun& r : b.Runs)
          if (r.Item && r.HasTarget) {
            target = r.Target;
            has = true;
            break;
          }
        if (m == IndexFirstMessage && !has) indexTitle = label;
        else if (has && !link(target).empty())
          index += "<li><a href=\"" + link(target) + "\">" + HtmlEscape(label) + "</a></li>\n";
      }
    }
  }
  std::string navBody = "<nav epub:type=\"toc\" id=\"toc\">\n<h1>Contenido</h1>\n<ol>\n" + toc + "</ol>\n</nav>\n";
  if (!index.empty())
    navBody += "<nav epub:type=\"index\" id=\"indice\">\n<h1>" + HtmlEscape(indexTitle) + "</h1>\n<ol>\n" + index +
               "</ol>\n</nav>\n";
  navBody += "<nav epub:type=\"page-list\" id=\"paginas\" hidden=\"hidden\">\n<h1>P\xC3\xA1ginas</h1>\n<ol>\n" +
             pageList + "</ol>\n</nav>\n";
  entries.push_back({"OEBPS/nav.xhtml", XhtmlDocument(title, navBody), "", false});
  const std::string opf =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"id\" xml:lang=\"es\">\n"
      "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
      "<dc:identifier id=\"id\">" +
      identifier +
      "</dc:identifier>\n"
      "<dc:title>" +
      HtmlEscape(title) +
      "</dc:title>\n"
      "<dc:creator id=\"autor\">" +
      HtmlEscape(author) +
      "</dc:creator>\n"
      "<dc:language>es</dc:language>\n"
      "<meta name=\"cover\" content=\"img-portada\"/>\n"
      "<meta property=\"dcterms:modified\">" +
      ModifiedStamp() +
      "</meta>\n"
      "</metadata>\n<manifest>\n"
      "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
      "<item id=\"css\" href=\"estilo.css\" media-type=\"text/css\"/>\n" +
      epub.Manifest + "</manifest>\n<spine>\n" + epub.Spine + "</spine>\n</package>\n";
  entries.push_back({"OEBPS/content.opf", opf, "", false});
  StopPageDrawing();

  const std::string part = work + "/book.epub";
  const std::string zipFault = WriteEpub(part, entries);
  if (!zipFault.empty()) return fail(args[1] + ": " + zipFault);
  std::error_code ec;
  fs::rename(part, out, ec);
  if (ec) return fail(args[1] + ": " + ec.message());
  RemoveWork(work);
  std::printf("%zu pages in %s\n", pages.size(), args[1].c_str());
  if (epub.Faults > 0) std::printf("%d pictures could not be read\n", epub.Faults);
  return CpzOk;
}
