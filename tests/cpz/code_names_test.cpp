// The escapes table of docs/book-format.md names every page and inline code
// of the one table the reader and cpz share, each with its byte.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "content/page_codes.h"

namespace {

const PageCodeName* Named(const std::string& name) {
  for (const PageCodeName& c : PageCodeNames)
    if (name == c.Name) return &c;
  return nullptr;
}

TEST(CodeNames, TheBookFormatTableIsTheCodeTable) {
  std::ifstream in(std::string(LECTOR_SOURCE_DIR) + "/docs/book-format.md");
  ASSERT_TRUE(in);
  std::string line;
  bool inTable = false;
  std::set<std::string> documented;
  const std::regex name("`([^`]+)`"), number("[0-9]+");
  while (std::getline(in, line)) {
    if (line.rfind("### 2.4 Escapes", 0) == 0) inTable = true;
    else if (inTable && line.rfind("###", 0) == 0) break;
    if (!inTable || line.rfind("| `", 0) != 0) continue;
    // | names | bytes | use |
    size_t a = line.find('|', 1), b = line.find('|', a + 1);
    ASSERT_NE(b, std::string::npos) << line;
    const std::string names = line.substr(1, a - 1), bytes = line.substr(a + 1, b - a - 1);
    std::vector<std::string> ns;
    std::vector<int> vs;
    for (auto i = std::sregex_iterator(names.begin(), names.end(), name); i != std::sregex_iterator(); ++i)
      ns.push_back((*i)[1]);
    for (auto i = std::sregex_iterator(bytes.begin(), bytes.end(), number); i != std::sregex_iterator(); ++i)
      vs.push_back(std::stoi(i->str()));
    ASSERT_EQ(ns.size(), vs.size()) << line;
    for (size_t k = 0; k < ns.size(); ++k) {
      const PageCodeName* c = Named(ns[k]);
      ASSERT_NE(c, nullptr) << "the docs name {" << ns[k] << "}, which the code table does not";
      EXPECT_EQ(c->Byte, vs[k]) << ns[k];
      documented.insert(ns[k]);
    }
  }
  ASSERT_FALSE(documented.empty());
  // Ranges (ink0 ... ink7) are documented by their ends.
  for (const PageCodeName& c : PageCodeNames) {
    const std::string n = c.Name;
    if (n.rfind("ink", 0) == 0) continue;
    EXPECT_TRUE(documented.count(n)) << "{" << n << "} is missing from docs/book-format.md";
  }
}

TEST(CodeNames, EachNameAndEachByteOnce) {
  std::set<std::string> names;
  std::set<int> bytes;
  for (const PageCodeName& c : PageCodeNames) {
    EXPECT_TRUE(names.insert(c.Name).second) << c.Name;
    EXPECT_TRUE(bytes.insert(c.Byte).second) << c.Name;
  }
}

}  // namespace
