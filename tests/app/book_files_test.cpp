// The files around the book as a reader meets them: music beside the
// content file when the reader starts elsewhere, a content file that is not
// there, a book whose pictures cannot be read, the console prompt's line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "app/run_lector.h"
#include "app/startup.h"
#include "core/program_state.h"
#include "content/catalogue.h"

namespace fs = std::filesystem;

namespace {

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) n++;
  return n;
}

TEST(BookFiles, MusicBesideTheContentFileIsFoundFromAnotherDirectory) {
  REQUIRE_SAMPLE_BOOK();
  std::string book = MakeTempDir("music-book"), elsewhere = MakeTempDir("music-cwd");
  ASSERT_TRUE(CopySampleBook(book));
  for (const char* m : {"paginas.mod", "apertura.mod", "intro.mod", "final.mod"})
    fs::copy_file(fs::path(LECTOR_BINARY_DIR) / m, fs::path(book) / m);
  std::string wav = elsewhere + "/out.wav";
  // h: the Sound Blaster row of the sound menu, which only shows when the
  // modules are found; the intro then plays its music.
  LectorRun r = RunLector({"--headless", "--book=" + book, "--audio-out=" + wav, "--keys=h wait 3s Esc"},
                          elsewhere);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  ASSERT_TRUE(fs::exists(wav)) << "no music was played";
  EXPECT_GT(fs::file_size(wav), 44u + 8000u);
}

TEST(BookFiles, AMissingContentFileIsNamedOnStandardError) {
  std::string dir = MakeTempDir("nobook-named");
  LectorRun r = RunLector({"--headless", "--book=" + dir, "--keys=N"});
  EXPECT_EQ(r.ExitCode, 10);
  EXPECT_NE(r.Err.find(dir + "/13.cpz"), std::string::npos) << r.Err;
}

TEST(BookFiles, ABookWhosePicturesCannotBeReadIsStillRead) {
  REQUIRE_SAMPLE_BOOK();
  // The sample book without its picture table: every picture number is
  // outside the container.
  std::string src = MakeTempDir("nopic-src"), out = MakeTempDir("nopic-book");
  for (const auto& e : fs::directory_iterator(fs::path(LECTOR_SOURCE_DIR) / "book"))
    if (e.is_regular_file()) fs::copy_file(e.path(), fs::path(src) / e.path().filename());
  std::ifstream in(src + "/book.txt");
  std::string manifest, line;
  while (std::getline(in, line))
    if (line.rfind("picture ", 0) != 0) manifest += line + "\n";
  in.close();
  std::ofstream(src + "/book.txt") << manifest;
  int code = -1;
  RunCpz({"build", src, out, "--pictures=" + std::string(LECTOR_BINARY_DIR) + "/gen/book-art"}, &code);
  ASSERT_EQ(code, 0);
  LectorRun r = RunLector({"--headless", "--trace", "--book=" + out, "/NOSON",
                           "--keys=wait 2s Enter wait 2s P \"48\" Enter wait 3s P \"47\" Enter wait 3s P \"48\" "
                           "Enter wait 3s Esc wait 2s Esc"},
                          out);
  EXPECT_EQ(r.ExitCode, 0) << r.Out << r.Err;
  std::vector<int> pages = TracedPages(r.Err);
  EXPECT_NE(std::find(pages.begin(), pages.end(), 47), pages.end()) << r.Err;
  // Each fault is told once, however often its page is shown.
  EXPECT_EQ(Count(r.Err, "no existe la imagen 1 "), 1u) << r.Err;
  // Page 48's box picture (the sailing boat's one-bit form), shown twice.
  EXPECT_EQ(Count(r.Err, "no existe la imagen 27 "), 1u) << r.Err;
  EXPECT_NE(r.Out.find("Gracias"), std::string::npos) << r.Out;
}

TEST(BookFiles, TheConsolePromptEndsItsLineBeforeTheFarewell) {
  REQUIRE_SAMPLE_BOOK();
  std::string book = MakeTempDir("prompt-book");
  ASSERT_TRUE(CopySampleBook(book));
  LectorRun r = RunLector({"--headless", "--book=" + book, "/NOSON",
                           "--keys=wait 2s Enter wait 2s Space wait 1s Space wait 2s Esc wait 2s Esc"},
                          book);
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_TRUE(std::regex_search(r.Out, std::regex(">\n+Gracias"))) << r.Out;
}

