// The sample book read as a reader meets it: every picture that a page shows
// is of the kind its effect draws (a colour picture for effects of 100 and
// above, a one-bit picture below: the other kind comes out as stripes of
// noise), and every page that shows a special element or a panel layout,
// and the colour pages, can be reached from the contents page or the index.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_lector.h"
#include "content/catalogue.h"
#include "content/messages.h"
#include "content/page_codes.h"
#include "content/sections.h"

namespace {

const std::string& BookPath() {
  static const std::string path = std::string(LECTOR_BINARY_DIR) + "/13.cpz";
  return path;
}

// The pages the book holds, as the reader loads them: every page from -2 to
// the last that its section holds.
std::map<int, std::string> Pages() {
  std::map<int, std::string> m;
  if (!LoadSampleMessages()) return m;
  for (int p = -2; p <= LastPage; p++) {
    uint16_t start = 0, end = 0;
    if (LoadPage(static_cast<PageNumber>(p), start, end) != 0 || end <= start) continue;
    const uint8_t key = LoadedSectionKey();
    std::string b;
    for (uint32_t i = start; i < end; i++) b.push_back(static_cast<char>(SectionByte(i, key)));
    m[p] = b;
  }
  return m;
}

// Picture number -> true for a colour picture, from `cpz pictures`.
std::map<int, bool> PictureKinds() {
  std::map<int, bool> kinds;
  std::istringstream in(RunCpz({"pictures", BookPath()}));
  std::string line;
  std::getline(in, line);  // "container 13.cpz: N pictures"
  while (std::getline(in, line)) {
    std::istringstream l(line);
    int n = 0;
    std::string kind;
    if (!(l >> n >> kind) || (kind != "colour" && kind != "one-bit")) break;
    kinds[n] = kind == "colour";
  }
  return kinds;
}

// The operand text after a code byte at `at`, up to the next full stop.
std::vector<int> Operands(const std::string& b, size_t from) {
  std::vector<int> v;
  size_t end = b.find('.', from);
  std::string text = b.substr(from, end == std::string::npos ? std::string::npos : end - from);
  std::istringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) v.push_back(std::atoi(part.c_str()));
  return v;
}

struct Use {
  int Picture;
  bool Colour;  // the kind the drawing needs
};

// The pictures a page's codes show, with the kind each needs: placed
// pictures, box pictures from the book's container and special elements.
std::vector<Use> PictureUses(const std::string& b) {
  std::vector<Use> uses;
  for (size_t i = 0; i + 1 < b.size(); i++) {
    const uint8_t c = static_cast<uint8_t>(b[i]);
    if (c == CodePlacedPicture) {
      std::vector<int> op = Operands(b, i + 1);
      if (op.size() >= 16 && op[10] != 0) uses.push_back({op[15], op[10] >= 100});
    } else if (c == CodeBoxPicture) {
      std::vector<int> op = Operands(b, i + 2);  // f, t, e, p, i, m after the place letter
      if (op.size() >= 6 && (op[1] == 0 || op[1] == 1) && op[2] != 0) uses.push_back({op[5], op[2] >= 100});
    } else if (c == CodeEffect) {
      const char letter = b[i + 1];
      std::vector<int> op = Operands(b, i + 2);
      const int n = op.empty() ? 0 : op[0];
      switch (letter) {
        case '1':
          uses.push_back({10, true});
          uses.push_back({11, false});
          break;
        case '2':
          uses.push_back({6, true});
          uses.push_back({7, true});
          break;
        case '3': uses.push_back({12, false}); break;
        case '4': uses.push_back({11, false}); break;
        case '5': uses.push_back({14, false}); break;
        case '6': uses.push_back({n == 1 ? 13 : 17, true}); break;
        case '7': uses.push_back({24, true}); break;
        case 'o': uses.push_back({17, true}); break;
        case 'q': uses.push_back({9, true}); break;
        case 'f': uses.push_back({n, false}); break;
        case 'n': {
          static const int panel[4] = {15, 22, 20, 22};
          if (n >= 0 && n <= 3) {
            uses.push_back({panel[n], true});
            uses.push_back({panel[n] + 1, false});
          }
          break;
        }
        default: break;
      }
    }
  }
  return uses;
}

