// The module renderer of the book tool and the reader's recorded output:
// both play through the same player, so what they write can be checked.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sound/player.h"

namespace {

namespace fs = std::filesystem;

int RunCommand(const std::string& command, std::string* out = nullptr) {
  std::FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  std::string text;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  int status = pclose(p);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

uint32_t Le(const std::vector<uint8_t>& d, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; i--) v = v << 8 | d[at + static_cast<size_t>(i)];
  return v;
}

struct Wav {
  int Channels = 0, Rate = 0, Bits = 0;
  std::vector<uint8_t> Data;
};

bool ParseWav(const std::vector<uint8_t>& d, Wav& w) {
  if (d.size() < 44 || std::string(d.begin(), d.begin() + 4) != "RIFF" ||
      std::string(d.begin() + 8, d.begin() + 16) != "WAVEfmt ")
    return false;
  w.Channels = static_cast<int>(Le(d, 22, 2));
  w.Rate = static_cast<int>(Le(d, 24, 4));
  w.Bits = static_cast<int>(Le(d, 34, 2));
  uint32_t size = Le(d, 40, 4);
  if (44 + static_cast<size_t>(size) > d.size()) return false;
  w.Data.assign(d.begin() + 44, d.begin() + 44 + size);
  return true;
}

double Deviation(const std::vector<uint8_t>& data) {
  if (data.empty()) return 0;
  double mean = 0, var = 0;
  for (uint8_t v : data) mean += v;
  mean /= static_cast<double>(data.size());
  for (uint8_t v : data) var += (v - mean) * (v - mean);
  return std::sqrt(var / static_cast<double>(data.size()));
}

const std::string Bin = LECTOR_BINARY_DIR;

// A scratch path of this process (ctest runs the cases side by side).
std::string Scratch(const std::string& name) {
  return testing::TempDir() + "lector_sound_" + std::to_string(getpid()) + "_" + name;
}

}  // namespace

struct RenderCase {
  const char* Module;
  const char* Options;
  int Channels, Rate;
};
void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.Module << " " << c.Options; }
class CpzModuleRender : public testing::TestWithParam<RenderCase> {};

TEST_P(CpzModuleRender, WritesTheSongAsTheReaderPlaysIt) {
  const RenderCase& c = GetParam();
  std::string out = Scratch("render_" + std::to_string(c.Rate) + ".wav");
  std::string text;
  ASSERT_EQ(RunCommand(Bin + "/cpz module render " + Bin + "/" + c.Module + " " + out + " " + c.Options, &text), 0)
      << text;
  Wav w;
  ASSERT_TRUE(ParseWav(ReadFile(out), w));
  EXPECT_EQ(w.Channels, c.Channels);
  EXPECT_EQ(w.Rate, c.Rate);
  EXPECT_EQ(w.Bits, 8);
  EXPECT_GT(Deviation(w.Data), 4.0);
  // The same player gives the same bytes.
  std::vector<uint8_t> m = ReadFile(Bin + "/" + c.Module);
  ASSERT_EQ(LoadModuleImage(m.data(), static_cast<uint32_t>(m.size())), 0);
  int row = std::string(c.Options).find("--device=") != std::string::npos
                ? DeviceRowOfLetter(std::string(c.Options)[std::string(c.Options).find("--device=") + 9])
                : 1;
  uint16_t rate = 13000;
  if (size_t at = std::string(c.Options).find("--rate="); at != std::string::npos)
    rate = static_cast<uint16_t>(std::stoi(std::string(c.Options).substr(at + 7)));
  PrepareReplay(rate, SoundDeviceTable[row].DeviceKind);
  std::vector<uint8_t> mine(w.Data.size());
  PlayerRender(mine.data(), static_cast<int>(w.Data.size()) / c.Channels);
  EXPECT_EQ(mine, w.Data);
  ReleaseModule();
  fs::remove(out);
}

