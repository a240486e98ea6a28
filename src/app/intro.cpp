// The intro and the clock calibration.
#include "app/intro.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/program_state.h"
#include "app/startup.h"
#include "content/catalogue.h"
#include "content/messages.h"
#include "platform/clock.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "draw/palettes.h"
#include "render/pictures.h"
#include "draw/text.h"
#include "sound/music.h"
#include "ui/keys.h"
#include "ui/widgets.h"

uint32_t ClockReadUnit = 1;
std::vector<uint8_t> FrameBuffer;
static const StateReset IntroReset([] {
  ClockReadUnit = 1;
  FrameBuffer.clear();
});

namespace {

// A key already in the buffer (or the window closed), without asking a
// script for one.
bool KeyInBuffer() {
  uint8_t c = 0, scan = 0;
  return PeekKey(c, scan);
}

std::string TitlePictureFile() { return BookCode + GetMessage(41); }

void ReleaseAnimation() {
  std::vector<uint8_t>().swap(State.PictureBuffer);
  State.PictureBufferUsed = 0;
  std::vector<uint8_t>().swap(FrameBuffer);
}

}  // namespace

void CalibrateClock() {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  // A clock that stands still must not hold the reader here for ever.
  const uint64_t giveUp = ClockMillis() + 3000;
  GetTime(hour, minute, second, hundredths);
  const int first = second;
  while (second == first && ClockMillis() < giveUp) GetTime(hour, minute, second, hundredths);
  const int counted = second;
  uint64_t reads = 0;
  do {
    GetTime(hour, minute, second, hundredths);
    ++reads;
    if ((reads & 0xFFFF) == 0) HostPump(false);  // the window stays alive meanwhile
  } while (second == counted && ClockMillis() < giveUp);
  ClockReadUnit = 1;
  while (reads / ClockReadUnit > 65535) ClockReadUnit *= 2;
  State.ClockReadsPerSecond = static_cast<uint16_t>(reads / ClockReadUnit);
}

void CutAnimationFrame(const uint8_t* sheet, uint32_t size, int16_t band, int16_t frame) {
  FrameBuffer.assign(FrameBufferSize, 0);
  FrameBuffer[0] = AnimationFrameWidth - 1;
  FrameBuffer[2] = AnimationFrameHeight - 1;
  for (uint32_t r = 0; r < static_cast<uint32_t>(AnimationFrameHeight); ++r)
    for (uint32_t q = 0; q < 4; ++q) {
      const uint32_t from = 4 + static_cast<uint32_t>(band) * 54 * 320 + r * 320 + q * 80 +
                            static_cast<uint32_t>(frame) * 8;
      const uint32_t to = 4 + r * 32 + q * 8;
      for (uint32_t k = 0; k < 8; ++k) FrameBuffer[to + k] = from + k < size ? sheet[from + k] : 0;
    }
}

void PlayIntroAnimation(int16_t x, int16_t y, int16_t frameDelay) {
  if (State.PictureBuffer.empty()) return;  // no sheet: the intro just waits
  static const int16_t framesInBand[3] = {10, 10, 8};
  do {
    for (int16_t band = 0; band < 3; ++band)
      for (int16_t f = 0; f < framesInBand[band]; ++f) {
        if (KeyWaiting()) continue;
        CutAnimationFrame(State.PictureBuffer.data(), static_cast<uint32_t>(State.PictureBuffer.size()), band, f);
        PutImageSized(x, y, FrameBuffer.data(), static_cast<uint32_t>(FrameBuffer.size()), CopyPut);
        Delay(frameDelay);
        PauseLoopSteps(2u * State.ClockReadsPerSecond);
      }
  } while (!KeyWaiting());
}

