// The content store's speed: LzssDecode output rate and section loads of
// the sample book.
#include <benchmark/benchmark.h>
#include <fstream>
#include <random>
#include <vector>
#include "core/program_state.h"
#include "content/catalogue.h"
#include "content/content_error.h"
#include "content/content_io.h"
#include "content/lzss.h"
#include "content/messages.h"
#include "content/sections.h"
#include "spanish_text.h"

namespace {

// Decodes `text`, compressed, into a section-sized buffer again and again.
void DecodeRepeatedly(benchmark::State& state, const std::vector<uint8_t>& text) {
  std::vector<uint8_t> packed = LzssEncode(text.data(), static_cast<uint32_t>(text.size()));
  packed.push_back(0);
  std::vector<uint8_t> out(SectionBufferSize);
  LzssSource src;
  src.Memory = packed.data();
  uint32_t produced = 0;
  for (auto _ : state) {
    LzssDecode(static_cast<uint16_t>(packed.size()), out.data(), SectionBufferSize, src, produced);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * produced);
}

// A section's worth of Spanish-like text (see spanish_text.h).
void BM_LzssDecodeMemory(benchmark::State& state) { DecodeRepeatedly(state, SpanishLikeText(33000)); }
BENCHMARK(BM_LzssDecodeMemory);

void BM_LzssDecodeLiterals(benchmark::State& state) {
  std::vector<uint8_t> text(33000);
  std::mt19937 rng(3);
  for (auto& c : text) c = static_cast<uint8_t>(rng());
  DecodeRepeatedly(state, text);
}
BENCHMARK(BM_LzssDecodeLiterals);

// Loading each section of the sample book in turn (from memory, as the
// file system's cache would give it).
void BM_LoadSampleSections(benchmark::State& state) {
  std::ifstream in(std::string(LECTOR_BINARY_DIR) + "/13.cpz", std::ios::binary);
  std::vector<uint8_t> book((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (book.size() < CatalogueSize) {
    state.SkipWithError("build the sample book first");
    return;
  }
  SetContentMemoryFile("13.cpz", book);
  State.ContentFileName = "13.cpz";
  if (ReadCatalogue() != 0 || LoadGlobalMessages() != 0) {
    state.SkipWithError("the sample book does not read");
    return;
  }
  int s = 1;
  for (auto _ : state) {
    uint16_t start, end;
    LoadPage(FirstPages[s], start, end);
    s = s % SectionCount + 1;
    benchmark::DoNotOptimize(start);
  }
  ContentMemoryFiles.clear();
}
BENCHMARK(BM_LoadSampleSections)->Unit(benchmark::kMicrosecond);

}  // namespace