INSTANTIATE_TEST_SUITE_P(
    Book, CpzModuleRender,
    testing::Values(RenderCase{"paginas.mod", "--seconds=3", 1, 13112},
                    RenderCase{"apertura.mod", "--rate=22050 --seconds=2 --device=e", 2, 22096},
                    RenderCase{"intro.mod", "--rate=8000 --seconds=2 --device=a", 1, 8008},
                    RenderCase{"final.mod", "--rate=44100 --seconds=1 --device=h", 1, 44192}));

TEST(CpzModuleRender, WholeSongWhenNoLengthIsGiven) {
  std::string out = Scratch("whole.wav");
  ASSERT_EQ(RunCommand(Bin + "/cpz module render " + Bin + "/apertura.mod " + out + " --rate=11025"), 0);
  Wav w;
  ASSERT_TRUE(ParseWav(ReadFile(out), w));
  // Two patterns of 64 rows at speed 6: 768 ticks of 216 counted samples.
  double seconds = static_cast<double>(w.Data.size()) / w.Rate;
  EXPECT_GT(seconds, 14.0);
  EXPECT_LT(seconds, 16.0);
  fs::remove(out);
}

// The tracker replay writes 16-bit samples at exactly the rate asked for,
// the player's own output; its whole song takes 2.5 / 125 s a tick.
TEST(CpzModuleRender, TrackerReplayWrites16BitsAtTheRate) {
  struct Case {
    const char* Replay;
    const char* Device;
    int Channels;
  };
  for (const Case& c : {Case{"tracker", "b", 1}, Case{"tracker-linear", "e", 2}}) {
    std::string out = Scratch(std::string("tracker_") + c.Replay + ".wav");
    std::string text;
    ASSERT_EQ(RunCommand(Bin + "/cpz module render " + Bin + "/apertura.mod " + out +
                             " --rate=22050 --device=" + c.Device + " --replay=" + c.Replay,
                         &text),
              0)
        << text;
    Wav w;
    ASSERT_TRUE(ParseWav(ReadFile(out), w));
    EXPECT_EQ(w.Bits, 16);
    EXPECT_EQ(w.Rate, 22050);
    EXPECT_EQ(w.Channels, c.Channels);
    // The whole song once, as the player renders it.
    std::vector<uint8_t> m = ReadFile(Bin + "/apertura.mod");
    ASSERT_EQ(LoadModuleImage(m.data(), static_cast<uint32_t>(m.size())), 0);
    ReplaySwitches replay;
    ASSERT_TRUE(ParseReplay(c.Replay, replay));
    PrepareReplay(22050, SoundDeviceTable[DeviceRowOfLetter(c.Device[0])].DeviceKind, replay);
    PlayerShared.StopRequested = false;
    std::vector<uint8_t> mine(w.Data.size());
    PlayerRender(mine.data(), static_cast<int>(w.Data.size()) / PlayerFrameBytes());
    EXPECT_EQ(mine, w.Data);
    EXPECT_EQ(Player.SongRestarts, 1u);  // the render ends where the song starts again
    ReleaseModule();
    fs::remove(out);
  }
}

TEST(CpzModuleRender, RefusesBadArguments) {
  std::string out = Scratch("bad.wav");
  for (const std::string& args :
       {std::string("render"), "render " + Bin + "/paginas.mod",
        "render " + Bin + "/paginas.mod " + out + " --rate=4000",
        "render " + Bin + "/paginas.mod " + out + " --device=g",
        "render " + Bin + "/paginas.mod " + out + " --device=p",
        "render " + Bin + "/paginas.mod " + out + " --replay=fast", "play " + Bin + "/paginas.mod " + out})
    EXPECT_EQ(RunCommand(Bin + "/cpz module " + args), 2) << args;
  // Not a module: the player's load fails.
  EXPECT_EQ(RunCommand(Bin + "/cpz module render " + Bin + "/CMakeCache.txt " + out), 1);
  EXPECT_FALSE(fs::exists(out));
}

