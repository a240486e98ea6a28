// A page's text as HTML.
#include "page_html.h"

#include <cstdio>

#include "content/messages.h"
#include "platform/console.h"

std::string HtmlEscape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters have no place in XML.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t') out += c;
        break;
    }
  }
  return out;
}

namespace {

// The lines of a panel's text are kept apart by line breaks.
std::string TextHtml(const std::string& text) {
  std::string s = HtmlEscape(text), out;
  for (char c : s) {
    if (c == '\n') out += "<br/>";
    out += c;
  }
  return out;
}

std::string RunsHtml(const std::vector<PageTextRun>& runs, const std::function<std::string(int32_t)>& link) {
  std::string s;
  for (size_t k = 0; k < runs.size(); k++) {
    const PageTextRun& run = runs[k];
    std::string inner = TextHtml(run.Text);
    if (inner.empty()) continue;
    if (run.Italic) inner = "<em>" + inner + "</em>";
    if (run.Bold) inner = "<strong>" + inner + "</strong>";
    if (run.Label) inner = "<span class=\"etiqueta\">" + inner + "</span>";
    if (run.Item && run.HasTarget) {
      const std::string href = link ? link(run.Target) : std::string();
      // One link for the run and those after it that go to the same page.
      while (k + 1 < runs.size() && runs[k + 1].Item && runs[k + 1].HasTarget &&
             runs[k + 1].Target == run.Target) {
        const PageTextRun& more = runs[++k];
        std::string m = TextHtml(more.Text);
        if (more.Italic) m = "<em>" + m + "</em>";
        if (more.Bold) m = "<strong>" + m + "</strong>";
        if (more.Label) m = "<span class=\"etiqueta\">" + m + "</span>";
        inner += m;
      }
      if (!href.empty()) inner = "<a href=\"" + HtmlEscape(href) + "\">" + inner + "</a>";
    }
    s += inner;
  }
  return s;
}

}  // namespace

std::string PageTextHtml(const PageText& text, const std::function<std::string(int32_t)>& link, int headingLevel,
                         const PictureHtml& figure) {
  std::string s;
  bool inList = false;
  const std::string h = std::to_string(headingLevel);
  for (const PageTextBlock& block : text.Blocks) {
    if (block.Kind != PageBlockKind::ListItem && inList) {
      s += "</ul>\n";
      inList = false;
    }
    const std::string inner = RunsHtml(block.Runs, link);
    switch (block.Kind) {
      case PageBlockKind::Rule: s += "<hr/>\n"; break;
      case PageBlockKind::Picture:
        if (figure && block.Picture >= 0 && block.Picture < static_cast<int>(text.Pictures.size()))
          s += figure(text.Pictures[static_cast<size_t>(block.Picture)]);
        break;
      case PageBlockKind::Heading:
        if (!inner.empty()) s += "<h" + h + ">" + inner + "</h" + h + ">\n";
        break;
      case PageBlockKind::ListItem:
        if (!inList) s += "<ul>\n";
        inList = true;
        s += "<li>" + inner + "</li>\n";
        break;
      case PageBlockKind::Paragraph:
        if (!inner.empty()) s += "<p>" + inner + "</p>\n";
        break;
    }
  }
  if (inList) s += "</ul>\n";
  return s;
}

std::string PageCaption(int16_t page) {
  switch (page) {
    case -2: return "Ayuda";
    case -1: return "Portada";
    case 0: return "Contenido";
    default: return "P\xC3\xA1gina " + std::to_string(page);
  }
}

std::string PageStem(int16_t page) {
  char buf[32];
  if (page < 0) std::snprintf(buf, sizeof buf, "pagina-m%d", -page);
  else std::snprintf(buf, sizeof buf, "pagina-%04d", page);
  return buf;
}

std::string BookTitleText() {
  for (int16_t n : {int16_t{31}, int16_t{1}}) {
    std::string t = Cp437ToUtf8(GetMessage(n));
    const size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos) continue;
    t = t.substr(a, t.find_last_not_of(' ') - a + 1);
    if (!t.empty()) return t;
  }
  return "Libro";
}
