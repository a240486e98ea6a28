// The peer comparison's whole-process parts: module rendering against
// openmpt123 and xmp, and the start-up to the first page against a program
// that only initialises SDL; and the page draw taken from the benchmarks.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "peers.h"

namespace {

struct ProcessRun {
  bool Ok = false;
  double Seconds = 0;  // wall time
  long MaxRssKb = 0;
};

// Runs argv[0] with its arguments, output to /dev/null; the best of `runs`.
ProcessRun RunProcess(const std::vector<std::string>& argv, int runs = 3) {
  ProcessRun best;
  for (int r = 0; r < runs; r++) {
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    if (pid < 0) return best;
    int status = 0;
    rusage use{};
    if (wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return ProcessRun{};
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!best.Ok || s < best.Seconds) best.Seconds = s;
    best.MaxRssKb = std::max(best.MaxRssKb, static_cast<long>(use.ru_maxrss));
    best.Ok = true;
  }
  return best;
}

bool Installed(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Seconds of sound in a PCM WAV file (its data size over the byte rate).
double WavSeconds(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  unsigned char h[44];
  const bool ok = std::fread(h, 1, 44, f) == 44;
  struct stat st {};
  fstat(fileno(f), &st);
  std::fclose(f);
  if (!ok) return 0;
  const double byteRate = h[28] | (h[29] << 8) | (h[30] << 16) | (static_cast<uint32_t>(h[31]) << 24);
  return byteRate > 0 ? static_cast<double>(st.st_size - 44) / byteRate : 0;
}

std::string BenchModulePath() {
  for (const std::string& p : {std::string("/usr/share/games/tecnoballz/musics/tecnoballz.mod"),
                               std::string(LECTOR_BINARY_DIR) + "/paginas.mod"}) {
    if (access(p.c_str(), R_OK) == 0) return p;
  }
  return "";
}

// The page-draw benchmarks' figures, taken as they are reported.
std::map<std::string, double> Figures;

class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      Figures[run.benchmark_name()] = run.GetAdjustedRealTime() /
                                      benchmark::GetTimeUnitMultiplier(run.time_unit);  // seconds
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

RecordingReporter Reporter;

}  // namespace

benchmark::BenchmarkReporter* PeerReporter() { return &Reporter; }

void CompareModuleRendering() {
  const std::string module = BenchModulePath();
  if (module.empty()) {
    std::printf("Module rendering: no module to render\n");
    return;
  }
  const std::string dir = std::string(P_tmpdir) + "/lector_peers_" + std::to_string(getpid());
  mkdir(dir.c_str(), 0700);
  const std::string wav = dir + "/out.wav";
  const std::string cpz = std::string(LECTOR_BINARY_DIR) + "/cpz";
  struct Peer {
    const char* Name;
    bool Present;
    std::vector<std::string> Argv;
  };
  // Each replay against the peers with the settings matched: the book
  // replay's 8-bit output at its 22096 Hz interrupt rate, the tracker
  // replay's 16-bit output at 22050 Hz without and with linear
  // interpolation; mono, one minute.
  struct Setting {
    const char* Title;
    std::vector<Peer> Peers;
  };
  const bool mpt = Installed("openmpt123"), xmp = Installed("xmp");
  const Setting settings[] = {
      {"book replay, 8-bit mono at 22096 Hz, nearest",
       {{"cpz module render", true, {cpz, "module", "render", module, wav, "--rate=22050", "--seconds=60"}},
        {"openmpt123",
         mpt,
         {"openmpt123", "--batch", "-q", "--samplerate", "22096", "--channels", "1", "--filter", "1", "--end-time",
          "60", "--force", "-o", wav, module}},
        {"xmp",
         xmp,
         {"xmp", "-q", "-f", "22096", "-m", "-b", "8", "-i", "nearest", "-t", "60", "-o", wav, module}}}},
      {"tracker replay, 16-bit mono at 22050 Hz, nearest",
       {{"cpz module render",
         true,
         {cpz, "module", "render", module, wav, "--rate=22050", "--seconds=60", "--replay=tracker"}},
        {"openmpt123",
         mpt,
         {"openmpt123", "--batch", "-q", "--samplerate", "22050", "--channels", "1", "--no-float", "--filter", "1",
          "--end-time", "60", "--force", "-o", wav, module}},
        {"xmp", xmp, {"xmp", "-q", "-f", "22050", "-m", "-i", "nearest", "-t", "60", "-o", wav, module}}}},
      {"tracker replay, 16-bit mono at 22050 Hz, linear",
       {{"cpz module render",
         true,
         {cpz, "module", "render", module, wav, "--rate=22050", "--seconds=60", "--replay=tracker-linear"}},
        {"openmpt123",
         mpt,
         {"openmpt123", "--batch", "-q", "--samplerate", "22050", "--channels", "1", "--no-float", "--filter", "2",
          "--end-time", "60", "--force", "-o", wav, module}},
        {"xmp", xmp, {"xmp", "-q", "-f", "22050", "-m", "-i", "linear", "-t", "60", "-o", wav, module}}}},
  };
  std::printf("Module rendering, whole process, the same module, up to 60 s:\n");
  std::printf("  module: %s\n", module.c_str());
  for (const Setting& setting : settings) {
    std::printf("  %s:\n", setting.Title);
    double ours = 0;
    for (const Peer& p : setting.Peers) {
      if (!p.Present) {
        std::printf("    %-20s not installed\n", p.Name);
        continue;
      }
      std::remove(wav.c_str());
      ProcessRun run = RunProcess(p.Argv);
      const double music = WavSeconds(wav);
      if (!run.Ok || music <= 0) {
        std::printf("    %-20s failed\n", p.Name);
        continue;
      }
      const double speed = music / run.Seconds;
      if (ours == 0) ours = speed;
      std::printf("    %-20s %6.1f s of music in %6.1f ms: %7.0f x real time, %5.1f MB", p.Name, music,
                  run.Seconds * 1000, speed, static_cast<double>(run.MaxRssKb) / 1024);
      if (ours != speed) std::printf("   (ours %.2f x faster)", ours / speed);
      std::printf("\n");
    }
  }
  std::remove(wav.c_str());
  rmdir(dir.c_str());
}

// `lector_bench --sdl_init_only`: what a program that only starts SDL costs.
int SdlInitOnly() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER) != 0) return 1;
  SDL_Quit();
  return 0;
}