// A headless run of the reader records what the player sends to the audio
// device: choose the DAC on LPT1 in the start-up menu and hear the intro,
// module 132, exactly as the player renders it.
TEST(LectorAudioOut, IntroMusicIsRecorded) {
  ASSERT_TRUE(fs::exists(Bin + "/13.cpz")) << "the sample book is built with the reader";
  std::string dir = Scratch("lector_audio");
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* f : {"13.cpz", "paginas.mod", "apertura.mod", "intro.mod", "final.mod"})
    fs::copy_file(Bin + "/" + f, dir + "/" + f);
  std::string wav = dir + "/out.wav";
  std::string text;
  int code = RunCommand("cd " + dir + " && " + Bin + "/lector --headless --book=" + dir + " --audio-out=" + wav +
                            " --keys='b wait 3s esc'",
                        &text);
  EXPECT_EQ(code, 0) << text;
  ASSERT_TRUE(fs::exists(wav)) << "the reader played no module\n" << text;
  Wav w;
  ASSERT_TRUE(ParseWav(ReadFile(wav), w)) << text;
  EXPECT_EQ(w.Channels, 1);
  EXPECT_EQ(w.Rate, 13112);
  ASSERT_GT(w.Data.size(), 2u * 13112u);
  EXPECT_GT(Deviation(w.Data), 2.0);
  // The first two seconds, before the fade-out of the closing Esc, are the
  // intro module through the player at 13000 Hz on the DAC (row b).
  std::vector<uint8_t> m = ReadFile(Bin + "/intro.mod");
  ASSERT_EQ(LoadModuleImage(m.data(), static_cast<uint32_t>(m.size())), 0);
  PrepareReplay(13000, SoundDeviceTable[1].DeviceKind);
  PlayerShared.StopRequested = false;
  std::vector<uint8_t> mine(2 * 13112);
  PlayerRender(mine.data(), static_cast<int>(mine.size()));
  ReleaseModule();
  EXPECT_TRUE(std::equal(mine.begin(), mine.end(), w.Data.begin())) << "the recording is not the intro module";
  fs::remove_all(dir);
}

// --replay=tracker reaches the reader's player: the intro recorded as 16-bit
// samples at the menu's 13000 Hz.
TEST(LectorAudioOut, TrackerReplayOption) {
  ASSERT_TRUE(fs::exists(Bin + "/13.cpz")) << "the sample book is built with the reader";
  std::string dir = Scratch("lector_tracker");
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* f : {"13.cpz", "paginas.mod", "apertura.mod", "intro.mod", "final.mod"})
    fs::copy_file(Bin + "/" + f, dir + "/" + f);
  std::string wav = dir + "/out.wav", text;
  EXPECT_EQ(RunCommand("cd " + dir + " && " + Bin + "/lector --headless --replay=tracker --book=" + dir +
                           " --audio-out=" + wav + " --keys='b wait 2s esc'",
                       &text),
            0)
      << text;
  Wav w;
  ASSERT_TRUE(ParseWav(ReadFile(wav), w)) << text;
  EXPECT_EQ(w.Bits, 16);
  EXPECT_EQ(w.Rate, 13000);
  std::vector<uint8_t> m = ReadFile(Bin + "/intro.mod");
  ASSERT_EQ(LoadModuleImage(m.data(), static_cast<uint32_t>(m.size())), 0);
  PrepareReplay(13000, SoundDeviceTable[1].DeviceKind, SwitchesOf(ReplayKind::Tracker));
  PlayerShared.StopRequested = false;
  std::vector<uint8_t> mine(2 * 13000);
  PlayerRender(mine.data(), 13000);
  ReleaseModule();
  ASSERT_GE(w.Data.size(), mine.size());
  EXPECT_TRUE(std::equal(mine.begin(), mine.end(), w.Data.begin())) << "the recording is not the intro module";
  fs::remove_all(dir);
}