// Typing a command at the prompt ends the reader at its first letter; the
// window's title says so while the prompt waits, and gives the book's title
// back after the space bar.
TEST(BookFiles, TheConsolePromptSaysWhichKeyReturnsInTheTitle) {
  if (!SampleBookExists()) GTEST_SKIP() << "no sample book";
  std::string book = MakeTempDir("prompt-title");
  ASSERT_TRUE(CopySampleBook(book));
  const std::string hint = "title Lector - Espacio: volver al libro. Otra tecla: salir del lector\n";
  LectorRun back = RunLector({"--headless", "--trace", "--book=" + book, "/NOSON",
                              "--keys=wait 2s Enter wait 2s Space wait 1s Space wait 2s Esc wait 2s Esc"},
                             book);
  EXPECT_EQ(back.ExitCode, 0);
  const size_t at = back.Err.find(hint);
  ASSERT_NE(at, std::string::npos) << back.Err;
  const std::string bookTitle = back.Err.substr(0, back.Err.find('\n'));
  EXPECT_EQ(bookTitle.rfind("title Lector", 0), 0u) << back.Err;
  EXPECT_EQ(back.Err.substr(at + hint.size(), bookTitle.size() + 1), bookTitle + "\n") << back.Err;
  LectorRun typed = RunLector({"--headless", "--trace", "--book=" + book, "/NOSON",
                               "--keys=wait 2s Enter wait 2s Space wait 1s \"dir\" wait 2s Esc"},
                              book);
  EXPECT_EQ(typed.ExitCode, 0);
  const size_t asked = typed.Err.find(hint);
  ASSERT_NE(asked, std::string::npos) << typed.Err;
  // The "d" ended it there: no page was shown after the prompt.
  EXPECT_EQ(typed.Err.find("page ", asked), std::string::npos) << typed.Err;
}

}  // namespace

namespace {

TEST(Clipboard, ThePageShownAsSavedTextWithoutItsCodes) {
  REQUIRE_SAMPLE_BOOK();
  ASSERT_TRUE(LoadSampleMessages());
  State.CurrentPage = 5;
  const std::string text = ClipboardPageText();
  // Page 5: italic key names (codes 16 and 17 around them) and accents.
  EXPECT_NE(text.find("Av P\xC3\xA1g, Re P\xC3\xA1g: p\xC3\xA1gina siguiente y anterior."), std::string::npos)
      << text;
  for (char c : text) EXPECT_TRUE(static_cast<uint8_t>(c) >= 32 || c == '\n' || c == '\t') << static_cast<int>(c);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
}

// The page's empty lines around its text are not copied: on every page of
// the sample book the first and the last line copied hold text.
TEST(Clipboard, NoEmptyLinesBeforeOrAfterTheText) {
  if (!SampleBookExists()) GTEST_SKIP() << "no sample book";
  ASSERT_TRUE(LoadSampleMessages());
  int pagesWithText = 0;
  for (int p = -2; p <= static_cast<int>(LastPage); p++) {
    State.CurrentPage = static_cast<PageNumber>(p);
    const std::string text = ClipboardPageText();
    if (text.empty()) continue;
    pagesWithText++;
    const std::string first = text.substr(0, text.find('\n'));
    const size_t lastStart = text.rfind('\n', text.size() - 2);
    const std::string last = text.substr(lastStart == std::string::npos ? 0 : lastStart + 1);
    EXPECT_NE(first.find_first_not_of(" \t"), std::string::npos) << "page " << p << ":\n" << text;
    EXPECT_NE(last.find_first_not_of(" \t\n"), std::string::npos) << "page " << p << ":\n" << text;
    EXPECT_NE(text.substr(text.size() - 2), "\n\n") << "page " << p;
  }
  EXPECT_GT(pagesWithText, 50);
}

}  // namespace

namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(BookFiles, ColoursChosenInTheDialogComeBackWithSlashO) {
  REQUIRE_SAMPLE_BOOK();
  std::string book = MakeTempDir("colours-kept");
  ASSERT_TRUE(CopySampleBook(book));
  const std::string chosen = book + "/chosen.png", again = book + "/again.png", plain = book + "/plain.png";
  const std::string page = "wait 2s Enter wait 2s P \"5\" Enter wait 3s ";
  // The ready-made colours 9 in the dialog, then out: the settings file is
  // written at the end.
  LectorRun r = RunLector(
      {"--headless", "--book=" + book, "/NOSON", "/V",
       "--keys=" + page + "F wait 2s 9 wait 1s Esc wait 3s snap " + chosen + " Esc wait 2s Esc"},
      book);
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  // /O reads them back at the next start; without it the book's own show.
  r = RunLector({"--headless", "--book=" + book, "/NOSON", "/V", "/O",
                 "--keys=" + page + "snap " + again + " Esc wait 2s Esc"},
                book);
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  r = RunLector(
      {"--headless", "--book=" + book, "/NOSON", "/V", "--keys=" + page + "snap " + plain + " Esc wait 2s Esc"},
      book);
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const std::string a = Bytes(chosen), b = Bytes(again), c = Bytes(plain);
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << "the colours chosen are not those read back with /O";
  EXPECT_FALSE(a == c) << "the dialog changed nothing on the page";
}

}  // namespace
