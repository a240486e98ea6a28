// Graphics library: adapters and modes, the palette, viewport, state,
// registration and the results; the shown screen for the host.
#include <cstring>

#include "platform/graph.h"
#include "platform/graph_fonts.h"
#include "platform/graph_internal.h"

GraphDevice Gd;

namespace {

struct ModeInfo {
  int Driver, Mode, Width, Height, Pages;
  bool TwoColour, Dac;
};

const ModeInfo Modes[] = {
    {VGA, VGALo, 640, 200, 2, false, true},           {VGA, VGAMed, 640, 350, 2, false, true},
    {VGA, VGAHi, 640, 480, 1, false, true},           {EGA, 0, 640, 200, 2, false, false},
    {EGA, EGAHi, 640, 350, 2, false, false},          {CGA, CGAHi, 640, 200, 1, true, false},
    {HercMono, HercMonoHi, 720, 348, 2, true, false}, {IBM8514, 0, 640, 480, 1, false, true},
    {IBM8514, IBM8514Hi, 1024, 768, 1, false, true},  {PC3270, 0, 720, 350, 1, true, false},
};

const ModeInfo* FindMode(int driver, int mode) {
  for (const ModeInfo& m : Modes)
    if (m.Driver == driver && m.Mode == mode) return &m;
  return nullptr;
}

bool DriverKnown(int driver) {
  for (const ModeInfo& m : Modes)
    if (m.Driver == driver) return true;
  return false;
}

int HighestMode(int driver) {
  int best = -1;
  for (const ModeInfo& m : Modes)
    if (m.Driver == driver && m.Mode > best) best = m.Mode;
  return best;
}

int HostAdapter = VGA;
int FailingRegistration = 0;

// The EGA default palette: colour 6 shows brown (20), 8..15 the bright set.
const int8_t DefaultPalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

void ResetDac() {
  // Entry v holds the colour that EGA colour value v (rgbRGB) stands for;
  // the upper entries repeat the lower ones.
  for (int i = 0; i < 256; ++i) {
    int v = i & 63;
    Gd.DacRgb[i][0] = static_cast<uint8_t>(42 * ((v >> 2) & 1) + 21 * ((v >> 5) & 1));
    Gd.DacRgb[i][1] = static_cast<uint8_t>(42 * ((v >> 1) & 1) + 21 * ((v >> 4) & 1));
    Gd.DacRgb[i][2] = static_cast<uint8_t>(42 * (v & 1) + 21 * ((v >> 3) & 1));
  }
}

void GraphDefaults() {
  Gd.View = {0, 0, Gd.Width - 1, Gd.Height - 1, true};
  Gd.CpX = Gd.CpY = 0;
  Gd.Colour = GraphMaxColour();
  Gd.BkColour = 0;
  std::memcpy(Gd.Palette, DefaultPalette, sizeof Gd.Palette);
  Gd.LineStyle = SolidLn;
  Gd.LinePattern = 0xFFFF;
  Gd.Thickness = NormWidth;
  Gd.WriteMode = CopyPut;
  Gd.FillPattern = SolidFill;
  Gd.FillColour = GraphMaxColour();
  std::memset(Gd.UserFillPattern, 0xFF, sizeof Gd.UserFillPattern);
  Gd.Font = DefaultFont;
  Gd.Direction = HorizDir;
  Gd.CharSize = 1;
  Gd.Horiz = LeftText;
  Gd.Vert = TopText;
  Gd.MultX = Gd.DivX = Gd.MultY = Gd.DivY = 1;
}

void EnterMode(const ModeInfo& m) {
  Gd.Driver = m.Driver;
  Gd.Mode = m.Mode;
  Gd.Width = m.Width;
  Gd.Height = m.Height;
  Gd.Pages = m.Pages;
  Gd.TwoColour = m.TwoColour;
  Gd.Dac = m.Dac;
  Gd.Pixels.assign(static_cast<size_t>(m.Pages) * m.Width * m.Height, 0);
  Gd.ActivePage = Gd.VisualPage = 0;
  Gd.Active = Gd.Pixels.data();
  ResetDac();
  GraphDefaults();
  Gd.Ready = true;
  Gd.Shown = true;
  GraphTouch();
}

// Sets the result when no mode is up; true when drawing may go on.
bool Up() {
  if (Gd.Ready) return true;
  Gd.Result = grNoInitGraph;
  return false;
}

struct StartState {
  StartState() {
    Gd.Pixels.assign(640 * 480, 0);
    Gd.Active = Gd.Pixels.data();
    ResetDac();
    GraphDefaults();
  }
} TheStartState;

}  // namespace

