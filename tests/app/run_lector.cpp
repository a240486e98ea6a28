#include "app/run_lector.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/program_state.h"
#include "content/catalogue.h"
#include "content/content_io.h"
#include "content/messages.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int RunProgram(const std::string& program, const std::vector<std::string>& args, std::string& out,
               std::string& err, int timeoutSeconds, const std::string& cwd = "") {
  std::string dir = MakeTempDir("run");
  std::string outPath = dir + "/out.txt", errPath = dir + "/err.txt";
  pid_t pid = fork();
  if (pid == 0) {
    int o = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(o, 1);
    dup2(e, 2);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int code = -1;
  for (;;) {
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  out = ReadAll(outPath);
  err = ReadAll(errPath);
  return code;
}

}  // namespace

std::string MakeTempDir(const std::string& name) {
  static int counter = 0;
  const char* base = std::getenv("TEST_TMPDIR");
  fs::path root = base ? fs::path(base) : fs::temp_directory_path();
  fs::path p = root / ("lector_app_" + std::to_string(getpid()) + "_" + name + "_" + std::to_string(counter++));
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

bool SampleBookExists() { return SampleBookBuilt(); }

bool CopySampleBook(const std::string& dir) {
  std::error_code ec;
  fs::copy_file(SampleBookFile(), fs::path(dir) / "13.cpz", fs::copy_options::overwrite_existing, ec);
  return !ec;
}

LectorRun RunLector(const std::vector<std::string>& args, const std::string& cwd, int timeoutSeconds) {
  LectorRun run;
  run.ExitCode = RunProgram(std::string(LECTOR_BINARY_DIR) + "/lector", args, run.Out, run.Err, timeoutSeconds,
                            cwd);
  return run;
}

std::string RunCpz(const std::vector<std::string>& args, int* exitCode) {
  std::string out, err;
  int code = RunProgram(std::string(LECTOR_BINARY_DIR) + "/cpz", args, out, err, 60);
  if (exitCode) *exitCode = code;
  return out;
}

std::vector<int> TracedPages(const std::string& err) {
  std::vector<int> pages;
  std::istringstream in(err);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("page ", 0) == 0) pages.push_back(std::atoi(line.c_str() + 5));
  return pages;
}

std::string SampleMessage(int n) {
  std::string s = RunCpz({"message", std::string(LECTOR_BINARY_DIR) + "/13.cpz", std::to_string(n)});
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

bool LoadBookMessages(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ContentMemoryFiles.clear();
  SetContentMemoryFile("13.cpz", bytes);
  ResetAllState();
  State.ContentFileName = "13.cpz";
  if (ReadCatalogue() != 0) return false;
  State.CurrentPage = -500;
  return LoadGlobalMessages() == 0;
}

bool LoadSampleMessages() {
  return SampleBookExists() && LoadBookMessages(std::string(LECTOR_BINARY_DIR) + "/13.cpz");
}

bool LoadTestBookMessages() {
  std::string dir = MakeTempDir("testbook");
  int code = -1;
  RunCpz({"build", std::string(LECTOR_SOURCE_DIR) + "/tests/app/fixtures/tiny", dir,
          "--pictures=" + std::string(LECTOR_BINARY_DIR) + "/gen/book-art"},
         &code);
  return code == 0 && LoadBookMessages(dir + "/13.cpz");
}
