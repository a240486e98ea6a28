// Pictures: loading into the PictureBuffer, placement, frames, the reveal
// effects, the two-colour forms of colour pictures and the box picture.
#include "render/pictures.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "core/program_state.h"
#include "content/pictures.h"
#include "platform/clock.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "draw/line.h"
#include "draw/text.h"
#include "ui/pointer.h"
#include "ui/widgets.h"

namespace {

// While a page is drawn waiting keys are looked at, never taken.
bool KeyIsWaiting() {
  uint8_t c = 0, scan = 0;
  return PeekKey(c, scan);
}

// ---------------------------------------------------------------------------
// Reveal pacing: the plots of an effect are spread over RevealDurationMs
// of real time; every 16 ms worth of plots the window is shown the drawing.
// A key that comes meanwhile ends the pacing: the rest is drawn at once.

struct RevealPace {
  bool On = false;
  uint64_t Start = 0;
  uint32_t Total = 1;
  uint32_t Done = 0;
  uint32_t Next = 0;
  uint32_t Step = 1;
  int Ms = 0;
};

RevealPace Pace;

}  // namespace

void (*RevealRowHook)(int16_t row) = nullptr;

namespace {

void BeginPace(uint32_t total) {
  Pace = RevealPace{};
  Pace.On = !State.RevealPacingOff && !State.TransitionsOff && total > 0;
  if (!Pace.On) return;
  Pace.Total = total;
  Pace.Ms = RevealDurationMs(total);
  if (Pace.Ms <= 0) {
    Pace.On = false;
    return;
  }
  Pace.Step = std::max<uint32_t>(1, static_cast<uint32_t>(uint64_t{total} * 16 / static_cast<uint32_t>(Pace.Ms)));
  Pace.Next = Pace.Step;
  Pace.Start = ClockMillis();
}

void PaceCheckpoint() {
  if (KeyIsWaiting()) {
    Pace.On = false;
    return;
  }
  uint64_t due = uint64_t{std::min(Pace.Done, Pace.Total)} * static_cast<uint64_t>(Pace.Ms) / Pace.Total;
  uint64_t wanted = Pace.Start + due;
  uint64_t now = ClockMillis();
  Delay(wanted > now ? static_cast<int>(wanted - now) : 0);
}

inline void Paced() {
  ++Pace.Done;
  if (Pace.On && Pace.Done >= Pace.Next) {
    Pace.Next += Pace.Step;
    PaceCheckpoint();
  }
}

// The last stretch is shown too, so a paced reveal ends on the whole picture.
void EndPace() {
  if (Pace.On) {
    Pace.Done = Pace.Total;
    PaceCheckpoint();
  }
  Pace.On = false;
}

// ---------------------------------------------------------------------------
// One reveal: the picture's bits and where they go.

struct Reveal {
  const uint8_t* Record;
  uint32_t Size;
  uint32_t RowBytes;
  int Left, Top;  // screen position of pixel (0, 0)
  bool Negative;
  int Colour;  // the painting colour
};

inline bool BitAt(const Reveal& r, uint32_t offset, int x) {
  uint32_t at = offset + static_cast<uint32_t>(x) / 8;
  return at < r.Size && (r.Record[at] & (0x80 >> (x & 7))) != 0;
}

// Plots (x, y) from the one-bit layout.
inline void Plot(const Reveal& r, int x, int y) {
  bool set = BitAt(r, 4 + static_cast<uint32_t>(y) * r.RowBytes, x);
  if (set != r.Negative) PutPixel(r.Left + x, r.Top + y, r.Colour);
  Paced();
}

// Plots (x, y) from plane row `planeRow` of the four-plane layout.
inline void PlotPlaneRow(const Reveal& r, int x, int y, uint32_t planeRow) {
  bool set = BitAt(r, 4 + planeRow * r.RowBytes, x);
  if (set != r.Negative) PutPixel(r.Left + x, r.Top + y, r.Colour);
  Paced();
}

// Effect 1: each row put whole as a one-row image of the screen's planes.
void RevealRowImages(const Reveal& r, int width, int height) {
  const int planes = State.MaxColor == 1 ? 1 : 4;
  std::vector<uint8_t> row(4 + planes * r.RowBytes, 0);
  row[0] = static_cast<uint8_t>((width - 1) & 255);
  row[1] = static_cast<uint8_t>((width - 1) >> 8);
  for (int y = 0; y < height; ++y) {
    uint32_t from = 4 + static_cast<uint32_t>(y) * r.RowBytes;
    for (int p = 0; p < planes; ++p)
      for (uint32_t b = 0; b < r.RowBytes; ++b)
        row[4 + p * r.RowBytes + b] = from + b < r.Size ? r.Record[from + b] : 0;
    PutImage(r.Left, r.Top + y, row.data(), CopyPut);
    for (int x = 0; x < width; ++x) Paced();
  }
}

}  // namespace

