// Private state of the graphics library, shared by graph*.cpp only.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/graph.h"

struct GraphDevice {
  bool Ready = false;  // InitGraph succeeded and CloseGraph not yet called
  bool Shown = false;  // a graphics mode is shown (not RestoreCrtMode)
  int Driver = VGA;
  int Mode = VGAHi;
  int Width = 640, Height = 480;
  int Pages = 1;
  bool TwoColour = false;
  bool Dac = true;  // VGA-style DAC behind the palette registers
  int ActivePage = 0, VisualPage = 0;
  std::vector<uint8_t> Pixels;  // Pages * Width * Height colour numbers
  uint8_t* Active = nullptr;    // the page drawn on
  int Result = grOk;
  uint32_t Changes = 0;

  // Drawing state.
  ViewPortType View{0, 0, 639, 479, true};
  int CpX = 0, CpY = 0;
  int Colour = 15;
  int BkColour = 0;
  int LineStyle = SolidLn;
  uint16_t LinePattern = 0xFFFF;
  int Thickness = NormWidth;
  int WriteMode = CopyPut;
  int FillPattern = SolidFill;
  int FillColour = 15;
  uint8_t UserFillPattern[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

  // Palette: 16 registers holding colour values 0..63, and the 256-entry
  // DAC of 6-bit components on VGA-style adapters.
  int8_t Palette[16] = {};
  uint8_t DacRgb[256][3] = {};
  int Border = 0;

  // Text.
  int Font = DefaultFont;
  int Direction = HorizDir;
  int CharSize = 1;
  int Horiz = LeftText, Vert = TopText;
  int MultX = 1, DivX = 1, MultY = 1, DivY = 1;  // stroked-font scale
};

extern GraphDevice Gd;

// Helpers shared between the files.
void GraphTouch();  // count a change
inline int GraphMaxColour() { return Gd.TwoColour ? 1 : 15; }
// The colour number a drawing colour becomes in the framebuffer.
inline uint8_t GraphInk(int colour) {
  if (Gd.TwoColour) return colour != 0 ? 1 : 0;
  return static_cast<uint8_t>(colour & 15);
}
// Absolute screen plot through the clip rectangle, in a write mode.
void GraphPlotAbs(int x, int y, uint8_t colour, int mode);
// Clip rectangle in absolute coordinates (the viewport when clipping is
// on, the screen otherwise).
struct GraphClip {
  int X1, Y1, X2, Y2;
};
GraphClip GraphClipRect();
// A line in viewport coordinates in the current colour, style, thickness
// and write mode.
void GraphStyledLine(int x1, int y1, int x2, int y2);
// A plain solid 1-pixel line in absolute coordinates, copy mode (text).
void GraphPlainLineAbs(int x1, int y1, int x2, int y2, uint8_t colour);
// Start and end of a group of lines drawn in exclusive-or mode: pixels met
// more than once within the group are flipped only once.
void GraphBeginLines();
void GraphEndLines();
