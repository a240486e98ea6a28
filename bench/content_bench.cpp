// The content store's speed: LzssDecode output rate and section loads of
// the sample book.
#include <benchmark/benchmark.h>
#include <fstream>
#include <string>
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

// Message expansion of hostile blocks: Messages that include the next one
// twice, thirty deep, ending in an empty Message (the text never fills, only
// the include steps end the work) or in one of a few letters; and a block
// of the longest lines of includes of an empty Message that fit the 5120
// bytes (the scanned-bytes bound). Each iteration expands Message 1.
std::string DoublingChain(const std::string& last) {
  std::string block;
  for (int m = 1; m <= 30; ++m)
    block += "\x02" + std::to_string(m + 1) + ".\x02" + std::to_string(m + 1) + ".\r\n";
  return block + last + "\r\n\x1a";
}

std::string WideIncludes() {
  // Message 1 includes 2 many times, 2 includes 3 many times, ... and the
  // last is empty: every line as long as the block allows.
  std::string block;
  for (int m = 1; m <= 6; ++m) {
    std::string line;
    while (line.size() < 800) line += "\x02" + std::to_string(m + 1) + ".";
    block += line + "\r\n";
  }
  return block + "\r\n\x1a";
}

void ExpandRepeatedly(benchmark::State& state, const std::string& block) {
  ResetMessages();
  IndexGlobalMessages(reinterpret_cast<const uint8_t*>(block.data()), static_cast<uint32_t>(block.size()));
  for (auto _ : state) benchmark::DoNotOptimize(GetMessage(1));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_ExpandDoublingChainEmpty(benchmark::State& state) { ExpandRepeatedly(state, DoublingChain("")); }
BENCHMARK(BM_ExpandDoublingChainEmpty)->Unit(benchmark::kMicrosecond);
void BM_ExpandDoublingChainLetter(benchmark::State& state) { ExpandRepeatedly(state, DoublingChain("x")); }
BENCHMARK(BM_ExpandDoublingChainLetter)->Unit(benchmark::kMicrosecond);
void BM_ExpandWideIncludes(benchmark::State& state) { ExpandRepeatedly(state, WideIncludes()); }
BENCHMARK(BM_ExpandWideIncludes)->Unit(benchmark::kMicrosecond);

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