void DrawTitleScreen() {
  SetFillStyle(SolidFill, State.MaxColor == 1 ? 1 : 15);
  Bar(0, 0, State.MaxX, State.MaxY);
  const std::string file = TitlePictureFile();
  int16_t x = 0, y = 0;
  if (State.MaxColor < 100) {
    ShowPicture(file, x, y, false, false, true, false, false, 0, 0, 0, 0, 0, 0, 0, 0, 1, false);
    const int16_t w = x;
    x = static_cast<int16_t>(State.HalfX - w / 2 - 1);
    y = State.MaxY >= 400 ? 56 : 0;
    ShowPicture(file, x, y, false, true, true, true, false, 0, 2, 2, 2, 0, 0, 0, 0, 1, false);
    x = static_cast<int16_t>(State.HalfX - 254);
    y = static_cast<int16_t>(State.HalfY + ScaleY(59));
    ShowPicture(file, x, y, false, false, true, false, false, 0, 0, 0, 112, 0, 0, 0, 0, 2, false);
  } else {
    ShowPicture(file, x, y, true, true, true, true, false, 0, 0, 1, 2, 0, 0, 0, 0, 5, false);
  }
  SetColor(0);
  int16_t y1, y2;
  if (State.MaxY > 400) {
    y1 = static_cast<int16_t>(State.HalfY + ScaleY(30));
    y2 = static_cast<int16_t>(y1 + 24);
  } else {
    y1 = static_cast<int16_t>(State.HalfY + ScaleY(25));
    y2 = static_cast<int16_t>(y1 + ScaleY(24));
  }
  DrawFittedText(GetMessage(117), 1, 1, static_cast<int16_t>(State.HalfX + 90),
                 static_cast<int16_t>(State.HalfX + 270), y1, y2);
  if (State.MaxColor > 1) {
    FrameBuffer.assign(FrameBufferSize, 0);
    x = 0;
    y = 0;
    ShowPicture(file, x, y, false, false, false, false, false, 0, 1, 0, 1111, 2, 0, 0, 0, 4, false);
  }
}

uint8_t RunIntro() {
  // The bar will need drawing again; the clock is measured once, under the
  // wait symbol.
  State.BarDrawnSet = 0;
  if (State.ClockReadsPerSecond == 0) {
    DrawWaitIcon(static_cast<int16_t>(State.HalfX - 8), static_cast<int16_t>(State.HalfY - 8));
    Delay(0);  // the window shows the symbol while the clock is measured
    CalibrateClock();
  }
  // A fresh screen and palette; the music of the page before fades out.
  State.MouseButtons = 0;
  SetUpGraphicsMode(State.GraphMode);
  SetStandardPalette();
  SetPromptShade();
  if (State.NowPlaying != 0) FadeOutMusic(1);
  // The title screen and its music.
  DrawTitleScreen();
  PlayMusic(132);
  // The animation, on colour screens.
  if (State.MaxColor > 1) {
    const int16_t y = State.MaxY >= 400 ? 339 : 252;
    PlayIntroAnimation(432, y, SoundDeviceInUse() ? 12 : 30);
    ReleaseAnimation();
  }
  // A button already down counts.
  if (State.MousePresent && State.MouseButtons == 0) {
    int mx = 0, my = 0, buttons = 0;
    MouseGetState(mx, my, buttons);
    State.MouseButtons = static_cast<uint16_t>(buttons);
  }
  // Ten seconds, then on until a key or a click.
  for (int i = 0; i < 100 && State.MouseButtons == 0 && !KeyWaiting(); ++i) Delay(100);
  while (State.MouseButtons == 0 && !KeyWaiting()) Delay(10);
  // A key is the answer (the music fades first); a click answers a blank.
  uint8_t result = 32;
  const bool key = KeyInBuffer();
  if (key && SoundDeviceInUse()) FadeOutMusic(1);
  if (key) result = ReadKeyCode();
  if (State.MouseButtons != 0) result = 32;
  // The screen is set up afresh for the page.
  SetUpGraphicsMode(State.GraphMode);
  return result;
}