// The targets of the items (code 14 and a number) in some bytes.
std::vector<int> Links(const std::string& b) {
  std::vector<int> targets;
  for (size_t i = 0; i + 1 < b.size(); i++) {
    if (b[i] != CodeItem) continue;
    size_t j = i + 1;
    std::string digits;
    if (b[j] == '-') digits.push_back(b[j++]);
    while (j < b.size() && b[j] >= '0' && b[j] <= '9') digits.push_back(b[j++]);
    if (!digits.empty() && digits != "-") targets.push_back(std::atoi(digits.c_str()));
  }
  return targets;
}

// A page that shows a special element (code 145 with a letter other than
// "i", the list end) or a panel layout (code 240).
bool ShowsAnElement(const std::string& b) {
  for (size_t i = 0; i < b.size(); i++) {
    const uint8_t c = static_cast<uint8_t>(b[i]);
    if (c == CodePanel) return true;
    if (c == CodeEffect && i + 1 < b.size() && b[i + 1] != 'i') return true;
  }
  return false;
}

TEST(SampleBookPictures, EveryPictureShownIsOfTheKindItsEffectDraws) {
  REQUIRE_SAMPLE_BOOK();
  const std::map<int, bool> kinds = PictureKinds();
  ASSERT_GE(kinds.size(), 24u);
  const std::map<int, std::string> pages = Pages();
  ASSERT_FALSE(pages.empty());
  int checked = 0;
  for (const auto& [page, bytes] : pages)
    for (const Use& u : PictureUses(bytes)) {
      auto k = kinds.find(u.Picture);
      ASSERT_NE(k, kinds.end()) << "page " << page << " shows picture " << u.Picture << ", which the book lacks";
      EXPECT_EQ(k->second, u.Colour) << "page " << page << " shows picture " << u.Picture << " as a "
                                     << (u.Colour ? "colour" : "one-bit") << " picture";
      checked++;
    }
  // The presets 1 and 2 and the ornament at its line are among them.
  EXPECT_GT(checked, 25);
  bool preset1 = false, preset2 = false, ornament = false;
  for (const auto& [page, bytes] : pages)
    for (size_t i = 0; i + 1 < bytes.size(); i++)
      if (static_cast<uint8_t>(bytes[i]) == CodeEffect) {
        preset1 = preset1 || bytes[i + 1] == '1';
        preset2 = preset2 || bytes[i + 1] == '2';
        ornament = ornament || bytes[i + 1] == 'q';
      }
  EXPECT_TRUE(preset1 && preset2 && ornament);
}

TEST(SampleBookPictures, ElementAndColourPagesAreReachableFromTheContentsOrTheIndex) {
  REQUIRE_SAMPLE_BOOK();
  const std::map<int, std::string> pages = Pages();
  ASSERT_TRUE(pages.count(0));
  // The index: the Messages between its marker lines.
  std::vector<int> todo;
  for (int m = IndexFirstMessage; m <= IndexLastMessage && m > 0; m++)
    for (int t : Links(GetMessage(static_cast<int16_t>(m)))) todo.push_back(t);
  ASSERT_FALSE(todo.empty());
  todo.push_back(0);
  std::set<int> reached;
  while (!todo.empty()) {
    int p = todo.back();
    todo.pop_back();
    if (!reached.insert(p).second) continue;
    auto it = pages.find(p);
    if (it == pages.end()) continue;
    for (int t : Links(it->second)) todo.push_back(t);
  }
  // A page of elements is reached by a link, or follows such a page as the
  // next of a series (the panels of types 1 to 3 after type 0).
  int elementPages = 0;
  for (const auto& [page, bytes] : pages) {
    if (!ShowsAnElement(bytes)) continue;
    elementPages++;
    int first = page;
    while (!reached.count(first) && pages.count(first - 1) && ShowsAnElement(pages.at(first - 1))) first--;
    EXPECT_TRUE(reached.count(first)) << "page " << page << " shows an element that no list leads to";
  }
  EXPECT_GE(elementPages, 20);
  EXPECT_TRUE(reached.count(128)) << "the colour dialog's page";
  EXPECT_TRUE(reached.count(80)) << "the list of the elements";
}

}  // namespace
