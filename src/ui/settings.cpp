// Colour settings and the settings file (ConfigFile): the colour schemes of
// the pages, the ready-made pairs, the colour dialog and the two file forms
// (the full settings and the dialog's short colour file).
#include "ui/settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "content/catalogue.h"
#include "content/messages.h"
#include "core/program_state.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dosfiles.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/speaker.h"
#include "platform/user_files.h"
#include "draw/table_shapes.h"
#include "draw/palettes.h"
#include "draw/text.h"
#include "ui/button_bar.h"
#include "ui/fixed_texts.h"
#include "draw/items.h"
#include "ui/keys.h"
#include "ui/pointer.h"
#include "ui/widgets.h"

const int16_t SchemePresets[10][2][3] = {
    {{0, 0, 0}, {45, 45, 45}},    {{10, 5, 5}, {51, 48, 44}},   {{0, 0, 20}, {28, 48, 46}},
    {{0, 17, 0}, {35, 50, 41}},   {{0, 0, 34}, {13, 49, 50}},   {{50, 50, 50}, {20, 22, 20}},
    {{38, 54, 38}, {20, 26, 20}}, {{14, 58, 58}, {21, 29, 28}}, {{31, 16, 12}, {56, 53, 48}},
    {{5, 15, 30}, {40, 50, 60}},
};

