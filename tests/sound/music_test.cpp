// Music control: PlayMusic, FadeOutMusic, the music of the pages, the
// module-present test and the sound-device menu, on a headless host with
// the sample book's modules (made at build time next to the reader).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>

#include <unistd.h>

#include "module_builder.h"
#include "platform/clock.h"
#include "sound/music.h"
#include "sound/player.h"
#include "ui/ui_support.h"
#include "ui/widgets.h"

namespace {

const std::map<int, std::string> BookMessages() {
  std::map<int, std::string> m = {
      {130, "PAGINAS.MOD"}, {131, "APERTURA.MOD"}, {132, "INTRO.MOD"}, {133, "FINAL.MOD"}};
  const char* rows[16] = {"Parlante de la PC", "Compusound LPT1",    "Compusound LPT2", "D/A en LPT3",
                          "D/A 1&2 estereo",   "D/A 1&2 mono",       "Reservada",       "Sound Blaster",
                          "D/A mono propio",   "D/A estereo propio", "Stereo-on-1",     "Disney LPT1",
                          "Disney LPT2",       "Disney LPT3",        "Quad-on-one",     "Sin sonido"};
  for (int i = 0; i < 16; i++) m[210 + i] = rows[i];
  for (int i = 226; i <= 237; i++) m[i] = "Linea " + std::to_string(i);
  return m;
}

// A headless run in the build directory (where the book's modules lie).
void Fresh(const std::string& keys = "", const std::string& adapter = "vga") {
  StopModule();
  std::filesystem::current_path(LECTOR_BINARY_DIR);
  uitest::FreshRun(keys);
  uitest::StartScreen(adapter);
  uitest::SetMessages(BookMessages());
  ResetSoundDeviceTable();
  ClearModuleFingerprints();
  ModuleMemoryLimit = 16u << 20;
}

void UseDevice(int16_t row) {
  DetectSoundDevices();
  State.ChosenDevice = row;
}

// A module file name of this process (at most 12 characters, as the
// module-present test reads them): the letter, the process number, ".mod".
std::string OwnName(char letter) { return letter + std::to_string(getpid()) + ".mod"; }
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream f(name, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class Music : public testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override {
    StopModule();
    HostStop();
  }
};

}  // namespace

TEST_F(Music, NoDeviceNoMusic) {
  PlayMusic(130);
  EXPECT_EQ(State.NowPlaying, 0);
  EXPECT_FALSE(PlayerShared.ModulePlaying);
  uint64_t before = ClockMillis();
  FadeOutMusic(1);
  EXPECT_EQ(ClockMillis(), before);  // returns at once
}

TEST_F(Music, PlaysAndKeepsPlayingUndisturbed) {
  UseDevice(1);
  PlayMusic(130);
  ASSERT_EQ(State.NowPlaying, 130);
  EXPECT_TRUE(PlayerShared.ModulePlaying);
  EXPECT_EQ(Player.DeviceKind, 2);
  SetChannelVolumes(10, 20, 30, 40);
  PlayMusic(130);  // the same module: not even the volumes change
  EXPECT_EQ(PlayerShared.MasterVolumes[0], 10);
  EXPECT_EQ(PlayerShared.MasterVolumes[3], 40);
}

TEST_F(Music, FadeWithoutPausesStopsAtOnce) {
  UseDevice(4);
  PlayMusic(131);
  ASSERT_EQ(State.NowPlaying, 131);
  uint64_t before = ClockMillis();
  FadeOutMusic(0);
  EXPECT_EQ(ClockMillis(), before);
  EXPECT_EQ(State.NowPlaying, 0);
  EXPECT_FALSE(PlayerShared.ModulePlaying);
  EXPECT_EQ(PlayerShared.MasterVolumes[2], 0);
  FadeOutMusic(0);  // nothing left to fade
}

TEST_F(Music, FadeWithPausesTakes320ms) {
  UseDevice(0);
  PlayMusic(132);
  ASSERT_EQ(State.NowPlaying, 132);
  uint64_t before = ClockMillis();
  FadeOutMusic(1);
  EXPECT_GE(ClockMillis() - before, 320u);
  EXPECT_EQ(State.NowPlaying, 0);
}

TEST_F(Music, MissingFileLeavesNowPlaying) {
  uitest::SetMessages({{130, "NOHAY.MOD"}});
  UseDevice(1);
  PlayMusic(130);
  EXPECT_EQ(State.NowPlaying, 0);
  EXPECT_FALSE(PlayerShared.ModulePlaying);
}