int RevealDurationMs(uint32_t plots) {
  // Small pictures (icons) take proportionally less of the quarter second.
  uint32_t ms = plots / 256 + std::min<uint32_t>(250, plots / 64);
  return static_cast<int>(std::min<uint32_t>(ms, 1500));
}

// ---------------------------------------------------------------------------
// Operations on a PictureRecord.

void ReadPictureCaption(const uint8_t* record, uint32_t size, int planes) {
  State.WorkString = PictureCaption(record, size, planes);
}

void HalvePicture(uint8_t* record, uint32_t size) {
  if (size < 4) return;
  const uint32_t b = PictureRowBytes(record);
  const uint32_t height = PictureHeightWord(record) + 1u;
  uint32_t to = 0;
  for (uint32_t from = 1; from < height; from += 2, ++to) {
    uint32_t src = 4 + from * b, dst = 4 + to * b;
    if (src + b > size) break;
    std::memmove(record + dst, record + src, b);
  }
  // A picture of one or two rows keeps one row (the word would wrap).
  uint16_t h = PictureHeightWord(record) / 2;
  h = h > 0 ? static_cast<uint16_t>(h - 1) : 0;
  record[2] = static_cast<uint8_t>(h & 255);
  record[3] = static_cast<uint8_t>(h >> 8);
}

void ExtractPlane(uint8_t* record, uint32_t size, int16_t plane) {
  if (size < 4 || plane < 0 || plane > 3) return;
  const uint32_t b = PictureRowBytes(record);
  const uint32_t planeRows = 4u * (PictureHeightWord(record) + 1u);
  const bool everyRow = State.MaxY > 200;
  const uint32_t period = everyRow ? 4 : 8;
  uint32_t to = 0;
  for (uint32_t j = static_cast<uint32_t>(plane); j < planeRows; j += period, ++to) {
    uint32_t src = 4 + j * b, dst = 4 + to * b;
    if (src + b > size) break;
    std::memmove(record + dst, record + src, b);
  }
  if (!everyRow) {
    uint16_t h = static_cast<uint16_t>(PictureHeightWord(record) >> 1);
    record[2] = static_cast<uint8_t>(h & 255);
    record[3] = static_cast<uint8_t>(h >> 8);
  }
}

