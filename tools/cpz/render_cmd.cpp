// cpz render BOOK OUTDIR [--adapter=...] [--pages=FROM-TO]: every page
// drawn headless as PNG, with an index.html that shows them in order and
// the page's text beside each (for search engines and screen readers).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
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
#include "platform/console.h"
#include "platform/graph.h"
#include "progress.h"

namespace fs = std::filesystem;

namespace {

bool ParseRange(const std::string& text, int& from, int& to) {
  // FROM-TO, where FROM may itself be negative: -2-10, 1-20, 5.
  size_t dash = text.find('-', 1);
  if (dash == std::string::npos) {
    if (!ParsePageNumber(text, from)) return false;
    to = from;
    return true;
  }
  return ParsePageNumber(text.substr(0, dash), from) && ParsePageNumber(text.substr(dash + 1), to) && from <= to;
}

}  // namespace

int CpzRenderCommand(const CpzArgs& args) {
  std::vector<std::string> plain;
  std::string adapter = "vga";
  int from = -32768, to = 32767;
  for (const std::string& a : args) {
    if (a.rfind("--adapter=", 0) == 0) {
      adapter = a.substr(10);
      if (adapter != "vga" && adapter != "ega" && adapter != "cga" && adapter != "herc" && adapter != "8514")
        return CpzUsageError("--adapter= takes vga, ega, cga, herc or 8514");
    } else if (a.rfind("--pages=", 0) == 0) {
      if (!ParseRange(a.substr(8), from, to)) return CpzUsageError("--pages= takes FROM-TO, as in --pages=1-20");
    } else if (a.rfind("--", 0) == 0) {
      return CpzUsageError("render: unknown option " + a);
    } else {
      plain.push_back(a);
    }
  }
  if (plain.size() != 2) return CpzUsageError("render takes BOOK OUTDIR");
  const std::string book = AbsolutePath(plain[0]);
  const std::string outDir = AbsolutePath(plain[1]);
  {
    std::error_code ec;
    if (fs::exists(outDir, ec) && (!fs::is_directory(outDir, ec) || !fs::is_empty(outDir, ec)))
      return CpzFail(plain[1] + ": exists and is not an empty directory");
  }
  std::string error;
  const std::string work = MakeWorkDirectory(outDir, error);
  if (work.empty()) return CpzFail(plain[1] + ": cannot be written (" + error + ")");
  const std::string fault = StartPageDrawing(book, adapter);
  if (!fault.empty()) {
    RemoveWork(work);
    return CpzFail(fault);
  }
  std::vector<int16_t> pages;
  for (int16_t p : BookPages())
    if (p >= from && p <= to) pages.push_back(p);
  const std::set<int16_t> shown(pages.begin(), pages.end());
  auto link = [&](int32_t target) -> std::string {
    return shown.count(static_cast<int16_t>(target)) ? "#" + PageStem(static_cast<int16_t>(target))
                                                     : std::string();
  };
  const std::string title = BookTitleText();
  std::string body;
  std::string nav;
  ProgressStart("render", pages.size());
  for (size_t k = 0; k < pages.size(); k++) {
    const int16_t p = pages[k];
    const std::string drawFault = DrawBookPage(p);
    if (!drawFault.empty()) {
      ProgressEnd();
      RemoveWork(work);
      StopPageDrawing();
      return CpzFail(PageCaption(p) + ": " + drawFault);
    }
    const std::string png = PageStem(p) + ".png";
    if (!WriteScreenPng(work + "/" + png)) {
      ProgressEnd();
      RemoveWork(work);
      StopPageDrawing();
      return CpzFail(plain[1] + "/" + png + ": cannot be written");
    }
    PageText text;
    ReadPageText(p, text);
    const std::string caption = PageCaption(p);
    const std::string id = PageStem(p);
    // Numbered by the book's own page numbers; the special pages unnumbered.
    nav += (p >= 1 ? "<li value=\"" + std::to_string(p) + "\">" : std::string("<li class=\"especial\">")) +
           "<a href=\"#" + id + "\">" + HtmlEscape(caption) + "</a></li>\n";
    body += "<section id=\"" + id + "\">\n<h2>" + HtmlEscape(caption) + "</h2>\n<div class=\"pagina\">\n";
    body += "<img src=\"" + png + "\" width=\"" + std::to_string(GetMaxX() + 1) + "\" height=\"" +
            std::to_string(GetMaxY() + 1) + "\" alt=\"" + HtmlEscape(caption) + "\"/>\n";
    body += "<div class=\"texto\">\n" + PageTextHtml(text, link, 3, nullptr) + "</div>\n</div>\n</section>\n";
    ProgressStep(k + 1);
  }
  ProgressEnd();
  StopPageDrawing();
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>" + HtmlEscape(title) +
      "</title>\n<style>\n"
      "body { font-family: sans-serif; margin: 1em 2em; }\n"
      ".pagina { display: flex; gap: 1.5em; align-items: flex-start; flex-wrap: wrap; }\n"
      ".pagina img { max-width: 100%; height: auto; image-rendering: pixelated; border: 1px solid #888; }\n"
      ".texto { max-width: 36em; }\n"
      ".etiqueta { background: #ffd; padding: 0 0.2em; }\n"
      "nav ol { columns: 4; }\n"
      "nav li.especial { list-style: none; }\n"
      "</style>\n</head>\n<body>\n<h1>" +
      HtmlEscape(title) + "</h1>\n<nav>\n<h2>P\xC3\xA1ginas</h2>\n<ol>\n" + nav + "</ol>\n</nav>\n" + body +
      "</body>\n</html>\n";
  {
    std::ofstream out(work + "/index.html", std::ios::binary);
    out << html;
    out.close();
    if (!out) {
      RemoveWork(work);
      return CpzFail(plain[1] + "/index.html: cannot be written");
    }
  }
  const std::string placed = PutInPlace(work, outDir);
  if (!placed.empty()) {
    RemoveWork(work);
    return CpzFail(placed);
  }
  std::printf("%zu pages in %s\n", pages.size(), plain[1].c_str());
  return CpzOk;
}
