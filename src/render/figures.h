// Polygon figures and figure panels: polygon lettering, the rosette and its
// panel, the explanation diagram and the panel layout, with the table shapes
// (draw/table_shapes.h). The page interpreter and the enlarged-view panel
// call these.
#pragma once
#include <cstdint>
#include <string>

#include "draw/table_shapes.h"

// How DrawPolygonText fits a text into its box: the fitted width in design
// units, the tallest fitted letter and the two scales (Total 0: nothing to fit).
struct PolygonFit {
  int Total = 0;
  int Tallest = 1;
  double ScaleX = 0, ScaleY = 0;
};
PolygonFit FitPolygonText(const std::string& text, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t gap);
// Text in filled polygon capitals fitted into (x1, y1)-(x2, y2), standing on
// y2, gap pixels between characters, filled in the current fill and outlined
// in the current colour; when dx x dy (16-bit) is not 0 every edge is first
// joined to the vanishing point (x1 + dx, y1 + dy).
void DrawPolygonText(const std::string& text, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t gap,
                     int16_t dx, int16_t dy);

// The kaleidoscope rosette centred on (x0, y0) with n sectors; aspect scales
// the vertical distances. Paced layer by layer unless RevealPacingOff; a
// waiting key (left waiting) skips the remaining layers.
void DrawRosette(int16_t x0, int16_t y0, int16_t n, int16_t size, double phase, double aspect);
// The tops of the rosette panel's 18 lines on the screen in use.
void RosetteLineTops(int16_t tops[18]);
// After a key (consumed): the rosette, a panel of Messages first + 1 to
// first + 18 and an arrow pointing into it. e has no effect.
void DrawRosettePanel(int16_t first, int16_t x, int16_t top, int16_t width, int16_t e);

// Picture 14 with its 39 labels (section strings 20 to 58) and leader lines;
// the labels become the explanation list (ListKind 8), item 1 highlighted.
void DrawExplanationDiagram();
// Where the leader line of label `label` (0 to 19 left, 20 to 38 right) ends.
void LabelLeaderEnd(int16_t label, int16_t& x, int16_t& y);

// Page code 240: the header panels and captions, the polygon title with its
// rays, the flags, the picture and the framing panels.
void DrawPanelLayout(int16_t title, int16_t rightCaption, int16_t picture, int16_t width, int16_t leftCaption,
                     int16_t left, int16_t rayDX, int16_t rayDY, int16_t pictureDX, int16_t pictureDY,
                     int16_t plane);