void RevealPicture(int16_t x, int16_t y, const uint8_t* record, uint32_t size, bool negative, bool clear,
                   int16_t ink, int16_t paper, int16_t effect) {
  if (size < 4) return;
  const int width = PictureWidthWord(record) + 1;
  const int height = PictureHeightWord(record) + 1;
  const uint32_t b = PictureRowBytes(record);
  // A header that claims more pixels than the buffer can hold is no picture.
  if (PictureDataSize(record, effect >= ColourPictureEffect ? 4 : 1) > size) return;
  // Drawn in screen coordinates through the whole-screen viewport: the same
  // pixels as a viewport over the picture, also where it leaves the screen.
  SetViewPort(0, 0, State.MaxX, State.MaxY, true);
  Reveal r{record, size, b, x, y, negative, negative ? paper : ink};
  SetFillStyle(SolidFill, negative ? ink : paper);
  if (clear) Bar(x, y, x + width - 1, y + height - 1);

  const uint32_t area = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
  switch (effect) {
    case 1:
      BeginPace(area);
      RevealRowImages(r, width, height);
      break;
    case 2:
      BeginPace(area);
      for (int row = 0; row < height; ++row)
        for (int c = 0; c < width; ++c) Plot(r, c, row);
      break;
    case 3:
      BeginPace(area);
      for (int row = height - 1; row >= 0; --row) {
        if (RevealRowHook) RevealRowHook(static_cast<int16_t>(row));
        if (KeyIsWaiting()) continue;
        for (int c = 0; c < width; ++c) Plot(r, c, row);
      }
      break;
    case 4:
      BeginPace(area);
      for (int c = 0; c < width; ++c)
        for (int row = 0; row < height; ++row) Plot(r, c, row);
      break;
    case 9:
      BeginPace(area);
      for (int c = 0; c <= (width - 1) / 2; ++c)
        for (int row = 0; row < height; ++row) {
          Plot(r, c, row);
          Plot(r, width - 1 - c, row);
        }
      break;
    case 13:
      BeginPace(area);
      for (int ring = std::min(width, height) / 2; ring >= 0; --ring) {
        for (int c = ring; c <= width - 1 - ring; ++c) Plot(r, c, ring);
        for (int row = ring + 1; row <= height - 1 - ring; ++row) Plot(r, width - 1 - ring, row);
        for (int c = width - 1 - ring; c >= ring + 1; --c) Plot(r, c, height - 1 - ring);
        for (int row = height - 1 - ring; row >= ring + 1; --row) Plot(r, ring, row);
      }
      break;
    case 15:
    case 16:
    case 17: {
      BeginPace(area);
      int m = std::max(width - 1, height - 1);
      if (effect != 16) m *= 2;
      for (int d = 0; d <= m; ++d)
        for (int i = std::min(d, width - 1); i >= 0; --i) {
          int j = d - i;
          if (j >= height) break;
          if (effect != 17) Plot(r, i, j);
          if (effect != 15) Plot(r, width - 1 - i, height - 1 - j);
        }
      break;
    }
    case 100:
    case 101: {
      const uint32_t period = effect == 100 ? 4 : 8, keep = effect == 100 ? 2 : 0;
      BeginPace(effect == 100 ? area : static_cast<uint32_t>(width) * static_cast<uint32_t>(height / 2 + 1));
      // Every plane row of the picture, the last row's included.
      const uint32_t last = 4u * static_cast<uint32_t>(height) - 1u;
      for (uint32_t pr = 0; pr <= last; ++pr) {
        if (pr % period != keep) continue;
        if (RevealRowHook) RevealRowHook(static_cast<int16_t>(pr / period));
        if (KeyIsWaiting()) continue;
        for (int c = 0; c < width; ++c) PlotPlaneRow(r, c, static_cast<int>(pr / period), pr);
      }
      break;
    }
    default: break;
  }
  EndPace();
}

// ---------------------------------------------------------------------------

void DrawPictureFrame(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t frameBits) {
  const int saved = GetColor();
  uint8_t bits = frameBits;
  for (int n = 9; n >= 2; --n) {
    SetColor((bits & 0x80) ? 15 : 0);
    if (bits != 0) Rectangle(left - n, top - n, right + n - 1, bottom + n - 1);
    bits = static_cast<uint8_t>(bits << 1);
  }
  SetColor(saved);
}

namespace {

void ReleasePictureBuffer() {
  std::vector<uint8_t>().swap(State.PictureBuffer);
  State.PictureBufferUsed = 0;
}

void PutWhole(int16_t x, int16_t y, int16_t writeOp) {
  PutImageSized(x, y, State.PictureBuffer.data(), static_cast<uint32_t>(State.PictureBuffer.size()), writeOp);
}

}  // namespace