TEST_F(Music, NoMemoryFallsBackToTheNextModule) {
  ModuleBuilder big;
  big.Samples[0] = TestSample{30000, 0, 64, 0, 0, 20, false};
  const std::string grande = OwnName('g');
  WriteFile(grande, big.Image());
  std::map<int, std::string> m = BookMessages();
  m[130] = Upper(grande);
  uitest::SetMessages(m);
  ModuleMemoryLimit = 40000;  // the big one does not fit, APERTURA does
  UseDevice(1);
  PlayMusic(130);
  EXPECT_EQ(State.NowPlaying, 131);
  StopModule();
  State.NowPlaying = 0;
  ModuleMemoryLimit = 1000;  // nothing fits: silence after 133
  PlayMusic(130);
  EXPECT_EQ(State.NowPlaying, 0);
  std::filesystem::remove(grande);
}

TEST_F(Music, BusyPlayerIsStoppedAndTheModuleStarted) {
  UseDevice(1);
  ASSERT_EQ(PlayModule("FINAL.MOD", 1, 13000), 0);  // playing, but not known to music control
  EXPECT_EQ(PlayModule("FINAL.MOD", 1, 13000), 2);
  PlayMusic(130);
  EXPECT_EQ(State.NowPlaying, 130);
}

TEST_F(Music, PagesStartAndFadeTheirMusic) {
  UseDevice(1);
  PageMusic(-1);
  EXPECT_EQ(State.NowPlaying, 131);
  PageMusic(1);
  EXPECT_EQ(State.NowPlaying, 130);
  PageMusic(2);
  EXPECT_EQ(State.NowPlaying, 130);
  PageMusic(4);
  EXPECT_EQ(State.NowPlaying, 0);
  PageMusic(45);
  EXPECT_EQ(State.NowPlaying, 133);
  State.KeepMusic = true;
  PageMusic(12);
  EXPECT_EQ(State.NowPlaying, 133);
  StopMusic();
  EXPECT_EQ(State.NowPlaying, 0);
  EXPECT_FALSE(PlayerShared.ModulePlaying);
}

TEST_F(Music, PlayerOutputReachesTheAudioDevice) {
  UseDevice(1);
  PlayMusic(131);
  Delay(1000);  // the virtual clock pulls the callback
  EXPECT_GT(Player.TicksRun, 30u);
  EXPECT_GT(Player.SamplesRun, 10000u);
}

// --- The module-present test ---------------------------------------------------

TEST_F(Music, BookModulesArePresent) {
  for (int16_t n = 130; n <= 133; n++) EXPECT_TRUE(ModuleFilePresent(n)) << n;
  EXPECT_FALSE(ModuleFilePresent(134));
  EXPECT_FALSE(ModuleFilePresent(129));
}

TEST_F(Music, ConfiguredFingerprintDecides) {
  const uint8_t wrong[4] = {1, 2, 3, 4};
  SetModuleFingerprint(131, wrong);
  EXPECT_FALSE(ModuleFilePresent(131));
  std::ifstream f("apertura.mod", std::ios::binary);
  std::vector<char> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_GT(d.size(), 13008u);
  const uint8_t right[4] = {static_cast<uint8_t>(d[13001]), static_cast<uint8_t>(d[13002]),
                            static_cast<uint8_t>(d[13003]), static_cast<uint8_t>(d[13005])};
  SetModuleFingerprint(131, right);
  EXPECT_TRUE(ModuleFilePresent(131));
}

TEST_F(Music, WithoutFingerprintAnyLoadableModuleCounts) {
  ModuleBuilder b;
  b.Samples[0] = TestSample{8000, 0, 64, 0, 0, 5, false};
  const std::string otro = OwnName('o'), malo = OwnName('m'), corto = OwnName('c');
  WriteFile(otro, b.Image());
  std::vector<uint8_t> text(20000, 'x');
  WriteFile(malo, text);
  std::vector<uint8_t> cut = b.Image();
  cut.resize(cut.size() - 100);
  WriteFile(corto, cut);
  uitest::SetMessages({{130, Upper(otro)}, {131, Upper(malo)}, {132, Upper(corto)}, {133, "NADA.MOD"}});
  EXPECT_TRUE(ModuleFilePresent(130));
  EXPECT_FALSE(ModuleFilePresent(131));
  EXPECT_FALSE(ModuleFilePresent(132));
  EXPECT_FALSE(ModuleFilePresent(133));
  for (const std::string& n : {otro, malo, corto}) std::filesystem::remove(n);
}

// --- The sound-device menu -------------------------------------------------------

struct MenuCase {
  const char* Name;
  const char* Keys;
  int Device;
  int Rate;
};
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.Name; }
class DeviceMenu : public testing::TestWithParam<MenuCase> {
 protected:
  void TearDown() override {
    StopModule();
    HostStop();
  }
};

