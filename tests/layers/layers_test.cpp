// The layers of the reader point one way: app; search_print and notes;
// render and sound; ui; content; core; platform. A file may include its own
// folder and any folder below it, never one above or beside it, except the
// few places where the user interface draws with the page renderer (listed
// here and in docs/layout.md). The book tool never includes the application.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::map<std::string, int> LayerRank = {
    {"platform", 0}, {"core", 1},          {"content", 2}, {"ui", 3},  {"render", 4},
    {"sound", 4},    {"search_print", 5}, {"notes", 5},   {"app", 6},
};

// Includes that point up on purpose: the widgets, the colour settings and
// the sound-device menu draw text and set palettes with the renderer.
const std::set<std::pair<std::string, std::string>> AllowedUpward = {
    {"src/ui/widgets.cpp", "render"},
    {"src/ui/settings.cpp", "render"},
    {"src/ui/sound_menu.cpp", "render"},
};

struct Include {
  std::string File;    // relative to the source tree
  int Line;
  std::string Target;  // the quoted path
};

std::vector<Include> QuotedIncludes(const fs::path& root, const std::string& under) {
  std::vector<Include> found;
  const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
  for (const auto& entry : fs::recursive_directory_iterator(root / under)) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
      line++;
      std::smatch m;
      if (std::regex_search(text, m, quoted))
        found.push_back({fs::relative(entry.path(), root).generic_string(), line, m[1].str()});
    }
  }
  return found;
}

std::string FirstFolder(const std::string& path) { return path.substr(0, path.find('/')); }

// The layer of a file under src/: its folder.
std::string LayerOf(const std::string& file) {
  std::string rest = file.substr(4);  // after "src/"
  return FirstFolder(rest);
}

// What goes wrong in one include, or "" when it is fine.
std::string Fault(const Include& inc) {
  std::string from = LayerOf(inc.File);
  std::string to = FirstFolder(inc.Target);
  if (inc.Target.find('/') == std::string::npos) return "";   // generated or local header
  auto f = LayerRank.find(from), t = LayerRank.find(to);
  if (f == LayerRank.end()) return "folder " + from + " has no layer";
  if (t == LayerRank.end()) return "";   // generated headers (sound/book_music.h lives in sound)
  if (from == to) return "";
  if (t->second < f->second) return "";
  if (AllowedUpward.count({inc.File, to})) return "";
  return from + " may not include " + to;
}

}  // namespace

TEST(Layers, NoIncludePointsUpTheOrder) {
  fs::path root = LECTOR_SOURCE_DIR;
  std::vector<std::string> faults;
  for (const Include& inc : QuotedIncludes(root, "src")) {
    std::string fault = Fault(inc);
    if (!fault.empty()) faults.push_back(inc.File + ":" + std::to_string(inc.Line) + ": " + inc.Target + " (" + fault + ")");
  }
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << all;
}

TEST(Layers, TheBookToolNeverIncludesTheApplication) {
  fs::path root = LECTOR_SOURCE_DIR;
  std::string all;
  for (const Include& inc : QuotedIncludes(root, "tools/cpz"))
    if (FirstFolder(inc.Target) == "app") all += inc.File + ":" + std::to_string(inc.Line) + ": " + inc.Target + "\n";
  EXPECT_TRUE(all.empty()) << all;
}

TEST(Layers, EveryAllowedUpwardIncludeIsStillUsed) {
  // An exception that nothing needs any more is taken out of the list.
  fs::path root = LECTOR_SOURCE_DIR;
  std::set<std::pair<std::string, std::string>> used;
  for (const Include& inc : QuotedIncludes(root, "src")) used.insert({inc.File, FirstFolder(inc.Target)});
  for (const auto& allowed : AllowedUpward) EXPECT_TRUE(used.count(allowed)) << allowed.first << " -> " << allowed.second;
}

TEST(Layers, TheCheckSeesAnUpwardInclude) {
  EXPECT_NE(Fault({"src/content/x.cpp", 1, "app/startup.h"}), "");
  EXPECT_NE(Fault({"src/render/x.cpp", 1, "sound/music.h"}), "");
  EXPECT_NE(Fault({"src/core/x.h", 1, "ui/items.h"}), "");
  EXPECT_EQ(Fault({"src/app/x.cpp", 1, "render/line.h"}), "");
  EXPECT_EQ(Fault({"src/render/x.cpp", 1, "ui/items.h"}), "");
  EXPECT_EQ(Fault({"src/ui/widgets.cpp", 1, "render/text.h"}), "");
  EXPECT_NE(Fault({"src/ui/items.cpp", 1, "render/text.h"}), "");
}