void GraphTouch() { ++Gd.Changes; }

void GraphSetHostAdapter(const std::string& name) {
  if (name == "vga") HostAdapter = VGA;
  else if (name == "ega") HostAdapter = EGA;
  else if (name == "cga") HostAdapter = CGA;
  else if (name == "herc") HostAdapter = HercMono;
  else if (name == "8514") HostAdapter = IBM8514;
  else if (name == "3270") HostAdapter = PC3270;
}

void GraphFailRegistration(int which) { FailingRegistration = which; }

int RegisterBGIdriver(int driver) {
  bool builtIn = driver == CGA || driver == EGA || driver == VGA || driver == HercMono || driver == PC3270 ||
                 driver == IBM8514;
  bool failing = FailingRegistration > 0 &&
                 (FailingRegistration == driver || ((FailingRegistration == EGA || FailingRegistration == VGA) &&
                                                    (driver == EGA || driver == VGA)));
  if (!builtIn || failing) {
    Gd.Result = grInvalidDriver;
    return grInvalidDriver;
  }
  return driver;
}

int RegisterBGIfont(int font) {
  if (font != TriplexFont && font != SmallFont) {
    Gd.Result = grInvalidFontNum;
    return grInvalidFontNum;
  }
  if (FailingRegistration < 0 && -FailingRegistration == font) {
    Gd.Result = grInvalidFont;
    return grInvalidFont;
  }
  return font;
}

void InitGraph(int& driver, int& mode, const std::string& /*path*/) {
  int d = driver, m = mode;
  if (d == Detect) {
    d = HostAdapter;
    m = HighestMode(d);
  }
  if (!DriverKnown(d)) {
    Gd.Result = grInvalidDriver;
    driver = grInvalidDriver;
    return;
  }
  const ModeInfo* info = FindMode(d, m);
  if (!info) {
    Gd.Result = grInvalidMode;
    driver = grInvalidMode;
    return;
  }
  EnterMode(*info);
  Gd.Result = grOk;
  driver = d;
  mode = m;
}

int GraphResult() {
  int r = Gd.Result;
  Gd.Result = grOk;
  return r;
}

std::string GraphErrorMsg(int code) {
  switch (code) {
    case grOk: return "No error";
    case grNoInitGraph: return "Graphics not initialized (use InitGraph)";
    case grNotDetected: return "No graphics hardware detected";
    case grFileNotFound: return "Device driver file not found";
    case grInvalidDriver: return "Invalid device driver file";
    case grNoLoadMem: return "Not enough memory to load driver";
    case grNoScanMem: return "Out of memory in scan fill";
    case grNoFloodMem: return "Out of memory in flood fill";
    case grFontNotFound: return "Font file not found";
    case grNoFontMem: return "Not enough memory to load font";
    case grInvalidMode: return "Invalid graphics mode for selected driver";
    case grError: return "Graphics error";
    case grIOerror: return "Graphics I/O error";
    case grInvalidFont: return "Invalid font file";
    case grInvalidFontNum: return "Invalid font number";
    default: return "Graphics error (" + std::to_string(code) + ")";
  }
}

