// The ESC/P typesetter: the PDF read back with poppler's pdftotext and
// pdfinfo; the spooler through a stand-in lp on the PATH.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/printer_pdf.h"

namespace fs = std::filesystem;

namespace {

std::string Capture(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

class PrinterPdf : public ::testing::Test {
 protected:
  fs::path Dir;
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("lector-pdf-" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  std::string Text(const fs::path& pdf) { return Capture("pdftotext -layout '" + pdf.string() + "' -"); }
  int Pages(const fs::path& pdf) {
    const std::string info = Capture("pdfinfo '" + pdf.string() + "'");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
  }
};

TEST_F(PrinterPdf, OverstrikesBecomeTheAccentedLetters) {
  const fs::path pdf = Dir / "a.pdf";
  ASSERT_EQ(TypesetPrinterPdf("     Espa\x6e\b~a: p\x61\b'gina, cami\x6f\b'n, A\b'frica, "
                              "\x90l\r\n",
                              pdf.string()),
            0);
  const std::string t = Text(pdf);
  EXPECT_NE(t.find("España: página, camión, África, Él"), std::string::npos) << t;
}

TEST_F(PrinterPdf, ItalicsAreSetInTheObliqueFace) {
  const fs::path pdf = Dir / "i.pdf";
  ASSERT_EQ(TypesetPrinterPdf("recto \x1b"
                              "4oblicuo\x1b"
                              "5 recto\r\n",
                              pdf.string()),
            0);
  EXPECT_NE(Text(pdf).find("recto oblicuo recto"), std::string::npos);
  const std::string fonts = Capture("pdffonts '" + pdf.string() + "'");
  EXPECT_NE(fonts.find("DejaVuSansMono-Oblique"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("DejaVuSansMono "), std::string::npos) << fonts;
}

// The page's underline marks 206 and 207 are passed to the printer; on the
// sheet they take no place and print nothing, while the box characters
// beside them in the code page print as themselves.
TEST_F(PrinterPdf, UnderlineMarksPrintNothing) {
  const fs::path pdf = Dir / "u.pdf";
  ASSERT_EQ(TypesetPrinterPdf("una \xce"
                              "subrayado\xcf palabra \xcd\xcd\r\n",
                              pdf.string()),
            0);
  const std::string t = Text(pdf);
  EXPECT_NE(t.find("una subrayado palabra \xE2\x95\x90\xE2\x95\x90"), std::string::npos) << t;
  EXPECT_EQ(t.find("\xE2\x95\xAC"), std::string::npos) << t;  // no double cross
  EXPECT_EQ(t.find("\xE2\x95\xA7"), std::string::npos) << t;
}

TEST_F(PrinterPdf, ASheetHoldsSixtySixLinesAndAFormFeedStartsAnother) {
  std::string stream;
  for (int i = 1; i <= 67; ++i) stream += "linea " + std::to_string(i) + "\r\n";
  const fs::path pdf = Dir / "l.pdf";
  ASSERT_EQ(TypesetPrinterPdf(stream, pdf.string()), 0);
  EXPECT_EQ(Pages(pdf), 2);
  ASSERT_EQ(TypesetPrinterPdf("uno\r\n\x0c"
                              "dos\r\n",
                              pdf.string()),
            0);
  EXPECT_EQ(Pages(pdf), 2);
  ASSERT_EQ(TypesetPrinterPdf("", pdf.string()), 0);
  EXPECT_EQ(Pages(pdf), 1);
}

TEST_F(PrinterPdf, ALongLineGoesOnOnTheNextLine) {
  const fs::path pdf = Dir / "w.pdf";
  ASSERT_EQ(TypesetPrinterPdf(std::string(80, 'x') + "resto\r\n", pdf.string()), 0);
  const std::string t = Text(pdf);
  EXPECT_NE(t.find(std::string(80, 'x') + "\n"), std::string::npos);
  EXPECT_NE(t.find("resto"), std::string::npos);
}

TEST_F(PrinterPdf, ReadinessAndFailures) {
  EXPECT_TRUE(PrinterTypesets("salida.PDF"));
  EXPECT_TRUE(PrinterTypesets("spool"));
  EXPECT_FALSE(PrinterTypesets("impresora.prn"));
  EXPECT_TRUE(PrinterTypesetReady((Dir / "x.pdf").string()));
  EXPECT_FALSE(PrinterTypesetReady((Dir / "falta" / "x.pdf").string()));
  fs::create_directories(Dir / "d.pdf");
  EXPECT_FALSE(PrinterTypesetReady((Dir / "d.pdf").string()));
  EXPECT_NE(TypesetPrinterPdf("x", (Dir / "falta" / "x.pdf").string()), 0);
  EXPECT_NE(TypesetPrinterPdf("x", (Dir / "d.pdf").string()), 0);
}

// A stand-in lp that keeps what it was given.
class Spooler : public PrinterPdf {
 protected:
  std::string OldPath;
  void SetUp() override {
    PrinterPdf::SetUp();
    OldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  }
  void TearDown() override {
    ::setenv("PATH", OldPath.c_str(), 1);
    PrinterPdf::TearDown();
  }
  void InstallLp(int exitCode) {
    fs::create_directories(Dir / "bin");
    const fs::path lp = Dir / "bin" / "lp";
    std::ofstream(lp) << "#!/bin/sh\n"
                      << "for a; do last=\"$a\"; done\n"
                      << "echo \"$@\" > '" << (Dir / "args").string() << "'\n"
                      << "cp \"$last\" '" << (Dir / "got.pdf").string() << "'\n"
                      << "echo request id is fake-1\n"
                      << "exit " << exitCode << "\n";
    fs::permissions(lp, fs::perms::owner_all);
    ::setenv("PATH", ((Dir / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
  }
};

TEST_F(Spooler, ThePdfGoesToLp) {
  InstallLp(0);
  ASSERT_TRUE(PrinterTypesetReady("spool"));
  EXPECT_EQ(DeliverPrinterStream("hola a\b'rbol\r\n", "spool"), 0);
  EXPECT_NE(Text(Dir / "got.pdf").find("hola árbol"), std::string::npos);
  std::ifstream args(Dir / "args");
  std::string line;
  std::getline(args, line);
  EXPECT_EQ(line.rfind("-t Lector ", 0), 0u) << line;
}

TEST_F(Spooler, AFailingLpIsAWriteFault) {
  InstallLp(1);
  EXPECT_EQ(DeliverPrinterStream("x\r\n", "spool"), 160);
}

TEST_F(Spooler, WithoutLpThePrinterIsNotReady) {
  ::setenv("PATH", (Dir / "nothing").c_str(), 1);
  EXPECT_FALSE(PrinterTypesetReady("spool"));
}

}  // namespace
