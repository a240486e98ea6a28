// The layers of the reader point one way: app; search_print and notes;
// render and sound; ui; draw; content; core; platform. A file may include
// its own folder and any folder below it, never one above or beside it, and
// each layer's library uses no symbol that only a library above or beside
// it defines. The book tool never includes the application.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "shell_run.h"

namespace fs = std::filesystem;

namespace {

const std::map<std::string, int> LayerRank = {
    {"platform", 0}, {"core", 1},  {"content", 2},      {"draw", 3},  {"ui", 4},
    {"render", 5},   {"sound", 5}, {"search_print", 6}, {"notes", 6}, {"app", 7},
};

struct Include {
  std::string File;  // relative to the source tree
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
  if (inc.Target.find('/') == std::string::npos) return "";  // generated or local header
  auto f = LayerRank.find(from), t = LayerRank.find(to);
  if (f == LayerRank.end()) return "folder " + from + " has no layer";
  if (t == LayerRank.end()) return "";  // generated headers (sound/book_music.h lives in sound)
  if (from == to) return "";
  if (t->second < f->second) return "";
  return from + " may not include " + to;
}

}  // namespace

TEST(Layers, NoIncludePointsUpTheOrder) {
  fs::path root = LECTOR_SOURCE_DIR;
  std::vector<std::string> faults;
  for (const Include& inc : QuotedIncludes(root, "src")) {
    std::string fault = Fault(inc);
    if (!fault.empty())
      faults.push_back(inc.File + ":" + std::to_string(inc.Line) + ": " + inc.Target + " (" + fault + ")");
  }
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << all;
}

TEST(Layers, TheBookToolNeverIncludesTheApplication) {
  fs::path root = LECTOR_SOURCE_DIR;
  std::string all;
  for (const Include& inc : QuotedIncludes(root, "tools/cpz"))
    if (FirstFolder(inc.Target) == "app")
      all += inc.File + ":" + std::to_string(inc.Line) + ": " + inc.Target + "\n";
  EXPECT_TRUE(all.empty()) << all;
}

TEST(Layers, TheCheckSeesAnUpwardInclude) {
  EXPECT_NE(Fault({"src/content/x.cpp", 1, "app/startup.h"}), "");
  EXPECT_NE(Fault({"src/render/x.cpp", 1, "sound/music.h"}), "");
  EXPECT_NE(Fault({"src/core/x.h", 1, "draw/items.h"}), "");
  EXPECT_EQ(Fault({"src/app/x.cpp", 1, "draw/line.h"}), "");
  EXPECT_EQ(Fault({"src/render/x.cpp", 1, "ui/widgets.h"}), "");
  EXPECT_EQ(Fault({"src/ui/widgets.cpp", 1, "draw/text.h"}), "");
  EXPECT_NE(Fault({"src/ui/widgets.cpp", 1, "render/interpreter.h"}), "");
  EXPECT_NE(Fault({"src/draw/items.cpp", 1, "ui/widgets.h"}), "");
}

namespace {

// The symbols a layer's library defines and those it uses without
// defining, read with nm from the build's liblector_<layer>.a.
struct LibrarySymbols {
  std::set<std::string> Defined, Used;
};

std::set<std::string> NmLines(const std::string& args) {
  const ShellResult r = RunShell("nm -C " + args);
  EXPECT_EQ(r.Code, 0) << "nm " << args << ": " << r.Err;
  std::set<std::string> lines;
  std::istringstream in(r.Out);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line.back() != ':') lines.insert(line);
  return lines;
}

LibrarySymbols ReadLibrary(const std::string& layer) {
  const std::string lib = std::string(LECTOR_BINARY_DIR) + "/liblector_" + layer + ".a";
  LibrarySymbols s;
  EXPECT_TRUE(fs::exists(lib)) << lib;
  // "address type name" for definitions (strong ones: weak inline copies
  // are everybody's), "U name" for uses.
  for (const std::string& line : NmLines("--defined-only " + lib)) {
    const size_t a = line.find(' '), b = line.find(' ', a + 1);
    if (b == std::string::npos) continue;
    const char type = line[a + 1];
    if (std::string("TDBR").find(type) != std::string::npos) s.Defined.insert(line.substr(b + 1));
  }
  for (const std::string& line : NmLines("-u " + lib)) {
    const size_t u = line.find("U ");
    if (u != std::string::npos) s.Used.insert(line.substr(u + 2));
  }
  return s;
}

// The uses of a library that only a library of the same rank or above
// defines: "layer uses symbol of other".
std::vector<std::string> UpwardUses(const std::map<std::string, LibrarySymbols>& libs) {
  std::vector<std::string> faults;
  for (const auto& [layer, symbols] : libs)
    for (const std::string& used : symbols.Used) {
      if (symbols.Defined.count(used)) continue;
      for (const auto& [other, theirs] : libs)
        if (other != layer && LayerRank.at(other) >= LayerRank.at(layer) && theirs.Defined.count(used))
          faults.push_back(layer + " uses " + used + " of " + other);
    }
  return faults;
}

}  // namespace

TEST(Layers, NoLibraryCallsUpTheOrder) {
  std::map<std::string, LibrarySymbols> libs;
  for (const auto& [layer, rank] : LayerRank) libs[layer] = ReadLibrary(layer);
  ASSERT_FALSE(libs["draw"].Used.empty());
  std::string all;
  for (const std::string& f : UpwardUses(libs)) all += f + "\n";
  EXPECT_TRUE(all.empty()) << all;
}

TEST(Layers, TheSymbolCheckSeesAnUpwardCall) {
  std::map<std::string, LibrarySymbols> libs;
  libs["ui"] = {{"DrawPrompt()"}, {"DrawTextLine()", "DrawPageText()"}};
  libs["draw"] = {{"DrawTextLine()"}, {}};
  libs["render"] = {{"DrawPageText()"}, {"DrawPrompt()"}};
  libs["sound"] = {{"PlayMusic()"}, {"DrawPageText()"}};
  const std::vector<std::string> faults = UpwardUses(libs);
  EXPECT_EQ(faults,
            (std::vector<std::string>{"sound uses DrawPageText() of render", "ui uses DrawPageText() of render"}));
}