void SetGraphMode(int mode) {
  if (!Up()) return;
  const ModeInfo* info = FindMode(Gd.Driver, mode);
  if (!info) {
    Gd.Result = grInvalidMode;
    return;
  }
  EnterMode(*info);
}

int GetGraphMode() { return Gd.Mode; }

void RestoreCrtMode() {
  Gd.Shown = false;
  GraphTouch();
}

void CloseGraph() {
  Gd.Ready = false;
  Gd.Shown = false;
  GraphTouch();
}

bool GraphActive() { return Gd.Ready && Gd.Shown; }

int GetMaxX() { return Gd.Width - 1; }
int GetMaxY() { return Gd.Height - 1; }
int GetMaxColor() { return GraphMaxColour(); }
int GetX() { return Gd.CpX; }
int GetY() { return Gd.CpY; }

void MoveTo(int x, int y) {
  Gd.CpX = x;
  Gd.CpY = y;
}

void MoveRel(int dx, int dy) {
  Gd.CpX += dx;
  Gd.CpY += dy;
}

void SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  if (!Up()) return;
  if (x1 < 0 || y1 < 0 || x2 >= Gd.Width || y2 >= Gd.Height || x1 > x2 || y1 > y2) {
    Gd.Result = grError;
    return;
  }
  Gd.View = {x1, y1, x2, y2, clip};
  Gd.CpX = Gd.CpY = 0;
}

void GetViewSettings(ViewPortType& vp) { vp = Gd.View; }

void ClearViewPort() {
  if (!Up()) return;
  for (int y = Gd.View.Y1; y <= Gd.View.Y2; ++y)
    std::memset(Gd.Active + static_cast<size_t>(y) * Gd.Width + Gd.View.X1, 0,
                static_cast<size_t>(Gd.View.X2 - Gd.View.X1 + 1));
  Gd.CpX = Gd.CpY = 0;
  GraphTouch();
}

void ClearDevice() {
  if (!Up()) return;
  std::memset(Gd.Active, 0, static_cast<size_t>(Gd.Width) * Gd.Height);
  Gd.CpX = Gd.CpY = 0;
  GraphTouch();
}

void GetAspectRatio(int& xasp, int& yasp) {
  // Square pixels on a 4:3 picture give 10000:10000; wider pixels less.
  yasp = 10000;
  xasp = (40000 * Gd.Height + 3 * Gd.Width / 2) / (3 * Gd.Width);
}

void SetActivePage(int page) {
  if (!Up()) return;
  if (page < 0 || page >= Gd.Pages) {
    Gd.Result = grError;
    return;
  }
  Gd.ActivePage = page;
  Gd.Active = Gd.Pixels.data() + static_cast<size_t>(page) * Gd.Width * Gd.Height;
}

void SetVisualPage(int page) {
  if (!Up()) return;
  if (page < 0 || page >= Gd.Pages) {
    Gd.Result = grError;
    return;
  }
  Gd.VisualPage = page;
  GraphTouch();
}

void SetColor(int color) { Gd.Colour = color < 0 ? 0 : (color > GraphMaxColour() ? GraphMaxColour() : color); }
int GetColor() { return Gd.Colour; }

void SetBkColor(int color) {
  if (color < 0 || color > GraphMaxColour()) return;
  Gd.BkColour = color;
  if (!Gd.TwoColour) {
    // The background is colour number 0: its register takes the value
    // that colour shows by default.
    Gd.Palette[0] = DefaultPalette[color];
    GraphTouch();
  }
}

int GetBkColor() { return Gd.BkColour; }

void SetPalette(int colorNum, int color) {
  if (Gd.TwoColour) return;
  if (colorNum < 0 || colorNum > 15 || color < 0 || color > 63) {
    Gd.Result = grError;
    return;
  }
  Gd.Palette[colorNum] = static_cast<int8_t>(color);
  GraphTouch();
}