namespace {

constexpr int ErrDiskRead = 100;  // a file shorter than what is read from it
constexpr int16_t NoBookmark = -100;

// The scheme the dialog works on: the scheme of the page it was opened on.
int CurrentSchemeIndex() {
  int s = State.CurrentScheme;
  return s >= 0 && s <= 3 ? s : 0;
}

bool LevelInRange(int16_t v) { return v >= 0 && v <= 63; }

// A scheme's two colours, as a file may set them.
struct SchemeLevels {
  int16_t Levels[2][3];
};

SchemeLevels SchemeOf(int s) {
  SchemeLevels l;
  std::memcpy(l.Levels, State.SchemeColours[s], sizeof l.Levels);
  return l;
}

// A scheme whose text has the colour of its background would show blank
// pages: a file's scheme like that is not taken, the one before stays.
void TakeScheme(int s, const SchemeLevels& l) {
  if (std::memcmp(l.Levels[0], l.Levels[1], sizeof l.Levels[0]) == 0) return;
  std::memcpy(State.SchemeColours[s], l.Levels, sizeof l.Levels);
}

bool ColourInRange(int16_t v) { return v >= 0 && v <= 15; }

bool BookmarkInRange(int16_t v) {
  return v == NoBookmark || v == ReturnPageNumber || (v >= HelpPageNumber && v <= static_cast<int>(LastPage));
}

void PutWord(std::vector<uint8_t>& out, int16_t v) {
  const uint16_t u = static_cast<uint16_t>(v);
  out.push_back(static_cast<uint8_t>(u & 0xFF));
  out.push_back(static_cast<uint8_t>(u >> 8));
}

// Reads up to `count` integers of the file `name`; the DOS error of the
// open, 0 otherwise (a short file gives fewer integers).
int ReadWords(const std::string& name, int count, std::vector<int16_t>& words) {
  words.clear();
  if (name.empty()) return 2;
  DosFile f;
  int err = DosOpenReadHere(f, name);
  if (err != 0) return err;
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * 2);
  uint32_t got = 0;
  err = DosRead(f, bytes.data(), static_cast<uint32_t>(bytes.size()), &got);
  DosClose(f);
  if (err != 0) got = 0;
  for (uint32_t i = 0; i + 1 < got; i += 2) words.push_back(static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return 0;
}

// Says once on standard error that the settings are not written, when
// Message 79 names no plain file (a device, a drive, a directory).
void TellSettingsNotWritten() {
  static bool told = false;
  if (told) return;
  told = true;
  ConsoleErrorLine("lector: los ajustes no se guardan: \"" + GetMessage(79) +
                   "\" no es un nombre de archivo del libro");
}

std::string ConfigFileToWrite(const std::string& name) { return UserFileDirectory(State.ProgramDirectory) + name; }

// Writes `bytes` as the settings file: in the program's directory, or in the
// per-user directory when that cannot be written. The DOS error, 0 when
// written.
int WriteConfigFile(const std::vector<uint8_t>& bytes) {
  const std::string name = ConfigFileName();
  if (name.empty()) {
    TellSettingsNotWritten();
    return 3;
  }
  return DosWriteWhole(ConfigFileToWrite(name), bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// The 147 integers of the settings file, from the settings in use.
std::vector<int16_t> SettingsImage() {
  std::vector<int16_t> w;
  w.reserve(SettingsIntegerCount);
  w.push_back(State.Bookmark);
  for (int s = 0; s < 3; ++s)
    for (int c = 0; c < 2; ++c)
      for (int k = 0; k < 3; ++k) w.push_back(State.SchemeColours[s][c][k]);
  for (int copy = 0; copy < 20; ++copy)
    for (int c = 0; c < 2; ++c)
      for (int k = 0; k < 3; ++k) w.push_back(State.SchemeColours[3][c][k]);
  for (int pair = 0; pair < 3; ++pair) {
    w.push_back(State.PageColour);
    w.push_back(State.InkColour);
  }
  w.push_back(State.CursorShape);
  w.push_back(State.TextStyle);
  return w;
}

// The settings file to write: this reader's integers where it changed them
// since start, the file's (another reader's) elsewhere. A short colour file
// on disk shares only its first seven integers with the full layout.
void SettingsToWrite(std::vector<uint8_t>& bytes, bool, void* mineContext) {
  const auto& mine = *static_cast<const std::vector<int16_t>*>(mineContext);
  const size_t onDisk = bytes.size() / 2;
  const size_t shared = onDisk >= static_cast<size_t>(SettingsIntegerCount) ? onDisk : std::min<size_t>(onDisk, 7);
  std::vector<uint8_t> out;
  out.reserve(mine.size() * 2);
  for (size_t i = 0; i < mine.size(); ++i) {
    int16_t v = mine[i];
    if (i < shared && i < State.SettingsBase.size() && mine[i] == State.SettingsBase[i])
      v = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    PutWord(out, v);
  }
  bytes.swap(out);
}

}  // namespace

std::string ConfigFileName() {
  const std::string name = GetMessage(79);
  // A device (PRN, LPT1.cfg, CON ...) or a path is no file of the book's.
  if (!DosIsPlainFileName(name)) return "";
  return name;
}

std::string ConfigFileToRead() {
  const std::string name = ConfigFileName();
  return name.empty() ? "" : UserFileToRead(State.ProgramDirectory, name);
}

int16_t LoadSettings(const std::string& name) {
  std::vector<int16_t> w;
  const std::string file = name.empty() ? "" : UserFileToRead(State.ProgramDirectory, name + ".cfg");
  int err = ReadWords(file, SettingsIntegerCount, w);
  if (err != 0) return static_cast<int16_t>(err);
  // Each integer the file holds sets its setting; those it does not hold,
  // and those out of range, stay as they were. Integer 0, the bookmark, is
  // not read here.
  size_t i = 1;
  auto level = [&](int16_t& to) {
    if (i < w.size() && LevelInRange(w[i])) to = w[i];
    ++i;
  };
  for (int s = 0; s < 3; ++s) {
    SchemeLevels l = SchemeOf(s);
    for (int c = 0; c < 2; ++c)
      for (int k = 0; k < 3; ++k) level(l.Levels[c][k]);
    TakeScheme(s, l);
  }
  SchemeLevels last = SchemeOf(3);
  for (int copy = 0; copy < 20; ++copy)  // the last copy counts
    for (int c = 0; c < 2; ++c)
      for (int k = 0; k < 3; ++k) level(last.Levels[c][k]);
  TakeScheme(3, last);
  // The page and ink colours likewise: the last pair counts, unless the ink
  // is the page's own colour.
  int16_t page = State.PageColour, ink = State.InkColour;
  for (int pair = 0; pair < 3; ++pair) {
    if (i < w.size() && ColourInRange(w[i])) page = w[i];
    ++i;
    if (i < w.size() && ColourInRange(w[i])) ink = w[i];
    ++i;
  }
  if (page != ink) {
    State.PageColour = page;
    State.InkColour = ink;
  }
  if (i < w.size() && w[i] >= 0 && w[i] < PointerShapeCount) State.CursorShape = w[i];
  ++i;
  if (i < w.size() && w[i] >= 0 && w[i] < TextStyleCount) State.TextStyle = w[i];
  return static_cast<int16_t>(w.size() < static_cast<size_t>(SettingsIntegerCount) ? ErrDiskRead : 0);
}

void TakeSettingsAsFound() { State.SettingsBase = SettingsImage(); }

void SaveSettings() {
  const std::string name = ConfigFileName();
  if (name.empty()) {
    TellSettingsNotWritten();
    return;
  }
  std::vector<int16_t> mine = SettingsImage();
  if (DosUpdateWhole(ConfigFileToRead(), ConfigFileToWrite(name), SettingsToWrite, &mine) == 0)
    State.SettingsBase = mine;
}

void RingBell() {
  ConsoleBell();
  DiscardKeys();
}

// ---------------------------------------------------------------------------
// The colour dialog.

namespace {

// The reader's text style while the dialog draws in style 0: the short
// colour file keeps the reader's.
int16_t ReaderTextStyle = 0;

const std::string ItemStart(1, static_cast<char>(14)), ItemEnd(1, static_cast<char>(17));

// Dialog item numbers (in drawing order) and what a click on them does.
constexpr int16_t ItemTextLabel = 1, ItemPaperLabel = 2, ItemLeave = 3, ItemSwitch = 4, ItemExchange = 5,
                  ItemFirstPreset = 6, ItemSave = 16, ItemLoad = 17, ItemRandom = 18, ItemFirstLevel = 19,
                  DialogItemCount = 24;
constexpr uint8_t ItemKeys[DialogItemCount + 1] = {0,   0,   0,   27,  'C', 'I', '0', '1', '2', '3', '4', '5', '6',
                                                   '7', '8', '9', 's', 'l', 13,  'r', 'g', 'b', 'R', 'G', 'B'};
// The keys of the items, as the captions are drawn.
static_assert(ItemKeys[ItemLeave] == 27 && ItemKeys[ItemSwitch] == 'C' && ItemKeys[ItemExchange] == 'I' &&
              ItemKeys[ItemFirstPreset] == '0' && ItemKeys[ItemSave] == 's' && ItemKeys[ItemLoad] == 'l' &&
              ItemKeys[ItemRandom] == 13 && ItemKeys[ItemFirstLevel] == 'r');

void DrawLevelBoxes(bool& firstDraw) {
  const int s = CurrentSchemeIndex();
  SetTextJustify(LeftText, TopText);
  for (int r = 1; r <= 2; ++r)
    for (int k = 4; k <= 6; ++k) {
      SetColor(r - 1 == State.SelectedColour ? 14 : 15);
      SetFillStyle(SolidFill, State.PanelFill);
      DrawOutlinedBar(static_cast<int16_t>(78 * k), static_cast<int16_t>(32 * r + 6),
                      static_cast<int16_t>(78 * k + 22), static_cast<int16_t>(32 * r + 23));
      char digits[8];
      std::snprintf(digits, sizeof digits, "%3d", State.SchemeColours[s][r - 1][k - 4]);
      OutTextXY(78 * k + 11 - TextWidth(digits) / 2, 32 * r + 11, digits);
    }
  static const char* const Letters[3] = {"R", "G", "B"};
  for (int colour = 0; colour < 2; ++colour) {
    const int16_t y = colour == 0 ? 35 : 66;
    const bool selected = colour == State.SelectedColour;
    SetColor(15);
    DrawTableShape(255, y, 0, 0, 6, 6.0, 6.2, SolidFill, selected ? 12 : 3, selected ? 9 : 3, 0, 0, 0);
    const std::string label = GetMessage(colour == 0 ? 47 : 48);
    SetColor(15);
    DrawCentredLine(firstDraw ? ItemStart + label + ItemEnd : label, 0, y, 190);
    SetColor(15);
    SetTextJustify(LeftText, TopText);
    for (int k = 0; k < 3; ++k) OutTextXY(301 + 78 * k, colour == 0 ? 38 : 70, Letters[k]);
  }
  firstDraw = false;
}

void DrawSample() {
  SetFillStyle(SolidFill, State.PageColour);
  SetColor(State.InkColour);
  Bar(54, 218, 586, 306);
  for (int i = 1; i <= 5; ++i) {
    Rectangle(108 - i, 262 + i, 138 + i, 294 - i);
    Circle(520, 278, 4 * i);
  }
  DrawCentredLine(GetMessage(54), 0, 260, State.HalfX);
  SetColor(State.InkColour);
  DrawCentredLine(GetMessage(55), 0, 274, State.HalfX);
}

void Caption(const std::string& text, int16_t x, int16_t y, int16_t right, int16_t colour, int16_t hAnchor = 0) {
  DrawCaptionBox(text, x, y, right, 9, 0, colour, 0, hAnchor, 0);
}

void DrawCaptionRows() {
  SetColor(11);
  SetFillStyle(SolidFill, 1);
  SelectTextStyle(0, 0, 0);
  // Leave, switch colour, exchange.
  int16_t y = 100;
  Caption(GetMessage(40), 35, y, 0, 15);
  Caption(GetMessage(39), 126, y, 507, 15);
  Caption(GetMessage(49), 605, y, 0, 15, 2);
  // The ten ready-made pairs.
  y = State.FollowY;
  Caption(GetMessage(32), 35, y, 0, 11);
  const int16_t w = static_cast<int16_t>((605 - State.FollowX) / 10 - 2);
  for (int d = 0; d < 10; ++d) {
    const int16_t left = State.FollowX;
    const std::string digit = ItemStart + " " + static_cast<char>('0' + d) + " " + ItemEnd;
    Caption(digit, left, y, d == 9 ? 605 : static_cast<int16_t>(left + w), 15);
  }
  // Short save and short load.
  y = State.FollowY;
  Caption(GetMessage(33), 35, y, 0, 11);
  int16_t left = State.FollowX;
  Caption(GetMessage(34), left, y, static_cast<int16_t>(left + (605 - left) / 2), 15);
  Caption(GetMessage(35), State.FollowX, y, 605, 15);
  // The random pair.
  y = State.FollowY;
  Caption(GetMessage(36), 35, y, 605, 15);
  // Levels down, levels up.
  for (int row = 0; row < 2; ++row) {
    y = State.FollowY;
    Caption(GetMessage(row == 0 ? 50 : 51), 35, y, 0, 11);
    const int16_t third = static_cast<int16_t>((605 - State.FollowX) / 3);
    static const char Lower[3] = {'r', 'g', 'b'}, Upper[3] = {'R', 'G', 'B'};
    for (int k = 0; k < 3; ++k) {
      left = State.FollowX;
      const char letter = row == 0 ? Lower[k] : Upper[k];
      const std::string text = ItemStart + static_cast<char>(24) + " " + letter + " " + static_cast<char>(20) +
                               ItemEnd;
      Caption(text, left, y, k == 2 ? 605 : static_cast<int16_t>(left + third - 2), 11);
    }
  }
}

void ShortSave() {
  const int s = CurrentSchemeIndex();
  std::vector<uint8_t> out;
  PutWord(out, State.Bookmark);
  for (int c = 0; c < 2; ++c)
    for (int k = 0; k < 3; ++k) PutWord(out, State.SchemeColours[s][c][k]);
  PutWord(out, State.CursorShape);
  PutWord(out, ReaderTextStyle);
  if (WriteConfigFile(out) != 0) ShowPrompt(FixedText(FixedError) + FixedText(FixedInputOutput) + GetMessage(13));
  ApplyColourScheme();
}

void ShortLoad() {
  const int s = CurrentSchemeIndex();
  std::vector<int16_t> w;
  if (ReadWords(ConfigFileToRead(), 7, w) != 0) {
    const int saved = GetColor();
    const bool pointerShown = State.CursorVisible == 1;
    if (pointerShown) HidePointer();
    SetColor(State.MaxColor == 1 ? 0 : 15);
    DrawCentredLine(FixedText(FixedError) + FixedText(FixedInputOutput) + GetMessage(14), 0, 0, State.HalfX);
    SetColor(saved);
    if (pointerShown) ShowPointer();
  } else {
    // What the file holds is taken; a short file leaves the rest.
    if (!w.empty() && BookmarkInRange(w[0])) State.Bookmark = w[0];
    SchemeLevels l = SchemeOf(s);
    for (size_t i = 1; i < w.size() && i < 7; ++i) {
      int16_t& to = l.Levels[(i - 1) / 3][(i - 1) % 3];
      if (LevelInRange(w[i])) to = w[i];
    }
    TakeScheme(s, l);
  }
  ApplyColourScheme();
}

void ChangeLevel(int k, int step) {
  const int s = CurrentSchemeIndex(), c = State.SelectedColour == 0 ? 0 : 1;
  int16_t& level = State.SchemeColours[s][c][k];
  if (level + step > 63 || level + step < 0) RingBell();
  else level = static_cast<int16_t>(level + step);
  const int16_t* rgb = State.SchemeColours[s][c];
  SetRGBPalette(SchemeEntries[c], rgb[0], rgb[1], rgb[2]);
}

// Carries out key c (a character). False for Esc, which ends the dialog.
bool ActOnKey(uint8_t c) {
  const int s = CurrentSchemeIndex();
  int16_t(&scheme)[2][3] = State.SchemeColours[s];
  switch (c) {
    case 27: return false;
    case 'C':
    case 'c': State.SelectedColour = static_cast<int16_t>(1 - (State.SelectedColour == 0 ? 0 : 1)); break;
    case 'I':
    case 'i':
      for (int k = 0; k < 3; ++k) {
        const int16_t t = scheme[0][k];
        scheme[0][k] = scheme[1][k];
        scheme[1][k] = t;
      }
      ApplyColourScheme();
      break;
    case 'S':
    case 's': ShortSave(); break;
    case 'L':
    case 'l': ShortLoad(); break;
    case 13:
      for (int colour = 0; colour < 2; ++colour)
        for (int k = 0; k < 3; ++k) scheme[colour][k] = static_cast<int16_t>(Random(63));
      ApplyColourScheme();
      break;
    case 'R': ChangeLevel(0, 1); break;
    case 'G': ChangeLevel(1, 1); break;
    case 'B': ChangeLevel(2, 1); break;
    case 'r': ChangeLevel(0, -1); break;
    case 'g': ChangeLevel(1, -1); break;
    case 'b': ChangeLevel(2, -1); break;
    default:
      if (c >= '0' && c <= '9') {
        for (int colour = 0; colour < 2; ++colour)
          for (int k = 0; k < 3; ++k) scheme[colour][k] = SchemePresets[c - '0'][colour][k];
        ApplyColourScheme();
      }
      break;
  }
  return true;
}

void RedrawLevelBoxes(bool& firstDraw) {
  HidePointer();
  DrawLevelBoxes(firstDraw);
  ShowPointer();
}

}  // namespace

void ColourDialog() {
  // What the dialog changes is remembered; the paper colour is chosen first.
  bool firstDraw = true;
  HidePointer();
  NextItemSlot = 1;
  State.SelectedColour = 1;
  const int16_t savedStyle = State.TextStyle;
  ReaderTextStyle = savedStyle;
  const int savedColour = GetColor();
  FillSettingsType savedFill;
  GetFillSettings(savedFill);
  // The panel, the level boxes, the sample and the caption rows.
  SetColor(15);
  SetFillStyle(SolidFill, State.PanelFill);
  DrawPanel(20, 22, 620, static_cast<int16_t>(State.MaxY - 22), State.PanelLight, State.PanelDark, 1);
  SelectTextStyle(0, 0, 0);
  DrawLevelBoxes(firstDraw);
  DrawSample();
  DrawCaptionRows();
  // Every caption drawn is an item.
  State.ItemCount = static_cast<int16_t>(NextItemSlot - 1);
  ShowPointer();
  // Keys and clicks until Esc or a waiting Space.
  for (;;) {
    bool clicked = false;
    while (!KeyWaiting() && !HostQuitRequested()) {
      PollMouse();
      if (State.MouseButtons != 0) {
        clicked = true;
        break;
      }
      Delay(1);
    }
    if (clicked) {
      int16_t item = 0;
      if (!ItemAt(0, item) || item < 1 || item > State.ItemCount || item > DialogItemCount) continue;
      if (item == ItemTextLabel || item == ItemPaperLabel) {
        State.SelectedColour = item == ItemTextLabel ? 0 : 1;
        RedrawLevelBoxes(firstDraw);
        Delay(100);
        continue;
      }
      if (item == ItemLeave) break;
      ActOnKey(ItemKeys[item]);
      RedrawLevelBoxes(firstDraw);
      Delay(item == ItemSwitch || item == ItemExchange || item == ItemRandom ? 400 : 100);
      continue;
    }
    if (KeyWaiting() && PeekKeyCharacter() == ' ') break;  // left waiting: thrown away below
    const uint8_t c = ReadKeyCode();
    if (c == 0) {
      ReadKeyCode();  // a key without a character: its second code too
      continue;
    }
    if (!ActOnKey(c)) break;
    RedrawLevelBoxes(firstDraw);
  }
  // The keys typed ahead go; colour, fill and text style come back.
  DiscardKeys();
  SetColor(savedColour);
  SetFillStyle(savedFill.Pattern, savedFill.Color);
  SelectTextStyle(savedStyle, 0, 0);
}
