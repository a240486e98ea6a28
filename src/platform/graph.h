// Software graphics library: the operations of the classic DOS graphics
// interface, drawn on an indexed 16-colour framebuffer with EGA/VGA palette
// semantics. Coordinates are viewport-relative; clipping follows the viewport.
#pragma once
#include <cstdint>
#include <string>

// Drivers (InitGraph, GetGraphMode) and the modes the reader uses.
enum GraphDrivers : int {
  Detect = 0,
  CGA = 1,
  MCGA = 2,
  EGA = 3,
  EGA64 = 4,
  EGAMono = 5,
  IBM8514 = 6,
  HercMono = 7,
  ATT400 = 8,
  VGA = 9,
  PC3270 = 10,
};
enum GraphModes : int {
  CGAHi = 4,  // 640x200, two colours
  EGAHi = 1,  // 640x350, 16 colours
  VGALo = 0,
  VGAMed = 1,
  VGAHi = 2,
  HercMonoHi = 0,  // 720x348, two colours
  IBM8514Hi = 1,   // 1024x768, 16 colours here
};
// GraphResult codes.
enum GraphErrors : int {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidDriver = -4,
  grNoLoadMem = -5,
  grNoScanMem = -6,
  grNoFloodMem = -7,
  grFontNotFound = -8,
  grNoFontMem = -9,
  grInvalidMode = -10,
  grError = -11,
  grIOerror = -12,
  grInvalidFont = -13,
  grInvalidFontNum = -14,
};

enum LineStyles : int { SolidLn = 0, DottedLn = 1, CenterLn = 2, DashedLn = 3, UserBitLn = 4 };
enum LineWidths : int { NormWidth = 1, ThickWidth = 3 };
enum WriteModes : int { CopyPut = 0, XORPut = 1, OrPut = 2, AndPut = 3, NotPut = 4 };
enum FillPatterns : int {
  EmptyFill = 0,
  SolidFill,
  LineFill,
  LtSlashFill,
  SlashFill,
  BkSlashFill,
  LtBkSlashFill,
  HatchFill,
  XHatchFill,
  InterleaveFill,
  WideDotFill,
  CloseDotFill,
  UserFill,
};
enum Fonts : int { DefaultFont = 0, TriplexFont = 1, SmallFont = 2 };
enum TextDirections : int { HorizDir = 0, VertDir = 1 };
enum Justify : int { LeftText = 0, CenterText = 1, RightText = 2, BottomText = 0, TopText = 2 };
constexpr int UserCharSize = 0;

struct PointType {
  int X, Y;
};
struct ViewPortType {
  int X1, Y1, X2, Y2;
  bool Clip;
};
struct LineSettingsType {
  int LineStyle;
  uint16_t Pattern;
  int Thickness;
};
struct FillSettingsType {
  int Pattern;
  int Color;
};
struct TextSettingsType {
  int Font, Direction, CharSize, Horiz, Vert;
};
struct PaletteType {
  uint8_t Size;
  int8_t Colors[16];
};

// Registration of the built-in drivers and stroked fonts. Return a
// non-negative handle on success, a negative GraphResult code on failure.
int RegisterBGIdriver(int driver);
int RegisterBGIfont(int font);

// Start and stop. InitGraph with driver Detect chooses the adapter the host
// was started with (--adapter=...), and writes back driver and mode.
void InitGraph(int& driver, int& mode, const std::string& path);
int GraphResult();  // the last result; reading resets it to grOk
std::string GraphErrorMsg(int code);
void SetGraphMode(int mode);
int GetGraphMode();
void RestoreCrtMode();  // back to the text screen (the console)
void CloseGraph();
bool GraphActive();  // true while a graphics mode is shown

// Geometry and state.
int GetMaxX();
int GetMaxY();
int GetMaxColor();
int GetX();
int GetY();
void MoveTo(int x, int y);
void MoveRel(int dx, int dy);
void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
void GetViewSettings(ViewPortType& vp);
void ClearViewPort();
void ClearDevice();
void GetAspectRatio(int& xasp, int& yasp);
void SetActivePage(int page);
void SetVisualPage(int page);