void DrawMissingPicture(int16_t x, int16_t y) {
  HidePointer();
  const int savedColour = GetColor();
  const int16_t savedStyle = State.TextStyle;
  SelectTextStyle(4, 0, 0);
  DrawOutlinedBar(x, y, static_cast<int16_t>(x + MissingPictureSize),
                  static_cast<int16_t>(y + MissingPictureSize));
  SetColor(State.MaxColor == 1 ? 0 : 11);
  const int16_t middle = static_cast<int16_t>(y + MissingPictureSize / 2);
  DrawCentredLine("IMAGEN", 0, static_cast<int16_t>(middle - 20),
                  static_cast<int16_t>(x + MissingPictureSize / 2));
  DrawCentredLine("DA\xA5"
                  "ADA",
                  0, middle, static_cast<int16_t>(x + MissingPictureSize / 2));
  SelectTextStyle(savedStyle, 0, 0);
  SetColor(savedColour);
  ShowPointer();
}

void ShowPicture(const std::string& fileName, int16_t& x, int16_t& y, bool centre, bool halve, bool forceImage,
                 bool negative, bool clear, uint8_t frameBits, int16_t ink, int16_t paper, int16_t effect,
                 int16_t mode, int16_t writeOp, int16_t screenCondition, int16_t zoomQuarter, int16_t number,
                 bool readCaption, bool placeholderOnFault) {
  // The screen condition and the visible quarter of the enlarged view.
  const bool twoColour = State.MaxColor == 1;
  if (screenCondition == 1 && twoColour) return;
  if (screenCondition == 2 && State.MaxColor == 15) return;
  if (twoColour) {
    switch (screenCondition) {
      case 3:
        ink = 1;
        paper = 0;
        break;
      case 4:
        ink = 0;
        paper = 1;
        break;
      case 5:
        ink = State.InkColour;
        paper = State.PageColour;
        break;
      case 6:
        ink = State.PageColour;
        paper = State.InkColour;
        break;
      default: break;
    }
  }
  bool visible = true;
  if (State.ZoomMode && State.PageZoomable && zoomQuarter >= 1 && zoomQuarter <= 4) {
    static const int16_t column[5] = {0, 1, 1, 2, 2}, line[5] = {0, 1, 11, 1, 11};
    visible = State.ZoomColumn == column[zoomQuarter] && State.ZoomLine == line[zoomQuarter];
  }
  const bool load = mode >= 0 && mode <= 2;
  const bool draw = mode == 0 || mode == 1 || mode == 3 || mode == 4;
  const bool release = mode == 0 || mode == 3;
  // Nothing to use: a call on the kept buffer when none is kept.
  if (!load && State.PictureBuffer.empty()) return;

  // The colour and fill to put back.
  const int savedColour = GetColor();
  FillSettingsType savedFill{};
  GetFillSettings(savedFill);
  auto restore = [&]() {
    SetColor(savedColour);
    SetFillStyle(savedFill.Pattern, savedFill.Color);
    SetViewPort(0, 0, State.MaxX, State.MaxY, true);
  };

  // Loading the picture.
  if (load) {
    State.PictureBuffer.assign(PictureBufferSize, 0);
    uint32_t produced = 0;
    int16_t err = LoadPicture(fileName, number, State.PictureBuffer.data(), effect == 0 ? 8 : 0, produced);
    State.PictureBufferUsed = produced;
    if (err != 0 || produced < 4) {
      // The fault has been reported by the content store; there is nothing
      // to show but, where the page asks for it, the frame of a missing one.
      ReleasePictureBuffer();
      if (placeholderOnFault && draw && visible) {
        int16_t left = centre ? static_cast<int16_t>(State.HalfX - MissingPictureSize / 2) : x;
        int16_t top = centre ? static_cast<int16_t>(State.HalfY - MissingPictureSize / 2) : y;
        DrawMissingPicture(left, top);
      }
      restore();
      return;
    }
    if (readCaption)
      ReadPictureCaption(State.PictureBuffer.data(), produced, effect < ColourPictureEffect ? 1 : 4);
    // Thinning works on one plane row per row: a colour picture's rows
    // would be torn apart (its two-colour forms halve by their own rule).
    if (halve && State.MaxY < 200 && effect < ColourPictureEffect)
      HalvePicture(State.PictureBuffer.data(), PictureBufferSize);
  }
  uint8_t* buffer = State.PictureBuffer.data();
  const uint32_t size = static_cast<uint32_t>(State.PictureBuffer.size());

  // Placement.
  const int widthWord = PictureWidthWord(buffer), heightWord = PictureHeightWord(buffer);
  if (centre) {
    x = static_cast<int16_t>((State.MaxX - widthWord) / 2);
    y = static_cast<int16_t>((State.MaxY - heightWord) / 2);
  }
  // The frame's height; colour pictures on colour screens.
  int frameHeight = heightWord;
  if (effect > ColourPictureEffect) {
    if (State.MaxColor > 1) effect = ColourPictureEffect;
    if (State.MaxY < 200) frameHeight = heightWord / 2;
  }
  // The frame.
  if (frameBits != 0)
    DrawPictureFrame(static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1), static_cast<int16_t>(x + widthWord),
                     static_cast<int16_t>(y + frameHeight), frameBits);
  // Drawing.
  if (visible && draw) {
    if (State.MaxColor > 1 && effect == ColourPictureEffect) {
      PutWhole(x, y, writeOp);
    } else if (State.GraphDriver == CGA || State.GraphDriver == HercMono) {
      if (effect >= 110 && effect <= 113) {
        ExtractPlane(buffer, size, static_cast<int16_t>(effect - 110));
        PutWhole(x, y, writeOp);
      } else if (forceImage && effect != 0 && effect < ColourPictureEffect) {
        // Only a one-bit picture is a two-colour image as it stands: the
        // four plane rows of a colour picture put as one-bit rows would show
        // its top quarter stretched and striped. A colour picture goes
        // through the reveal, which shows its plane (100, 101) or nothing.
        PutWhole(x, y, writeOp);
      } else {
        RevealPicture(x, y, buffer, size, negative, clear, ink, paper, effect);
      }
    } else {
      RevealPicture(x, y, buffer, size, negative, clear, ink, paper, effect);
    }
  }
  // The size of what is in the buffer now.
  x = static_cast<int16_t>(PictureWidthWord(buffer));
  y = static_cast<int16_t>(PictureHeightWord(buffer));
  if (effect == 101 || effect == 102) y = static_cast<int16_t>(PictureHeightWord(buffer) / 2);
  // The buffer released unless it is kept; the settings put back.
  if (release) ReleasePictureBuffer();
  restore();
}