void ComparePageAndStartUp() {
  if (Figures.count("BM_TwoColumnTextPage") == 0)
    benchmark::RunSpecifiedBenchmarks(&Reporter, "BM_TwoColumnTextPage|BM_SampleBookTwoColumnPage");
  std::printf("Page draw (goal: at most 1 ms, a sixteenth of a 60 Hz frame):\n");
  for (const char* name : {"BM_TwoColumnTextPage", "BM_SampleBookTwoColumnPage"}) {
    auto it = Figures.find(name);
    if (it == Figures.end()) {
      std::printf("    %-28s not measured\n", name);
      continue;
    }
    std::printf("    %-28s %6.3f ms   %s\n", name, it->second * 1000, it->second <= 0.001 ? "met" : "NOT met");
  }
  std::printf("Start-up to the first page and shutdown, whole process (goal: at most twice the time and\n"
              "1.5 times the memory of a program that only initialises SDL):\n");
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return;
  self[n] = 0;
  ProcessRun sdl = RunProcess({self, "--sdl_init_only"}, 5);
  ProcessRun reader = RunProcess(
      {std::string(LECTOR_BINARY_DIR) + "/lector", "--headless", "--book=" LECTOR_BINARY_DIR, "--keys=p, Space"},
      5);
  if (!sdl.Ok || !reader.Ok) {
    std::printf("    %s\n", !reader.Ok ? "the reader's run failed" : "the SDL program failed");
    return;
  }
  std::printf("    lector --headless      %6.1f ms %5.1f MB\n", reader.Seconds * 1000,
              static_cast<double>(reader.MaxRssKb) / 1024);
  std::printf("    SDL initialisation     %6.1f ms %5.1f MB\n", sdl.Seconds * 1000,
              static_cast<double>(sdl.MaxRssKb) / 1024);
  const double t = reader.Seconds / sdl.Seconds, m = static_cast<double>(reader.MaxRssKb) / sdl.MaxRssKb;
  std::printf("    ratio                  %6.2f x  %5.2f x     %s\n", t, m,
              t <= 2 && m <= 1.5 ? "met" : "NOT met");
}
