// The benchmarks' main: Google Benchmark's runs, then the comparison with
// the peers, measured on the same data in the same run and printed as
// ratios (`--no_peers` leaves it out, `--peers_only` runs only it).
//
//  - LZSS decoding against Debian's python3-lzss (its C decoder, timed in a
//    process of its own on the same compressed file), on 1 MiB of
//    Spanish-like text and on the sample book's texts repeated to 1 MiB.
//  - Module rendering as whole processes (`cpz module render` against
//    openmpt123 and xmp when they are installed): the same module, rate and
//    length, times real time.
//  - The page draw and the start-up to the first page against their goals.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/lzss.h"
#include "peers.h"
#include "spanish_text.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

std::string TempDir() {
  static std::string dir;
  if (dir.empty()) {
    dir = (fs::temp_directory_path() / ("lector_bench_" + std::to_string(getpid()))).string();
    fs::create_directories(dir);
  }
  return dir;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& b) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return static_cast<bool>(out);
}

// Seconds a call takes: the best of five rounds of at least 0.2 s each.
template <typename F>
double BestSeconds(F&& call) {
  double best = 1e9;
  for (int round = 0; round < 5; round++) {
    int n = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    do {
      call();
      n++;
      elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < 0.2);
    best = std::min(best, elapsed / n);
  }
  return best;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

bool HavePythonLzss() { return std::system("/usr/bin/python3 -c 'import lzss' >/dev/null 2>&1") == 0; }

// The sample book's texts, one after another, repeated to `size` bytes.
std::vector<uint8_t> SampleBookText(size_t size) {
  std::vector<uint8_t> all;
  for (const char* name : {"s1.txt", "s2.txt", "s3.txt", "s4.txt", "s5.txt", "book.txt", "messages.txt"}) {
    std::vector<uint8_t> b = ReadFile(std::string(LECTOR_SOURCE_DIR) + "/book/" + name);
    all.insert(all.end(), b.begin(), b.end());
  }
  if (all.empty()) return all;
  std::vector<uint8_t> out;
  while (out.size() < size) out.insert(out.end(), all.begin(), all.end());
  out.resize(size);
  return out;
}

// What share of the output comes from matches, and their mean length.
void MatchStatistics(const std::vector<uint8_t>& c, double& share, double& mean) {
  size_t i = 0, literals = 0, matches = 0, matched = 0;
  unsigned flags = 0;
  while (i < c.size()) {
    flags >>= 1;
    if ((flags & 256) == 0) {
      flags = c[i++] | 0xFF00u;
      if (i >= c.size()) break;
    }
    if (flags & 1) {
      literals++;
      i++;
    } else {
      if (i + 1 >= c.size()) break;
      matches++;
      matched += (c[i + 1] & 15u) + 3;
      i += 2;
    }
  }
  share = matched + literals ? static_cast<double>(matched) / static_cast<double>(matched + literals) : 0;
  mean = matches ? static_cast<double>(matched) / static_cast<double>(matches) : 0;
}

void CompareLzss(const char* label, const std::vector<uint8_t>& text) {
  const std::string raw = TempDir() + "/text", packed = TempDir() + "/text.lzss", figure = TempDir() + "/py";
  WriteFile(raw, text);
  // Both decoders take the file that python3-lzss compressed.
  const std::string compress = "/usr/bin/python3 -c \"import lzss,sys; "
                               "open(sys.argv[2],'wb').write(lzss.compress(open(sys.argv[1],'rb').read()))\" " +
                               Quote(raw) + " " + Quote(packed);
  if (std::system(compress.c_str()) != 0) {
    std::printf("  %-34s python3-lzss could not compress the text\n", label);
    return;
  }
  const std::vector<uint8_t> in = ReadFile(packed);
  double share = 0, mean = 0;
  MatchStatistics(in, share, mean);

  const std::string time = "/usr/bin/python3 -c \"import lzss,sys,time\n"
                           "c=open(sys.argv[1],'rb').read(); r=open(sys.argv[2],'rb').read()\n"
                           "assert lzss.decompress(c)==r\n"
                           "best=1e9\n"
                           "for k in range(5):\n"
                           "  n=0; t=time.perf_counter()\n"
                           "  while True:\n"
                           "    lzss.decompress(c); n+=1; e=time.perf_counter()-t\n"
                           "    if e>=0.2: break\n"
                           "  best=min(best,e/n)\n"
                           "open(sys.argv[3],'w').write(repr(best))\" " +
                           Quote(packed) + " " + Quote(raw) + " " + Quote(figure);
  double theirs = 0;
  if (std::system(time.c_str()) == 0) {
    std::vector<uint8_t> f = ReadFile(figure);
    theirs = std::atof(std::string(f.begin(), f.end()).c_str());
  }

  std::vector<uint8_t> out(text.size());
  uint32_t produced = 0;
  if (LzssDecodeMemory(in.data(), static_cast<uint32_t>(in.size()), out.data(), static_cast<uint32_t>(out.size()),
                       produced) != 0 ||
      out != text) {
    std::printf("  %-34s our decoder does not give the text back\n", label);
    return;
  }
  const double ours = BestSeconds([&] {
    LzssDecodeMemory(in.data(), static_cast<uint32_t>(in.size()), out.data(), static_cast<uint32_t>(out.size()),
                     produced);
    benchmark::DoNotOptimize(out.data());
  });
  std::vector<uint8_t> copy(text.size());
  const double memcpyTime = BestSeconds([&] {
    std::memcpy(copy.data(), text.data(), text.size());
    benchmark::DoNotOptimize(copy.data());
  });
  const double mb = static_cast<double>(text.size()) / 1e6;
  std::printf("  %s: %zu bytes, %zu compressed, %.0f%% of the output from matches of %.1f bytes on average\n",
              label, text.size(), in.size(), share * 100, mean);
  std::printf("    LzssDecode          %8.0f MB/s  (%.1f%% of memcpy, %.0f MB/s)\n", mb / ours,
              100 * memcpyTime / ours, mb / memcpyTime);
  if (theirs > 0) {
    std::printf("    python3-lzss        %8.0f MB/s\n", mb / theirs);
    std::printf("    ratio               %8.2f x     goal: at least 5 x and 1000 MB/s: %s\n", theirs / ours,
                theirs / ours >= 5 && mb / ours >= 1000 ? "met" : "NOT met");
  } else {
    std::printf("    python3-lzss        (its run failed)\n");
  }
}

}  // namespace

void ComparePeers() {
  std::printf("\nComparison with the peers (same data, same run)\n");
  std::printf("LZSS decoding, whole block in memory:\n");
  if (!HavePythonLzss()) {
    std::printf("  python3-lzss: not installed\n");
  } else {
    CompareLzss("Spanish-like text", SpanishLikeText(1u << 20));
    std::vector<uint8_t> book = SampleBookText(1u << 20);
    if (!book.empty()) CompareLzss("sample book's texts repeated", book);
  }
  CompareModuleRendering();
  ComparePageAndStartUp();
  fs::remove_all(TempDir());
}

int main(int argc, char** argv) {
  bool peers = true, benchmarks = true;
  std::vector<char*> args;
  for (int i = 0; i < argc; i++) {
    if (std::strcmp(argv[i], "--no_peers") == 0) peers = false;
    else if (std::strcmp(argv[i], "--peers_only") == 0) benchmarks = false;
    else if (std::strcmp(argv[i], "--sdl_init_only") == 0) return SdlInitOnly();
    else args.push_back(argv[i]);
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  if (benchmarks) {
    benchmark::RunSpecifiedBenchmarks(PeerReporter());
  }
  if (peers) ComparePeers();
  benchmark::Shutdown();
  return 0;
}
