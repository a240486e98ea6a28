// Search and printing on a book of 1000 pages: a search that finds nothing,
// the saved text of every page, and 100 printed pages typeset to a PDF.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "../tests/content/fixture.h"
#include "platform/printer_pdf.h"
#include "search_print/page_text.h"
#include "search_print/search_print.h"

namespace {

constexpr int PagesPerSection = 48, Sections = 21;

void InstallLargeBook() {
  ResetContent();
  ContentWaitIcon = nullptr;
  PackedBook b;
  const std::string line = "Una l\xa1nea de texto con \x10"
                           "cursiva\x11, acentos (\xa0\x82\xa1) y un n\xa3mero 12.\r\n";
  std::string page;
  for (int i = 0; i < 8; ++i) page += line;
  b.Keys.push_back(9);
  for (int s = 0; s < Sections; ++s) {
    std::string text;
    for (int p = 0; p < PagesPerSection; ++p) text += Page(page);
    b.SectionTexts.push_back(text + Strings({}));
    b.First.push_back(static_cast<int16_t>(s == 0 ? -2 : s * PagesPerSection - 2));
    b.Keys.push_back(static_cast<uint8_t>(17 + s));
    b.Compressed.push_back(false);
  }
  b.LastPage = 1000;
  b.Messages = "uno\r\n\x1a";
  if (b.Install() != 0) std::fprintf(stderr, "the benchmark book does not load\n");
  State.CurrentPage = 1;
  uint16_t s, e;
  LoadPage(1, s, e);
}

void BM_SearchFindingNothing(benchmark::State& st) {
  InstallLargeBook();
  for (auto _ : st) {
    SearchSections("palabra que no aparece", false);
    benchmark::DoNotOptimize(State.SearchPos);
  }
}
BENCHMARK(BM_SearchFindingNothing)->Unit(benchmark::kMillisecond);

void BM_SaveThousandPages(benchmark::State& st) {
  InstallLargeBook();
  std::string all, one;
  for (auto _ : st) {
    all.clear();
    for (int p = 1; p <= 1000; ++p) {
      SavePageBytes(static_cast<PageNumber>(p), one);
      all += one;
    }
    benchmark::DoNotOptimize(all.data());
  }
}
BENCHMARK(BM_SaveThousandPages)->Unit(benchmark::kMillisecond);

void BM_TypesetHundredPages(benchmark::State& st) {
  InstallLargeBook();
  std::string stream, one;
  for (int p = 1; p <= 100; ++p) {
    PrintPageBytes(static_cast<PageNumber>(p), one);
    stream += one;
  }
  const std::string out = (std::filesystem::temp_directory_path() / "lector-bench.pdf").string();
  for (auto _ : st) benchmark::DoNotOptimize(TypesetPrinterPdf(stream, out));
  std::remove(out.c_str());
}
BENCHMARK(BM_TypesetHundredPages)->Unit(benchmark::kMillisecond);

}  // namespace