// The music of the pages in the reader itself: a scripted run leaves through
// the console (which stops the player), so the recording holds the module
// that played last, up to its stop or fade.
struct PageMusicCase {
  const char* Name;
  const char* Keys;
  const char* Options;  // the reader's own options
  const char* Module;   // nullptr: no music at all
  int Channels;
  double MinSeconds, MaxSeconds;
};
void PrintTo(const PageMusicCase& c, std::ostream* os) { *os << c.Name; }
class LectorPageMusic : public testing::TestWithParam<PageMusicCase> {};

TEST_P(LectorPageMusic, PlaysTheModuleOfThePage) {
  const PageMusicCase& c = GetParam();
  std::string dir = Scratch(std::string("pages_") + c.Name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* f : {"13.cpz", "paginas.mod", "apertura.mod", "intro.mod", "final.mod"})
    fs::copy_file(Bin + "/" + f, dir + "/" + f);
  std::string wav = dir + "/out.wav";
  std::string text;
  int code = RunCommand("cd " + dir + " && " + Bin + "/lector --headless --book=" + dir + " --audio-out=" + wav +
                            " --keys='" + c.Keys + "' " + c.Options,
                        &text);
  EXPECT_EQ(code, 0) << text;
  if (c.Module == nullptr) {
    EXPECT_FALSE(fs::exists(wav));
    fs::remove_all(dir);
    return;
  }
  Wav w;
  ASSERT_TRUE(ParseWav(ReadFile(wav), w)) << text;
  ASSERT_EQ(w.Channels, c.Channels);
  double seconds = static_cast<double>(w.Data.size()) / w.Channels / w.Rate;
  EXPECT_GE(seconds, c.MinSeconds);
  EXPECT_LE(seconds, c.MaxSeconds);
  // The recording starts as the module through the player on the chosen row
  // (up to its first second).
  std::vector<uint8_t> m = ReadFile(Bin + "/" + c.Module);
  ASSERT_EQ(LoadModuleImage(m.data(), static_cast<uint32_t>(m.size())), 0);
  PrepareReplay(13000, c.Channels == 2 ? 4 : 2);
  PlayerShared.StopRequested = false;
  std::vector<uint8_t> mine(static_cast<size_t>(13112 * c.Channels));
  PlayerRender(mine.data(), 13112);
  ReleaseModule();
  size_t n = std::min(mine.size(), w.Data.size());
  EXPECT_TRUE(std::equal(mine.begin(), mine.begin() + static_cast<std::ptrdiff_t>(n), w.Data.begin()))
      << "not " << c.Module;
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LectorPageMusic,
    testing::Values(
        PageMusicCase{"opening_page", "b wait 1s enter wait 3s space x", "", "apertura.mod", 1, 2.5, 4.5},
        PageMusicCase{"pages_1_to_3_one_module",
                      "b wait 1s enter wait 1s pgdn pgdn wait 1s pgdn pgdn wait 3s space x", "", "paginas.mod", 1,
                      3.5, 6.0},
        PageMusicCase{"page_4_fades", "b wait 1s enter wait 1s pgdn pgdn wait 1s pgdn pgdn pgdn wait 3s space x",
                      "", "paginas.mod", 1, 1.0, 3.5},
        PageMusicCase{"page_4_keeps_with_f",
                      "b wait 1s enter wait 1s pgdn pgdn wait 1s pgdn pgdn pgdn wait 3s space x", "/F",
                      "paginas.mod", 1, 4.5, 7.0},
        PageMusicCase{"page_45", "b wait 1s enter wait 1s \"45\" enter wait 3s space x", "", "final.mod", 1, 2.5,
                      4.5},
        PageMusicCase{"menu_key_m", "b wait 1s enter wait 1s m e wait 3s space x", "", "apertura.mod", 2, 2.5,
                      4.5},
        PageMusicCase{"console_stops_it", "b wait 1s enter wait 1s space wait 5s x", "", "apertura.mod", 1, 0.3,
                      2.5},
        PageMusicCase{"no_sound_option", "wait 1s enter wait 1s pgdn pgdn wait 3s space x", "/NOSON", nullptr, 0,
                      0, 0}),
    [](const testing::TestParamInfo<PageMusicCase>& i) { return std::string(i.param.Name); });