void SetAllPalette(const PaletteType& palette) {
  if (Gd.TwoColour) return;
  int n = palette.Size > 16 ? 16 : palette.Size;
  for (int i = 0; i < n; ++i) {
    int v = palette.Colors[i];
    if (v < 0) continue;  // -1 leaves an entry as it is
    if (v > 63) {
      Gd.Result = grError;
      continue;
    }
    Gd.Palette[i] = static_cast<int8_t>(v);
  }
  GraphTouch();
}

void GetPalette(PaletteType& palette) {
  palette.Size = Gd.TwoColour ? 2 : 16;
  for (int i = 0; i < 16; ++i)
    palette.Colors[i] = Gd.TwoColour ? static_cast<int8_t>(i < 2 ? i * 63 : 0) : Gd.Palette[i];
}

void GetDefaultPalette(PaletteType& palette) {
  palette.Size = Gd.TwoColour ? 2 : 16;
  for (int i = 0; i < 16; ++i)
    palette.Colors[i] = Gd.TwoColour ? static_cast<int8_t>(i < 2 ? i * 63 : 0) : DefaultPalette[i];
}

void SetRGBPalette(int colorNum, int red, int green, int blue) {
  if (!Gd.Dac) return;  // only the VGA-style adapters have a DAC
  if (colorNum < 0 || colorNum > 255) {
    Gd.Result = grError;
    return;
  }
  Gd.DacRgb[colorNum][0] = static_cast<uint8_t>(red & 63);
  Gd.DacRgb[colorNum][1] = static_cast<uint8_t>(green & 63);
  Gd.DacRgb[colorNum][2] = static_cast<uint8_t>(blue & 63);
  GraphTouch();
}

void SetBorderColour(int color) { Gd.Border = color & 63; }

int GraphScreenWidth() { return Gd.Width; }
int GraphScreenHeight() { return Gd.Height; }

const uint8_t* GraphFramebuffer() {
  return Gd.Pixels.data() + static_cast<size_t>(Gd.VisualPage) * Gd.Width * Gd.Height;
}

void GraphShownColours(uint8_t rgb[16][3]) {
  for (int i = 0; i < 16; ++i) {
    if (Gd.TwoColour) {
      uint8_t v = i == 1 ? 255 : 0;
      rgb[i][0] = rgb[i][1] = rgb[i][2] = v;
    } else if (Gd.Dac) {
      const uint8_t* d = Gd.DacRgb[static_cast<uint8_t>(Gd.Palette[i]) & 63];
      for (int k = 0; k < 3; ++k) rgb[i][k] = static_cast<uint8_t>((d[k] << 2) | (d[k] >> 4));
    } else {
      int v = Gd.Palette[i] & 63;  // rgbRGB: primary bits 2..0, secondary 5..3
      rgb[i][0] = static_cast<uint8_t>(0xAA * ((v >> 2) & 1) + 0x55 * ((v >> 5) & 1));
      rgb[i][1] = static_cast<uint8_t>(0xAA * ((v >> 1) & 1) + 0x55 * ((v >> 4) & 1));
      rgb[i][2] = static_cast<uint8_t>(0xAA * (v & 1) + 0x55 * ((v >> 3) & 1));
    }
  }
}

uint32_t GraphChangeCount() { return Gd.Changes; }

const uint8_t* DefaultFontBitmap() { return GraphDefaultFontData; }

void GraphConvertToRGBA(uint32_t* out) {
  uint8_t rgb[16][3];
  GraphShownColours(rgb);
  uint32_t lut[16];
  for (int i = 0; i < 16; ++i)
    lut[i] = 0xFF000000u | (uint32_t{rgb[i][0]} << 16) | (uint32_t{rgb[i][1]} << 8) | rgb[i][2];
  const uint8_t* src = GraphFramebuffer();
  size_t n = static_cast<size_t>(Gd.Width) * Gd.Height;
  for (size_t i = 0; i < n; ++i) out[i] = lut[src[i] & 15];
}
