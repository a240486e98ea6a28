// The sound-device menu: the sixteen rows of outputs (Messages 210 to 225,
// struck out or grey where a device is missing), the sample-rate field and
// the explanations; reads the letter and the digits of a new rate.
#include "ui/sound_menu.h"

#include <cctype>
#include <string>

#include "core/program_state.h"
#include "content/messages.h"
#include "platform/graph.h"
#include "draw/line.h"
#include "draw/palettes.h"
#include "draw/text.h"
#include "ui/keys.h"
#include "ui/widgets.h"

namespace {

constexpr int SoundMenuRows = 16;

void DrawRateField(const std::string& digits, int16_t captionColour) {
  State.WorkString = digits;
  DrawCaptionBox(State.WorkString, static_cast<int16_t>(State.HalfX - 30),
                 static_cast<int16_t>(ScaleY(80) + State.HalfY), static_cast<int16_t>(State.HalfX + 30),
                 State.PanelLight, State.PanelDark, captionColour, 0, 0, 0);
}

void DrawDeviceMenu(int16_t& captionColour) {
  SetStandardPalette();
  SetPromptShade();
  SetFillStyle(SolidFill, State.PanelFill);
  DrawPanel(0, 0, State.MaxX, State.MaxY, State.PanelLight, State.PanelDark, 2);
  int16_t style = State.MaxY > 200 ? 11 : 0;
  for (int i = 0; i < SoundMenuRows; i++) {
    if (State.MaxColor > 1) SetColor(State.DeviceAvailable[i] ? State.MaxColor : 7);
    else SetColor(0);
    int16_t y = static_cast<int16_t>(ScaleY(static_cast<int16_t>(14 * i)) + ScaleY(12));
    std::string text = GetMessage(static_cast<int16_t>(210 + i)) + " " + static_cast<char>('a' + i);
    DrawTextLine(static_cast<int16_t>(State.HalfX - 240), y, text, style, 0, 0);
    if (State.MaxColor == 1 && !State.DeviceAvailable[i]) {
      SetColor(1);
      for (int k = 0; k < 7; k++) {
        int ly = ScaleY(4) + y + 2 * k;
        Line(State.HalfX - 240, ly, State.HalfX, ly);
      }
    }
  }
  SelectTextStyle(0, 0, 0);
  captionColour = State.MaxColor == 1 ? 0 : 11;
  SetColor(captionColour);
  DrawRateField(std::to_string(State.SampleRate), captionColour);
  State.FollowY = static_cast<int16_t>(State.HalfY - ScaleY(130));
  for (int16_t m = 230; m <= 237; m++)
    DrawCaptionBox(GetMessage(m), static_cast<int16_t>(State.HalfX + 30), static_cast<int16_t>(State.FollowY - 4),
                   static_cast<int16_t>(State.HalfX + 308), State.PanelFill, State.PanelFill, captionColour, 0, 0,
                   0);
  State.FollowY = static_cast<int16_t>(State.HalfY + ScaleY(110));
  int16_t last = State.MaxY <= 200 ? 227 : 229;
  for (int16_t m = 226; m <= last; m++)
    DrawCaptionBox(GetMessage(m), static_cast<int16_t>(State.HalfX - 308), static_cast<int16_t>(State.FollowY - 4),
                   static_cast<int16_t>(State.HalfX + 308), State.PanelFill, State.PanelFill, captionColour, 0, 0,
                   0);
}

// The replay beside the rate field, in the caption colour (code page 437).
void DrawReplayLine(bool tracker, int16_t captionColour) {
  SetFillStyle(SolidFill, State.PanelFill);
  DrawCaptionBox(tracker ? "Tab: como en los trackers" : "Tab: como la tocaba el libro",
                 static_cast<int16_t>(State.HalfX + 40), static_cast<int16_t>(ScaleY(80) + State.HalfY),
                 static_cast<int16_t>(State.HalfX + 308), State.PanelFill, State.PanelFill, captionColour, 0, 0,
                 0);
}

constexpr uint8_t TabKey = 9;

bool IsDigit(uint8_t k) { return k >= '0' && k <= '9'; }

}  // namespace

SoundMenuAnswer RunSoundDeviceMenu(bool trackerReplay) {
  int16_t captionColour = 11;
  DrawDeviceMenu(captionColour);
  DrawReplayLine(trackerReplay, captionColour);

  std::string rateText;
  bool committed = true, typed = false;
  uint8_t key = 0;
  for (;;) {
    key = static_cast<uint8_t>(std::toupper(ReadKeyCode()));
    if (key == TabKey) {
      trackerReplay = !trackerReplay;
      DrawReplayLine(trackerReplay, captionColour);
      DiscardKeys();
      continue;
    }
    if (IsDigit(key)) {
      committed = false;
      typed = true;
      rateText += static_cast<char>(key);
      if (rateText.size() > 5) rateText.erase(0, rateText.size() - 5);
      if (State.MaxColor > 1) SetFillStyle(SolidFill, 0);
      DrawRateField(rateText, captionColour);
    } else if (!committed) {
      uint8_t lower = static_cast<uint8_t>(std::tolower(key));
      if (lower < 'a' || lower > 'p') key = '0';
      committed = true;
      if (State.MaxColor > 1) SetFillStyle(SolidFill, 3);
      DrawRateField(rateText, captionColour);
    }
    DiscardKeys();
    if (!IsDigit(key)) break;
  }
  SelectTextStyle(2, 0, 0);
  SoundMenuAnswer answer;
  answer.Key = key;
  answer.RateTyped = typed;
  answer.RateText = rateText;
  answer.TrackerReplay = trackerReplay;
  return answer;
}