TEST_P(DeviceMenu, KeysChooseRowAndRate) {
  const MenuCase& c = GetParam();
  Fresh(c.Keys);
  ChooseSoundDevice();
  EXPECT_EQ(State.ChosenDevice, c.Device);
  EXPECT_EQ(State.SampleRate, c.Rate);
  EXPECT_EQ(State.BarDrawnSet, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DeviceMenu,
    testing::Values(MenuCase{"enter_no_sound", "enter", 255, 13000},
                    MenuCase{"rate_then_blaster", "\"22050\" enter h", 7, 22050},
                    MenuCase{"last_five_digits", "\"123456\" enter b", 1, 23456},
                    MenuCase{"low_rate_to_13000", "\"4\" enter a", 0, 13000},
                    MenuCase{"high_rate_to_13000", "\"45001\" enter a", 0, 13000},
                    MenuCase{"letter_after_digits_ends", "\"8000\" e", 4, 8000},
                    MenuCase{"other_key_confirms_only", "\"9000\" x f", 5, 9000},
                    MenuCase{"speaker", "a", 0, 13000}, MenuCase{"upper_case", "K", 10, 13000},
                    MenuCase{"unavailable_lpt3", "d", 255, 13000}, MenuCase{"reserved_row", "g", 255, 13000},
                    MenuCase{"no_sound_row", "p", 255, 13000}, MenuCase{"function_key", "f1", 255, 13000}),
    [](const testing::TestParamInfo<MenuCase>& i) { return std::string(i.param.Name); });

// Tab switches the replay and ends nothing; the menu answers as before.
TEST_F(Music, TabInTheMenuSwitchesTheReplay) {
  struct Case {
    const char* Keys;
    const char* Replay;
    int Device, Rate;
  };
  for (const Case& c : {Case{"enter", "book", 255, 13000}, Case{"tab tab b", "book", 1, 13000},
                        Case{"tab b", "tracker", 1, 13000}, Case{"\"22050\" tab enter h", "tracker", 7, 22050}}) {
    HostStop();
    Fresh(c.Keys);
    ChosenReplay = SwitchesOf(ReplayKind::Book);
    ChooseSoundDevice();
    EXPECT_EQ(ReplayName(ChosenReplay), c.Replay) << c.Keys;
    EXPECT_EQ(State.ChosenDevice, c.Device) << c.Keys;
    EXPECT_EQ(State.SampleRate, c.Rate) << c.Keys;
  }
  // The tracker replay then plays: 16-bit output at the rate asked for.
  UseDevice(1);
  PlayMusic(130);
  EXPECT_EQ(State.NowPlaying, 130);
  EXPECT_EQ(PlayerOutputRate(), 22050);
  EXPECT_EQ(PlayerFrameBytes(), 2);
  StopMusic();
  ChosenReplay = SwitchesOf(ReplayKind::Book);
}

TEST_F(Music, MenuWithUnavailableRowFadesTheMusicAtOnce) {
  HostStop();
  Fresh("d");
  UseDevice(1);
  PlayMusic(130);
  ASSERT_EQ(State.NowPlaying, 130);
  uint64_t before = ClockMillis();
  ChooseSoundDevice();
  EXPECT_EQ(State.ChosenDevice, 255);
  EXPECT_EQ(State.NowPlaying, 0);
  EXPECT_LT(ClockMillis() - before, 320u);
}

TEST_F(Music, MenuDoesNothingWithoutSound) {
  HostStop();
  Fresh("h");
  State.SoundEnabled = false;
  ChooseSoundDevice();
  EXPECT_EQ(State.ChosenDevice, 255);
}

TEST_F(Music, MenuScreens) {
  struct Screen {
    const char* Adapter;
    const char* Name;
  };
  for (const Screen& s : {Screen{"vga", "sound_menu_vga"}, Screen{"cga", "sound_menu_cga"}}) {
    HostStop();
    Fresh("\"22050\" enter", s.Adapter);
    // Stop at the committed rate: the menu waits for a letter, which the
    // script's end (Esc) does not give; what was drawn stays.
    ChooseSoundDevice();
    uitest::Picture(s.Name);
    // Row 0 (available) is drawn in MaxColor or 0; the strike-outs of the
    // two-colour screen cover the unavailable rows.
    if (State.MaxColor == 1) {
      int y = ScaleY(4) + ScaleY(14 * 3) + ScaleY(12);
      EXPECT_EQ(uitest::Pixel(State.HalfX - 100, y), 1);
      EXPECT_EQ(uitest::Pixel(State.HalfX - 100, y + 12), 1);
    }
  }
}
