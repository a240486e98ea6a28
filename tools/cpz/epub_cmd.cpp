// cpz epub BOOK OUT.epub: the whole book as an EPUB 3. One XHTML document a
// page in reading order (-1, 0, 1 to the last page, 1000, the help page);
// headings, bold, italics, lists and labels as HTML; pages drawn rather
// than written (pictures, panels, figures, shapes) as an image of the page
// drawn headless, with their text as the image's description; the contents
// list (the items of page 0) and the book's index as the navigation.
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

#include "render/page_text.h"
#include "book_access.h"
#include "commands.h"
#include "content/catalogue.h"
#include "content/messages.h"
#include "core/program_state.h"
#include "output_dir.h"
#include "page_drawing.h"
#include "page_html.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "progress.h"

namespace fs = std::filesystem;

namespace {

const char* const StyleSheet =
    "body { font-family: serif; line-height: 1.4; margin: 0 1em; }\n"
    "h1, h2 { font-family: sans-serif; }\n"
    "h1 { font-size: 1.4em; color: #335; }\n"
    "h2 { font-size: 1.15em; color: #335; }\n"
    ".etiqueta { background: #ffd; padding: 0 0.2em; }\n"
    ".composicion { text-align: center; margin: 0; }\n"
    ".composicion img { max-width: 100%; height: auto; }\n"
    "p.numero { font-size: 0.8em; color: #777; text-align: right; margin: 0; }\n";

std::string XhtmlDocument(const std::string& title, const std::string& body, bool nav) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n") +
         "<html xmlns=\"http://www.w3.org/1999/xhtml\"" +
         (nav ? " xmlns:epub=\"http://www.idpf.org/2007/ops\"" : "") +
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
  std::tm utc {};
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
  std::string Data;        // text entries
  std::string File;        // entries read from a file (the page images)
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

}  // namespace

int CpzEpubCommand(const CpzArgs& args) {
  if (args.size() != 2) return CpzUsageError("epub takes BOOK OUT.epub");
  const std::string book = AbsolutePath(args[0]);
  const std::string out = AbsolutePath(args[1]);
  std::string error;
  const std::string work = MakeWorkDirectory(out, error);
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

  const std::vector<int16_t> pages = BookPages();
  // A book none of whose pages can be read makes no EPUB (one without
  // pages is no valid EPUB either).
  if (pages.empty()) {
    StopPageDrawing();
    return fail(args[0] + ": no page of the book can be read, nothing to export");
  }
  const std::set<int16_t> held(pages.begin(), pages.end());
  auto link = [&](int32_t target) -> std::string {
    return held.count(static_cast<int16_t>(target)) ? PageStem(static_cast<int16_t>(target)) + ".xhtml" : std::string();
  };

  std::deque<EpubEntry> entries;
  entries.push_back({"mimetype", "application/epub+zip", "", true});
  entries.push_back({"META-INF/container.xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
                     "<rootfiles>\n<rootfile full-path=\"OEBPS/content.opf\" "
                     "media-type=\"application/oebps-package+xml\"/>\n</rootfiles>\n</container>\n",
                     "", false});
  entries.push_back({"OEBPS/estilo.css", StyleSheet, "", false});
  std::string manifest, spine;
  ProgressStart("epub", pages.size());
  for (size_t k = 0; k < pages.size(); k++) {
    const int16_t p = pages[k];
    PageText text;
    if (ReadPageText(p, text) != 0) return fail(PageCaption(p) + ": " + ContentFaultText());
    const std::string stem = PageStem(p), caption = PageCaption(p);
    std::string body = "<section>\n<p class=\"numero\">" + HtmlEscape(caption) + "</p>\n";
    if (text.Composition) {
      const std::string drawFault = DrawBookPage(p);
      if (!drawFault.empty()) return fail(PageCaption(p) + ": " + drawFault);
      const std::string png = work + "/" + stem + ".png";
      if (!WriteScreenPng(png)) return fail(args[1] + ": the picture of " + caption + " cannot be written");
      std::string alt = PagePlainText(text);
      for (char& ch : alt)
        if (ch == '\n') ch = ' ';
      while (!alt.empty() && alt.back() == ' ') alt.pop_back();
      if (alt.empty()) alt = caption;
      // The page's headings stay headings, for the reader's own navigation.
      for (const PageTextBlock& b : text.Blocks)
        if (b.Kind == PageBlockKind::Heading) {
          body += "<h1>" + HtmlEscape(BlockPlainText(b)) + "</h1>\n";
          break;
        }
      body += "<div class=\"composicion\"><img src=\"imagenes/" + stem + ".png\" alt=\"" + HtmlEscape(alt) +
              "\"/></div>\n";
      entries.push_back({"OEBPS/imagenes/" + stem + ".png", "", png, false});
      manifest += "<item id=\"img-" + ItemId(p) + "\" href=\"imagenes/" + stem + ".png\" media-type=\"image/png\"/>\n";
    } else {
      body += PageTextHtml(text, link, 1);
    }
    body += "</section>\n";
    entries.push_back({"OEBPS/" + stem + ".xhtml", XhtmlDocument(caption, body, false), "", false});
    manifest += "<item id=\"" + ItemId(p) + "\" href=\"" + stem + ".xhtml\" media-type=\"application/xhtml+xml\"/>\n";
    spine += "<itemref idref=\"" + ItemId(p) + "\"/>\n";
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
      for (int16_t p : pages) toc += "<li><a href=\"" + link(p) + "\">" + HtmlEscape(PageCaption(p)) + "</a></li>\n";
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
  entries.push_back({"OEBPS/nav.xhtml", XhtmlDocument(title, navBody, true), "", false});
  const std::string opf =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"id\" xml:lang=\"es\">\n"
      "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
      "<dc:identifier id=\"id\">" + identifier + "</dc:identifier>\n"
      "<dc:title>" + HtmlEscape(title) + "</dc:title>\n"
      "<dc:language>es</dc:language>\n"
      "<meta property=\"dcterms:modified\">" + ModifiedStamp() + "</meta>\n"
      "</metadata>\n<manifest>\n"
      "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
      "<item id=\"css\" href=\"estilo.css\" media-type=\"text/css\"/>\n" + manifest +
      "</manifest>\n<spine>\n" + spine + "</spine>\n</package>\n";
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
  return CpzOk;
}