// Lines and shapes.
void SetColor(int color);
int GetColor();
void SetBkColor(int color);
int GetBkColor();
void SetLineStyle(int style, uint16_t pattern, int thickness);
void GetLineSettings(LineSettingsType& ls);
void SetWriteMode(int mode);  // CopyPut or XORPut, for lines
void Line(int x1, int y1, int x2, int y2);
void LineTo(int x, int y);
void LineRel(int dx, int dy);
void Rectangle(int x1, int y1, int x2, int y2);
void Circle(int x, int y, int radius);
void Ellipse(int x, int y, int startAngle, int endAngle, int xr, int yr);
void Arc(int x, int y, int startAngle, int endAngle, int radius);
void FillEllipse(int x, int y, int xr, int yr);
void DrawPoly(int count, const PointType* points);
void FillPoly(int count, const PointType* points);
void Bar(int x1, int y1, int x2, int y2);
void SetFillStyle(int pattern, int color);
void SetFillPattern(const uint8_t pattern[8], int color);
void GetFillSettings(FillSettingsType& fs);
void PutPixel(int x, int y, int color);
int GetPixel(int x, int y);

// Images: two words (width - 1, height - 1), then for every row four plane
// rows (intensity, red, green, blue) of ceil(width / 8) bytes on 16-colour
// screens, one plane row on two-colour screens; most significant bit leftmost.
uint32_t ImageSize(int x1, int y1, int x2, int y2);
void GetImage(int x1, int y1, int x2, int y2, void* bitmap);
void PutImage(int x, int y, const void* bitmap, int op);
// PutImage for a block of `size` bytes whose header may not be trusted (a
// picture read from a file): refuses, with GraphResult grError, a block
// shorter than its header says. True when the image was put.
bool PutImageSized(int x, int y, const void* bitmap, uint32_t size, int op);

// Palette. SetPalette takes EGA colour values 0..63; SetRGBPalette sets a
// VGA DAC entry with 6-bit components. What is shown follows the palette.
void SetPalette(int colorNum, int color);
void SetAllPalette(const PaletteType& palette);
void GetPalette(PaletteType& palette);
void GetDefaultPalette(PaletteType& palette);
void SetRGBPalette(int colorNum, int red, int green, int blue);
void SetBorderColour(int color);  // the video BIOS overscan register

// Text.
void SetTextStyle(int font, int direction, int charSize);
void SetUserCharSize(int multX, int divX, int multY, int divY);
void SetTextJustify(int horiz, int vert);
void GetTextSettings(TextSettingsType& ts);
int TextWidth(const std::string& text);  // code page 437 bytes
int TextHeight(const std::string& text);
void OutText(const std::string& text);
void OutTextXY(int x, int y, const std::string& text);

// For the host backends and tests: the shown screen.
int GraphScreenWidth();
int GraphScreenHeight();
const uint8_t* GraphFramebuffer();  // colour numbers 0..15, row-major, visual page
// The colour each colour number shows now, as 8-bit RGB triples.
void GraphShownColours(uint8_t rgb[16][3]);
uint32_t GraphChangeCount();  // grows with every change of pixels or palette

// Host and test hooks.
// The adapter InitGraph's detection finds: "vga" (default), "ega", "cga",
// "herc" or "8514". The host calls this before InitGraph; unknown names are
// ignored.
void GraphSetHostAdapter(const std::string& name);
// Makes one registration fail, so the start-up's failure paths can be
// exercised: a driver number (CGA, EGA or VGA for the EGA/VGA driver,
// HercMono, PC3270) fails RegisterBGIdriver, minus a font number (-1, -2)
// fails RegisterBGIfont; 0 makes every registration succeed again.
void GraphFailRegistration(int which);
// The 8x8 DefaultFont: 256 characters of 8 bytes, index = code page 437
// code, one byte per row from the top, bit 7 leftmost.
const uint8_t* DefaultFontBitmap();
// The shown screen (visual page) through the current palette, as
// 0xAARRGGBB words, GraphScreenWidth() x GraphScreenHeight(), row-major.
void GraphConvertToRGBA(uint32_t* out);
// Writes the shown screen as a PNG file; false when it cannot be written.
bool GraphWritePng(const std::string& path);