void ShowBoxPicture(const std::string& fileName, int16_t effect, int16_t paper, int16_t ink, char place,
                    bool forceImage, bool halve, bool negative, const std::string& caption, int16_t number) {
  // Nothing while a key waits, nor in a quarter of the enlarged view that
  // does not show the place.
  if (KeyIsWaiting()) return;
  if (State.ZoomMode) {
    const int16_t column = State.ZoomColumn, line = State.ZoomLine;
    if ((column == 1 && place == 'd') || (column == 2 && place == 'i') ||
        (column == 1 && place == 'i' && line == 11) || (column == 2 && place == 'd' && line == 11) ||
        ((place == 'c' || place == 'f') && (column == 2 || line == 11)) || place == 'e')
      return;
  }
  // The pointer hidden and the settings kept.
  HidePointer();
  const int savedColour = GetColor();
  FillSettingsType savedFill{};
  GetFillSettings(savedFill);
  const int16_t savedStyle = State.TextStyle;
  SelectTextStyle(4, 0, 0);
  // The waiting symbol (other letters: the middle).
  int16_t iconX = static_cast<int16_t>(State.HalfX - 8);
  if (place == 'i') iconX = static_cast<int16_t>(State.MaxX / 4 - 8);
  else if (place == 'd') iconX = static_cast<int16_t>(State.MaxX - State.MaxX / 4 - 8);
  DrawWaitIcon(iconX, static_cast<int16_t>(State.HalfY - 8));
  // Measuring: the picture is loaded once to learn its size.
  const bool available = !(fileName.empty() || fileName == " ");
  bool failed = false;
  int16_t w = 120, h = 120;
  auto restore = [&]() {
    SetFillStyle(SolidFill, savedFill.Color);
    SelectTextStyle(savedStyle, 0, 0);
    SetColor(savedColour);
    ShowPointer();
  };
  if (available) {
    // A load that fails leaves the operands as they were: no frame, no
    // label at a position made of nothing.
    constexpr int16_t NotLoaded = INT16_MIN;
    w = NotLoaded;
    h = NotLoaded;
    ShowPicture(fileName, w, h, false, halve, forceImage, negative, false, 0, 0, 0, 0, 0, 0, 0, 0, number, false);
    if (w == NotLoaded && h == NotLoaded) {
      // The picture could not be read: its place shows the frame of a
      // missing picture, without a label.
      w = MissingPictureSize;
      h = MissingPictureSize;
      failed = true;
    }
  }
  // The picture may cover the button bar.
  State.BarDrawnSet = 0;
  // Position.
  int16_t x = w;
  if (place == 'i') x = static_cast<int16_t>(State.MaxX / 4 - w / 2);
  else if (place == 'd') x = static_cast<int16_t>(State.MaxX / 4 + State.HalfX - w / 2);
  else if (place == 'c' || place == 'f') x = static_cast<int16_t>(State.HalfX - w / 2);
  int16_t y = static_cast<int16_t>(State.HalfY - h / 2);
  if (place == 'f') y = static_cast<int16_t>(y - ScaleY(6));
  if (State.ZoomMode && State.PageZoomable && place == 'i') x = static_cast<int16_t>(x + 50);
  // Picture 16 has no label.
  std::string label = number == 16 ? std::string() : caption;
  // Drawing, or the box that stands for a picture not on this disk.
  int16_t shownW = 120, shownH = 120;
  if (failed) {
    label = "-";
    DrawMissingPicture(x, y);
  } else if (available) {
    shownW = x;
    shownH = y;
    const bool colour = effect >= ColourPictureEffect;
    ShowPicture(fileName, shownW, shownH, false, colour ? false : halve, colour ? true : forceImage,
                colour ? true : negative, true, BoxFrameBits, ink, paper, effect, 0, 0, 0, 0, number,
                !label.empty());
  } else {
    label = "-";
    DrawOutlinedBar(x, y, static_cast<int16_t>(x + 120), static_cast<int16_t>(y + 120));
    SetColor(State.MaxColor == 1 ? 0 : 11);
    DrawCentredLine("IMAGEN EN", 0, static_cast<int16_t>(State.HalfY - 20), static_cast<int16_t>(x + 60));
    DrawCentredLine(fileName.empty() ? "DISCO 2" : "COLORES", 0, State.HalfY, static_cast<int16_t>(x + 60));
  }
  // The label.
  const int16_t labelX = static_cast<int16_t>(x + shownW / 2), labelY = static_cast<int16_t>(y + shownH);
  if (label == "n") label = State.WorkString;
  if (label == "-" || label == " ") label.clear();
  if (!label.empty()) {
    label = " " + label + " ";
    const int half = MeasureText(label) / 2;
    const int left = labelX - half - 2, right = labelX + half + 2;
    const int bottom = labelY + TextHeight("T") + 4;
    SetFillStyle(SolidFill, 15);
    Bar(left, labelY, right, bottom);
    SetColor(0);
    Rectangle(left, labelY, right, bottom);
    int16_t charWidth = 0, yOffset = 0, lineHeight = 0;
    GetStyleMetrics(4, charWidth, yOffset, lineHeight);
    DrawTextLine(static_cast<int16_t>(labelX - half), static_cast<int16_t>(labelY - yOffset), label, 4, 0, 0);
  }
  // The settings put back.
  restore();
}
